// Test helpers: icon files built byte by byte, whole-file reads and writes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ByteSource.h"

namespace gwtest {

// One image of a test icon file. Sizes follow the header fields given, so
// malformed headers can be written too.
struct TestImage {
  int32_t width = 16;
  int32_t doubledHeight = 32;
  uint16_t bits = 4;
  uint32_t compression = 0;
  uint32_t clrUsed = 0;
  uint32_t biSize = 40;
  uint8_t seed = 1;
  bool png = false;          // PNG form: signature and IHDR instead of a bitmap header
  int64_t offset = -1;       // dwImageOffset other than where the image is written
};

inline uint64_t PaletteBytes(const TestImage& t) {
  if (t.bits <= 8) return 4ull * (t.clrUsed != 0 ? t.clrUsed : (t.bits == 0 ? 0 : 1u << t.bits));
  if (t.bits == 24) return 4ull * t.clrUsed;
  return t.compression == 3 ? 12 : 0;
}

inline std::vector<uint8_t> ImageBytes(const TestImage& t) {
  std::vector<uint8_t> out;
  if (t.png) {
    const uint8_t sig[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                           0, 0, 1, 0, 0, 0, 1, 0, 8, 6, 0, 0, 0};
    out.assign(std::begin(sig), std::end(sig));
    out.resize(300, t.seed);
    return out;
  }
  out.resize(40, 0);
  WriteU32(&out[0], t.biSize);
  WriteU32(&out[4], static_cast<uint32_t>(t.width));
  WriteU32(&out[8], static_cast<uint32_t>(t.doubledHeight));
  WriteU16(&out[12], 1);
  WriteU16(&out[14], t.bits);
  WriteU32(&out[16], t.compression);
  WriteU32(&out[32], t.clrUsed);
  const uint64_t rows = t.doubledHeight > 0 ? static_cast<uint64_t>(t.doubledHeight) / 2 : 0;
  const uint64_t width = t.width > 0 ? static_cast<uint64_t>(t.width) : 0;
  const uint64_t body = PaletteBytes(t) + rows * ((t.bits * width + 31) / 32 * 4) + rows * ((width + 31) / 32 * 4);
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(body < (1u << 24) ? body : 0));
  for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<uint8_t>(t.seed + i * 7);
  return out;
}

// An icon file: directory, entries, then the images one after another.
// `count` other than -1 overrides idCount.
inline std::vector<uint8_t> BuildIco(const std::vector<TestImage>& images, int count = -1) {
  std::vector<uint8_t> file(6 + 16 * images.size(), 0);
  WriteU16(&file[2], 1);
  WriteU16(&file[4], static_cast<uint16_t>(count >= 0 ? count : static_cast<int>(images.size())));
  for (size_t i = 0; i < images.size(); ++i) {
    const TestImage& t = images[i];
    const std::vector<uint8_t> bytes = ImageBytes(t);
    uint8_t* e = &file[6 + 16 * i];
    e[0] = static_cast<uint8_t>(t.width);
    e[1] = static_cast<uint8_t>(t.doubledHeight / 2);
    WriteU16(e + 4, 1);
    WriteU16(e + 6, t.bits);
    WriteU32(e + 8, static_cast<uint32_t>(bytes.size()));
    WriteU32(e + 12, static_cast<uint32_t>(t.offset >= 0 ? t.offset : static_cast<int64_t>(file.size())));
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

inline std::vector<uint8_t> ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAllBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gwtest
