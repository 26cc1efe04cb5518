// Matroska and WebM: EBML elements. The segment's top-level elements are
// walked by their headers; the small Info and Tracks elements are read whole.
// A SeekHead finds them when they lie behind the clusters.
#include "ProbeDetail.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sealcore::probe::detail {

namespace {

// Finds the duration and first video frame size of a Matroska or WebM file. ProbeMatroska checks
// the EBML header's DocType and finds the Segment. It then steps over the segment's top-level
// elements by their headers through ReadTopLevel, which reads Info, Tracks and SeekHead bodies
// into memory and walks them with ForEachChild. Info and Tracks fill one shared State. SeekHead
// entries that point at Info or Tracks are collected and visited in a second pass when the first
// pass stops early.
constexpr uint32_t kEbml = 0x1A45DFA3, kDocType = 0x4282, kSegment = 0x18538067, kSeekHead = 0x114D9B74,
                   kSeek = 0x4DBB, kSeekId = 0x53AB, kSeekPosition = 0x53AC, kInfo = 0x1549A966,
                   kTimecodeScale = 0x2AD7B1, kDuration = 0x4489, kTracks = 0x1654AE6B, kTrackEntry = 0xAE,
                   kTrackType = 0x83, kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA;
// Marks a size field whose value bits are all ones, which EBML reserves for an unknown size.
constexpr uint64_t kUnknownSize = ~uint64_t{0};
// Caps the elements walked per master element and per segment pass.
constexpr int kMaxElements = 4096;

// Data starts headerSize bytes after the header's offset, where headerSize is the ID length plus
// the size length.
struct Element {
  uint32_t id = 0;
  uint64_t size = kUnknownSize;  // kUnknownSize when the size is unknown
  size_t headerSize = 0;
};

// Parses an element header at off in b; false when it is not a valid one.
bool ParseHeader(Bytes b, size_t off, Element& e) {
  // U8 gives 0 outside the buffer, so an empty buffer also fails here; a zero first byte has no
  // length marker.
  const uint8_t first = b.U8(off);
  if (first == 0 || !b.Has(off, 1)) return false;
  size_t idLen = 1;
  while (idLen <= 4 && !(first & (0x80 >> (idLen - 1)))) ++idLen;
  if (idLen > 4 || !b.Has(off, idLen)) return false;
  uint32_t id = 0;
  for (size_t i = 0; i < idLen; ++i) id = (id << 8) | b.U8(off + i);
  const size_t sizeOff = off + idLen;
  const uint8_t lead = b.U8(sizeOff);
  if (lead == 0 || !b.Has(sizeOff, 1)) return false;
  size_t sizeLen = 1;
  while (!(lead & (0x80 >> (sizeLen - 1)))) ++sizeLen;
  if (!b.Has(sizeOff, sizeLen)) return false;
  // Drops the marker bit: lead 0x81 gives sizeLen 1 and size 1. For an 8-byte size the mask is 0,
  // so only the following bytes count.
  uint64_t size = lead & (0xFF >> sizeLen);
  // All value bits set means an unknown size, e.g. 0xFF alone, or 0x01 followed by seven 0xFF
  // bytes.
  bool allOnes = size == (0xFFu >> sizeLen);
  for (size_t i = 1; i < sizeLen; ++i) {
    const uint8_t v = b.U8(sizeOff + i);
    allOnes = allOnes && v == 0xFF;
    size = (size << 8) | v;
  }
  e.id = id;
  e.size = allOnes ? kUnknownSize : size;
  e.headerSize = idLen + sizeLen;
  return true;
}

// Walks the children of a master element held in memory.
template <typename Visit>
void ForEachChild(Bytes b, Visit visit) {
  size_t pos = 0;
  // A child that runs past its parent, or has an unknown size, is clipped to the remaining bytes;
  // the walk ends at the first bad header.
  for (int n = 0; n < kMaxElements && pos < b.Size(); ++n) {
    Element e;
    if (!ParseHeader(b, pos, e)) return;
    const size_t dataOff = pos + e.headerSize;
    const size_t avail = b.Size() - dataOff;
    const size_t len = (e.size == kUnknownSize || e.size > avail) ? avail : static_cast<size_t>(e.size);
    visit(e.id, b.Sub(dataOff, len));
    pos = dataOff + len;
  }
}

// Big-endian, from at most the first 8 bytes; empty data gives 0.
uint64_t UInt(Bytes d) {
  uint64_t v = 0;
  for (size_t i = 0; i < d.Size() && i < 8; ++i) v = (v << 8) | d.U8(i);
  return v;
}

// Only 4- or 8-byte big-endian IEEE floats are read; any other length gives 0.
double Float(Bytes d) {
  if (d.Size() == 4) {
    const uint32_t bits = d.U32BE(0);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  if (d.Size() == 8) {
    const uint64_t bits = d.U64BE(0);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  return 0;
}

struct State {
  bool haveInfo = false, haveTracks = false;
  // Nanoseconds per tick; Duration is counted in these ticks.
  uint64_t timecodeScale = 1000000;
  double duration = 0;
  int64_t width = 0, height = 0;
};

void ParseInfo(Bytes d, State& s) {
  s.haveInfo = true;
  ForEachChild(d, [&](uint32_t id, Bytes v) {
    if (id == kTimecodeScale) {
      const uint64_t scale = UInt(v);
      if (scale != 0) s.timecodeScale = scale;
    } else if (id == kDuration) {
      s.duration = Float(v);
    }
  });
}

void ParseTracks(Bytes d, State& s) {
  s.haveTracks = true;
  ForEachChild(d, [&](uint32_t id, Bytes entry) {
    // Only the first video track with usable dimensions is kept; once width is set, later entries
    // are skipped.
    if (id != kTrackEntry || s.width != 0) return;
    uint64_t type = 0;
    int64_t w = 0, h = 0;
    ForEachChild(entry, [&](uint32_t eid, Bytes v) {
      if (eid == kTrackType) type = UInt(v);
      if (eid != kVideo) return;
      ForEachChild(v, [&](uint32_t vid, Bytes p) {
        if (vid == kPixelWidth) w = static_cast<int64_t>(UInt(p) & 0xFFFFFFFF);
        if (vid == kPixelHeight) h = static_cast<int64_t>(UInt(p) & 0xFFFFFFFF);
      });
    });
    if (type == 1 && Dimension(w) && Dimension(h)) {
      s.width = w;
      s.height = h;
    }
  });
}

// Reads the element at pos (absolute) and, when it is Info or Tracks or a
// SeekHead, parses it. Returns the element header or nothing.
std::optional<Element> ReadTopLevel(Reader& r, uint64_t pos, uint64_t end, State& s, std::vector<uint64_t>* seeks,
                                    uint64_t segmentData) {
  // 12 bytes cover the longest header: a 4-byte ID plus an 8-byte size.
  const auto hbuf = r.Fetch(pos, 12);
  Element e;
  if (!ParseHeader(Bytes(hbuf), 0, e)) return std::nullopt;
  const uint64_t data = pos + e.headerSize;
  if (data > end) return std::nullopt;
  const uint64_t avail = end - data;
  const uint64_t len = (e.size == kUnknownSize || e.size > avail) ? avail : e.size;
  // Info and Tracks are each parsed once. SeekHead is parsed only when a seeks list is passed,
  // which happens on the first pass only.
  const bool wanted = (e.id == kInfo && !s.haveInfo) || (e.id == kTracks && !s.haveTracks) || (e.id == kSeekHead && seeks);
  if (!wanted) return e;
  // A body longer than kMaxHeaderRead is parsed from its start only.
  const auto buf = r.Fetch(data, len < kMaxHeaderRead ? static_cast<size_t>(len) : kMaxHeaderRead);
  const Bytes d(buf);
  if (e.id == kInfo) {
    ParseInfo(d, s);
  } else if (e.id == kTracks) {
    ParseTracks(d, s);
  } else {
    ForEachChild(d, [&](uint32_t id, Bytes seek) {
      if (id != kSeek || seeks->size() >= 64) return;
      uint64_t target = 0, position = 0;
      bool havePosition = false;
      ForEachChild(seek, [&](uint32_t sid, Bytes v) {
        if (sid == kSeekId) target = UInt(v);
        if (sid == kSeekPosition) {
          position = UInt(v);
          havePosition = true;
        }
      });
      // SeekPosition counts from the segment's data start. Targets outside the segment are
      // dropped, and at most 64 are kept.
      if (havePosition && (target == kInfo || target == kTracks) && position < end - segmentData)
        seeks->push_back(segmentData + position);
    });
  }
  return e;
}

}  // namespace

std::optional<MediaInfo> ProbeMatroska(Reader& r) {
  const uint64_t fileSize = r.Size();
  // The EBML header names the document type.
  const auto hbuf = r.Fetch(0, 12);
  Element header;
  // A known size of at most 4096 lets the EBML header be read whole.
  if (!ParseHeader(Bytes(hbuf), 0, header) || header.id != kEbml || header.size == kUnknownSize ||
      header.size > 4096)
    return std::nullopt;
  const auto ebuf = r.Fetch(header.headerSize, static_cast<size_t>(header.size));
  bool known = false;
  ForEachChild(Bytes(ebuf), [&](uint32_t id, Bytes v) {
    if (id == kDocType) {
      const std::string type(reinterpret_cast<const char*>(v.Data()), v.Size());
      // Prefix match: any DocType starting with matroska or webm is accepted.
      known = type.rfind("matroska", 0) == 0 || type.rfind("webm", 0) == 0;
    }
  });
  if (!known) return std::nullopt;

  // The segment follows (possibly after Void elements).
  uint64_t pos = header.headerSize + header.size;
  uint64_t segData = 0, segEnd = 0;
  for (int n = 0; n < 16 && pos < fileSize; ++n) {
    const auto sbuf = r.Fetch(pos, 12);
    Element e;
    if (!ParseHeader(Bytes(sbuf), 0, e)) return std::nullopt;
    const uint64_t data = pos + e.headerSize;
    if (e.id == kSegment) {
      segData = data;
      // An unknown or oversized segment size runs to the end of the file; min keeps the
      // subtraction from wrapping.
      segEnd = (e.size == kUnknownSize || e.size > fileSize - std::min(data, fileSize)) ? fileSize : data + e.size;
      break;
    }
    // Elements before the segment can only be stepped over with a known size.
    if (e.size == kUnknownSize || e.size > fileSize) return std::nullopt;
    pos = data + e.size;
  }
  // segData stays 0 when no Segment turned up within 16 elements.
  if (segData == 0 || segData > segEnd) return std::nullopt;

  State s;
  std::vector<uint64_t> seeks;
  pos = segData;
  for (int n = 0; n < kMaxElements && pos < segEnd && !(s.haveInfo && s.haveTracks); ++n) {
    const auto e = ReadTopLevel(r, pos, segEnd, s, &seeks, segData);
    // An element of unknown size (a live cluster) cannot be stepped over:
    // the seek entries are the only way on from here.
    if (!e || e->size == kUnknownSize) break;
    const uint64_t next = pos + e->headerSize + e->size;
    // next <= pos catches wraparound from a huge size.
    if (next <= pos || next > segEnd) break;
    pos = next;
  }
  for (uint64_t target : seeks) {
    if (s.haveInfo && s.haveTracks) break;
    // nullptr stops nested SeekHeads from pushing onto seeks while it is being iterated.
    ReadTopLevel(r, target, segEnd, s, nullptr, segData);
  }
  // Either element alone gives a partial result.
  if (!s.haveInfo && !s.haveTracks) return std::nullopt;

  MediaInfo info;
  // Example: duration 5000.0 at the default scale 1000000 gives 5000 * 1e6 / 1e9 = 5 seconds,
  // which is 5000000 µs.
  info.durationUs = SecondsToUs(s.duration * static_cast<double>(s.timecodeScale) / 1e9);
  info.width = Dimension(s.width);
  info.height = Dimension(s.height);
  return info;
}

}  // namespace sealcore::probe::detail
