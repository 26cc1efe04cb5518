// FLV: the script tag's onMetaData (AMF0) gives duration and frame size; when
// it has no duration, the last tag's time stamp does.
#include "ProbeDetail.h"

#include <cstring>
#include <string>

namespace sealcore::probe::detail {

namespace {

constexpr int kMaxAmfDepth = 16;
constexpr int kMaxAmfItems = 4096;

struct Meta {
  double duration = -1, width = 0, height = 0;
};

class AmfReader {
 public:
  AmfReader(Bytes b, Meta& m) : b_(b), m_(m) {}

  // Skips one value at pos_; a number under one of the wanted keys is kept.
  bool Value(const std::string& key, int depth) {
    if (depth > kMaxAmfDepth || ++items_ > kMaxAmfItems || !b_.Has(pos_, 1)) return false;
    const uint8_t type = b_.U8(pos_++);
    switch (type) {
      case 0: {  // number
        if (!b_.Has(pos_, 8)) return false;
        const uint64_t bits = b_.U64BE(pos_);
        double v;
        std::memcpy(&v, &bits, 8);
        pos_ += 8;
        if (depth == 1) Keep(key, v);
        return true;
      }
      case 1:  // boolean
        return Skip(1);
      case 2:  // string
        return b_.Has(pos_, 2) && Skip(2 + static_cast<size_t>(b_.U16BE(pos_)));
      case 3:  // object
        return Properties(depth);
      case 5:  // null
      case 6:  // undefined
        return true;
      case 7:  // reference
        return Skip(2);
      case 8:  // ECMA array: a count (not trusted), then properties
        return Skip(4) && Properties(depth);
      case 10: {  // strict array
        if (!b_.Has(pos_, 4)) return false;
        const uint32_t count = b_.U32BE(pos_);
        pos_ += 4;
        for (uint32_t i = 0; i < count; ++i)
          if (!Value(std::string(), depth + 1)) return false;
        return true;
      }
      case 11:  // date
        return Skip(10);
      case 12:  // long string
        return b_.Has(pos_, 4) && Skip(4 + static_cast<size_t>(b_.U32BE(pos_)));
      default:
        return false;
    }
  }

  size_t pos_ = 0;

 private:
  bool Skip(size_t n) {
    if (!b_.Has(pos_, n)) return false;
    pos_ += n;
    return true;
  }

  // Key/value pairs up to the end marker (empty key, type 9).
  bool Properties(int depth) {
    for (;;) {
      if (!b_.Has(pos_, 2) || ++items_ > kMaxAmfItems) return false;
      const size_t len = b_.U16BE(pos_);
      if (!b_.Has(pos_ + 2, len)) return false;
      std::string key(reinterpret_cast<const char*>(b_.Data() + pos_ + 2), len);
      pos_ += 2 + len;
      if (len == 0 && b_.U8(pos_) == 9) {
        ++pos_;
        return true;
      }
      if (!Value(key, depth + 1)) return false;
    }
  }

  void Keep(const std::string& key, double v) {
    if (key == "duration") m_.duration = v;
    if (key == "width") m_.width = v;
    if (key == "height") m_.height = v;
  }

  Bytes b_;
  Meta& m_;
  int items_ = 0;
};

int64_t ToDimension(double v) { return (v > 0 && v < 1e7) ? static_cast<int64_t>(v) : 0; }

}  // namespace

std::optional<MediaInfo> ProbeFlv(Reader& r) {
  uint8_t h[9];
  if (!r.ReadExact(0, h, 9)) return std::nullopt;
  const Bytes hb(h, 9);
  if (!hb.Is(0, "FLV") || hb.U8(3) != 1) return std::nullopt;
  const uint64_t dataOffset = hb.U32BE(5);
  if (dataOffset < 9 || dataOffset > r.Size()) return std::nullopt;

  Meta meta;
  // The metadata tag comes first in practice; look at a few tags.
  uint64_t pos = dataOffset + 4;  // after the first "previous tag size"
  for (int n = 0; n < 8 && pos < r.Size(); ++n) {
    uint8_t t[11];
    if (!r.ReadExact(pos, t, 11)) break;
    const Bytes tb(t, 11);
    const uint32_t dataSize = tb.U24BE(1);
    if ((tb.U8(0) & 0x1F) == 18) {
      const auto buf = r.Fetch(pos + 11, dataSize < 65536 ? dataSize : 65536);
      const Bytes d(buf);
      // the name ("onMetaData"), then its value
      if (d.U8(0) == 2 && d.Is(3, "onMetaData")) {
        AmfReader amf(d, meta);
        amf.pos_ = 3 + 10;
        amf.Value(std::string(), 0);
        break;
      }
    }
    pos += 11 + static_cast<uint64_t>(dataSize) + 4;
  }

  MediaInfo info;
  if (meta.duration > 0) {
    info.durationUs = SecondsToUs(meta.duration);
  } else if (r.Size() >= 4 + 11) {
    // The file ends with the size of its last tag, whose header holds its time.
    uint8_t s[4];
    if (r.ReadExact(r.Size() - 4, s, 4)) {
      const uint64_t lastSize = Bytes(s, 4).U32BE(0);
      if (lastSize >= 11 && lastSize + 4 <= r.Size() - dataOffset) {
        uint8_t t[11];
        if (r.ReadExact(r.Size() - 4 - lastSize, t, 11)) {
          const Bytes tb(t, 11);
          if (static_cast<uint64_t>(tb.U24BE(1)) + 11 == lastSize) {
            const uint32_t ms = tb.U24BE(4) | (static_cast<uint32_t>(tb.U8(7)) << 24);
            info.durationUs = static_cast<int64_t>(ms) * 1000;
          }
        }
      }
    }
  }
  info.width = Dimension(ToDimension(meta.width));
  info.height = Dimension(ToDimension(meta.height));
  return info;
}

}  // namespace sealcore::probe::detail
