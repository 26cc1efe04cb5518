// Pictures read through GDI+ (PNG with alpha, JPEG, BMP, GIF's first frame,
// TIFF, ICO), kept as 32-bit pixels with straight (not premultiplied) alpha,
// and drawn with alpha onto any device context.
//
// The pixels are this class's own copy: no GDI+ object, file or stream is
// held after loading. GDI+ is started once per process on first use and shut
// down at exit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SyncObjs.h"

namespace vcl {

// True once GDI+ runs in this process (started on the first call).
bool EnsureGdiPlus();

// A top-down 32-bit DIB section; `bits` receives its width*height BGRA
// pixels. Empty when it cannot be made.
THBitmapOwner CreateDib32(int width, int height, void** bits);

// Width and height of any picture file GDI+ reads, with the file's embedded
// colour management off; false and 0 x 0 when it is no readable picture.
bool GetPictureFileSize(const std::wstring& path, int& width, int& height);

// How Paint treats the alpha channel.
enum class TPaintAlpha {
  Keep,                 // drawing changes colours only, as on the library's PNG canvas
  OpaqueWhereChanged,   // pixels whose colour the drawing changed become opaque
};

class TPngImage {
 public:
  TPngImage() = default;
  TPngImage(const TPngImage&) = default;
  TPngImage& operator=(const TPngImage&) = default;

  bool Empty() const { return m_width == 0 || m_height == 0; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The picture has an alpha channel (its format carries one, or it was made
  // here with SetSize/LoadFromArgb).
  bool HasAlpha() const { return m_hasAlpha; }

  // Each load replaces the picture; on failure the image is empty and false returned.
  bool LoadFromFile(const std::wstring& path);
  bool LoadFromMemory(const void* data, size_t size);
  // A resource of the given type (RT_RCDATA, or a named type such as L"PNG").
  bool LoadFromResourceName(HINSTANCE instance, const wchar_t* name, const wchar_t* type = RT_RCDATA);
  bool LoadFromResourceID(HINSTANCE instance, int id, const wchar_t* type = RT_RCDATA);
  // From 32-bit pixels in the GDI+ 32bppARGB layout (bytes blue, green, red,
  // alpha), rows top to bottom, `stride` bytes apart.
  bool LoadFromArgb(int width, int height, int stride, const void* pixels);
  // Writes a PNG file; false for an empty image or a write error.
  bool SaveToFile(const std::wstring& path) const;

  void Assign(const TPngImage& source) { *this = source; }
  void Clear();
  // A new picture of that size, every pixel transparent black, with alpha.
  void SetSize(int width, int height);

  // Row `y`: Width() pixels of 4 bytes (blue, green, red, alpha; straight alpha).
  uint8_t* Scanline(int y);
  const uint8_t* Scanline(int y) const;
  // 0xAARRGGBB.
  uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);

  // Draws with alpha at its own size, or stretched into `rect`; `opacity`
  // (0-255) fades the whole picture. Nothing for an empty image.
  void Draw(HDC dc, int x, int y, uint8_t opacity = 255) const;
  void StretchDraw(HDC dc, const RECT& rect, uint8_t opacity = 255) const;

  // Lets `painter` draw on the picture with GDI (text, lines, other
  // pictures) through a memory device context of the picture's size.
  void Paint(const std::function<void(HDC)>& painter, TPaintAlpha alpha = TPaintAlpha::Keep);

  // A 32-bit device bitmap of the picture composed over `backgroundArgb`
  // (0xAARRGGBB, as GDI+ takes it), for controls that show plain bitmaps.
  THBitmapOwner CreateHBitmap(uint32_t backgroundArgb = 0xFFFFFFFF) const;
  static THBitmapOwner CreateHBitmapFromArgb(int width, int height, int stride, const void* pixels,
                                             uint32_t backgroundArgb);

 private:
  friend class TGIFImage;  // takes each frame from its own GDI+ bitmap
  bool LoadFromGdiPlus(void* gpBitmap);
  void Changed() { m_premultiplied.Reset(); }
  void PreparePremultiplied() const;

  int m_width = 0;
  int m_height = 0;
  bool m_hasAlpha = false;
  std::vector<uint8_t> m_pixels;
  // Premultiplied copy for AlphaBlend, made on the first draw after a change.
  struct Cache {
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) { Reset(); return *this; }
    void Reset() { bitmap.Reset(); }
    THBitmapOwner bitmap;
  };
  mutable Cache m_premultiplied;
};

}  // namespace vcl
