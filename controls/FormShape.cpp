/*
 * Gives borderless windows a rounded-rectangle region and lets the mouse move them. Each Panel and
 * RoundWindow variant forwards to SetFormRoundRegion for a raw window handle or a class-layer
 * control. The handle form hands the region to the window. The control form passes it to the
 * control wrapped in UniqueRegion.
 */
#include "FormShape.h"

#include "Controls.h"

void SetFormRoundRegion(HWND window, int cornerSize) {
  if (!window) return;
  RECT r = {};
  GetWindowRect(window, &r);
  // The region is in window coordinates from 0,0. The +1 covers the right and bottom edges, which
  // a round-rect region leaves out.
  HRGN region = CreateRoundRectRgn(0, 0, r.right - r.left + 1, r.bottom - r.top + 1, cornerSize, cornerSize);
  if (!region) return;
  // The window owns a region it accepted; only a refused one is ours to delete.
  if (!SetWindowRgn(window, region, TRUE)) DeleteObject(region);
}

void SetPanelRoundRegion(HWND panel, int cornerSize) { SetFormRoundRegion(panel, cornerSize); }

void SetFormRoundRegion(vcl::TWinControl* window, int cornerSize) {
  if (!window) return;
  HRGN region = CreateRoundRectRgn(0, 0, window->Width + 1, window->Height + 1, cornerSize, cornerSize);
  // The control takes the region through UniqueRegion, so it is not deleted here.
  if (region) window->SetRegion(vcl::UniqueRegion(region));
}

void SetPanelRoundRegion(vcl::TWinControl* panel, int cornerSize) { SetFormRoundRegion(panel, cornerSize); }

void SetRoundWindowRegion(vcl::TWinControl* window, int cornerSize) { SetFormRoundRegion(window, cornerSize); }

void SetRoundWindowRegion(HWND window, int cornerSize) { SetFormRoundRegion(window, cornerSize); }

void DragWindowWithMouse(HWND window, bool leftButtonDown) {
  if (!leftButtonDown || !window) return;
  // Mouse capture is released first so that the system's move loop can take the mouse.
  ReleaseCapture();
  SendMessageW(window, WM_SYSCOMMAND, 0xF012, 0);  // move, as by the caption
}
