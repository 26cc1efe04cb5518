/*
 * Starts GDI+ on first use through a function-local static Session, whose destructor shuts it down
 * at process exit. SavePixels wraps the caller's pixel buffer in a GDI+ bitmap and saves it with
 * the encoder found by MIME type: PNG for a ".png" path in any letter case, BMP otherwise.
 */
#include "GdiplusSession.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cwctype>
#include <memory>
#include <mutex>
#include <vector>

namespace vcl {
namespace {

struct Session {
  // Stays 0 when start-up fails, so the destructor then skips shutdown.
  ULONG_PTR token = 0;
  Session() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  }
  ~Session() {
    if (token) Gdiplus::GdiplusShutdown(token);
  }
};

bool EncoderFor(const wchar_t* mime, CLSID* clsid) {
  UINT count = 0, size = 0;
  // The size covers the codec records plus the strings they point to, so the buffer is counted in
  // bytes, not in records.
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, mime) == 0) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

void GdiplusSession::Ensure() {
  // Static local initialisation runs once even with several threads calling at first.
  static Session session;
}

bool GdiplusSession::SavePixels(const uint32_t* bits, int width, int height, const std::wstring& path) {
  Ensure();
  if (!bits || width <= 0 || height <= 0) return false;
  std::wstring lower = path;
  for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  // Compared after lowering, so "shot.PNG" gives PNG; any other path, extensionless too, gives
  // BMP.
  bool png = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, L".png") == 0;
  CLSID clsid{};
  if (!EncoderFor(png ? L"image/png" : L"image/bmp", &clsid)) return false;
  // Stride is width*4 bytes, one 32-bit pixel each; width 100 gives 400.
  Gdiplus::Bitmap bmp(width, height, width * 4, PixelFormat32bppPARGB,
                      reinterpret_cast<BYTE*>(const_cast<uint32_t*>(bits)));
  return bmp.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

}  // namespace vcl
