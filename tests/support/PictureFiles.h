// Picture files of one colour for tests, in the formats the program reads:
// PNG, JPEG and BMP through GDI+ (its GIF writer under Wine writes files no
// reader opens), icon files (32-bit images, several
// sizes) written byte by byte.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

// RAII for GDI+ in a test.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

// mime: "image/png", "image/jpeg" or "image/bmp". colour: 0xRRGGBB.
inline bool WritePicture(const std::wstring& path, const wchar_t* mime, int width, int height, uint32_t colour) {
  GdiplusSession session;
  UINT count = 0, bytes = 0;
  Gdiplus::GetImageEncodersSize(&count, &bytes);
  std::vector<uint8_t> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, bytes, codecs);
  const CLSID* encoder = nullptr;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == mime) encoder = &codecs[i].Clsid;
  }
  if (!encoder) return false;
  Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(&bitmap);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, (colour >> 16) & 255, (colour >> 8) & 255, colour & 255));
    g.FillRectangle(&brush, 0, 0, width, height);
  }
  return bitmap.Save(path.c_str(), encoder, nullptr) == Gdiplus::Ok;
}

// An icon file of square 32-bit images, one per size, each of one colour.
struct IconImage {
  int size;
  uint32_t colour;  // 0xRRGGBB, opaque
};
inline bool WriteIconFile(const std::wstring& path, const std::vector<IconImage>& images) {
  std::vector<uint8_t> out;
  const auto u16 = [&](uint32_t v) { out.push_back(v & 255); out.push_back((v >> 8) & 255); };
  const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  u16(0);
  u16(1);
  u16(static_cast<uint32_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  std::vector<uint32_t> sizes;
  for (const IconImage& im : images) {
    const uint32_t maskRow = ((im.size + 31) / 32) * 4;
    const uint32_t bytes = 40 + im.size * im.size * 4 + maskRow * im.size;
    out.push_back(static_cast<uint8_t>(im.size));
    out.push_back(static_cast<uint8_t>(im.size));
    out.push_back(0);
    out.push_back(0);
    u16(1);
    u16(32);
    u32(bytes);
    u32(offset);
    offset += bytes;
  }
  for (const IconImage& im : images) {
    u32(40);
    u32(static_cast<uint32_t>(im.size));
    u32(static_cast<uint32_t>(im.size * 2));
    u16(1);
    u16(32);
    for (int i = 0; i < 6; ++i) u32(0);
    for (int i = 0; i < im.size * im.size; ++i) u32(0xFF000000u | im.colour);
    const uint32_t maskRow = ((im.size + 31) / 32) * 4;
    out.insert(out.end(), maskRow * im.size, 0);
  }
  std::ofstream file(path.c_str(), std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return file.good();
}

}  // namespace testsupport
