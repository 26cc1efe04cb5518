/*
 * Holds 32-bit straight-alpha pixels, four bytes each, in rows from top to bottom with no padding,
 * and moves them in and out through GDI+ and GDI. Every loader clears the image first and then
 * fills it through LoadFromGdiPlus or SetSize, so a failed load leaves the image empty. Drawing
 * builds a premultiplied DIB, cached in m_premultiplied, and hands it to AlphaBlend. Paint instead
 * lets GDI draw onto a copy of the colours and merges the changes back. EnsureGdiPlus starts GDI+
 * on first use and keeps it for the whole process.
 */
#include "PngImage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <memory>

namespace vcl {

namespace gp = Gdiplus::DllExports;

namespace {

// GDI+ for the whole process: started on first use, shut down at exit.
class GdiPlusSession {
 public:
  GdiPlusSession() {
    Gdiplus::GdiplusStartupInput input;
    // The failure is remembered, so every later use reports false instead of calling into a GDI+
    // that never started.
    m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiPlusSession() {
    if (m_ok) Gdiplus::GdiplusShutdown(m_token);
  }
  bool Ok() const { return m_ok; }

 private:
  ULONG_PTR m_token = 0;
  bool m_ok = false;
};

// Owners of the GDI+ and GDI objects used while loading and drawing.
template <class T>  // GpImage or GpBitmap
struct GpImageOwner {
  T* image = nullptr;
  ~GpImageOwner() {
    if (image) gp::GdipDisposeImage(image);
  }
};
struct StreamOwner {
  IStream* stream = nullptr;
  ~StreamOwner() {
    if (stream) stream->Release();
  }
};
struct MemoryDC {
  HDC dc;
  HGDIOBJ old = nullptr;
  // The bitmap is selected at once. The destructor restores the old object before deleting the DC,
  // which releases the bitmap from it.
  explicit MemoryDC(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)) {
    if (dc) old = SelectObject(dc, bitmap);
  }
  ~MemoryDC() {
    if (!dc) return;
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
};

// The PNG encoder of GDI+.
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

}  // namespace

THBitmapOwner CreateDib32(int width, int height, void** bits) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so its row 0 is the top row, as in m_pixels. At 32
  // bits a row is exactly width * 4 bytes.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return THBitmapOwner(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
}

bool EnsureGdiPlus() {
  // A function-local static: it is started on the first call, only once even with several threads,
  // and shut down at process exit.
  static GdiPlusSession session;
  return session.Ok();
}

bool GetPictureFileSize(const std::wstring& path, int& width, int& height) {
  width = height = 0;
  // Both sizes are 0 after any failure.
  if (path.empty() || !EnsureGdiPlus()) return false;
  GpImageOwner<Gdiplus::GpImage> img;
  // The plain loader: the file's embedded colour profile is not applied.
  if (gp::GdipLoadImageFromFile(path.c_str(), &img.image) != Gdiplus::Ok || !img.image) return false;
  UINT w = 0, h = 0;
  if (gp::GdipGetImageWidth(img.image, &w) != Gdiplus::Ok || gp::GdipGetImageHeight(img.image, &h) != Gdiplus::Ok)
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

void TPngImage::Clear() {
  m_width = m_height = 0;
  m_hasAlpha = false;
  m_pixels.clear();
  Changed();
}

// A non-positive size empties the image. New pixels are all zero, which is fully transparent
// black, so m_hasAlpha is set.
void TPngImage::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  m_width = width;
  m_height = height;
  m_hasAlpha = true;
  m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  Changed();
}

uint8_t* TPngImage::Scanline(int y) {
  if (y < 0 || y >= m_height) return nullptr;
  Changed();  // the caller may write through it
  return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width) * 4;
}

const uint8_t* TPngImage::Scanline(int y) const {
  if (y < 0 || y >= m_height) return nullptr;
  return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width) * 4;
}

// Packs the four bytes into one word with alpha on top: the bytes 10, 20, 30, 255 give 0xFF1E140A.
// A point outside the image gives 0.
uint32_t TPngImage::Pixel(int x, int y) const {
  if (x < 0 || x >= m_width || y < 0 || y >= m_height) return 0;
  const uint8_t* p = Scanline(y) + static_cast<size_t>(x) * 4;
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// The reverse of Pixel. It goes through the non-const Scanline, so every call also signals
// Changed. Points outside the image are ignored.
void TPngImage::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || x >= m_width || y < 0 || y >= m_height) return;
  uint8_t* p = Scanline(y) + static_cast<size_t>(x) * 4;
  p[0] = static_cast<uint8_t>(argb);
  p[1] = static_cast<uint8_t>(argb >> 8);
  p[2] = static_cast<uint8_t>(argb >> 16);
  p[3] = static_cast<uint8_t>(argb >> 24);
}

bool TPngImage::LoadFromGdiPlus(void* gpBitmap) {
  auto* bmp = static_cast<Gdiplus::GpBitmap*>(gpBitmap);
  UINT w = 0, h = 0;
  // A size of zero, or of more than 32767 pixels in either direction, is refused.
  if (gp::GdipGetImageWidth(bmp, &w) != Gdiplus::Ok || gp::GdipGetImageHeight(bmp, &h) != Gdiplus::Ok || w == 0 ||
      h == 0 || w > 0x7FFF || h > 0x7FFF)
    return false;
  Gdiplus::PixelFormat format = 0;
  gp::GdipGetImagePixelFormat(bmp, &format);
  Gdiplus::GpRect rect(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  Gdiplus::BitmapData data = {};
  // Locking as 32bppARGB has GDI+ convert any source format into straight-alpha bytes in this
  // class's layout.
  if (gp::GdipBitmapLockBits(bmp, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  const auto* src = static_cast<const uint8_t*>(data.Scan0);
  bool anyTransparent = false;
  for (UINT y = 0; y < h; ++y) {
    // Rows are copied one by one because Stride may be wider than w * 4, or negative.
    const uint8_t* row = src + static_cast<ptrdiff_t>(y) * data.Stride;
    uint8_t* dst = pixels.data() + static_cast<size_t>(y) * w * 4;
    std::memcpy(dst, row, static_cast<size_t>(w) * 4);
    // Stops checking once one alpha byte below 255 is found; the copying goes on.
    for (UINT x = 0; x < w && !anyTransparent; ++x) anyTransparent = dst[x * 4 + 3] != 255;
  }
  gp::GdipBitmapUnlockBits(bmp, &data);
  m_width = static_cast<int>(w);
  m_height = static_cast<int>(h);
  // The image counts as having alpha if the format carries it or any pixel is not fully opaque.
  m_hasAlpha = Gdiplus::IsAlphaPixelFormat(format) || anyTransparent;
  // The members change only after the lock succeeded and every row was copied.
  m_pixels.swap(pixels);
  Changed();
  return true;
}

bool TPngImage::LoadFromFile(const std::wstring& path) {
  // Clearing first means every failure below leaves an empty image.
  Clear();
  if (!EnsureGdiPlus()) return false;
  GpImageOwner<Gdiplus::GpBitmap> bmp;
  if (gp::GdipCreateBitmapFromFile(path.c_str(), &bmp.image) != Gdiplus::Ok || !bmp.image) return false;
  return LoadFromGdiPlus(bmp.image);
}

bool TPngImage::LoadFromMemory(const void* data, size_t size) {
  Clear();
  if (!data || size == 0 || size > 0x7FFFFFFF || !EnsureGdiPlus()) return false;
  // The bytes are copied into movable global memory because CreateStreamOnHGlobal works on an
  // HGLOBAL.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return false;
  void* p = GlobalLock(mem);
  if (!p) {
    GlobalFree(mem);
    return false;
  }
  std::memcpy(p, data, size);
  GlobalUnlock(mem);
  StreamOwner stream;
  if (CreateStreamOnHGlobal(mem, TRUE, &stream.stream) != S_OK) {  // the stream frees `mem` from here on
    GlobalFree(mem);
    return false;
  }
  // bmp is declared after stream, so it is disposed before the stream is released; GDI+ may read
  // the stream for as long as the bitmap lives.
  GpImageOwner<Gdiplus::GpBitmap> bmp;
  if (gp::GdipCreateBitmapFromStream(stream.stream, &bmp.image) != Gdiplus::Ok || !bmp.image) return false;
  return LoadFromGdiPlus(bmp.image);
}

bool TPngImage::LoadFromResourceName(HINSTANCE instance, const wchar_t* name, const wchar_t* type) {
  Clear();
  HRSRC res = FindResourceW(instance, name, type);
  if (!res) return false;
  HGLOBAL loaded = LoadResource(instance, res);  // resources are never freed explicitly
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(instance, res);
  // A zero-size resource fails inside LoadFromMemory.
  return data && LoadFromMemory(data, size);
}

bool TPngImage::LoadFromResourceID(HINSTANCE instance, int id, const wchar_t* type) {
  return LoadFromResourceName(instance, MAKEINTRESOURCEW(id), type);
}

bool TPngImage::LoadFromArgb(int width, int height, int stride, const void* pixels) {
  Clear();
  // The stride must cover a whole row in either direction: for width 10, both 40 and -40 pass but
  // 20 fails. A negative stride walks upward from pixels.
  if (width <= 0 || height <= 0 || !pixels || (stride < width * 4 && stride > -width * 4)) return false;
  // SetSize marks the image as having alpha, so the copied fourth bytes are taken as straight
  // alpha.
  SetSize(width, height);
  const auto* src = static_cast<const uint8_t*>(pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(Scanline(y), src + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(width) * 4);
  return true;
}

bool TPngImage::SaveToFile(const std::wstring& path) const {
  if (Empty() || !EnsureGdiPlus()) return false;
  GpImageOwner<Gdiplus::GpBitmap> bmp;
  // The GDI+ bitmap wraps m_pixels in place, with stride m_width * 4, and is disposed before the
  // function returns.
  if (gp::GdipCreateBitmapFromScan0(m_width, m_height, m_width * 4, PixelFormat32bppARGB,
                                    const_cast<BYTE*>(m_pixels.data()), &bmp.image) != Gdiplus::Ok)
    return false;
  return gp::GdipSaveImageToFile(bmp.image, path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

void TPngImage::PreparePremultiplied() const {
  // An already cached bitmap is reused as it is.
  if (m_premultiplied.bitmap || Empty()) return;
  void* bits = nullptr;
  THBitmapOwner dib = CreateDib32(m_width, m_height, &bits);
  if (!dib || !bits) return;
  auto* dst = static_cast<uint8_t*>(bits);
  const size_t n = m_pixels.size();
  for (size_t i = 0; i < n; i += 4) {
    const unsigned a = m_pixels[i + 3];
    // Premultiplies with rounding: colour 200 at alpha 128 gives (200 * 128 + 127) / 255 = 100.
    dst[i + 0] = static_cast<uint8_t>((m_pixels[i + 0] * a + 127) / 255);
    dst[i + 1] = static_cast<uint8_t>((m_pixels[i + 1] * a + 127) / 255);
    dst[i + 2] = static_cast<uint8_t>((m_pixels[i + 2] * a + 127) / 255);
    dst[i + 3] = static_cast<uint8_t>(a);
  }
  // If the DIB cannot be made, nothing is cached and StretchDraw draws nothing.
  m_premultiplied.bitmap = std::move(dib);
}

void TPngImage::Draw(HDC dc, int x, int y, uint8_t opacity) const {
  RECT r = {x, y, x + m_width, y + m_height};
  StretchDraw(dc, r, opacity);
}

void TPngImage::StretchDraw(HDC dc, const RECT& rect, uint8_t opacity) const {
  // Nothing is drawn for an empty image, a null DC, or a rectangle with no width or no height.
  if (Empty() || !dc || rect.right <= rect.left || rect.bottom <= rect.top) return;
  PreparePremultiplied();
  if (!m_premultiplied.bitmap) return;
  MemoryDC src(m_premultiplied.bitmap.Get());
  if (!src.dc) return;
  // AC_SRC_ALPHA makes AlphaBlend use each pixel's premultiplied alpha, and opacity scales the
  // whole image on top of that; 128 draws it about half transparent.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
  // The whole image is the source, so it is stretched or shrunk to fit the rectangle.
  AlphaBlend(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, src.dc, 0, 0, m_width,
             m_height, blend);
}

void TPngImage::Paint(const std::function<void(HDC)>& painter, TPaintAlpha alpha) {
  if (Empty() || !painter) return;
  void* bits = nullptr;
  THBitmapOwner dib = CreateDib32(m_width, m_height, &bits);
  if (!dib || !bits) return;
  auto* work = static_cast<uint8_t*>(bits);
  const size_t n = m_pixels.size();
  for (size_t i = 0; i < n; i += 4) {  // colours only: GDI does not keep the fourth byte
    work[i + 0] = m_pixels[i + 0];
    work[i + 1] = m_pixels[i + 1];
    work[i + 2] = m_pixels[i + 2];
    // The fourth byte starts at 0 and is never read back; alpha stays in m_pixels.
    work[i + 3] = 0;
  }
  {
    MemoryDC mem(dib.Get());
    // Without a DC, nothing is painted and the pixels stay as they were.
    if (!mem.dc) return;
    try {
      painter(mem.dc);
    } catch (...) {
      // The flush runs even when the painter throws, so no GDI work is left pending on the DIB.
      GdiFlush();
      throw;
    }
    // The DC closes at the end of this block, which releases the bitmap before its memory is read
    // back.
    GdiFlush();
  }
  for (size_t i = 0; i < n; i += 4) {
    // A pixel counts as changed only if its colour differs, so painting a pixel with the colour it
    // already had leaves its alpha alone. With OpaqueWhereChanged, changed pixels become fully
    // opaque; otherwise alpha is kept and only the colours are replaced.
    const bool changed =
        work[i + 0] != m_pixels[i + 0] || work[i + 1] != m_pixels[i + 1] || work[i + 2] != m_pixels[i + 2];
    m_pixels[i + 0] = work[i + 0];
    m_pixels[i + 1] = work[i + 1];
    m_pixels[i + 2] = work[i + 2];
    if (changed && alpha == TPaintAlpha::OpaqueWhereChanged) m_pixels[i + 3] = 255;
  }
  Changed();
}

THBitmapOwner TPngImage::CreateHBitmapFromArgb(int width, int height, int stride, const void* pixels,
                                               uint32_t backgroundArgb) {
  if (width <= 0 || height <= 0 || !pixels || !EnsureGdiPlus()) return THBitmapOwner();
  GpImageOwner<Gdiplus::GpBitmap> bmp;
  if (gp::GdipCreateBitmapFromScan0(width, height, stride, PixelFormat32bppARGB,
                                    static_cast<BYTE*>(const_cast<void*>(pixels)), &bmp.image) != Gdiplus::Ok)
    return THBitmapOwner();
  HBITMAP out = nullptr;
  // GDI+ makes a GDI bitmap of the image composed over backgroundArgb, so transparent parts take
  // that colour.
  if (gp::GdipCreateHBITMAPFromBitmap(bmp.image, &out, backgroundArgb) != Gdiplus::Ok) return THBitmapOwner();
  return THBitmapOwner(out);
}

THBitmapOwner TPngImage::CreateHBitmap(uint32_t backgroundArgb) const {
  if (Empty()) return THBitmapOwner();
  // The rows are packed, so the stride is m_width * 4.
  return CreateHBitmapFromArgb(m_width, m_height, m_width * 4, m_pixels.data(), backgroundArgb);
}

}  // namespace vcl
