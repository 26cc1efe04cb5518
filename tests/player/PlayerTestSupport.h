// Shared by the playback library's tests and its benchmark: binding
// Player.dll by ordinal, a host window to draw into, and reading its pixels
// back from the screen.
#pragma once

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlayerApi.h"

namespace playertest {

// The library's operations, bound by ordinal as the video window binds them.
struct PlayerLibrary {
  HMODULE module = nullptr;
  PFN_NdfPlayer_Create2 Create2 = nullptr;
  PFN_NdfPlayer_AddText AddText = nullptr;
  PFN_NdfPlayer_UpdateTextPos UpdateTextPos = nullptr;
  PFN_NdfPlayer_ClearText ClearText = nullptr;
  PFN_NdfPlayer_Close Close = nullptr;
  PFN_NdfPlayer_SetSpeed SetSpeed = nullptr;
  PFN_NdfPlayer_OpenFile OpenFile = nullptr;
  PFN_NdfPlayer_Pause Pause = nullptr;
  PFN_NdfPlayer_Play Play = nullptr;
  PFN_NdfPlayer_Stop Stop = nullptr;
  PFN_NdfPlayer_GetStatus GetStatus = nullptr;
  PFN_NdfPlayer_GetDuration GetDuration = nullptr;
  PFN_NdfPlayer_GetPlayTime GetPlayTime = nullptr;
  PFN_NdfPlayer_Seek Seek = nullptr;
  PFN_NdfPlayer_SetVolTimes SetVolTimes = nullptr;
  PFN_NdfPlayer_Resize Resize = nullptr;
  PFN_NdfPlayer_GetFrameSize GetFrameSize = nullptr;
  PFN_NdfPlayer_SetAudioDispatchFFTCallback SetAudioDispatchFFTCallback = nullptr;
  PFN_NdfPlyer_GetDisplayApsect GetDisplayApsect = nullptr;
  PFN_NdfPlayer_SetAspect SetAspect = nullptr;
  PFN_NdfPlyer_GetAudioTrackInfo GetAudioTrackInfo = nullptr;
  PFN_NdfPlyer_GetSubtitleTrackInfo GetSubtitleTrackInfo = nullptr;
  PFN_NdfPlyer_SetAudioIndex SetAudioIndex = nullptr;
  PFN_NdfPlyer_SetSubtitleIndex SetSubtitleIndex = nullptr;

  // The fields in binding order, as untyped slots.
  void** Slot(int index) { return reinterpret_cast<void**>(&Create2) + index; }

  // Loads the library from `folder` and binds all 24 entries; the number
  // bound (24 when complete).
  int Load(const std::wstring& folder) {
    module = LoadLibraryW((folder + L"Player.dll").c_str());
    if (!module) return 0;
    for (int i = 0; i < 24; ++i) {
      FARPROC entry = GetProcAddress(module, MAKEINTRESOURCEA(kPlayerBindingOrder[i]));
      if (!entry) return i;
      *Slot(i) = reinterpret_cast<void*>(entry);
    }
    return 24;
  }
};

// Runs the thread's messages until done() or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// A top-level window with a black child panel, the panel being the player's
// host as the video window's picture panel is.
class HostWindow {
 public:
  HostWindow(int panelWidth, int panelHeight) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"PlayerTestHost";
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
    frame_ = CreateWindowExW(WS_EX_TOPMOST, L"PlayerTestHost", L"player test", WS_POPUP | WS_VISIBLE, 0, 0,
                             panelWidth + 20, panelHeight + 20, nullptr, nullptr, wc.hInstance, nullptr);
    panel_ = CreateWindowExW(0, L"PlayerTestHost", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10,
                             panelWidth, panelHeight, frame_, nullptr, wc.hInstance, nullptr);
    UpdateWindow(frame_);
    PumpFor(50);
  }
  ~HostWindow() {
    if (IsWindow(frame_)) DestroyWindow(frame_);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND Panel() const { return panel_; }
  HWND Frame() const { return frame_; }

 private:
  HWND frame_ = nullptr;
  HWND panel_ = nullptr;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The pixels of a window's client area as shown on the screen.
class Screenshot {
 public:
  explicit Screenshot(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    width_ = rc.right;
    height_ = rc.bottom;
    if (width_ <= 0 || height_ <= 0) return;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = width_;
    bmi.bmiHeader.biHeight = -height_;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    GdiFlush();
    pixels_.assign(static_cast<const uint32_t*>(bits),
                   static_cast<const uint32_t*>(bits) + static_cast<size_t>(width_) * height_);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(hwnd, screen);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The mean colour of the square of side 2r+1 around (x, y).
  Rgb Mean(int x, int y, int r = 6) const {
    long long sr = 0, sg = 0, sb = 0, n = 0;
    for (int yy = y - r; yy <= y + r; ++yy) {
      for (int xx = x - r; xx <= x + r; ++xx) {
        if (xx < 0 || yy < 0 || xx >= width_ || yy >= height_) continue;
        const uint32_t p = pixels_[static_cast<size_t>(yy) * width_ + xx];
        sr += (p >> 16) & 0xFF;
        sg += (p >> 8) & 0xFF;
        sb += p & 0xFF;
        ++n;
      }
    }
    if (n == 0) return {};
    return {static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n)};
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

inline bool Near(const Rgb& c, int r, int g, int b, int tolerance) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

}  // namespace playertest
