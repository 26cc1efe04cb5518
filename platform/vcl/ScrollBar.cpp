/*
 * Keeps a scroll bar's range, page and position in fields and sends them to the system scroll bar
 * window through PushScrollInfo once a handle exists. InitHandle sends all three after creation,
 * so values set before the window exists still reach it. Scroll messages reach ScrollNotify, which
 * works out the new position from the scroll code, clamps it to the last reachable position, lets
 * OnScroll change it, and applies it through SetParams. SetParams runs OnChange only when the
 * position really moved.
 */
#include <algorithm>

#include "StdCtrls.h"

namespace vcl {

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 121;
  // The default bar is horizontal, so its height is the system height of a horizontal scroll bar.
  height_ = GetSystemMetrics(SM_CYHSCROLL);
  tabStop_ = true;
}

void TScrollBar::CreateParams(TCreateParams& params) {
  SystemClassParams(params, L"SCROLLBAR", kind_ == sbVertical ? SBS_VERT : SBS_HORZ);
}

void TScrollBar::InitHandle() {
  TWinControl::InitHandle();
  PushScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
}

void TScrollBar::PushScrollInfo(UINT mask) {
  if (!HandleAllocated()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = mask;
  si.nMin = min_;
  si.nMax = max_;
  // nPage is unsigned, so a negative page size is sent as 0.
  si.nPage = static_cast<UINT>(std::max(pageSize_, 0));
  si.nPos = position_;
  SendMessageW(Handle, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (v == kind_) return;
  kind_ = v;
  // Width and height swap, so a 121 x 17 horizontal bar becomes a 17 x 121 vertical one.
  SetBounds(left_, top_, height_, width_);  // the bar turns round
  if (HandleAllocated()) {
    // SBS_VERT or SBS_HORZ is fixed when the window is created, so the window is made again.
    DestroyHandle();
    HandleNeeded();
  }
}

void TScrollBar::SetParams(int position, int min, int max) {
  // For example, SetParams(50, 10, 5) raises max to 10, and the position is then clamped to 10.
  max = std::max(max, min);
  position = std::clamp(position, min, max);
  bool rangeChanged = min != min_ || max != max_;
  bool posChanged = position != position_;
  min_ = min;
  max_ = max;
  position_ = position;
  // The page is not sent here. SIF_RANGE is added only when min or max changed.
  if (rangeChanged || posChanged) PushScrollInfo((rangeChanged ? SIF_RANGE : 0) | SIF_POS);
  if (posChanged) Change();
}

void TScrollBar::AssignParams(int position, int min, int max, int pageSize) {
  min_ = min;
  max_ = std::max(max, min);
  position_ = position;
  pageSize_ = std::max(pageSize, 0);
}

void TScrollBar::SetPageSize(int v) {
  v = std::max(v, 0);
  if (v == pageSize_) return;
  pageSize_ = v;
  PushScrollInfo(SIF_PAGE);
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int& pos) {
  if (OnScroll) OnScroll(this, code, pos);
}

bool TScrollBar::ScrollNotify(UINT msg, WPARAM wp) {
  // A horizontal bar ignores WM_VSCROLL and a vertical one ignores WM_HSCROLL; false lets the
  // message go on unhandled.
  if ((msg == WM_VSCROLL) != (kind_ == sbVertical)) return false;
  auto code = static_cast<TScrollCode>(LOWORD(wp));
  int pos = position_;
  switch (code) {
    case scLineUp: pos -= smallChange_; break;
    case scLineDown: pos += smallChange_; break;
    case scPageUp: pos -= largeChange_; break;
    case scPageDown: pos += largeChange_; break;
    case scPosition: case scTrack: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      // SIF_TRACKPOS gives the full 32-bit thumb position. HIWORD of wp holds only 16 bits and is
      // used only when the query fails.
      pos = SendMessageW(Handle, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si)) ? si.nTrackPos
                                                                                       : static_cast<int>(HIWORD(wp));
      break;
    }
    case scTop: pos = min_; break;
    case scBottom: pos = max_; break;
    default: break;
  }
  // With a page, the last reachable position is max - page + 1. For min 0, max 100 and page 10
  // that is 91. With page 0 or 1 it is max.
  const int last = pageSize_ > 1 ? max_ - pageSize_ + 1 : max_;
  pos = std::max(std::min(pos, last), min_);
  // OnScroll may rewrite pos. SetPosition then clamps it only to Min..Max, not to the page limit.
  Scroll(code, pos);
  SetPosition(pos);
  return true;
}

}  // namespace vcl
