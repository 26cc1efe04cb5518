// RIFF files: AVI (main header and stream headers) and WAV (format and data
// chunks, also the 64-bit RF64 variant).
#include "ProbeDetail.h"

#include <cstdlib>

namespace sealcore::probe::detail {

namespace {

constexpr int kMaxChunksPerList = 4096;

struct Chunk {
  uint32_t id = 0;       // the four bytes read little-endian
  uint64_t content = 0;  // first data byte
  uint64_t size = 0;     // declared data size, cut at the list's end
  uint64_t declared = 0; // as written in the file
};

constexpr uint32_t Id(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24);
}

// Walks the chunks between begin and end; visit returns false to stop.
template <typename Visit>
void ForEachChunk(Reader& r, uint64_t begin, uint64_t end, Visit visit) {
  uint64_t pos = begin;
  for (int n = 0; n < kMaxChunksPerList && pos < end && end - pos >= 8; ++n) {
    uint8_t h[8];
    if (!r.ReadExact(pos, h, 8)) return;
    const Bytes hb(h, 8);
    Chunk c;
    c.id = hb.U32LE(0);
    c.declared = hb.U32LE(4);
    c.content = pos + 8;
    c.size = c.declared > end - c.content ? end - c.content : c.declared;
    if (!visit(c)) return;
    // chunks are padded to an even size
    const uint64_t next = c.content + c.declared + (c.declared & 1);
    if (next <= pos || next >= end) return;
    pos = next;
  }
}

std::vector<uint8_t> ReadChunk(Reader& r, const Chunk& c, size_t max) {
  return r.Fetch(c.content, c.size < max ? static_cast<size_t>(c.size) : max);
}

std::optional<MediaInfo> ProbeAvi(Reader& r, uint64_t end) {
  bool haveHeader = false;
  uint32_t usPerFrame = 0, totalFrames = 0, odmlFrames = 0;
  int64_t width = 0, height = 0;
  int64_t videoUs = -1, longestUs = 0;
  int64_t streamWidth = 0, streamHeight = 0;

  ForEachChunk(r, 12, end, [&](const Chunk& c) {
    if (c.id == Id("LIST") && c.size >= 4) {
      uint8_t kind[4];
      if (!r.ReadExact(c.content, kind, 4)) return false;
      const uint32_t listType = Bytes(kind, 4).U32LE(0);
      if (listType == Id("movi")) return false;  // media data: the headers are behind us
      if (listType != Id("hdrl")) return true;
      ForEachChunk(r, c.content + 4, c.content + c.size, [&](const Chunk& h) {
        if (h.id == Id("avih")) {
          const auto buf = ReadChunk(r, h, 56);
          const Bytes b(buf);
          haveHeader = b.Size() >= 40;
          usPerFrame = b.U32LE(0);
          totalFrames = b.U32LE(16);
          width = b.U32LE(32);
          height = b.U32LE(36);
        } else if (h.id == Id("LIST") && h.size >= 4) {
          uint8_t sub[4];
          if (!r.ReadExact(h.content, sub, 4)) return false;
          const uint32_t subType = Bytes(sub, 4).U32LE(0);
          if (subType == Id("odml")) {
            ForEachChunk(r, h.content + 4, h.content + h.size, [&](const Chunk& d) {
              if (d.id == Id("dmlh")) odmlFrames = Bytes(ReadChunk(r, d, 4)).U32LE(0);
              return true;
            });
          } else if (subType == Id("strl")) {
            bool video = false;
            ForEachChunk(r, h.content + 4, h.content + h.size, [&](const Chunk& s) {
              if (s.id == Id("strh")) {
                const auto buf = ReadChunk(r, s, 36);
                const Bytes b(buf);
                video = b.U32LE(0) == Id("vids");
                const int64_t us = MulDiv(static_cast<uint64_t>(b.U32LE(32)) * b.U32LE(20), 1000000, b.U32LE(24));
                if (video && videoUs < 0) videoUs = us;
                if (us > longestUs) longestUs = us;
              } else if (s.id == Id("strf") && video && streamWidth == 0) {
                // BITMAPINFOHEADER; a negative height means top-down rows
                const auto buf = ReadChunk(r, s, 12);
                const Bytes b(buf);
                streamWidth = std::llabs(static_cast<int32_t>(b.U32LE(4)));
                streamHeight = std::llabs(static_cast<int32_t>(b.U32LE(8)));
              }
              return true;
            });
          }
        }
        return true;
      });
    }
    return true;
  });
  if (!haveHeader) return std::nullopt;

  MediaInfo info;
  // The main header counts the frames of the first RIFF part only; the
  // extended header, when present, counts them all.
  const uint32_t frames = odmlFrames > totalFrames ? odmlFrames : totalFrames;
  info.durationUs = MulDiv(frames, usPerFrame, 1);
  if (info.durationUs == 0) info.durationUs = videoUs > 0 ? videoUs : longestUs;
  if (Dimension(width) && Dimension(height)) {
    info.width = Dimension(width);
    info.height = Dimension(height);
  } else {
    info.width = Dimension(streamWidth);
    info.height = Dimension(streamHeight);
  }
  return info;
}

std::optional<MediaInfo> ProbeWave(Reader& r, uint64_t end, bool rf64) {
  uint32_t byteRate = 0, sampleRate = 0;
  uint16_t formatTag = 0;
  bool haveFormat = false, haveData = false;
  uint64_t dataSize = 0, ds64Data = 0, factSamples = 0;
  ForEachChunk(r, 12, end, [&](const Chunk& c) {
    if (c.id == Id("ds64")) {
      ds64Data = Bytes(ReadChunk(r, c, 16)).U64LE(8);
    } else if (c.id == Id("fmt ")) {
      const auto buf = ReadChunk(r, c, 16);
      const Bytes b(buf);
      haveFormat = b.Size() >= 16;
      formatTag = b.U16LE(0);
      sampleRate = b.U32LE(4);
      byteRate = b.U32LE(8);
    } else if (c.id == Id("fact")) {
      factSamples = Bytes(ReadChunk(r, c, 4)).U32LE(0);
    } else if (c.id == Id("data") && !haveData) {
      haveData = true;
      dataSize = c.declared;
      if (rf64 && dataSize == 0xFFFFFFFFu) dataSize = ds64Data;
      // A stream writer may leave the size unset; a cut file holds less.
      const uint64_t present = r.Size() > c.content ? r.Size() - c.content : 0;
      if (dataSize > present) dataSize = present;
    }
    return true;
  });
  if (!haveFormat) return std::nullopt;
  MediaInfo info;
  if (formatTag != 1 && factSamples != 0 && sampleRate != 0) {
    info.durationUs = MulDiv(factSamples, 1000000, sampleRate);
  } else if (haveData) {
    info.durationUs = MulDiv(dataSize, 1000000, byteRate);
  }
  return info;
}

}  // namespace

std::optional<MediaInfo> ProbeRiff(Reader& r) {
  uint8_t h[12];
  if (!r.ReadExact(0, h, 12)) return std::nullopt;
  const Bytes b(h, 12);
  const bool rf64 = b.Is(0, "RF64");
  // The declared size may be wrong (unset by a stream writer, or the file was
  // cut): the file's own size bounds the walk.
  uint64_t end = static_cast<uint64_t>(b.U32LE(4)) + 8;
  if (rf64 || end > r.Size() || end < 12) end = r.Size();
  if (b.Is(8, "AVI ") && !rf64) return ProbeAvi(r, end);
  if (b.Is(8, "WAVE")) return ProbeWave(r, end, rf64);
  return std::nullopt;
}

}  // namespace sealcore::probe::detail
