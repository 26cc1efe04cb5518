/*
 * Skins a combo box. At each paint it sets the font colour from the style, moves the colour button
 * over the drop-down button, lets the base class paint, then draws a frame in the style's border
 * colour. The colour button's window is subclassed: its left presses open this combo box's list,
 * and its right-button messages are re-sent in combo coordinates. The first list-colour request
 * attaches the skinned scroll bar to the list window, and close-up hides the bar again. Each
 * drop-down resizes the list to its items and closes a list whose handler moved the focus.
 */
#include "TwVclComboBox.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

TTwVclComboBox::TTwVclComboBox(vcl::TComponent* AOwner)
    : vcl::TComboBox(AOwner), m_MyBrush(std::make_unique<vcl::TBrush>()) {
}

TTwVclComboBox::~TTwVclComboBox() {
  // The subclass carries this object as its data, so it is removed before the object goes.
  UnhookButton();
  DestroyHandle();
}

// The text takes the style's colour at every paint, so that it follows
// later changes of the list's colour or of the font's.
void TTwVclComboBox::TakeStyleFontColor() {
  if (m_lwImagelist && GetFont()->Color != m_lwImagelist->GetHeaderFontColor(m_nStyle))
    GetFont()->Color = m_lwImagelist->GetHeaderFontColor(m_nStyle);
}

void TTwVclComboBox::SetPicstyle(int v) {
  // Styles the picture list rejects are ignored, with no repaint.
  if (!TTwVclScrollbarPicList::Valid(v)) return;
  m_nStyle = v;
  // RDW_FRAME also repaints the border, and RDW_ERASE sends WM_ERASEBKGND, where the frame is
  // drawn.
  if (HandleAllocated()) RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

void TTwVclComboBox::UnhookButton() {
  // IsWindow skips a button window already destroyed; the subclass id is this object's address.
  if (m_hookedButton && IsWindow(m_hookedButton))
    RemoveWindowSubclass(m_hookedButton, &ButtonWindowProc, reinterpret_cast<UINT_PTR>(this));
  m_hookedButton = nullptr;
}

void TTwVclComboBox::SetMyButton(TTwVclButton* v) {
  UnhookButton();
  m_MyButton = v;
  if (!v) return;
  v->Parent = this;
  HWND b = v->GetHandle();
  // Without a window handle the button stays parented but is neither hooked nor placed.
  if (!b) return;
  if (SetWindowSubclass(b, &ButtonWindowProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)))
    m_hookedButton = b;
  PlaceButton();
}

void TTwVclComboBox::PlaceButton() {
  if (!m_MyButton || !HandleAllocated()) return;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(GetHandle(), &info)) return;
  // The button runs from one pixel right of the edit area to the drop-down button's right edge;
  // with rcItem.right 80 and rcButton from 82 to 99 it gets left 81 and width 18.
  const int left = info.rcItem.right + 1;
  const int top = info.rcButton.top;
  const int width = info.rcButton.right - left, height = info.rcButton.bottom - info.rcButton.top;
  // Bounds are set only when they differ, so repeated paints do not keep resizing the button.
  if (m_MyButton->GetLeft() != left || m_MyButton->GetTop() != top || m_MyButton->GetWidth() != width ||
      m_MyButton->GetHeight() != height)
    m_MyButton->SetBounds(left, top, width, height);
  m_MyButton->ForcePaint();
}

LRESULT CALLBACK TTwVclComboBox::ButtonWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                                  DWORD_PTR data) {
  // No exception may leave the window procedure; on any, the message goes down the default
  // subclass chain.
  try {
    return reinterpret_cast<TTwVclComboBox*>(data)->ButtonMessage(wnd, msg, wp, lp);
  } catch (...) {
    return DefSubclassProc(wnd, msg, wp, lp);
  }
}

LRESULT TTwVclComboBox::ButtonMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // At the button window's last message the hook removes itself and clears the stored handle, so
  // UnhookButton will not touch a dead window.
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(wnd, &ButtonWindowProc, reinterpret_cast<UINT_PTR>(this));
    if (m_hookedButton == wnd) m_hookedButton = nullptr;
    return DefSubclassProc(wnd, msg, wp, lp);
  }
  // lParam is mapped as a point for every message, but only the mouse cases below use the result.
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  MapWindowPoints(wnd, GetHandle(), &pt, 1);
  const LPARAM comboPoint = MAKELPARAM(pt.x, pt.y);
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (m_MyButton) {
        // With ObjActive off, the button keeps its pressed look across the release that follows
        // the list opening.
        m_MyButton->ObjActive = false;
        m_MyButton->isDown = true;
        m_MyButton->nMousestatue = 1;
        m_MyButton->ForcePaint();
      }
      SendMessageW(GetHandle(), WM_LBUTTONDOWN, wp, comboPoint);  // opens the list
      return 0;
    case WM_LBUTTONUP:
      if (m_MyButton) m_MyButton->ObjActive = true;
      // The flag flips at each release over the button. Only a release that finds it set sends the
      // combo box a mouse move at that point. The combo box's own WM_LBUTTONUP clears it.
      if (m_isButtonok) {
        m_isButtonok = false;
        SendMessageW(GetHandle(), WM_MOUSEMOVE, wp, comboPoint);
      } else {
        m_isButtonok = true;
      }
      // Left-button messages stop here and never reach the button's own window procedure.
      return 0;
    default: {
      LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
      if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) SendMessageW(GetHandle(), msg, wp, comboPoint);
      return r;
    }
  }
}

LRESULT TTwVclComboBox::ListColors(HDC dc, HWND list) {
  // Done once, and only with a scroll bar. The list window is recorded and loses its thin border
  // if it has a thick frame. The bar is made a tool window and skinned onto the list.
  if (m_Scrollbar && !m_IsInitscrollbar && list) {
    m_Listhandle = list;
    LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    if (style & WS_THICKFRAME) SetWindowLongPtrW(list, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_BORDER));
    HWND bar = m_Scrollbar->GetHandle();
    SetWindowLongPtrW(bar, GWL_EXSTYLE, GetWindowLongPtrW(bar, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    m_Scrollbar->SkinWindow(list, nullptr, reinterpret_cast<uintptr_t>(GetHandle()));
    m_IsInitscrollbar = true;
  }
  // Returning 0 makes WndProc fall through to the base class's colours.
  if (!m_lwImagelist) return 0;
  const COLORREF back = vcl::ColorToRGB(GetColor());
  SetBkColor(dc, back);
  SetTextColor(dc, vcl::ColorToRGB(m_lwImagelist->GetHeaderFontColor(m_nStyle)));
  // The brush takes the current Color at every request, and its handle is returned as the list's
  // background brush.
  m_MyBrush->Color = GetColor();
  return reinterpret_cast<LRESULT>(m_MyBrush->Handle());
}

LRESULT TTwVclComboBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      UnhookButton();
      break;
    case WM_CTLCOLORLISTBOX: {
      // Without a picture list the list keeps the platform's colours.
      LRESULT r = ListColors(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
      if (r) return r;
      break;
    }
    case WM_LBUTTONUP: {
      LRESULT r = vcl::TComboBox::WndProc(msg, wp, lp);
      if (m_MyButton) {
        m_isButtonok = false;
        m_MyButton->ObjActive = true;
        m_MyButton->isDown = false;
        m_MyButton->nMousestatue = 0;
      }
      return r;
    }
    case WM_PAINT: {
      // The font colour and button position are set before the base class paints; the frame and
      // the button are drawn after it, over its output.
      TakeStyleFontColor();
      if (m_MyButton) PlaceButton();
      LRESULT r = vcl::TComboBox::WndProc(msg, wp, lp);
      if (m_lwImagelist) DrawWindowFrame(GetHandle(), m_lwImagelist->GetBorderColor(m_nStyle), GetColor(), true);
      if (m_MyButton) m_MyButton->ForcePaint();
      return r;
    }
    case WM_ERASEBKGND: {
      LRESULT r = vcl::TComboBox::WndProc(msg, wp, lp);
      if (m_lwImagelist) DrawComboBoxFrame(this, m_lwImagelist->GetBorderColor(m_nStyle), GetColor(), false);
      return r;
    }
    default: break;
  }
  return vcl::TComboBox::WndProc(msg, wp, lp);
}

// The list shows as many rows as it holds, at most DropDownCount (which
// may have changed since the window was made).
void TTwVclComboBox::AdjustDropDown() {
  if (!HandleAllocated()) return;
  // Three items with DropDownCount 8 give 3 rows, no items give 1, and DropDownCount 0 counts as
  // 1.
  const int rows = std::clamp(GetItems()->Count(), 1, std::max(DropDownCount, 1));
  const int itemHeight = std::max(static_cast<int>(SendMessageW(GetHandle(), CB_GETITEMHEIGHT, 0, 0)), 1);
  SendMessageW(GetHandle(), CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
  // Three rows of 16 pixels on a box 21 high ask for a height of 21 + 48 + 2 = 71.
  SetWindowPos(GetHandle(), nullptr, 0, 0, GetWidth(), GetHeight() + rows * itemHeight + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

bool TTwVclComboBox::CommandNotify(WORD code) {
  switch (code) {
    case CBN_SELCHANGE:
      // A change that leaves nothing selected is no choice of the user.
      if (GetItemIndex() == -1) return true;
      break;
    case CBN_DBLCLK:
      DblClick();
      return true;
    case CBN_SETFOCUS:
    case CBN_KILLFOCUS:
      // No input method settings exist to set or reset.
      m_isFocused = code == CBN_SETFOCUS;
      m_focusChanged = true;
      return true;
    case CBN_DROPDOWN: {
      // Cleared first, so that only focus changes made during the base handler's drop-down
      // handling count.
      m_focusChanged = false;
      const bool handled = vcl::TComboBox::CommandNotify(code);
      AdjustDropDown();
      // A drop-down handler that moved the focus: the list opens after this
      // notification, so it is closed again once it has opened.
      if (m_focusChanged) {
        PostMessageW(GetHandle(), WM_CANCELMODE, 0, 0);
        // WM_CANCELMODE is posted in either case; when the focus has gone, CB_SHOWDROPDOWN with
        // FALSE is posted as well to close the list.
        if (!m_isFocused) PostMessageW(GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
      }
      return handled;
    }
    case CBN_CLOSEUP:
      if (m_Scrollbar) {
        // The bar is set to height 0 and hidden.
        m_Scrollbar->SetHeight(0);
        m_Scrollbar->SetVisible(false);
        if (m_Scrollbar->HandleAllocated()) ShowWindow(m_Scrollbar->GetHandle(), SW_HIDE);
      }
      break;
    default: break;
  }
  return vcl::TComboBox::CommandNotify(code);
}
