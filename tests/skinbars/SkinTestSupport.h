// Shared by the skinned control tests: the committed skins, painting a
// window into a bitmap, and mouse input at a point of a window.
#pragma once

#include <windows.h>

#include <string>

#include "Forms.h"
#include "Graphics.h"
#include "Helpers.h"
#include "TwVclScrollbarPicList.h"
#include "WindowPump.h"

namespace skintest {

inline std::wstring SkinFile(const std::wstring& name) {
  return Utf8ToWide(SF_SOURCE_DIR) + L"/assets/skin/" + name + L".png";
}

// Skin n of the committed pictures into style n of the list.
inline void LoadScrollSkin(TTwVclScrollbarPicList* list, int n) {
  vcl::TPicture grid, thumb;
  grid.LoadFromFile(SkinFile(L"scroll_pic" + std::to_wstring(n)));
  thumb.LoadFromFile(SkinFile(L"scroll_thumb" + std::to_wstring(n)));
  list->SetPic(n, &grid);
  list->SetPicThumb(n, &thumb);
}

// What the window paints when asked to paint into a bitmap of its size.
inline std::unique_ptr<vcl::TBitmap> PaintedImage(HWND wnd) {
  RECT r;
  GetClientRect(wnd, &r);
  auto bmp = std::make_unique<vcl::TBitmap>(r.right, r.bottom);
  SendMessageW(wnd, WM_PAINT, reinterpret_cast<WPARAM>(bmp->Canvas->GetHandle()), 0);
  return bmp;
}

// A pixel as 0xRRGGBB; outside the bitmap a value no pixel has.
inline uint32_t Rgb(const vcl::TBitmap& bmp, int x, int y) {
  if (x < 0 || y < 0 || x >= bmp.GetWidth() || y >= bmp.GetHeight()) return 0xFFFFFFFFu;
  return bmp.Bits()[y * bmp.GetWidth() + x] & 0xFFFFFF;
}

// What the display shows of a window's client area.
inline std::unique_ptr<vcl::TBitmap> ScreenImage(HWND wnd) {
  RECT r;
  GetClientRect(wnd, &r);
  auto bmp = std::make_unique<vcl::TBitmap>(r.right, r.bottom);
  HDC dc = GetDC(wnd);
  BitBlt(bmp->Canvas->GetHandle(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  ReleaseDC(wnd, dc);
  return bmp;
}

// The pointer the controls read: tests run side by side on one display, so
// the real pointer is never moved.
inline POINT& FakePointer() {
  static POINT p{-10000, -10000};
  return p;
}
inline BOOL WINAPI ReadFakePointer(LPPOINT p) {
  *p = FakePointer();
  return TRUE;
}

// A mouse message at a client point, with the (fake) pointer put there too.
inline LRESULT Mouse(HWND wnd, UINT msg, int x, int y, WPARAM keys = 0) {
  POINT p{x, y};
  ClientToScreen(wnd, &p);
  FakePointer() = p;
  return SendMessageW(wnd, msg, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// Opens a combo box's list by a press on its colour button; tries again when
// another window took the focus, which closes it.
template <class Combo, class Button, class Opened>
bool OpenList(vcl::TForm* form, Combo* combo, Button* button, Opened opened) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    SetForegroundWindow(form->GetHandle());
    combo->SetFocus();
    Mouse(button->GetHandle(), WM_LBUTTONDOWN, 4, 4, MK_LBUTTON);
    if (testsupport::PumpUntil(opened, 2000)) return true;
    SendMessageW(combo->GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
  }
  return false;
}

// Pumps while the left button is held with the pointer resting at a client
// point: the rest is repeated as moves there, as a real pointer does, so
// that a stray move from elsewhere on the shared display cannot leave a
// wrong pointer position behind. Messages are handled one at a time with a
// look at `done` after each: on a slow machine repeats and repaints arrive
// as fast as they are handled, and a pump that empties the queue first
// would hold the button far past what the caller waits for.
template <class Done>
bool HoldAt(HWND wnd, int x, int y, Done done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Mouse(wnd, WM_MOUSEMOVE, x, y, MK_LBUTTON);
    const DWORD rest = GetTickCount();
    MSG msg;
    while (!done() && GetTickCount() - rest < 40) {
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      } else {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      }
    }
  }
  return true;
}

inline void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  testsupport::PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

}  // namespace skintest
