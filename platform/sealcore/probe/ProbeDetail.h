// Shared pieces of the format parsers: bounded reads, byte-order helpers and
// overflow-safe time arithmetic.
#pragma once

#include "MediaProbe.h"

#include <cstring>
#include <optional>
#include <vector>

namespace sealcore::probe::detail {

// A bounds-checked view over bytes in memory: reads outside give 0.
class Bytes {
 public:
  Bytes() = default;
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit Bytes(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

  size_t Size() const { return size_; }
  const uint8_t* Data() const { return data_; }
  bool Has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
  Bytes Sub(size_t offset, size_t count) const {
    if (offset > size_) return {};
    if (count > size_ - offset) count = size_ - offset;
    return Bytes(data_ + offset, count);
  }
  uint8_t U8(size_t off) const { return Has(off, 1) ? data_[off] : 0; }
  uint16_t U16BE(size_t off) const { return static_cast<uint16_t>(Be(off, 2)); }
  uint16_t U16LE(size_t off) const { return static_cast<uint16_t>(Le(off, 2)); }
  uint32_t U24BE(size_t off) const { return static_cast<uint32_t>(Be(off, 3)); }
  uint32_t U24LE(size_t off) const { return static_cast<uint32_t>(Le(off, 3)); }
  uint32_t U32BE(size_t off) const { return static_cast<uint32_t>(Be(off, 4)); }
  uint32_t U32LE(size_t off) const { return static_cast<uint32_t>(Le(off, 4)); }
  uint64_t U64BE(size_t off) const { return Be(off, 8); }
  uint64_t U64LE(size_t off) const { return Le(off, 8); }
  // True when the bytes at off equal text (without its NUL).
  bool Is(size_t off, const char* text) const {
    const size_t n = std::strlen(text);
    return Has(off, n) && std::memcmp(data_ + off, text, n) == 0;
  }
  bool Is(size_t off, const uint8_t* bytes, size_t n) const {
    return Has(off, n) && std::memcmp(data_ + off, bytes, n) == 0;
  }

 private:
  uint64_t Be(size_t off, size_t n) const {
    if (!Has(off, n)) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | data_[off + i];
    return v;
  }
  uint64_t Le(size_t off, size_t n) const {
    if (!Has(off, n)) return 0;
    uint64_t v = 0;
    for (size_t i = n; i > 0; --i) v = (v << 8) | data_[off + i - 1];
    return v;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Reads from the source with a budget, so that no input can make the probe
// read without end (a source that returns short reads included).
class Reader {
 public:
  explicit Reader(ByteSource& source) : source_(source), size_(source.Size()) {}

  uint64_t Size() const { return size_; }
  // Up to max bytes at offset; fewer at the end of the source or on error.
  std::vector<uint8_t> Fetch(uint64_t offset, size_t max);
  // Exactly count bytes at offset, or false.
  bool ReadExact(uint64_t offset, void* buffer, size_t count);

 private:
  size_t ReadSome(uint64_t offset, uint8_t* buffer, size_t count);

  ByteSource& source_;
  uint64_t size_;
  uint64_t bytesRead_ = 0;
  uint32_t calls_ = 0;
};

// Largest single read of a header structure.
inline constexpr size_t kMaxHeaderRead = 4u << 20;

// value * num / den, saturating at INT64_MAX; 0 when den is 0.
int64_t MulDiv(uint64_t value, uint64_t num, uint64_t den);
// seconds as microseconds; negative, NaN and huge values are clamped.
int64_t SecondsToUs(double seconds);
// A frame dimension as the probe reports it: 0 unless within 1..65535*16.
int32_t Dimension(int64_t value);

// One parser per family; each answers nullopt when the bytes are not its format.
std::optional<MediaInfo> ProbeIsoMedia(Reader& r);
std::optional<MediaInfo> ProbeRiff(Reader& r);
std::optional<MediaInfo> ProbeMatroska(Reader& r);
std::optional<MediaInfo> ProbeFlv(Reader& r);
std::optional<MediaInfo> ProbeAsf(Reader& r);
std::optional<MediaInfo> ProbeMpegAudio(Reader& r, uint64_t start);
std::optional<MediaInfo> ProbeFlac(Reader& r, uint64_t start);
std::optional<MediaInfo> ProbeOgg(Reader& r);
std::optional<MediaInfo> ProbePicture(Reader& r, Bytes head);

// Sniffing tests on the first bytes of a file.
bool LooksLikeIsoMedia(Bytes head, uint64_t fileSize);

}  // namespace sealcore::probe::detail
