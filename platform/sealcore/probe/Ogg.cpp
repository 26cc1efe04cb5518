// Ogg: the first page of each logical stream names its codec (Vorbis, Opus,
// Theora); the last pages' granule positions give the length.
#include "ProbeDetail.h"

#include <map>

namespace sealcore::probe::detail {

namespace {

struct Stream {
  enum Kind { kOther, kVorbis, kOpus, kTheora } kind = kOther;
  uint64_t rate = 0;    // Vorbis samples per second
  uint64_t preSkip = 0; // Opus samples at 48 kHz to drop
  uint32_t frameNum = 0, frameDen = 0, granuleShift = 0;
  int64_t width = 0, height = 0;
  uint64_t lastGranule = 0;
  bool haveGranule = false;
};

struct Page {
  uint64_t granule = 0;
  uint32_t serial = 0;
  uint8_t flags = 0;
  size_t headerSize = 0;  // 27 + lacing table
  uint64_t bodySize = 0;
};

bool ParsePage(Bytes b, size_t off, Page& p) {
  if (!b.Is(off, "OggS") || b.U8(off + 4) != 0 || !b.Has(off, 27)) return false;
  p.flags = b.U8(off + 5);
  p.granule = b.U64LE(off + 6);
  p.serial = b.U32LE(off + 14);
  const size_t segments = b.U8(off + 26);
  if (!b.Has(off + 27, segments)) return false;
  p.headerSize = 27 + segments;
  p.bodySize = 0;
  for (size_t i = 0; i < segments; ++i) p.bodySize += b.U8(off + 27 + i);
  return true;
}

void Identify(Bytes packet, Stream& s) {
  if (packet.U8(0) == 1 && packet.Is(1, "vorbis") && packet.Size() >= 16) {
    s.kind = Stream::kVorbis;
    s.rate = packet.U32LE(12);
  } else if (packet.Is(0, "OpusHead") && packet.Size() >= 19) {
    s.kind = Stream::kOpus;
    s.preSkip = packet.U16LE(10);
  } else if (packet.U8(0) == 0x80 && packet.Is(1, "theora") && packet.Size() >= 42) {
    s.kind = Stream::kTheora;
    s.width = packet.U24BE(14);
    s.height = packet.U24BE(17);
    s.frameNum = packet.U32BE(22);
    s.frameDen = packet.U32BE(26);
    s.granuleShift = (packet.U16BE(40) >> 5) & 0x1F;
  }
}

int64_t StreamDuration(const Stream& s) {
  if (!s.haveGranule) return 0;
  const uint64_t g = s.lastGranule;
  switch (s.kind) {
    case Stream::kVorbis:
      return MulDiv(g, 1000000, s.rate);
    case Stream::kOpus:
      return g > s.preSkip ? MulDiv(g - s.preSkip, 1000000, 48000) : 0;
    case Stream::kTheora: {
      // key frame number above the shift, frames since it below
      const uint64_t frames = s.granuleShift >= 63
                                  ? g
                                  : (g >> s.granuleShift) + (g & ((uint64_t{1} << s.granuleShift) - 1));
      if (s.frameNum == 0) return 0;
      const int64_t ticks = MulDiv(frames, s.frameDen, 1);
      return MulDiv(static_cast<uint64_t>(ticks), 1000000, s.frameNum);
    }
    default:
      return 0;
  }
}

constexpr size_t kTailRead = 64 * 1024;

}  // namespace

std::optional<MediaInfo> ProbeOgg(Reader& r) {
  std::map<uint32_t, Stream> streams;
  // The beginning-of-stream pages come first, one per logical stream.
  uint64_t pos = 0;
  for (int n = 0; n < 16; ++n) {
    const auto buf = r.Fetch(pos, 27 + 255 + 64);
    const Bytes b(buf);
    Page p;
    if (!ParsePage(b, 0, p) || !(p.flags & 2)) break;
    // the identification header is the first packet; its start is enough
    const Bytes packet = b.Sub(p.headerSize, p.bodySize < 64 ? static_cast<size_t>(p.bodySize) : 64);
    Identify(packet, streams[p.serial]);
    pos += p.headerSize + p.bodySize;
  }
  bool known = false;
  for (const auto& entry : streams) known = known || entry.second.kind != Stream::kOther;
  if (!known) return std::nullopt;

  // The last pages of the file: find page starts in the tail and keep each
  // stream's last granule position.
  const uint64_t size = r.Size();
  const uint64_t tailStart = size > kTailRead ? size - kTailRead : 0;
  const auto tail = r.Fetch(tailStart, kTailRead);
  const Bytes t(tail);
  for (size_t i = 0; i + 27 <= t.Size(); ++i) {
    if (t.U8(i) != 'O') continue;
    Page p;
    // a whole page only: "OggS" inside packet data is no page
    if (!ParsePage(t, i, p) || !t.Has(i + p.headerSize, static_cast<size_t>(p.bodySize))) continue;
    auto it = streams.find(p.serial);
    if (it == streams.end() || p.granule == ~uint64_t{0}) continue;
    it->second.lastGranule = p.granule;
    it->second.haveGranule = true;
  }

  MediaInfo info;
  for (const auto& [serial, s] : streams) {
    const int64_t d = StreamDuration(s);
    if (d > info.durationUs) info.durationUs = d;
    if (s.kind == Stream::kTheora && info.width == 0) {
      info.width = Dimension(s.width);
      info.height = Dimension(s.height);
    }
  }
  return info;
}

}  // namespace sealcore::probe::detail
