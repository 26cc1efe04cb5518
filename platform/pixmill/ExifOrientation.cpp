/*
 * Reads the EXIF orientation tag by walking the raw bytes, and turns an orientation into a
 * rotation code or a pixel remap. JpegExifOrientation follows the JPEG segment chain to the APP1
 * "Exif" block and hands its body to TiffOrientation. TiffOrientation reads the first image
 * directory through Reader, which holds the byte order taken from the "II"/"MM" header.
 * ApplyOrientation works apart from the readers: it moves each pixel of an interleaved buffer to
 * its upright place.
 */
#include "ExifOrientation.h"

#include <cstring>

namespace pixmill {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

struct Reader {
  const uint8_t* data;
  size_t size;
  bool bigEndian;

  // Written as a subtraction so that offset + length cannot overflow; offset must be checked first
  // because size - offset would wrap otherwise.
  bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
  uint16_t U16(size_t at) const {
    return bigEndian ? static_cast<uint16_t>(data[at] << 8 | data[at + 1])
                     : static_cast<uint16_t>(data[at + 1] << 8 | data[at]);
  }
  uint32_t U32(size_t at) const {
    return bigEndian ? (uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
                        data[at + 3])
                     : (uint32_t{data[at + 3]} << 24 | uint32_t{data[at + 2]} << 16 | uint32_t{data[at + 1]} << 8 |
                        data[at]);
  }
};

}  // namespace

int TiffOrientation(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 8) return 0;
  Reader r{data, size, false};
  if (data[0] == 'M' && data[1] == 'M')
    r.bigEndian = true;
  else if (!(data[0] == 'I' && data[1] == 'I'))
    return 0;
  // Example of a little-endian header: "II", 42 at offset 2, and the first directory's offset as a
  // 32-bit value at offset 4 (commonly 8). The directory holds a 16-bit entry count, then 12-byte
  // entries: tag, type, 32-bit count and a 4-byte value field.
  if (r.U16(2) != 42) return 0;
  const size_t ifd = r.U32(4);
  if (!r.Has(ifd, 2)) return 0;
  const size_t count = r.U16(ifd);
  const size_t entries = ifd + 2;
  // Dividing avoids overflow of 12 * count; entries cannot exceed size, because Has(ifd, 2)
  // passed.
  if ((size - entries) / 12 < count) return 0;  // the directory runs past the data
  for (size_t i = 0; i < count; ++i) {
    const size_t e = entries + 12 * i;
    if (r.U16(e) != kOrientationTag) continue;
    const uint16_t type = r.U16(e + 2);
    // Only the first orientation entry counts; a zero count or an unusable type ends the search
    // with 0.
    if (r.U32(e + 4) < 1) return 0;
    // A value of one short or one long sits in the entry itself.
    const uint32_t value = type == kTypeShort ? r.U16(e + 8) : type == kTypeLong ? r.U32(e + 8) : 0;
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
  }
  return 0;
}

int JpegExifOrientation(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 0;
  size_t pos = 2;
  // Four bytes are needed to read a marker and its 16-bit length.
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return 0;  // lost in the segment chain
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      // Steps one byte so the next 0xFF becomes the marker prefix.
      ++pos;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return 0;  // metadata comes before the image data
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      pos += 2;
      continue;
    }
    const size_t length = static_cast<size_t>(data[pos + 2]) << 8 | data[pos + 3];
    // The length counts its own two bytes but not the marker, so the body ends at pos + 2 +
    // length, which this keeps within the data.
    if (length < 2 || length > size - pos - 2) return 0;
    const uint8_t* body = data + pos + 4;
    const size_t bodySize = length - 2;
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (marker == 0xE1 && bodySize >= sizeof kExif && std::memcmp(body, kExif, sizeof kExif) == 0)
      return TiffOrientation(body + sizeof kExif, bodySize - sizeof kExif);
    pos += 2 + length;
  }
  return 0;
}

int RotationForOrientation(int orientation) {
  switch (orientation) {
    case 2: return 1000;
    case 3: return 180;
    case 4: return 1180;
    case 5: return 1270;
    case 6: return 90;
    case 7: return 1090;
    case 8: return 270;
    default: return 0;
  }
}

Pixels ApplyOrientation(const Pixels& source, int orientation) {
  if (orientation < 2 || orientation > 8) return source;
  const int w = source.width, h = source.height, c = source.channels;
  Pixels out;
  out.channels = c;
  // Orientations 5 to 8 transpose the picture, so the output's width is the source height.
  const bool swap = orientation >= 5;
  out.width = swap ? h : w;
  out.height = swap ? w : h;
  out.data.resize(source.data.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int dx = x, dy = y;
      switch (orientation) {
        case 2: dx = w - 1 - x; break;
        case 3: dx = w - 1 - x; dy = h - 1 - y; break;
        case 4: dy = h - 1 - y; break;
        case 5: dx = y; dy = x; break;
        // Case 6 turns the picture 90 degrees clockwise: source row y becomes output column h - 1
        // - y.
        case 6: dx = h - 1 - y; dy = x; break;
        case 7: dx = h - 1 - y; dy = w - 1 - x; break;
        case 8: dx = y; dy = w - 1 - x; break;
        default: break;
      }
      const size_t from = (static_cast<size_t>(y) * w + x) * c;
      const size_t to = (static_cast<size_t>(dy) * out.width + dx) * c;
      std::memcpy(&out.data[to], &source.data[from], c);
    }
  }
  return out;
}

}  // namespace pixmill
