// MPEG audio (MP1/MP2/MP3): the first frame header, a Xing/Info or VBRI frame
// count when the encoder wrote one, else an estimate from the file size at
// the first frame's bit rate.
#include "ProbeDetail.h"

namespace sealcore::probe::detail {

namespace {

struct FrameHeader {
  int version = 0;  // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
  int layer = 0;
  uint32_t bitrate = 0;  // bits per second
  uint32_t sampleRate = 0;
  uint32_t samplesPerFrame = 0;
  uint32_t length = 0;  // bytes, header included
  bool mono = false;
};

bool ParseFrameHeader(uint32_t h, FrameHeader& f) {
  if ((h & 0xFFE00000u) != 0xFFE00000u) return false;
  const uint32_t versionBits = (h >> 19) & 3, layerBits = (h >> 17) & 3;
  const uint32_t bitrateIndex = (h >> 12) & 15, rateIndex = (h >> 10) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  f.layer = 4 - static_cast<int>(layerBits);
  static const uint16_t kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  static const uint16_t kBitrates[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  const int v = f.version == 1 ? 0 : 1;
  f.sampleRate = kRates[f.version == 1 ? 0 : f.version == 2 ? 1 : 2][rateIndex];
  f.bitrate = kBitrates[v][f.layer - 1][bitrateIndex] * 1000u;
  const uint32_t padding = (h >> 9) & 1;
  f.mono = ((h >> 6) & 3) == 3;
  if (f.layer == 1) {
    f.samplesPerFrame = 384;
    f.length = (12 * f.bitrate / f.sampleRate + padding) * 4;
  } else if (f.layer == 2 || f.version == 1) {
    f.samplesPerFrame = 1152;
    f.length = 144 * f.bitrate / f.sampleRate + padding;
  } else {
    f.samplesPerFrame = 576;
    f.length = 72 * f.bitrate / f.sampleRate + padding;
  }
  return f.length >= 4;
}

// How far after a tag the first frame is looked for.
constexpr size_t kSyncSearch = 64 * 1024;

}  // namespace

std::optional<MediaInfo> ProbeMpegAudio(Reader& r, uint64_t start) {
  // Without a tag in front, the stream must start at once: a search in
  // arbitrary data would find frame-like bytes in nearly anything.
  const size_t search = start == 0 ? 1 : kSyncSearch;
  const auto buf = r.Fetch(start, search + 4096);
  const Bytes b(buf);
  FrameHeader f;
  size_t at = 0;
  bool found = false;
  for (size_t i = 0; i < search && b.Has(i, 4); ++i) {
    if (b.U8(i) != 0xFF || !ParseFrameHeader(b.U32BE(i), f)) continue;
    // A second frame header must follow, unless the file ends with this frame.
    const uint64_t next = start + i + f.length;
    FrameHeader g;
    uint8_t nh[4];
    if (next == r.Size() ||
        (r.ReadExact(next, nh, 4) && ParseFrameHeader(Bytes(nh, 4).U32BE(0), g) && g.version == f.version &&
         g.layer == f.layer && g.sampleRate == f.sampleRate)) {
      at = i;
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;

  const uint64_t audioStart = start + at;
  uint64_t frames = 0;
  if (f.layer == 3) {
    // the Xing/Info tag sits after the side information
    const size_t side = f.version == 1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    const size_t x = at + 4 + side;
    if ((b.Is(x, "Xing") || b.Is(x, "Info")) && (b.U32BE(x + 4) & 1)) frames = b.U32BE(x + 8);
    if (b.Is(at + 36, "VBRI")) frames = b.U32BE(at + 36 + 14);
  }
  MediaInfo info;
  if (frames != 0) {
    info.durationUs = MulDiv(frames * f.samplesPerFrame, 1000000, f.sampleRate);
  } else {
    uint64_t end = r.Size();
    uint8_t tag[3];
    if (end >= audioStart + 128 && r.ReadExact(end - 128, tag, 3) && Bytes(tag, 3).Is(0, "TAG")) end -= 128;
    info.durationUs = MulDiv((end - audioStart) * 8, 1000000, f.bitrate);
  }
  return info;
}

}  // namespace sealcore::probe::detail
