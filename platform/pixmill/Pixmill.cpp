// Pixmill over GDI+ (decoding), stb_image (TGA, which GDI+ cannot read) and
// stb_image_write (JPEG at a chosen quality, which GDI+ ignores).
#include "Pixmill.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ExifOrientation.h"
#include "GdiplusStart.h"
#include "WholeFile.h"
#include <stb_image.h>
#include <stb_image_write.h>

namespace {

namespace gp = Gdiplus::DllExports;

// 512 << 20 is 512 MiB; 1 << 28 is 268,435,456 pixels.
constexpr uint64_t kMaxFileBytes = 512ull << 20;  // a picture larger than this is not read
constexpr uint64_t kMaxPixels = 1ull << 28;        // nor one that decodes to more pixels
// Used whenever the quality is outside 1..100, including kPixmillDefaultQuality (-1).
constexpr int kDefaultQuality = 90;

// The object behind each handle. bytes keeps the whole file, which TGA decodes from at conversion
// time; bitmap is set only for formats GDI+ opens. orientation stays 0 unless the file is JPEG or
// TIFF.
struct Image {
  uint8_t format = kPixmillUnknown;
  std::vector<uint8_t> bytes;
  int orientation = 0;
  Gdiplus::GpBitmap* bitmap = nullptr;
  ~Image() {
    if (bitmap) gp::GdipDisposeImage(bitmap);
  }
};

// Compares from the last dot, ignoring case, so "a.TGA" matches and "a.tga.bak" does not.
bool HasTgaExtension(const wchar_t* path) {
  const wchar_t* dot = wcsrchr(path, L'.');
  return dot != nullptr && _wcsicmp(dot, L".tga") == 0;
}

// Only the first bytes are given (32 from the callers). Icon requires a nonzero 16-bit image count
// at offset 4.
uint8_t FormatOf(const uint8_t* b, size_t n, bool tgaName) {
  auto starts = [&](const char* magic, size_t len) { return n >= len && std::memcmp(b, magic, len) == 0; };
  if (starts("\xFF\xD8\xFF", 3)) return kPixmillJpeg;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return kPixmillPng;
  if (starts("BM", 2) && n >= 14) return kPixmillBmp;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return kPixmillGif;
  if (starts("II\xBC", 3)) return kPixmillJpegXr;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return kPixmillTiff;
  if (n >= 12 && starts("RIFF", 4) && std::memcmp(b + 8, "WEBP", 4) == 0) return kPixmillWebp;
  if (starts("\0\0\1\0", 4) && n >= 6 && (b[4] | b[5]) != 0) return kPixmillIcon;
  // TGA has no signature: its name and a plausible header (colour map type,
  // image type, pixel depth).
  if (tgaName && n >= 18 && b[1] <= 1 &&
      (b[2] == 1 || b[2] == 2 || b[2] == 3 || b[2] == 9 || b[2] == 10 || b[2] == 11) &&
      (b[16] == 8 || b[16] == 15 || b[16] == 16 || b[16] == 24 || b[16] == 32))
    return kPixmillTga;
  return kPixmillUnknown;
}

// Whether a TGA's header asks for more than is decoded here: more pixels than
// the limit, or (uncompressed) more pixel bytes than the file holds. The
// decoder would otherwise allocate the claimed size and make up the rest.
bool TgaBeyondFile(const std::vector<uint8_t>& b) {
  if (b.size() < 18) return true;
  // Width and height are 16-bit little-endian, so each is at most 65535.
  const uint64_t w = b[12] | b[13] << 8, h = b[14] | b[15] << 8;
  if (w == 0 || h == 0 || w * h > kMaxPixels) return true;
  if (b[2] != 1 && b[2] != 2 && b[2] != 3) return false;  // run-length coded: no size to check
  // A colour map adds its entry count times whole bytes per entry, for example 256 entries of 24
  // bits add 768 bytes.
  const uint64_t colourMap = b[1] == 1 ? uint64_t{static_cast<uint16_t>(b[5] | b[6] << 8)} * ((b[7] + 7) / 8) : 0;
  // Example: an uncompressed 100x50 24-bit picture with no ID and no map needs 18 + 100 * 50 * 3 =
  // 15018 bytes.
  return 18 + uint64_t{b[0]} + colourMap + w * h * ((b[16] + 7) / 8) > b.size();
}

// RGB on white from the decoded picture.
bool DecodeRgb(const Image& image, pixmill::Pixels& out) {
  out.channels = 3;
  // Composites over white with rounding: alpha 0 gives 255, alpha 255 gives c, and c = 0 at alpha
  // 128 gives (255 * 127 + 127) / 255 = 127.
  auto blend = [](uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
  if (image.format == kPixmillTga) {
    int w = 0, h = 0, n = 0;
    // Four channels are always requested, so alpha is present for blending whatever the file
    // holds.
    stbi_uc* p = stbi_load_from_memory(image.bytes.data(), static_cast<int>(image.bytes.size()), &w, &h, &n, 4);
    if (p == nullptr) return false;
    // Frees the stb buffer on every return below.
    std::unique_ptr<stbi_uc, void (*)(void*)> hold(p, stbi_image_free);
    if (w <= 0 || h <= 0 || static_cast<uint64_t>(w) * h > kMaxPixels) return false;
    out.width = w;
    out.height = h;
    out.data.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0, count = static_cast<size_t>(w) * h; i < count; ++i)
      for (int c = 0; c < 3; ++c) out.data[i * 3 + c] = blend(p[i * 4 + c], p[i * 4 + 3]);
    return true;
  }
  if (image.bitmap == nullptr) return false;
  UINT w = 0, h = 0;
  gp::GdipGetImageWidth(image.bitmap, &w);
  gp::GdipGetImageHeight(image.bitmap, &h);
  if (w == 0 || h == 0 || static_cast<uint64_t>(w) * h > kMaxPixels) return false;
  Gdiplus::GpRect rect(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  Gdiplus::BitmapData locked{};
  // GDI+ converts any source format into 32-bit ARGB for the copy.
  if (gp::GdipBitmapLockBits(image.bitmap, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &locked) !=
      Gdiplus::Ok)
    return false;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.data.resize(static_cast<size_t>(w) * h * 3);
  for (UINT y = 0; y < h; ++y) {
    // The signed product lets a negative stride step upward through memory.
    const uint8_t* row = static_cast<const uint8_t*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride;
    uint8_t* dst = &out.data[static_cast<size_t>(y) * w * 3];
    // Red and blue swap places here to give RGB order.
    for (UINT x = 0; x < w; ++x) {  // memory order B, G, R, A
      const uint8_t a = row[x * 4 + 3];
      dst[x * 3 + 0] = blend(row[x * 4 + 2], a);
      dst[x * 3 + 1] = blend(row[x * 4 + 1], a);
      dst[x * 3 + 2] = blend(row[x * 4 + 0], a);
    }
  }
  // Nothing returns between locking and this unlock.
  gp::GdipBitmapUnlockBits(image.bitmap, &locked);
  return true;
}

// Output callback for stbi_write_jpg_to_func: each chunk is appended to the vector passed as
// context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

extern "C" {

uint8_t PIXMILL_CALL Pixmill_GetImageFormat(const wchar_t* path) {
  if (path == nullptr) return kPixmillUnknown;
  std::vector<uint8_t> head;
  if (!standin::ReadFileStart(path, 32, head, false)) return kPixmillUnknown;
  return FormatOf(head.data(), head.size(), HasTgaExtension(path));
}

// The caller owns the returned handle and must pass it to Pixmill_CloseFile. On each failure path
// the unique_ptr deletes the Image.
void* PIXMILL_CALL Pixmill_OpenFile(const wchar_t* path) {
  if (path == nullptr) return nullptr;
  try {
    auto image = std::make_unique<Image>();
    std::vector<uint8_t> head;
    if (!standin::ReadFileStart(path, 32, head, false)) return nullptr;
    image->format = FormatOf(head.data(), head.size(), HasTgaExtension(path));
    // Formats that neither decoder here reads are not opened.
    if (image->format == kPixmillUnknown || image->format == kPixmillWebp || image->format == kPixmillJpegXr)
      return nullptr;
    // A read failure or an empty file ends here; the file is read a second time, this time in
    // full.
    if (!standin::ReadFileStart(path, kMaxFileBytes, image->bytes, true) || image->bytes.empty()) return nullptr;
    if (image->format == kPixmillJpeg)
      image->orientation = pixmill::JpegExifOrientation(image->bytes.data(), image->bytes.size());
    else if (image->format == kPixmillTiff)
      image->orientation = pixmill::TiffOrientation(image->bytes.data(), image->bytes.size());

    if (image->format == kPixmillTga) {
      // The header check runs before stb sees the data, so an oversized claim never reaches
      // allocation; stbi_info only parses the header.
      if (TgaBeyondFile(image->bytes)) return nullptr;
      int w = 0, h = 0, n = 0;
      if (!stbi_info_from_memory(image->bytes.data(), static_cast<int>(image->bytes.size()), &w, &h, &n))
        return nullptr;
      return image.release();
    }
    // GDI+ must be running before any Gdip call.
    if (!standin::StartGdiplus()) return nullptr;
    IStream* stream = SHCreateMemStream(image->bytes.data(), static_cast<UINT>(image->bytes.size()));
    if (stream == nullptr) return nullptr;
    const Gdiplus::GpStatus status = gp::GdipCreateBitmapFromStream(stream, &image->bitmap);
    stream->Release();
    if (status != Gdiplus::Ok || image->bitmap == nullptr) {
      // Cleared so the destructor disposes nothing after a failed creation.
      image->bitmap = nullptr;
      return nullptr;
    }
    return image.release();
  } catch (...) {
    return nullptr;
  }
}

int32_t PIXMILL_CALL Pixmill_GetRotationFromEXIF(void* handle) {
  if (handle == nullptr) return 0;
  // Formats other than JPEG and TIFF keep orientation 0, which gives 0.
  return pixmill::RotationForOrientation(static_cast<Image*>(handle)->orientation);
}

// Each call decodes again from the handle; nothing decoded is kept between calls. Returns 1 on
// success and 0 on any failure.
int32_t PIXMILL_CALL Pixmill_ConvertImage(void* handle, const wchar_t* outputPath, int32_t quality) {
  if (handle == nullptr || outputPath == nullptr || *outputPath == 0) return 0;
  try {
    const Image& image = *static_cast<Image*>(handle);
    pixmill::Pixels pixels;
    if (!DecodeRgb(image, pixels)) return 0;
    // Orientations outside 2..8 leave the pixels unchanged.
    pixels = pixmill::ApplyOrientation(pixels, image.orientation);
    const int q = quality >= 1 && quality <= 100 ? quality : kDefaultQuality;
    std::vector<uint8_t> jpeg;
    // The JPEG is built in memory first, so the output file is written only once encoding has
    // succeeded.
    if (!stbi_write_jpg_to_func(AppendBytes, &jpeg, pixels.width, pixels.height, 3, pixels.data.data(), q))
      return 0;
    return standin::WriteWholeFile(outputPath, jpeg.data(), jpeg.size()) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Deleting a null handle does nothing.
void PIXMILL_CALL Pixmill_CloseFile(void* handle) { delete static_cast<Image*>(handle); }

}  // extern "C"
