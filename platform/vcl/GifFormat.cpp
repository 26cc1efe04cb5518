#include "GifFormat.h"

#include <cstring>

namespace vcl {

namespace {

constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B;
constexpr uint8_t kApplicationLabel = 0xFF;
constexpr size_t kScreenEnd = 13;  // "GIF89a" and the logical screen descriptor

// Bytes of a colour table announced by a descriptor's flags.
size_t ColourTableBytes(uint8_t flags) { return (flags & 0x80) != 0 ? size_t{3} << ((flags & 7) + 1) : 0; }

// Walks the data sub-blocks from `pos` to their terminator. `visit` sees each
// sub-block (its bytes and length) and may end the walk by returning true.
// False when the blocks run past the end of the data.
template <class Visit>
bool WalkSubBlocks(const uint8_t* data, size_t size, size_t& pos, Visit visit) {
  while (pos < size) {
    const size_t length = data[pos++];
    if (length == 0) return true;
    if (length > size - pos) return false;
    if (visit(data + pos, length)) return true;
    pos += length;
  }
  return false;
}

bool IsLoopingApplication(const uint8_t* id, size_t length) {
  return length == 11 && (std::memcmp(id, "NETSCAPE2.0", 11) == 0 || std::memcmp(id, "ANIMEXTS1.0", 11) == 0);
}

}  // namespace

int32_t GifLoopValue(const uint8_t* data, size_t size) {
  if (data == nullptr || size < kScreenEnd || std::memcmp(data, "GIF8", 4) != 0) return -1;
  size_t pos = kScreenEnd + ColourTableBytes(data[10]);
  while (pos < size) {
    const uint8_t introducer = data[pos++];
    if (introducer == kTrailer) break;
    if (introducer == kImage) {
      // Descriptor, its colour table, the code size, then the picture's blocks.
      if (size - pos < 10) break;
      pos += 9 + ColourTableBytes(data[pos + 8]);
      if (pos >= size) break;
      ++pos;
      if (!WalkSubBlocks(data, size, pos, [](const uint8_t*, size_t) { return false; })) break;
      continue;
    }
    if (introducer != kExtension || pos >= size) break;  // not the format's structure: stop reading
    const uint8_t label = data[pos++];
    if (label == kApplicationLabel && pos < size) {
      const size_t idLength = data[pos];
      if (idLength <= size - pos - 1 && IsLoopingApplication(data + pos + 1, idLength)) {
        pos += 1 + idLength;
        int32_t value = -1;
        const bool whole = WalkSubBlocks(data, size, pos, [&value](const uint8_t* block, size_t length) {
          if (length < 3 || block[0] != 1) return false;
          value = block[1] | (block[2] << 8);
          return true;
        });
        if (value >= 0) return value;
        if (!whole) break;
        continue;
      }
    }
    if (!WalkSubBlocks(data, size, pos, [](const uint8_t*, size_t) { return false; })) break;
  }
  return -1;
}

}  // namespace vcl
