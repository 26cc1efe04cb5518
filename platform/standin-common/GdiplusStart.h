// GDI+ started once per module on first use, shared by the stand-ins that
// decode pictures.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <mutex>

namespace standin {

// Started on first use, never from DllMain, and kept for the process's life.
inline bool StartGdiplus() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ready = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  });
  return ready;
}

}  // namespace standin
