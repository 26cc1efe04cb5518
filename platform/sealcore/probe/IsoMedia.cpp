// MP4, MOV, M4A and 3GP: the box tree. Only box headers and the few small
// boxes that hold timing and frame size are read; media data is stepped over.
#include "ProbeDetail.h"

#include <functional>

namespace sealcore::probe::detail {

namespace {

constexpr int kMaxBoxesPerLevel = 4096;

uint32_t Fourcc(const char* s) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

struct Box {
  uint32_t type = 0;
  uint64_t start = 0;    // of the header
  uint64_t content = 0;  // first byte after the header
  uint64_t end = 0;      // one past the box
};

// Calls visit for each box between begin and end; visit returns false to stop.
// A box whose size runs past end is cut at end (a truncated file still gives
// its headers); a size below its header stops the walk.
void ForEachBox(Reader& r, uint64_t begin, uint64_t end, const std::function<bool(const Box&)>& visit) {
  uint64_t pos = begin;
  for (int n = 0; n < kMaxBoxesPerLevel && end - pos >= 8 && pos < end; ++n) {
    uint8_t h[16];
    if (!r.ReadExact(pos, h, 8)) return;
    const Bytes hb(h, sizeof h);
    Box box;
    box.type = hb.U32BE(4);
    box.start = pos;
    uint64_t size = hb.U32BE(0);
    uint64_t headerSize = 8;
    if (size == 1) {
      if (end - pos < 16 || !r.ReadExact(pos + 8, h + 8, 8)) return;
      size = hb.U64BE(8);
      headerSize = 16;
    } else if (size == 0) {
      size = end - pos;  // to the end of the enclosing space
    }
    if (size < headerSize) return;
    box.content = pos + headerSize;
    box.end = (size > end - pos) ? end : pos + size;
    if (!visit(box)) return;
    if (box.end >= end) return;
    pos = box.end;
  }
}

std::vector<uint8_t> ReadContent(Reader& r, const Box& box, size_t max) {
  const uint64_t len = box.end - box.content;
  return r.Fetch(box.content, len < max ? static_cast<size_t>(len) : max);
}

struct Track {
  uint32_t handler = 0;
  int64_t tkhdWidth = 0, tkhdHeight = 0;
  int64_t entryWidth = 0, entryHeight = 0;
  uint64_t mediaDuration = 0, mediaTimescale = 0;
};

void ReadTrack(Reader& r, const Box& trak, Track& t) {
  ForEachBox(r, trak.content, trak.end, [&](const Box& b) {
    if (b.type == Fourcc("tkhd")) {
      const auto buf = ReadContent(r, b, 96);
      const Bytes c(buf);
      const size_t off = c.U8(0) == 1 ? 88 : 76;
      // 16.16 fixed point
      t.tkhdWidth = c.U32BE(off) >> 16;
      t.tkhdHeight = c.U32BE(off + 4) >> 16;
    } else if (b.type == Fourcc("mdia")) {
      ForEachBox(r, b.content, b.end, [&](const Box& m) {
        if (m.type == Fourcc("hdlr")) {
          const auto buf = ReadContent(r, m, 12);
          t.handler = Bytes(buf).U32BE(8);
        } else if (m.type == Fourcc("mdhd")) {
          const auto buf = ReadContent(r, m, 32);
          const Bytes c(buf);
          if (c.U8(0) == 1) {
            t.mediaTimescale = c.U32BE(20);
            t.mediaDuration = c.U64BE(24);
          } else {
            t.mediaTimescale = c.U32BE(12);
            t.mediaDuration = c.U32BE(16);
          }
        } else if (m.type == Fourcc("minf")) {
          ForEachBox(r, m.content, m.end, [&](const Box& s) {
            if (s.type != Fourcc("stbl")) return true;
            ForEachBox(r, s.content, s.end, [&](const Box& d) {
              if (d.type != Fourcc("stsd")) return true;
              // full box header, entry count, then the first sample entry
              const auto buf = ReadContent(r, d, 8 + 36);
              const Bytes c(buf);
              t.entryWidth = c.U16BE(8 + 32);
              t.entryHeight = c.U16BE(8 + 34);
              return false;
            });
            return false;
          });
        }
        return true;
      });
    }
    return true;
  });
}

}  // namespace

bool LooksLikeIsoMedia(Bytes head, uint64_t fileSize) {
  const uint32_t size = head.U32BE(0);
  const uint32_t type = head.U32BE(4);
  if (type == Fourcc("ftyp")) return size >= 8;
  // Older QuickTime files start with one of these boxes instead.
  static const char* const kFirst[] = {"moov", "mdat", "wide", "free", "skip", "pnot"};
  bool known = false;
  for (const char* k : kFirst) known = known || type == Fourcc(k);
  if (!known) return false;
  if (size == 1) return head.U64BE(8) >= 16;
  return size == 0 || (size >= 8 && size <= fileSize);
}

std::optional<MediaInfo> ProbeIsoMedia(Reader& r) {
  bool haveMoov = false;
  uint64_t movieDuration = 0, movieTimescale = 0;
  std::vector<Track> tracks;
  ForEachBox(r, 0, r.Size(), [&](const Box& top) {
    if (top.type != Fourcc("moov")) return true;
    haveMoov = true;
    ForEachBox(r, top.content, top.end, [&](const Box& b) {
      if (b.type == Fourcc("mvhd")) {
        const auto buf = ReadContent(r, b, 32);
        const Bytes c(buf);
        if (c.U8(0) == 1) {
          movieTimescale = c.U32BE(20);
          movieDuration = c.U64BE(24);
        } else {
          movieTimescale = c.U32BE(12);
          movieDuration = c.U32BE(16);
          if (movieDuration == 0xFFFFFFFFu) movieDuration = 0;
        }
      } else if (b.type == Fourcc("trak") && tracks.size() < 256) {
        tracks.emplace_back();
        ReadTrack(r, b, tracks.back());
      }
      return true;
    });
    return false;
  });
  if (!haveMoov) return std::nullopt;

  MediaInfo info;
  if (movieDuration != 0 && movieDuration != ~uint64_t{0}) info.durationUs = MulDiv(movieDuration, 1000000, movieTimescale);
  if (info.durationUs == 0) {
    // No movie duration: the longest track decides.
    int64_t longest = 0;
    for (const Track& t : tracks) {
      if (t.mediaDuration == ~uint64_t{0}) continue;
      const int64_t d = MulDiv(t.mediaDuration, 1000000, t.mediaTimescale);
      if (d > longest) longest = d;
    }
    info.durationUs = longest;
  }
  for (const Track& t : tracks) {
    if (t.handler != Fourcc("vide")) continue;
    if (Dimension(t.tkhdWidth) && Dimension(t.tkhdHeight)) {
      info.width = Dimension(t.tkhdWidth);
      info.height = Dimension(t.tkhdHeight);
    } else {
      info.width = Dimension(t.entryWidth);
      info.height = Dimension(t.entryHeight);
    }
    if (info.width && info.height) break;
  }
  return info;
}

}  // namespace sealcore::probe::detail
