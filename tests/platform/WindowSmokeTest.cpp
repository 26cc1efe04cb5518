// Windows, painting and memory DCs work in the test environment.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Paints the client area white across 200 x 100 with a red square from 20,20 to 60,60. WM_PAINT
// draws through BeginPaint, while WM_PRINTCLIENT draws into the DC passed in wParam and skips
// BeginPaint and EndPaint.
LRESULT CALLBACK RedSquareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
    PAINTSTRUCT ps{};
    HDC dc = msg == WM_PAINT ? BeginPaint(hwnd, &ps) : reinterpret_cast<HDC>(wp);
    RECT all{0, 0, 200, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The brush is created and deleted on each paint, so no GDI object stays alive between
    // messages.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT square{20, 20, 60, 60};
    FillRect(dc, &square, red);
    DeleteObject(red);
    if (msg == WM_PAINT) EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Renders the window into an off-screen bitmap through WM_PRINTCLIENT, then reads pixels back:
// 30,30 lies inside the red square and 100,80 lies in the white area outside it.
TEST(WindowSmoke, PaintsIntoMemoryDC) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RedSquareProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SmokeWindow";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND hwnd = CreateWindowExW(0, L"SmokeWindow", L"smoke", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  UpdateWindow(hwnd);

  HDC screen = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the window DC, not with mem, because a fresh memory DC
  // holds only a 1 x 1 monochrome bitmap.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 100);
  HGDIOBJ old = SelectObject(mem, bmp);
  SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);

  EXPECT_EQ(GetPixel(mem, 30, 30), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 100, 80), RGB(255, 255, 255));

  // The original bitmap is selected back before bmp is deleted, since a bitmap still selected into
  // a DC cannot be deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(hwnd, screen);
  DestroyWindow(hwnd);
}

}  // namespace
