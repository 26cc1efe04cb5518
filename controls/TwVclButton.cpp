/*
 * Paints the button by taking from the picture list the picture for its colour and for a state
 * derived from the enabled flag and the mouse state, then stretching it over the whole client
 * area. Mouse messages update the mouse state and the down flag, then repaint at once. While the
 * active flag is off, mouse moves are ignored. The next button-up or mouse-leave then only turns
 * the flag back on, so a pressed look set by the caller survives one release.
 */
#include "TwVclButton.h"

#include <windowsx.h>

#include "SkinPaint.h"
#include "TwVclScrollBar.h"

TTwVclButton::TTwVclButton(vcl::TComponent* AOwner)
    : vcl::TCustomControl(AOwner), m_Bit(std::make_unique<vcl::TBitmap>()), m_Pic(std::make_unique<vcl::TPicture>()) {
  width_ = 18;
  height_ = 20;
}

TTwVclButton::~TTwVclButton() = default;

void TTwVclButton::ForcePaint() {
  if (HandleAllocated()) ForcePaintWindow(GetHandle());
}

void TTwVclButton::SetButtonColor(TButtonColor v) {
  m_CurColor = v;
  ForcePaint();
}

void TTwVclButton::SetPicstyle(int v) {
  if (v < 1 || v > 5) return;
  m_nStyle = v;
  ForcePaint();
}

void TTwVclButton::SetXPicList(TTwVclImageButtonPicList* v) {
  m_PicList = v;
  ForcePaint();
}

void TTwVclButton::PaintButton(HDC dc) {
  if (!m_PicList || !dc) return;
  TButtonPicState state = bpsDisabled;
  // Disabled wins over any mouse state; otherwise m_nMouse 1 picks bpsMouseDown, 2 picks
  // bpsMouseOn and anything else picks bpsNormal.
  if (GetEnabled()) state = m_nMouse == 1 ? bpsMouseDown : m_nMouse == 2 ? bpsMouseOn : bpsNormal;
  m_Pic->Assign(m_PicList->GetPicture(m_CurColor, state));
  const vcl::TGraphic* g = m_Pic->GetGraphic();
  if (!g || g->Empty()) return;
  // The bitmap takes the picture's own size, so the stretch maps the full picture onto the client
  // rectangle.
  m_Bit->SetSize(g->GetWidth(), g->GetHeight());
  m_Bit->Canvas->Draw(0, 0, g);
  skinpaint::StretchPiece(dc, RECT{0, 0, GetWidth(), GetHeight()}, m_Bit->Canvas->Handle,
                          RECT{0, 0, m_Bit->GetWidth(), m_Bit->GetHeight()});
}

bool TTwVclButton::CommandNotify(WORD code) {
  // Returning true marks the notification as handled, so while clicks are disabled neither Click
  // nor the base class sees it.
  if (FClicksDisabled) return true;
  if (code == BN_CLICKED) {
    Click();
    return true;
  }
  return false;
}

LRESULT TTwVclButton::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Returning nonzero tells the system the background is erased; the button is painted here
      // into the device context passed in wParam.
      PaintButton(reinterpret_cast<HDC>(wp));
      return 1;
    case WM_PAINT:
      // A nonzero wParam is used as the device context to paint into; otherwise BeginPaint and
      // EndPaint supply one and validate the update region.
      if (wp) {
        PaintButton(reinterpret_cast<HDC>(wp));
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(GetHandle(), &ps);
        PaintButton(dc);
        EndPaint(GetHandle(), &ps);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      LRESULT r = vcl::TCustomControl::WndProc(msg, wp, lp);
      m_nMouse = 1;
      m_isDown = true;
      ForcePaint();
      return r;
    }
    case WM_LBUTTONUP: {
      LRESULT r = vcl::TCustomControl::WndProc(msg, wp, lp);
      if (m_isActive) {
        m_nMouse = 0;
        m_isDown = false;
        ForcePaint();
      } else {
        m_isActive = true;
      }
      return r;
    }
    case WM_MOUSELEAVE: {
      LRESULT r = vcl::TCustomControl::WndProc(msg, wp, lp);
      if (m_isActive) {
        m_nMouse = 0;
        ForcePaint();
      } else {
        m_isActive = true;
      }
      return r;
    }
    case WM_MOUSEMOVE: {
      // While inactive, moves neither reach the base class nor change the look.
      if (!m_isActive) return 0;
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      m_tmpPoint = POINT{x, y};
      LRESULT r = vcl::TCustomControl::WndProc(msg, wp, lp);
      // The edges count as inside, so x equal to the width still shows mouse-over or down; x = -3
      // while the mouse is captured resets to normal.
      if (x < 0 || x > GetWidth() || y < 0 || y > GetHeight()) m_nMouse = 0;
      else m_nMouse = m_isDown ? 1 : 2;
      ForcePaint();
      return r;
    }
    default: return vcl::TCustomControl::WndProc(msg, wp, lp);
  }
}
