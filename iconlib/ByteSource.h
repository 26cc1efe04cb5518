// Random-access reading of a file's bytes, so the icon and executable parsers
// never need the whole file in memory and run the same over a Windows file
// handle, a memory buffer or a fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The file's size in bytes.
  virtual uint64_t Size() const = 0;
  // Reads exactly `len` bytes at `offset`; false when the range is not wholly
  // inside the file or the read fails.
  virtual bool ReadAt(uint64_t offset, void* dst, size_t len) = 0;
};

// True when [offset, offset + len) lies inside a file of `size` bytes,
// without overflow for any input.
inline bool RangeInside(uint64_t offset, uint64_t len, uint64_t size) {
  return offset <= size && len <= size - offset;
}

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* dst, size_t len) override {
    if (!RangeInside(offset, len, size_)) return false;
    if (len != 0) std::memcpy(dst, data_ + offset, len);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Little-endian field access on byte buffers.
inline uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
inline void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
