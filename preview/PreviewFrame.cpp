/*
 * Gives the borderless preview windows their frame behaviour: edge resizing through a hand-made
 * hit test, a minimum tracking size, skin painting, dragging, and switching between normal,
 * maximised and full screen. WndProc sends the two sizing messages to WMNCHitTest and
 * WMGetMinMaxInfo and passes every other message on. The modes share m_bMax, m_bFullSrceen and
 * m_orgPos: the normal bounds are saved on entering a mode and restored on leaving it. Each switch
 * ends in the derived window's SetCtrlPosition.
 */
#include "PreviewFrame.h"

#include <windowsx.h>

#include "FormShape.h"
#include "Helpers.h"

// Corners are tested before edges. The bands are 8 px deep, except the top edge, which is 3 px.
// With W 1024 and H 720, (1020, 715) gives HTBOTTOMRIGHT, (500, 1) gives HTTOP and (500, 5) gives
// HTNOWHERE.
int FrameHitTest(int x, int y, int W, int H) {
  struct Region {
    int left, top, right, bottom, result;
  } const regions[] = {
      {0, 0, 8, 8, HTTOPLEFT},
      {W - 8, H - 8, W, H, HTBOTTOMRIGHT},
      {W - 8, 0, W, 8, HTTOPRIGHT},
      {0, H - 8, 8, H, HTBOTTOMLEFT},
      {8, 0, W - 8, 3, HTTOP},  // shallow, so the title bar's buttons stay reachable
      {0, 8, 8, H - 8, HTLEFT},
      {W - 8, 8, W, H - 8, HTRIGHT},
      {8, H - 8, W - 8, H, HTBOTTOM},
  };
  for (const Region& r : regions)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return r.result;
  return HTNOWHERE;
}

// WM_NCHITTEST is answered here without reaching the call below. WM_GETMINMAXINFO only has its
// structure adjusted and then still goes through the default handler.
LRESULT TPreviewFrameForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST: {
      LRESULT result = 0;
      WMNCHitTest(msg, wp, lp, result);
      return result;
    }
    case WM_GETMINMAXINFO:
      WMGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp));
      break;
    default: break;
  }
  return vcl::TForm::WndProc(msg, wp, lp);
}

void TPreviewFrameForm::WMNCHitTest(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // While maximised the edges give no resize answer, so the default handling decides for every
  // point.
  if (!m_bMax) {
    // The window has no border, so its client origin is its top-left corner and client coordinates
    // serve as the window coordinates FrameHitTest expects.
    const vcl::TPoint p = ScreenToClient(vcl::TPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
    if (int hit = FrameHitTest(p.X, p.Y, Width, Height)) {
      result = hit;
      return;
    }
  }
  result = vcl::TForm::WndProc(msg, wp, lp);
}

void TPreviewFrameForm::WMGetMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  info->ptMinTrackSize.x = kFrameMinWidth;
  info->ptMinTrackSize.y = kFrameMinHeight;
}

// The skin picture cut into nine pieces; only the top and bottom rows keep
// their height scaled.
void TPreviewFrameForm::FormPaint(vcl::TObject*) {
  vcl::TGraphic* graphic = imgBK->Picture->Graphic;
  if (!graphic || graphic->Empty()) return;
  vcl::TBitmap skin;
  skin.Assign(graphic);
  const int w = skin.GetWidth(), h = skin.GetHeight();
  const int W = Width, H = Height;
  const int top = ScaleForDpi(36), bottom = ScaleForDpi(56);
  // The first piece stretches the skin's interior over the whole window as a background, and the
  // other eight are drawn over it. In the bottom row the corners are 10 and 25 px wide: with a 406
  // px wide skin and W 1024, the middle piece maps source x 10 to 381 onto 10 to 999.
  struct Piece {
    vcl::TRect src, dst;
  } const pieces[] = {
      {{8, 36, w - 8, h - 56}, {0, 0, W, H}},
      {{0, 0, 8, 36}, {0, 0, 8, top}},
      {{8, 0, w - 8, 36}, {8, 0, W - 8, top}},
      {{w - 8, 0, w, 36}, {W - 8, 0, W, top}},
      {{w - 8, 36, w, h - 56}, {W - 8, top, W, H - 56}},
      {{0, 36, 8, h - 56}, {0, top, 8, H - 56}},
      {{0, h - 56, 10, h}, {0, H - bottom, 10, H}},
      {{10, h - 56, w - 25, h}, {10, H - bottom, W - 25, H}},
      {{w - 25, h - 56, w, h}, {W - 25, H - bottom, W, H}},
  };
  HDC dc = Canvas->Handle;
  HDC src = skin.Canvas->Handle;
  // COLORONCOLOR drops the rows and columns a shrink removes instead of blending them; the
  // previous mode is put back after drawing.
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  for (const Piece& p : pieces)
    StretchBlt(dc, p.dst.Left, p.dst.Top, p.dst.Width(), p.dst.Height(), src, p.src.Left, p.src.Top, p.src.Width(),
               p.src.Height(), SRCCOPY);
  SetStretchBltMode(dc, oldMode);
}

void TPreviewFrameForm::FormMouseDown(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
  DragWindowWithMouse(Handle, Button == vcl::mbLeft);
}

void TPreviewFrameForm::btnMinClick(vcl::TObject*) { vcl::Application->Minimize(); }

vcl::TRect TPreviewFrameForm::NearestMonitorRect(bool workArea) const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // With no handle, or a window off every monitor (MONITOR_DEFAULTTONULL), the result falls back
  // to Screen's sizes placed at 0, 0.
  HMONITOR monitor = HandleAllocated() ? MonitorFromWindow(Handle, MONITOR_DEFAULTTONULL) : nullptr;
  if (monitor && GetMonitorInfoW(monitor, &info)) return vcl::TRect(workArea ? info.rcWork : info.rcMonitor);
  if (workArea) {
    const vcl::TRect area = vcl::Screen->WorkAreaRect();
    return vcl::TRect(0, 0, area.Width(), area.Height());
  }
  return vcl::TRect(0, 0, vcl::Screen->Width(), vcl::Screen->Height());
}

void TPreviewFrameForm::btnMaxClick(vcl::TObject*) {
  m_bMax = true;
  // m_orgPos holds Width and Height in Right and Bottom, and btnWindowClick and ToggleFullScreen
  // pass them straight back to SetBounds.
  m_orgPos = vcl::TRect(Left, Top, Width, Height);
  const vcl::TRect area = NearestMonitorRect(true);
  SetBounds(area.Left, area.Top, area.Width(), area.Height());
  btnMax->Visible = false;
  btnWindow->Visible = true;
  vcl::Application->ProcessMessages();
  SetCtrlPosition();
  Repaint();
}

void TPreviewFrameForm::btnWindowClick(vcl::TObject*) {
  m_bMax = false;
  SetBounds(m_orgPos.Left, m_orgPos.Top, m_orgPos.Right, m_orgPos.Bottom);
  btnMax->Visible = true;
  btnWindow->Visible = false;
  SetCtrlPosition();
}

void TPreviewFrameForm::btnCloseClick(vcl::TObject*) { Close(); }

void TPreviewFrameForm::ToggleFullScreen() {
  // m_bIsDblClick stays true for the whole switch, layout included.
  m_bIsDblClick = true;
  m_bFullSrceen = !m_bFullSrceen;
  vcl::TControl* enter = FullScreenEnterButton();
  vcl::TControl* leave = FullScreenLeaveButton();
  if (m_bFullSrceen) {
    // Normal bounds are saved only from the windowed state. When maximised they were already saved
    // by btnMaxClick, and saving here would overwrite them with the work-area size.
    if (!m_bMax) m_orgPos = vcl::TRect(Left, Top, Width, Height);
    const vcl::TRect area = NearestMonitorRect(false);
    SetBounds(area.Left, area.Top, area.Width(), area.Height());
    if (enter) enter->Visible = false;
    if (leave) leave->Visible = true;
  } else {
    // Leaving full screen returns to the mode it was entered from: the work area if maximised,
    // otherwise the saved bounds.
    if (m_bMax) {
      const vcl::TRect area = NearestMonitorRect(true);
      SetBounds(area.Left, area.Top, area.Width(), area.Height());
    } else {
      SetBounds(m_orgPos.Left, m_orgPos.Top, m_orgPos.Right, m_orgPos.Bottom);
    }
    if (enter) enter->Visible = true;
    if (leave) leave->Visible = false;
  }
  if (m_bProcessMessagesBeforeLayout) vcl::Application->ProcessMessages();
  SetCtrlPosition();
  m_bIsDblClick = false;
}

// btnWindow takes btnMax's place, since only one of the two is visible. With Width 1024, 28 px
// buttons and rightGap 5, btnClose goes to 991, btnMax to 963 and btnMin to 935.
void TPreviewFrameForm::PlaceTitleButtons(int top, int rightGap) {
  btnClose->SetBounds(Width - btnClose->Width - rightGap, top, btnClose->Width, btnClose->Height);
  btnMax->SetBounds(btnClose->Left - btnMax->Width, btnClose->Top, btnMax->Width, btnMax->Height);
  btnWindow->SetBounds(btnMax->Left, btnMax->Top, btnWindow->Width, btnWindow->Height);
  btnMin->SetBounds(btnMax->Left - btnMin->Width, btnMax->Top, btnMin->Width, btnMin->Height);
}

void TPreviewFrameForm::LayoutFrameWindowed() {
  // A windowed frame gets corners rounded by 4; full screen uses 0, so the window fills the
  // monitor square.
  SetFormRoundRegion(this, 4);
  PlaceTitleButtons(5, 5);
}

void TPreviewFrameForm::LayoutFrameFullScreen() { SetFormRoundRegion(this, 0); }
