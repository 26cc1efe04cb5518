/*
 * A skinned scroll bar that paints itself from a skin grid picture, laid out by scrollgeom, and
 * handles its own presses, drags and timed repeats. Each part has a look (0 normal, 1 hover, 2
 * pressed, 3 disabled) that chooses the row of the grid cell drawn for it. In overlay mode,
 * SkinWindow subclasses another window, the skinned window. Its messages then copy that window's
 * standard scroll info into this bar and a brother bar, and move both bars and a corner window
 * over its native bars. The bar's own steps and drags are forwarded both to that window and to the
 * bar's parent.
 */
#include "TwVclScrollBar.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>

#include "SkinPaint.h"

using namespace scrollgeom;

namespace {

constexpr UINT_PTR kDelayTimer = 200;  // the first repeat after a press
constexpr UINT_PTR kRepeatTimer = 100; // the fast rate afterwards
// A press sends one step at once and one more when the 500 ms delay timer fires. That timer then
// gives way to the repeat timer, which sends a step every 100 ms.
constexpr UINT kDelayMs = 500, kRepeatMs = 100;
// The bar's own procedure swallows this message, while ExternalWndProc treats it as a cue to
// resync and re-place the bars.
constexpr UINT kIgnoredMessage = WM_USER + 100;
// The corner cell is taken from column 8 of the grid, in row m_rImgAngle (0 for bars on the right,
// 1 for bars on the left).
constexpr int kCornerColumn = 8;
const wchar_t kCornerClass[] = L"TwVclScrollCorner";

// Skin grid columns per orientation.
struct Columns {
  int lineUp, lineDown, track, thumbBody, thumbGrip;
};
// Arrow and track columns index the grid picture; thumb body and grip columns index the separate
// thumb picture. In both pictures the row is the part's look.
constexpr Columns kVertical{0, 1, 3, 0, 1};
constexpr Columns kHorizontal{4, 5, 7, 2, 3};

// A rectangle from extents along and across the bar's axis.
RECT Axis(bool vertical, int along0, int along1, int across0, int across1) {
  // For example, a vertical bar with along 10..30 and across 0..17 gives {0,10,17,30}; the same
  // values for a horizontal bar give {10,0,30,17}.
  return vertical ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
}

// Repeats the [src0, src1) stretch of a cell along the axis over the
// destination [dst0, dst1), cutting the last piece; across the axis the
// cell's width is copied or stretched to the thickness.
void Tile(HDC dst, bool vertical, int dst0, int dst1, int thickness, HDC src, int cellX, int cellY, int cell, int src0,
          int src1) {
  // For example, src0 = 3 and src1 = 13 give a step of 10. A destination of 0..25 is then filled
  // with pieces 10, 10 and 5 long, each cut from the start of the source stretch.
  const int step = src1 - src0;
  // A zero or negative step would never advance pos, so the loop is skipped.
  if (step <= 0) return;
  for (int pos = dst0; pos < dst1; pos += step) {
    const int piece = std::min(step, dst1 - pos);
    RECT d = Axis(vertical, pos, pos + piece, 0, thickness);
    RECT s = Axis(vertical, src0, src0 + piece, 0, cell);
    OffsetRect(&s, cellX, cellY);
    skinpaint::BlitPiece(dst, d, src, s);
  }
}

}  // namespace

// =========================================================================== paint routines
void ForcePaintWindow(HWND hwnd) {
  // The window DC travels in wParam, and the bar's and the corner's procedures paint straight into
  // such a DC. The repaint therefore happens now, without waiting for an invalidation.
  if (!hwnd || !IsWindow(hwnd)) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  SendMessageW(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(hwnd, dc);
}

void DrawWindowFrame(HWND hwnd, vcl::TColor outer, vcl::TColor inner, bool innerFrame) {
  if (!hwnd || !IsWindow(hwnd)) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  // A window DC's origin is the window's top-left corner, so the screen rectangle is moved to
  // start at 0,0.
  OffsetRect(&r, -r.left, -r.top);
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  vcl::UniqueBrush outerBrush(CreateSolidBrush(vcl::ColorToRGB(outer)));
  FrameRect(dc, &r, outerBrush.Get());
  if (innerFrame) {
    InflateRect(&r, -1, -1);
    vcl::UniqueBrush innerBrush(CreateSolidBrush(vcl::ColorToRGB(inner)));
    FrameRect(dc, &r, innerBrush.Get());
  }
  ReleaseDC(hwnd, dc);
}

void DrawComboBoxFrame(vcl::TWinControl* control, vcl::TColor outer, vcl::TColor inner, bool innerFrame) {
  // Nothing is drawn for a control without a window, so none is created just to draw a frame.
  if (control && control->HandleAllocated()) DrawWindowFrame(control->Handle, outer, inner, innerFrame);
}

// =========================================================================== life
BOOL(WINAPI* TTwVclScrollBar::ReadPointer)(LPPOINT point) = &GetCursorPos;

TTwVclScrollBar::TTwVclScrollBar(vcl::TComponent* AOwner) : vcl::TScrollBar(AOwner) {
  m_ScrollInfo.cbSize = sizeof m_ScrollInfo;
  m_ScrollInfo.nMax = 100;
  // A track position of -1 means no drag is running; ButtonUp and a lost capture put it back to
  // -1.
  m_ScrollInfo.nTrackPos = -1;
}

TTwVclScrollBar::~TTwVclScrollBar() {
  // The window goes before the fields it reads; the skinned window gets its
  // procedure back in WM_DESTROY.
  DestroyHandle();
  // Unsubclass only acts while the subclass is still recorded, so calling it again after
  // WM_DESTROY has already run it does nothing.
  Unsubclass();
  // Adopt may have moved the corner window away from the bar's window, so destroying the bar's
  // window does not always take the corner with it.
  if (m_ObjAngle && IsWindow(m_ObjAngle)) DestroyWindow(m_ObjAngle);
  m_ObjAngle = nullptr;
}

void TTwVclScrollBar::InitHandle() {
  vcl::TScrollBar::InitHandle();
  RECT r;
  GetClientRect(GetHandle(), &r);  // the first WM_SIZE came before the layer took the window
  // The cached length along the axis is what GeometryInput falls back on when there is no window.
  m_nHei = Vertical() ? r.bottom : r.right;
  // Runs the theme check and creates the corner window each time a handle is made.
  Loaded();
}

void TTwVclScrollBar::Loaded() {
  m_isUp2000 = false;
  // OpenThemeData only succeeds while visual styles apply to the window. Loading the library at
  // run time means the bar also works where uxtheme.dll is absent, leaving m_isUp2000 false.
  if (HMODULE theme = LoadLibraryW(L"uxtheme.dll")) {
    using OpenFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using CloseFn = HRESULT(WINAPI*)(HTHEME);
    auto open = reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(theme, "OpenThemeData")));
    auto close = reinterpret_cast<CloseFn>(reinterpret_cast<void*>(GetProcAddress(theme, "CloseThemeData")));
    if (open) {
      if (HTHEME data = open(GetHandle(), L"Listview")) {
        m_isUp2000 = true;
        if (close) close(data);
      }
    }
    FreeLibrary(theme);
  }
  // A corner window that still exists is kept, so a recreated handle does not add a second one.
  if (m_ObjAngle && IsWindow(m_ObjAngle)) return;
  // The class is registered once per process. If registration fails, creation below returns null
  // and m_ObjAngle stays null, which every user of it checks.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kCornerClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  // The corner starts as a hidden, zero-sized child; PlaceBars gives it a size and shows it when
  // both bars are present.
  m_ObjAngle = CreateWindowExW(0, kCornerClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, GetHandle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (m_ObjAngle) {
    // The user data is set before the procedure is swapped, so every message CornerProc handles
    // can find its bar.
    SetWindowLongPtrW(m_ObjAngle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_ObjAngle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CornerProc));
  }
}

void TTwVclScrollBar::SetPicList(TTwVclScrollbarPicList* v) {
  m_lwImagelist = v;
  Repaint();
}

void TTwVclScrollBar::SetPicstyle(int v) {
  // An invalid style is ignored and the previous one stays in use.
  if (!TTwVclScrollbarPicList::Valid(v)) return;
  m_nStyle = v;
  Repaint();
}

void TTwVclScrollBar::SetBitmap(HBITMAP hBmp) {
  // CopyImage with zero sizes keeps the bitmap's size, so the caller keeps its own bitmap; a null
  // handle empties the private one.
  m_privateBitmap.Reset(hBmp ? static_cast<HBITMAP>(CopyImage(hBmp, IMAGE_BITMAP, 0, 0, 0)) : nullptr);
}

void TTwVclScrollBar::Repaint() {
  if (HandleAllocated()) ForcePaintWindow(GetHandle());
}

scrollgeom::Input TTwVclScrollBar::GeometryInput() const {
  Input in;
  in.cell = m_nWid;
  in.length = m_nHei;
  RECT r;
  // The live client rectangle wins over the cached length whenever a window exists.
  if (HandleAllocated() && GetClientRect(GetHandle(), &r)) in.length = Vertical() ? r.bottom : r.right;
  in.nMin = m_ScrollInfo.nMin;
  in.nMax = m_ScrollInfo.nMax;
  // nPage is unsigned in SCROLLINFO, so it is clamped before becoming an int.
  in.nPage = static_cast<int>(std::min<UINT>(m_ScrollInfo.nPage, INT32_MAX));
  in.nPos = m_ScrollInfo.nPos;
  in.nTrackPos = m_ScrollInfo.nTrackPos;
  // Only control type 0, the child overlay, lets a running track position drive the layout.
  in.useTrackPos = m_nControltype == 0;
  in.systemThumb = GetSystemMetrics(Vertical() ? SM_CYVTHUMB : SM_CXHTHUMB);
  return in;
}

int32_t& TTwVclScrollBar::LookOf(int part) {
  switch (part) {
    case kLineUp: return m_Scrollstatue.nLineup;
    case kLineDown: return m_Scrollstatue.nLinedown;
    case kPageUp: return m_Scrollstatue.nPageup;
    case kPageDown: return m_Scrollstatue.nPagedown;
    // kThumb and any other value share the thumb's look.
    default: return m_Scrollstatue.nThumbtrack;
  }
}

// =========================================================================== drawing
void TTwVclScrollBar::Paint(HDC target) {
  // With no picture list or no window, nothing is painted and the window keeps what it showed.
  if (!m_lwImagelist || !HandleAllocated()) return;
  vcl::TPicture* grid = m_lwImagelist->GetPic(m_nStyle);
  vcl::TPicture* thumbPic = m_lwImagelist->GetPicThumb(m_nStyle);
  RECT client;
  GetClientRect(GetHandle(), &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  const bool vert = Vertical();
  const int thickness = vert ? width : height;
  const int w = m_nWid;
  const Columns cols = vert ? kVertical : kHorizontal;

  // The skin is composed off-screen and copied to the target in one BitBlt at the end.
  vcl::TBitmap canvas(width, height);
  HDC dc = canvas.Canvas->Handle;
  vcl::TBitmap gridCache, thumbCache;
  // AsBitmap may convert through the cache; a null result makes every grid part skip itself.
  const vcl::TBitmap* gridBmp = skinpaint::AsBitmap(grid, gridCache);
  const vcl::TBitmap* thumbBmp = skinpaint::AsBitmap(thumbPic, thumbCache);
  Input in = GeometryInput();
  in.length = vert ? height : width;
  const Layout l = ComputeLayout(in, true);

  auto cell = [&](int part, int column, int row) {
    if (!gridBmp) return;
    Span sp = PartSpan(l, part);
    RECT d = Axis(vert, sp.begin, sp.end, 0, thickness);
    // For example, with w = 16 the line-down arrow (column 1) in look 2 is taken from
    // {16,32,32,48}.
    RECT s{column * w, row * w, column * w + w, row * w + w};
    skinpaint::BlitPiece(dc, d, gridBmp->Canvas->Handle, s);
  };
  auto track = [&](int begin, int end, int row) {
    // The track repeats the cell's whole width along the span.
    if (gridBmp) Tile(dc, vert, begin, end, thickness, gridBmp->Canvas->Handle, cols.track * w, row * w, w, 0, w);
  };
  cell(kLineUp, cols.lineUp, m_Scrollstatue.nLineup);
  cell(kLineDown, cols.lineDown, m_Scrollstatue.nLinedown);
  if (IsWindowEnabled(GetHandle())) {
    Span before = PartSpan(l, kPageUp), after = PartSpan(l, kPageDown);
    track(before.begin, before.end, m_Scrollstatue.nPageup);
    track(after.begin, after.end, m_Scrollstatue.nPagedown);
    if (thumbBmp && l.thumb > 0) {
      // Caps from the body's ends, the grip centred when there is room.
      const int k = std::clamp(m_Scrollstatue.nThumbtrack, 0, 2), b = m_nScrollborder, len = l.thumb;
      const int s0 = l.thumbStart;
      HDC src = thumbBmp->Canvas->Handle;
      const int bodyX = cols.thumbBody * w, gripX = cols.thumbGrip * w, rowY = k * w;
      auto piece = [&](int srcX, int from, int to, int dst0, int dst1) {
        if (to <= from || dst1 <= dst0) return;
        RECT sr = vert ? RECT{srcX, rowY + from, srcX + w, rowY + to} : RECT{srcX + from, rowY, srcX + to, rowY + w};
        skinpaint::BlitPiece(dc, Axis(vert, s0 + dst0, s0 + dst1, 0, thickness), src, sr);
      };
      auto tileMiddle = [&](int srcX, int dst0, int dst1) {
        if (dst1 > dst0) Tile(dc, vert, s0 + dst0, s0 + dst1, thickness, src, srcX, rowY, w, b, w - b);
      };
      // Worked case with w = 16, b = 3 and len = 40: m = 3 + 24/2 = 15. The cap fills 0..3, body
      // tiles fill 3..15, grip source 3..13 fills 15..25, body tiles fill 25..37, and the far cap
      // from source 13..16 fills 37..40.
      piece(bodyX, 0, b, 0, b);
      if (len > w) {
        const int m = b + (len - w) / 2;
        if (m > b) tileMiddle(bodyX, b, m);
        piece(gripX, b, w - b, m, m + w - 2 * b);
        tileMiddle(bodyX, m + w - 2 * b, len - b);
      } else if (len < w) {
        if (b < len - b) tileMiddle(bodyX, b, len - b);
      } else {
        // A thumb exactly one cell long shows the grip's middle between the two caps.
        piece(gripX, b, w - b, b, len - b);
      }
      piece(bodyX, w - b, w, len - b, len);
    }
  } else {
    Span before = PartSpan(l, kPageUp), after = PartSpan(l, kPageDown);
    track(before.begin, after.end, m_Scrollstatue.nPageup);
  }
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
}

void TTwVclScrollBar::PaintCorner(HDC dc) {
  if (!m_lwImagelist || !m_ObjAngle) return;
  vcl::TBitmap cache;
  const vcl::TBitmap* grid = skinpaint::AsBitmap(m_lwImagelist->GetPic(m_nStyle), cache);
  if (!grid) return;
  RECT r;
  GetClientRect(m_ObjAngle, &r);
  const int w = m_nWid;
  RECT s{kCornerColumn * w, m_rImgAngle * w, kCornerColumn * w + w, m_rImgAngle * w + w};
  // One grid cell is stretched over the whole corner client area.
  skinpaint::StretchPiece(dc, r, grid->Canvas->Handle, s);
}

LRESULT CALLBACK TTwVclScrollBar::CornerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* bar = reinterpret_cast<TTwVclScrollBar*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  // The default procedure and empty user data are restored, so later messages no longer reach the
  // bar. The bar forgets the corner only if it still names this window.
  if (msg == WM_DESTROY) {
    SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    if (bar && bar->m_ObjAngle == wnd) bar->m_ObjAngle = nullptr;
    return DefWindowProcW(wnd, msg, wp, lp);
  }
  // A zero wParam marks a real paint request; a non-zero one carries the DC sent by
  // ForcePaintWindow.
  if (msg == WM_PAINT && !wp) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    if (bar) bar->PaintCorner(dc);
    EndPaint(wnd, &ps);
    return 0;
  }
  if (msg == WM_PAINT || msg == WM_ERASEBKGND) {
    if (bar) bar->PaintCorner(reinterpret_cast<HDC>(wp));
    // Returning 1 for the erase keeps the default background from being drawn over the cell.
    return 1;
  }
  LRESULT r = DefWindowProcW(wnd, msg, wp, lp);
  // After these changes the default handling runs first, then the cell is painted again at once.
  if (bar && (msg == WM_MOVE || msg == WM_SIZE || msg == WM_ENABLE || msg == WM_SHOWWINDOW)) {
    HDC dc = GetDC(wnd);
    bar->PaintCorner(dc);
    ReleaseDC(wnd, dc);
  }
  return r;
}

// =========================================================================== mouse
void TTwVclScrollBar::MouseMove(int x, int y, bool requestTracking) {
  // Leave tracking is asked for once per entry, so WM_MOUSELEAVE arrives. That handler clears
  // m_bTrace and passes -1,-1, a point outside the client that ends any hover.
  if (requestTracking && !m_bTrace) {
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, GetHandle(), 1};
    m_bTrace = TrackMouseEvent(&tme) != FALSE;
  }
  const bool vert = Vertical();
  Input in = GeometryInput();
  if (m_bDrag) {
    const int distance = vert ? y - m_ptDrag.y : x - m_ptDrag.x;
    // The distance along the axis from the press point is turned into a position relative to the
    // position the drag started from.
    const int pos = DragPosition(in, m_nDragPos, distance);
    if (pos != m_ScrollInfo.nTrackPos) {
      m_ScrollInfo.nTrackPos = pos;
      m_Scrollstatue.nPageup = 0;
      m_Scrollstatue.nThumbtrack = 2;
    }
    // SB_THUMBTRACK is sent on every move, even when the track position is unchanged.
    SendDrag(SB_THUMBTRACK);
  } else if (m_uClicked != -1) {
    const int hit = HitTest(in, vert ? y : x);
    RECT client;
    GetClientRect(GetHandle(), &client);
    POINT pt{x, y};
    // While a part is held, moving off it pauses the repeats and shows the part as normal; moving
    // back resumes them and shows it pressed.
    const bool inside = PtInRect(&client, pt) && hit == m_uClicked;
    m_bPause = !inside;
    LookOf(m_uClicked) = inside ? 2 : 0;
  } else {
    RECT client;
    GetClientRect(GetHandle(), &client);
    POINT pt{x, y};
    const int hit = PtInRect(&client, pt) ? HitTest(in, vert ? y : x) : kNoPart;
    if (hit != m_uHtPrev) {
      // Only arrows and the thumb take a hover look; page areas do not. A disabled bar keeps its
      // looks.
      auto hoverable = [](int part) { return part == kLineUp || part == kLineDown || part == kThumb; };
      if (hoverable(m_uHtPrev) && IsWindowEnabled(GetHandle())) LookOf(m_uHtPrev) = 0;
      if (hoverable(hit) && IsWindowEnabled(GetHandle())) LookOf(hit) = 1;
      m_uHtPrev = hit;
    }
  }
  Repaint();
}

void TTwVclScrollBar::ButtonDown(int x, int y) {
  // The capture makes moves and the release arrive even outside the bar.
  SetCapture(GetHandle());
  const bool vert = Vertical();
  const int hit = HitTest(GeometryInput(), vert ? y : x);
  if (hit == kThumb) {
    m_bDrag = true;
    m_ptDrag = POINT{x, y};
    // A drag starts from the current position and moves relative to it.
    m_ScrollInfo.nTrackPos = m_ScrollInfo.nPos;
    m_nDragPos = m_ScrollInfo.nPos;
  } else if (hit != kNoPart) {
    m_uClicked = hit;
    // A press on an arrow or page area sends one step at once, then arms the delay timer for the
    // repeats.
    SendStep(hit, false);
    SetTimer(GetHandle(), kDelayTimer, kDelayMs, nullptr);
    m_bNotify = false;
    m_bPause = false;
    LookOf(hit) = 2;
  }
  // Focus goes to the bar only outside overlay mode, and WM_SETFOCUS then passes it on to the
  // parent window.
  if (!m_hParent) ::SetFocus(GetHandle());
  Repaint();
}

void TTwVclScrollBar::ButtonUp(int x, int y) {
  if (m_bDrag) {
    SendDrag(SB_THUMBPOSITION);
    m_bDrag = false;
    const int hit = HitTest(GeometryInput(), Vertical() ? y : x);
    // After a drag the thumb shows hover if the release was over it, otherwise normal.
    m_Scrollstatue.nThumbtrack = hit == kThumb ? 1 : 0;
    m_ScrollInfo.nTrackPos = -1;
  } else if (m_uClicked != -1) {
    ResetHold();
  }
  // Released last: losing the capture ends a press that is still running.
  if (GetCapture() == GetHandle()) ReleaseCapture();
  Repaint();
}

void TTwVclScrollBar::ResetHold() {
  if (HandleAllocated()) {
    KillTimer(GetHandle(), kDelayTimer);
    KillTimer(GetHandle(), kRepeatTimer);
  }
  // The released part returns to normal, or to the disabled look if the window was disabled
  // meanwhile.
  if (m_uClicked != -1) LookOf(m_uClicked) = IsWindowEnabled(GetHandle()) ? 0 : 3;
  m_uClicked = -1;
  m_bNotify = false;
  m_bPause = false;
}

void TTwVclScrollBar::RepeatTick() {
  POINT pt{-1, -1};
  // The cursor is read through the ReadPointer function pointer; -1,-1 stays if the read fails.
  ReadPointer(&pt);
  ::ScreenToClient(GetHandle(), &pt);
  RECT client;
  GetClientRect(GetHandle(), &client);
  // Page repeats pause once the thumb has reached the pointer.
  if (PtInRect(&client, pt) && HitTest(GeometryInput(), Vertical() ? pt.y : pt.x) == kThumb) m_bPause = true;
  switch (scrollgeom::RepeatTick(m_uClicked, m_bPause, m_ScrollInfo.nPos, m_ScrollInfo.nMin, m_ScrollInfo.nMax)) {
    case RepeatAction::Nothing: break;
    // Stop only kills the repeat timer; the delay timer is already gone by the time ticks run.
    case RepeatAction::Stop: KillTimer(GetHandle(), kRepeatTimer); break;
    case RepeatAction::Send: SendStep(m_uClicked, true); break;
  }
}

// =========================================================================== notifications
// In overlay mode a press and a drag reach the parent only from a list
// view's bar (a skinned window's parent hears of them from that window
// itself); repeated steps reach it always.
void TTwVclScrollBar::SendToParent(int code, int pos, bool always) {
  HWND parent = ::GetParent(GetHandle());
  if (!parent || (!always && m_hParent && !m_isParentListview)) return;
  // The code goes in the low word and the position in the 16-bit high word, and lParam names this
  // bar as the sender.
  SendMessageW(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(GetHandle()));
}

void TTwVclScrollBar::SendStep(int part, bool repeat) {
  // The parent first: the skinned window's answer is mirrored last, so the
  // bar ends up showing that window's own position.
  SendToParent(part, 0, repeat);
  // With lParam 0 the skinned window takes the message as coming from its own standard bar.
  if (m_hParent && !m_isParentDestroy)
    SendMessageW(m_hParent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(part, 0), 0);
}

void TTwVclScrollBar::SendDrag(int code) {
  const int pos = m_ScrollInfo.nTrackPos;
  if (m_hParent && !m_isParentDestroy) {
    // A list view is scrolled with LVM_SCROLL by a pixel difference. Vertically that is rows times
    // the height of item 0; for example, position 10 against 4 with 17-pixel rows gives 102.
    // Horizontally the step stays 1.
    if (m_isParentListview) {
      SCROLLINFO lv{sizeof lv, SIF_ALL};
      if (GetScrollInfo(m_hParent, Vertical() ? SB_VERT : SB_HORZ, &lv)) {
        int step = 1;
        if (Vertical()) {
          RECT item{LVIR_BOUNDS};
          if (SendMessageW(m_hParent, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)))
            step = std::max<int>(item.bottom - item.top, 1);
        }
        const int delta = (pos - lv.nPos) * step;
        if (delta) SendMessageW(m_hParent, LVM_SCROLL, Vertical() ? 0 : delta, Vertical() ? delta : 0);
      }
    } else {
      // Other windows get their position set without a redraw, then the scroll message with the
      // code and position.
      SetScrollPos(m_hParent, Vertical() ? SB_VERT : SB_HORZ, pos, FALSE);
      SendMessageW(m_hParent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    }
  }
  SendToParent(code, pos, false);
}

// =========================================================================== the bar's messages
LRESULT TTwVclScrollBar::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFOCUS:
      // Focus is handed on to the parent, so the bar does not keep it.
      if (HWND parent = ::GetParent(GetHandle())) ::SetFocus(parent);
      return 0;
    // A double click is swallowed instead of going to the default handling.
    case WM_LBUTTONDBLCLK: return 1;
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<const SCROLLINFO*>(lp);
      if (!si) return 0;
      // Only the fields named in the mask are stored, without range checks. wParam is the redraw
      // flag, and 1 is returned rather than a position.
      if (si->fMask & SIF_RANGE) {
        m_ScrollInfo.nMin = si->nMin;
        m_ScrollInfo.nMax = si->nMax;
      }
      if (si->fMask & SIF_PAGE) m_ScrollInfo.nPage = si->nPage;
      if (si->fMask & SIF_POS) m_ScrollInfo.nPos = si->nPos;
      if (wp) Repaint();
      return 1;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lp);
      if (!si) return 0;
      if (si->fMask & SIF_RANGE) {
        si->nMin = m_ScrollInfo.nMin;
        si->nMax = m_ScrollInfo.nMax;
      }
      if (si->fMask & SIF_PAGE) si->nPage = m_ScrollInfo.nPage;
      if (si->fMask & SIF_POS) si->nPos = m_ScrollInfo.nPos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_ScrollInfo.nTrackPos;
      return 1;
    }
    case WM_TIMER:
      // The one-off delay timer becomes the repeat timer, marks repeats as notified and runs the
      // first repeat at once.
      if (wp == kDelayTimer) {
        KillTimer(GetHandle(), kDelayTimer);
        SetTimer(GetHandle(), kRepeatTimer, kRepeatMs, nullptr);
        m_bNotify = true;
        RepeatTick();
      } else if (wp == kRepeatTimer) {
        RepeatTick();
      }
      return 0;
    case WM_ENABLE: {
      const int look = wp ? 0 : 3;
      // Every part takes look 0 when enabled or 3 when disabled.
      m_Scrollstatue = STMyScrollstatue{look, look, look, look, look};
      LRESULT r = vcl::TScrollBar::WndProc(msg, wp, lp);
      Repaint();
      return r;
    }
    case WM_DESTROY:
      // Timers and the subclass are removed while the handle is still valid.
      ResetHold();
      Unsubclass();
      return vcl::TScrollBar::WndProc(msg, wp, lp);
    case WM_SIZE: {
      LRESULT r = vcl::TScrollBar::WndProc(msg, wp, lp);
      // The new length along the axis comes from the size packed in lParam.
      m_nHei = Vertical() ? HIWORD(lp) : LOWORD(lp);
      Repaint();
      return r;
    }
    case WM_MOVE: {
      LRESULT r = vcl::TScrollBar::WndProc(msg, wp, lp);
      Repaint();
      return r;
    }
    case WM_ERASEBKGND:
      // The erase paints the complete skin, so no background shows between erase and paint.
      Paint(reinterpret_cast<HDC>(wp));
      return 1;
    case WM_PAINT:
      if (wp) {
        Paint(reinterpret_cast<HDC>(wp));
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(GetHandle(), &ps);
        Paint(dc);
        EndPaint(GetHandle(), &ps);
      }
      return 0;
    case WM_LBUTTONDOWN: ButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_LBUTTONUP: ButtonUp(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_MOUSEMOVE: MouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), true); return 0;
    case WM_MOUSELEAVE:
      m_bTrace = false;
      MouseMove(-1, -1, false);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken away mid-press (another window, a menu): stop repeating.
      if (reinterpret_cast<HWND>(lp) != GetHandle() && m_uClicked != -1) ResetHold();
      if (reinterpret_cast<HWND>(lp) != GetHandle() && m_bDrag) {
        m_bDrag = false;
        m_ScrollInfo.nTrackPos = -1;
        m_Scrollstatue.nThumbtrack = 0;
      }
      return vcl::TScrollBar::WndProc(msg, wp, lp);
    case kIgnoredMessage: return 0;
    default: return vcl::TScrollBar::WndProc(msg, wp, lp);
  }
}

// =========================================================================== overlay mode
TTwVclScrollBar* TTwVclScrollBar::Brother() const {
  // With no variable, an empty variable or no recorded handle, there is no brother.
  if (!m_pBrother || !*m_pBrother || !m_hBrother) return nullptr;
  TTwVclScrollBar* b = *m_pBrother;
  // Only while the variable still names the live bar that owns the window
  // (a freed brother has given its window up).
  if (b == this || vcl::TWinControl::FromHandle(m_hBrother) != static_cast<vcl::TWinControl*>(b)) return nullptr;
  return b;
}

void TTwVclScrollBar::SetBrother(TTwVclScrollBar** nHwnd) {
  m_pBrother = nHwnd;
  // The brother's handle is taken now, and Brother later requires it to still belong to that bar.
  m_hBrother = nHwnd && *nHwnd ? (*nHwnd)->GetHandle() : nullptr;
}

HWND TTwVclScrollBar::GetBrother() const { return Brother() ? m_hBrother : nullptr; }

void TTwVclScrollBar::SetParent(HWND Value) {
  // Any non-null window switches to list view mode; the bar is only reparented once it has a
  // handle.
  m_isParentListview = Value != nullptr;
  if (Value && HandleAllocated()) ::SetParent(GetHandle(), Value);
}

namespace {

// A window of the bar moved beside the skinned window: a child of that
// window's parent, or, over a drop-down list, an owned top-most tool window.
void Adopt(HWND wnd, HWND skinned, bool topmost) {
  if (!wnd) return;
  // As a sibling, the bar shares the skinned window's parent and coordinate space.
  if (!topmost) {
    ::SetParent(wnd, ::GetParent(skinned));
    return;
  }
  ::SetParent(wnd, nullptr);
  LONG_PTR style = GetWindowLongPtrW(wnd, GWL_STYLE);
  SetWindowLongPtrW(wnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
  SetWindowLongPtrW(wnd, GWL_EXSTYLE,
                    GetWindowLongPtrW(wnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
  // Owned by the skinned window's root owner, the popup stays above that owner without taking
  // activation.
  SetWindowLongPtrW(wnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetAncestor(skinned, GA_ROOTOWNER)));
}

}  // namespace

bool TTwVclScrollBar::SkinWindow(HWND hParent, void* listView, uintptr_t nType) {
  // Any earlier subclass is removed before a new window is taken.
  Unsubclass();
  HandleNeeded();
  m_nControltype = nType;
  m_isParentListview = false;
  m_hParent = hParent;
  m_isParentDestroy = false;
  // A non-zero type means a drop-down, placed as top-most popups in screen coordinates.
  const bool topmost = nType != 0;
  Adopt(GetHandle(), hParent, topmost);
  Adopt(m_ObjAngle, hParent, topmost);
  if (TTwVclScrollBar* b = Brother()) {
    Adopt(b->GetHandle(), hParent, topmost);
    b->m_hParent = hParent;
    b->m_isParentListview = false;
    // The brother shares the skinned window and type, so either bar's messages treat it alike.
    b->m_nControltype = nType;
  }
  if (listView) {
    m_isParentListview = true;
    if (TTwVclScrollBar* b = Brother()) b->m_isParentListview = true;
  }
  m_HaveParentProc =
      SetWindowSubclass(hParent, &SkinnedWindowProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
  if (!topmost) {
    // Above the skinned window, so that the native bar stays covered.
    for (HWND w : {GetHandle(), m_ObjAngle, m_hBrother})
      if (w) SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  m_isVisable = true;
  // The first mirror and placement happen at once rather than waiting for the skinned window's
  // next message.
  SyncScrollInfo();
  StatesAndPlacement(topmost);
  return true;
}

void TTwVclScrollBar::Unsubclass() {
  // The subclass is only removed while the skinned window still exists; the flag is cleared in
  // every case.
  if (m_HaveParentProc && !m_isParentDestroy && m_hParent && IsWindow(m_hParent))
    RemoveWindowSubclass(m_hParent, &SkinnedWindowProc, reinterpret_cast<UINT_PTR>(this));
  m_HaveParentProc = false;
}

void TTwVclScrollBar::SetHook() {
  // Hooked routing starts only while a live skinned window is subclassed.
  if (m_hParent && m_HaveParentProc && !m_isParentDestroy) m_hooked = true;
}

LRESULT CALLBACK TTwVclScrollBar::SkinnedWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                                    DWORD_PTR data) {
  auto* bar = reinterpret_cast<TTwVclScrollBar*>(data);
  try {
    // No exception may leave a window procedure; any failure falls back to default handling.
    return bar->m_hooked ? bar->HookMessage(wnd, msg, wp, lp) : bar->SkinnedMessage(wnd, msg, wp, lp);
  } catch (...) {
    return DefSubclassProc(wnd, msg, wp, lp);
  }
}

void TTwVclScrollBar::DrawSkinFrame(vcl::TColor inner) {
  // The inner colour has no effect here, since the inner frame is off.
  if (m_lwImagelist) DrawWindowFrame(m_hParent, m_lwImagelist->GetBorderColor(m_nStyle), inner, false);
}

// The skinned window has gone: give it its own procedure back first.
static LRESULT SkinnedWindowGone(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, TTwVclScrollBar* bar, bool& destroyed,
                                 bool& subclassed, SUBCLASSPROC proc) {
  // The window is marked gone before anything else, so later calls skip its handle.
  destroyed = true;
  subclassed = false;
  RemoveWindowSubclass(wnd, proc, reinterpret_cast<UINT_PTR>(bar));
  return DefSubclassProc(wnd, msg, wp, lp);
}

LRESULT TTwVclScrollBar::SkinnedMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const bool top = m_nControltype != 0;
  // For a drop-down, the skin border replaces the non-client painting completely, without the
  // default handling.
  if (msg == WM_NCPAINT && top && m_lwImagelist) {
    DrawSkinFrame(GetColor());
    SyncScrollInfo();
    StatesAndPlacement(true);
    return 0;
  }
  if (msg == WM_DESTROY || msg == WM_NCDESTROY)
    return SkinnedWindowGone(wnd, msg, wp, lp, this, m_isParentDestroy, m_HaveParentProc, &SkinnedWindowProc);
  // Other messages run the default handling first, so the mirror reads the window's updated scroll
  // state.
  LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_NCCALCSIZE:
      // A non-zero wParam means the frame is being recalculated, for example after a resize.
      if (wp && top) {
        DrawSkinFrame(GetColor());
        SyncScrollInfo();
        StatesAndPlacement(true);
      }
      break;
    case WM_PAINT:
      if (m_isParentListview) {
        SyncScrollInfo();
      } else if (top) {
        // Without visual styles, a top-most bar re-places itself on each paint.
        if (!m_isUp2000) {
          SyncScrollInfo();
          StatesAndPlacement(true);
        }
        if (m_lwImagelist) DrawSkinFrame(m_lwImagelist->GetBorderColor(m_nStyle));
      }
      break;
    case WM_ERASEBKGND:
      if (top && m_lwImagelist) {
        DrawSkinFrame(GetColor());
        return 1;
      }
      break;
    case WM_VSCROLL: case WM_HSCROLL: case WM_MOUSEWHEEL: case WM_KEYDOWN:
      SyncScrollInfo();
      break;
    case WM_LBUTTONUP: case WM_ENABLE: case WM_MOVE: case WM_SIZE: case WM_DELETEITEM:
    case WM_WINDOWPOSCHANGING: case WM_WINDOWPOSCHANGED: case LVM_SETITEMCOUNT:
      SyncScrollInfo();
      StatesAndPlacement(false);
      break;
    case WM_SHOWWINDOW:
      // Hiding the skinned window hides the bar, its corner and its brother at once; showing only
      // marks it visible and re-places the bars.
      if (wp) {
        m_isVisable = true;
        SyncScrollInfo();
        StatesAndPlacement(false);
      } else {
        m_isVisable = false;
        SetVisible(false);
        if (m_ObjAngle) ShowWindow(m_ObjAngle, SW_HIDE);
        if (TTwVclScrollBar* b = Brother()) b->SetVisible(false);
      }
      break;
    default: break;
  }
  return r;
}

LRESULT TTwVclScrollBar::HookMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY || msg == WM_NCDESTROY)
    return SkinnedWindowGone(wnd, msg, wp, lp, this, m_isParentDestroy, m_HaveParentProc, &SkinnedWindowProc);
  LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
  // ExternalWndProc runs after the default handling, on the window's updated state.
  ExternalWndProc(wnd, msg, wp, lp);
  if (msg == WM_PAINT && m_isParentListview) SyncScrollInfo();
  return r;
}

void TTwVclScrollBar::ExternalWndProc(HWND Externalhandle, UINT msg, WPARAM, LPARAM) {
  // The handle is taken from each call, so m_hParent follows the window that sent the message.
  m_hParent = Externalhandle;
  switch (msg) {
    case WM_VSCROLL: case WM_HSCROLL: case WM_MOUSEWHEEL: case WM_KEYDOWN:
      SyncScrollInfo();
      break;
    case WM_ENABLE: case WM_MOVE: case WM_SHOWWINDOW: case WM_SIZE: case kIgnoredMessage: case WM_DELETEITEM:
    case WM_WINDOWPOSCHANGING: case LVM_SETITEMCOUNT:
      SyncScrollInfo();
      StatesAndPlacement(false);
      break;
    default: break;
  }
}

void TTwVclScrollBar::MirrorInto(TTwVclScrollBar* bar, bool vertical) {
  SCROLLINFO si{sizeof si, SIF_ALL};
  // Nothing changes when the window is gone or has no scroll info for that bar.
  if (!m_hParent || !IsWindow(m_hParent) || !GetScrollInfo(m_hParent, vertical ? SB_VERT : SB_HORZ, &si)) return;
  bar->m_ScrollInfo.nMin = si.nMin;
  bar->m_ScrollInfo.nMax = si.nMax;
  bar->m_ScrollInfo.nPage = si.nPage;
  bar->m_ScrollInfo.nPos = si.nPos;
  bar->m_ScrollInfo.nTrackPos = si.nTrackPos;
  // The inherited page never exceeds the inherited maximum: each follows
  // only while the other allows it.
  const int page = static_cast<int>(std::min<UINT>(si.nPage, INT32_MAX));
  // For example, bar maximum 100 with page 20 and maximum 200 gives page 20 and maximum 200. Page
  // 300 with maximum 200 keeps both old values.
  const int pageSize = bar->GetMax() > page ? page : bar->GetPageSize();
  const int max = si.nMax > page ? si.nMax : bar->GetMax();
  bar->AssignParams(si.nPos, si.nMin, max, pageSize);
  if (page > 0) bar->SetLargeChange(page);
  bar->Repaint();
}

void TTwVclScrollBar::SyncScrollInfo() {
  if (m_isParentDestroy) return;
  MirrorInto(this, Vertical());
  // The brother mirrors the other orientation of the same window.
  if (TTwVclScrollBar* b = Brother()) MirrorInto(b, !Vertical());
}

unsigned TTwVclScrollBar::UpdateBarStates() {
  unsigned bits = 0;
  auto state = [&](TTwVclScrollBar* bar, bool vertical, unsigned bit) {
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof sbi;
    // A missing or invisible standard bar hides its overlay and leaves it enabled, so it does not
    // stay disabled once shown again.
    if (!GetScrollBarInfo(m_hParent, vertical ? OBJID_VSCROLL : OBJID_HSCROLL, &sbi) ||
        (sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE)) {
      bar->SetVisible(false);
      bar->SetEnabled(true);
      return;
    }
    // A standard bar that cannot be used makes its overlay disabled.
    bar->SetEnabled(!(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE));
    // Bit 1 marks this bar's standard bar as present, bit 2 the brother's.
    bits |= bit;
  };
  state(this, Vertical(), 1);
  if (TTwVclScrollBar* b = Brother()) state(b, !Vertical(), 2);
  return bits;
}

void TTwVclScrollBar::StatesAndPlacement(bool topmost) {
  if (m_isParentDestroy || !m_hParent || !IsWindow(m_hParent)) return;
  PlaceBars(UpdateBarStates(), topmost);
}

void TTwVclScrollBar::PlaceBars(unsigned bits, bool topmost) {
  const LONG_PTR style = GetWindowLongPtrW(m_hParent, GWL_STYLE), ex = GetWindowLongPtrW(m_hParent, GWL_EXSTYLE);
  // Drop-downs follow the window's own WS_VISIBLE flag; child mode follows m_isVisable from
  // WM_SHOWWINDOW, whose hide branch has already hidden the bars.
  if (topmost ? !(style & WS_VISIBLE) : !m_isVisable) {
    if (topmost) {
      SetVisible(false);
      if (m_ObjAngle) ShowWindow(m_ObjAngle, SW_HIDE);
    }
    return;
  }
  RECT R;
  GetWindowRect(m_hParent, &R);
  // In child mode, screen coordinates become the client coordinates of the skinned window's
  // parent.
  if (!topmost) MapWindowPoints(nullptr, ::GetParent(m_hParent), reinterpret_cast<POINT*>(&R), 2);
  // The bars sit inside the window's border and client edge.
  const int shrink = ((style & WS_BORDER) ? GetSystemMetrics(SM_CXBORDER) : 0) +
                     ((ex & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0);
  InflateRect(&R, -shrink, -shrink);
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  const bool both = bits == 3;
  // With a border of its own the corner stays inside it.
  const int e = (style & WS_BORDER) ? 0 : GetSystemMetrics(SM_CXBORDER);
  RECT vert, horz;
  if (ex & WS_EX_LEFTSCROLLBAR) {
    vert = {R.left, R.top, R.left + s, R.bottom - (both ? s : 0)};
    horz = {R.left + (both ? s : 0), R.bottom - s, R.right, R.bottom};
    // For example, R = {0,0,200,100} with s = 17 and both bars gives vertical {183,0,200,83},
    // horizontal {0,83,183,100} and corner {183,83,200+e,100+e}.
    m_rAngle = {R.left, R.bottom - s, R.left + s + e, R.bottom + e};
    m_rImgAngle = 1;
  } else {
    vert = {R.right - s, R.top, R.right, R.bottom - (both ? s : 0)};
    horz = {R.left, R.bottom - s, R.right - (both ? s : 0), R.bottom};
    m_rAngle = {R.right - s, R.bottom - s, R.right + e, R.bottom + e};
    m_rImgAngle = 0;
  }
  auto place = [&](TTwVclScrollBar* bar, const RECT& r, bool show) {
    if (!show) {
      // In child mode a bar that is not to be shown is left as it is.
      if (topmost) bar->SetVisible(false);
      return;
    }
    HWND after = topmost ? HWND_TOPMOST : nullptr;
    UINT flags = SWP_NOACTIVATE | (topmost ? 0 : SWP_NOZORDER);
    SetWindowPos(bar->GetHandle(), after, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    bar->SetVisible(true);
    ShowWindow(bar->GetHandle(), SW_SHOWNA);
    bar->Repaint();
  };
  // For a non-zero type, this bar is only placed by calls with topmost set.
  place(this, Vertical() ? vert : horz, (bits & 1) && (topmost || m_nControltype == 0));
  if (TTwVclScrollBar* b = Brother()) place(b, Vertical() ? horz : vert, (bits & 2) != 0);
  if (m_ObjAngle) {
    // The corner only shows when both bars are present.
    if (both) {
      SetWindowPos(m_ObjAngle, topmost ? HWND_TOPMOST : nullptr, m_rAngle.left, m_rAngle.top,
                   m_rAngle.right - m_rAngle.left, m_rAngle.bottom - m_rAngle.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW | (topmost ? 0 : SWP_NOZORDER));
      ForcePaintWindow(m_ObjAngle);
    } else {
      ShowWindow(m_ObjAngle, SW_HIDE);
    }
  }
}
