// Pictures: PNG, JPEG, GIF, BMP and TIFF give their size and no duration.
#include "ProbeDetail.h"

#include <cstdlib>

namespace sealcore::probe::detail {

namespace {

// Reads the pixel size of a PNG, JPEG, GIF, BMP or TIFF picture. ProbePicture tells the format
// from the first bytes in head, and for PNG, GIF and BMP it reads the size from fixed positions
// there. JPEG and TIFF need further reads through the Reader. ProbeJpeg walks the marker segments
// to the frame header, and ProbeTiff reads the first image file directory. Every result passes
// through Picture, which rejects a missing or out-of-range size.
constexpr int kMaxJpegSegments = 4096;
constexpr int kMaxTiffEntries = 4096;

// A picture without a usable size is no picture the kernel reads.
std::optional<MediaInfo> Picture(int64_t width, int64_t height) {
  // Reads past the end of head give 0, so a truncated header ends here as nullopt.
  if (!Dimension(width) || !Dimension(height)) return std::nullopt;
  MediaInfo info;
  info.width = Dimension(width);
  info.height = Dimension(height);
  return info;
}

std::optional<MediaInfo> ProbeJpeg(Reader& r) {
  // Starts after the FF D8 start-of-image marker.
  uint64_t pos = 2;
  for (int n = 0; n < kMaxJpegSegments; ++n) {
    uint8_t m[9];
    // Only the marker and its 2-byte length are read first; bytes 4 to 8 of m are filled only for
    // a frame header.
    if (!r.ReadExact(pos, m, 4)) return std::nullopt;
    Bytes b(m, sizeof m);
    if (b.U8(0) != 0xFF) return std::nullopt;
    const uint8_t marker = b.U8(1);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    // markers without a length
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      pos += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
    const uint32_t length = b.U16BE(2);
    if (length < 2) return std::nullopt;
    // Markers C0 to CF are frame headers, except C4, C8 and CC.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (length < 7 || !r.ReadExact(pos + 4, m + 4, 5)) return std::nullopt;
      // After the length come the precision at 4, the height at 5 and the width at 7.
      return Picture(b.U16BE(7), b.U16BE(5));
    }
    // The length counts its own 2 bytes but not the marker.
    pos += 2 + length;
  }
  return std::nullopt;
}

std::optional<MediaInfo> ProbeTiff(Reader& r, Bytes head) {
  const bool le = head.Is(0, "II");
  auto u16 = [le](Bytes b, size_t off) { return le ? b.U16LE(off) : b.U16BE(off); };
  auto u32 = [le](Bytes b, size_t off) { return le ? b.U32LE(off) : b.U32BE(off); };
  auto u64 = [le](Bytes b, size_t off) { return le ? b.U64LE(off) : b.U64BE(off); };
  const uint16_t magic = u16(head, 2);
  const bool big = magic == 43;
  // Magic 42 is classic TIFF. 43 is BigTIFF, which also needs 8 at offset 4.
  if (magic != 42 && !(big && u16(head, 4) == 8)) return std::nullopt;
  const uint64_t ifd = big ? u64(head, 8) : u32(head, 4);
  // Classic TIFF uses a 2-byte count, 12-byte entries and a value field at offset 8; BigTIFF uses
  // 8, 20 and offset 12.
  const size_t countSize = big ? 8 : 2, entrySize = big ? 20 : 12, valueOff = big ? 12 : 8;
  uint8_t c[8];
  if (ifd < 8 || !r.ReadExact(ifd, c, countSize)) return std::nullopt;
  uint64_t count = big ? u64(Bytes(c, 8), 0) : u16(Bytes(c, 8), 0);
  if (count > kMaxTiffEntries) count = kMaxTiffEntries;
  const auto buf = r.Fetch(ifd + countSize, static_cast<size_t>(count) * entrySize);
  const Bytes e(buf);
  int64_t width = 0, height = 0;
  for (size_t i = 0; i < count && e.Has(i * entrySize, entrySize); ++i) {
    const size_t at = i * entrySize;
    const uint16_t tag = u16(e, at), type = u16(e, at + 2);
    // Tags 256 and 257 are width and height; a later duplicate overwrites an earlier one.
    if (tag != 256 && tag != 257) continue;
    // SHORT (3) or LONG (4) value, held in the entry itself
    const int64_t v = type == 3 ? u16(e, at + valueOff) : type == 4 ? u32(e, at + valueOff) : 0;
    (tag == 256 ? width : height) = v;
  }
  return Picture(width, height);
}

}  // namespace

std::optional<MediaInfo> ProbePicture(Reader& r, Bytes head) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (head.Is(0, kPng, 8)) {
    // IHDR must be the first chunk; its width and height sit at 16 and 20.
    if (!head.Is(12, "IHDR")) return std::nullopt;
    return Picture(head.U32BE(16), head.U32BE(20));
  }
  if (head.U8(0) == 0xFF && head.U8(1) == 0xD8 && head.U8(2) == 0xFF) return ProbeJpeg(r);
  if (head.Is(0, "GIF87a") || head.Is(0, "GIF89a")) {
    if (!head.Has(6, 4)) return std::nullopt;
    return Picture(head.U16LE(6), head.U16LE(8));
  }
  if (head.Is(0, "BM")) {
    // The DIB header size tells the layout; size 12 stores 16-bit dimensions at 18 and 20.
    const uint32_t dib = head.U32LE(14);
    if (dib == 12) return Picture(head.U16LE(18), head.U16LE(20));
    // the header sizes of the known BMP versions
    if (dib != 16 && dib != 40 && dib != 52 && dib != 56 && dib != 64 && dib != 108 && dib != 124)
      return std::nullopt;
    // a negative height means rows stored top-down
    return Picture(static_cast<int32_t>(head.U32LE(18)), std::llabs(static_cast<int32_t>(head.U32LE(22))));
  }
  // Only the byte-order mark is checked here; ProbeTiff checks the magic.
  if (head.Is(0, "II") || head.Is(0, "MM")) return ProbeTiff(r, head);
  return std::nullopt;
}

}  // namespace sealcore::probe::detail
