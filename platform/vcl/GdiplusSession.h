// The process's GDI+ start-up (once, on first use) and PNG/BMP writing of
// raw pixels, used by the window half's pictures and screenshots.
#pragma once

#include <cstdint>
#include <string>

namespace vcl {

class GdiplusSession {
 public:
  // Starts GDI+ once for the process; later calls do nothing.
  static void Ensure();
  // Writes top-down 32-bit premultiplied BGRA pixels as PNG (".png") or BMP.
  static bool SavePixels(const uint32_t* bits, int width, int height, const std::wstring& path);
};

}  // namespace vcl
