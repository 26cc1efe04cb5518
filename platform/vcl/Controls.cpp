/*
 * Maps each window handle to its control object and routes window messages to it, so that windowed
 * controls and the windowless controls drawn inside them act as one tree. Windows of the layer's
 * own class reach WndProc through OwnProc, and system-class windows reach it through a subclass;
 * both end in Dispatch. CreateHandle builds parent windows before their children and applies
 * settings in InitHandle before the child windows are made. Windowless children get their mouse
 * input through the parent's MouseMessage and are painted by PaintControls. Process-wide
 * registries hold the handle map, the control IDs and the set of live controls, and handlers check
 * that set after each callback, since a callback may delete the control.
 */
#include "Controls.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "ControlsInternal.h"

namespace vcl {

namespace {
// Windows are made with this class when their create params leave ClassName empty.
const wchar_t kClassName[] = L"SfVclWindow";
// Registries live as long as the process: forms freed during static
// destruction still find them.
std::unordered_map<HWND, TWinControl*>& Windows() {
  // Keyed by window handle: filled at WM_NCCREATE for own-class windows and after CreateWindowExW
  // for all windows; entries are erased at WM_NCDESTROY or in DestroyHandle.
  static auto* map = new std::unordered_map<HWND, TWinControl*>;
  return *map;
}
// WM_DRAWITEM and WM_MEASUREITEM carry only the child's control ID, so this map leads them to the
// owning control. An ID is given on the first CreateHandle, kept when the window is remade, and
// erased only in the destructor.
std::unordered_map<UINT, TWinControl*>& Ids() {
  static auto* map = new std::unordered_map<UINT, TWinControl*>;
  return *map;
}
// Holds every constructed TControl until its destructor runs; IsControlAlive asks it whether a
// user callback has deleted a control.
std::unordered_set<const TControl*>& LiveControls() {
  static auto* set = new std::unordered_set<const TControl*>;
  return *set;
}
// Called with the new mouse control after every change made in SetMouseControl.
std::function<void(TControl*)>& MouseControlHook() {
  static auto* hook = new std::function<void(TControl*)>;
  return *hook;
}
// Pre-incremented before use, so the first ID handed out is 1001; IDs are never reused.
UINT g_nextId = 1000;
// The control under the mouse; it is cleared when that control is destroyed, hidden or removed, or
// when the mouse leaves.
TControl* g_mouseControl = nullptr;
// Any value but crDefault overrides the cursor of every control in WM_SETCURSOR.
TCursor g_screenCursor = crDefault;

// The static flag makes the registration happen once per process. CS_DBLCLKS is needed for the
// double-click messages that MouseMessage handles.
void RegisterOwnClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &WindowDispatch::OwnProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  done = true;
}
}  // namespace

// A null pointer counts as not alive.
bool IsControlAlive(const TControl* c) { return c && LiveControls().count(c) != 0; }
TControl* MouseControl() { return g_mouseControl; }
void SetMouseControlHook(std::function<void(TControl*)> hook) { MouseControlHook() = std::move(hook); }
TCursor ScreenCursor() { return g_screenCursor; }
// For a cursor other than crDefault it is also set at once, so the change shows before the mouse
// moves.
void SetScreenCursor(TCursor c) {
  g_screenCursor = c;
  POINT pt;
  GetCursorPos(&pt);
  SetCursorPos(pt.x, pt.y);  // makes the system ask for the cursor again
  if (c != crDefault) ::SetCursor(CursorHandle(c));
}

// crDefault, crNone and any cursor not listed give nullptr. WM_SETCURSOR calls this only for
// non-default cursors, so crNone sets no cursor image at all.
HCURSOR CursorHandle(TCursor cursor) {
  const wchar_t* id = nullptr;
  switch (cursor) {
    case crArrow: id = IDC_ARROW; break;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crNo: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    case crNone: return nullptr;
    default: return nullptr;
  }
  return LoadCursorW(nullptr, id);  // shared system cursor: never destroyed
}

// Reads the key flags of a mouse message. Alt has no flag there, so it is read from the keyboard
// state; a negative GetKeyState means the key is down.
TShiftState ShiftStateFromKeys(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

// Gives only keyboard modifiers, with no mouse buttons, for key messages.
TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

// =========================================================================== TControl
TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
  // Registered before anything else, so alive checks pass during the rest of construction.
  LiveControls().insert(this);
  // A font change not made by SyncParentFont means the control's own font was set, so it stops
  // following the parent's font.
  font_->OnChange = [this](TObject*) {
    if (!syncingFont_) parentFont_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  // Erased first, so alive checks made during the rest of the teardown already fail.
  LiveControls().erase(this);
  if (g_mouseControl == this) g_mouseControl = nullptr;
  // The parent drops its capture and mouse-control pointers to this control and removes it from
  // its list.
  if (parent_) parent_->RemoveControl(this);
  // Cleared so that font changes while members are destroyed do not call into a half-destroyed
  // control.
  font_->OnChange = nullptr;
}

// Negative sizes are clamped to 0, so SetBounds(10, 10, -5, 20) gives width 0. Invalidating before
// and after the change repaints both the old and the new area in the parent. BoundsChanged runs on
// every change, Resize only when the size differs.
void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  BoundsChanged();
  if (resized) Resize();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (!v && g_mouseControl == this) g_mouseControl = nullptr;
  VisibleChanged();
  // Invalidate returns early for a hidden control, so the area of a windowless control that was
  // just hidden is erased here directly in the parent window.
  if (!IsWindowed() && parent_) {
    if (parent_->HandleAllocated()) {
      RECT r = BoundsRect().ToRECT();
      InvalidateRect(parent_->Handle, &r, TRUE);
    }
  }
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  EnabledChanged();
}

void TControl::SetCaption(const std::wstring& v) {
  if (v == caption_) return;
  caption_ = v;
  TextChanged();
  AdjustSize();
}

TColor TControl::GetColor() const {
  // Following the parent's colour recurses up the chain; without a parent the control's own colour
  // is used.
  if (parentColor_ && parent_) return parent_->GetColor();
  return color_;
}

void TControl::SetColor(TColor v) {
  // Setting a colour always stops following the parent's colour, even when the value is unchanged.
  parentColor_ = false;
  if (v == color_) return;
  color_ = v;
  ColorChanged();
}

void TControl::SetParentColor(bool v) {
  if (v == parentColor_) return;
  parentColor_ = v;
  ColorChanged();
}

void TControl::SetParentFont(bool v) {
  // Turning this off keeps the current font as the control's own font.
  parentFont_ = v;
  if (v) SyncParentFont();
}

void TControl::SyncParentFont() {
  if (!parentFont_ || !parent_) return;
  // The flag keeps the font's OnChange hook from clearing parentFont_ during this copy.
  syncingFont_ = true;
  font_->Assign(parent_->GetFont());
  syncingFont_ = false;
}

void TControl::FontChanged() {
  AdjustSize();
  Invalidate();
}

void TControl::SetParent(TWinControl* v) {
  if (v == parent_) return;
  // Order: first invalidate the area in the old parent, then move the control (which may make its
  // window), then take the new parent's font and colour, re-size, and invalidate the new area.
  if (v == this) throw std::invalid_argument("a control cannot be its own parent");
  Invalidate();
  if (parent_) parent_->RemoveControl(this);
  if (v) v->InsertControl(this);
  SyncParentFont();
  if (parentColor_) ColorChanged();
  AdjustSize();
  Invalidate();
}

void TControl::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustSize();
}

void TControl::AdjustSize() {
  if (!autoSize_) return;
  int w = width_, h = height_;
  // CanAutoSize may change w and h; the position is kept.
  if (CanAutoSize(w, h)) SetBounds(left_, top_, w, h);
}

void TControl::Invalidate() {
  // Windowless case: repaints the control's rectangle in the parent window; nothing happens
  // without a parent, while hidden, or before the parent window exists.
  if (!parent_ || !visible_ || !parent_->HandleAllocated()) return;
  RECT r = BoundsRect().ToRECT();
  InvalidateRect(parent_->Handle, &r, TRUE);
}

void TControl::Update() {
  // A windowless control has no window of its own, so the parent window is repainted.
  if (parent_) parent_->Update();
}

void TControl::BringToFront() { MoveInZOrder(true); }
void TControl::SendToBack() { MoveInZOrder(false); }

// The order of controls_ is the z-order: PaintControls paints from first to last, so later ones
// are drawn on top, and ControlAtPos searches from the end. The control must be in its parent's
// list. Windowed controls also move their window.
void TControl::MoveInZOrder(bool top) {
  if (!parent_) return;
  auto& list = parent_->controls_;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(top ? list.end() : list.begin(), this);
  if (IsWindowed()) {
    auto* w = static_cast<TWinControl*>(this);
    if (w->HandleAllocated())
      SetWindowPos(w->Handle, top ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

TPoint TControl::ClientToScreen(const TPoint& p) const {
  // A windowed control without a window returns the point unchanged.
  if (IsWindowed()) {
    auto* w = static_cast<const TWinControl*>(this);
    POINT pt{p.X, p.Y};
    if (w->HandleAllocated()) ::ClientToScreen(w->Handle, &pt);
    return TPoint(pt.x, pt.y);
  }
  if (!parent_) return p;
  // Climbs through the parents, adding each offset: a control at (10, 20) maps its point (1, 1) to
  // the parent's (11, 21).
  return parent_->ClientToScreen(TPoint(p.X + left_, p.Y + top_));
}

TPoint TControl::ScreenToClient(const TPoint& p) const {
  // Works by subtracting the screen position of the control's client origin.
  TPoint origin = ClientToScreen(TPoint(0, 0));
  return TPoint(p.X - origin.X, p.Y - origin.Y);
}

bool TControl::Showing() const {
  // Checks only the visible flags up the chain, not whether any window exists.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

// These default handlers only fire the events; MouseMessage calls them for the target it has
// chosen.
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// =========================================================================== dispatch
LRESULT CALLBACK WindowDispatch::OwnProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_NCCREATE comes before CreateWindowExW returns. The control pointer that CreateHandle passes
  // as lpCreateParams is registered here, so later creation messages already reach WndProc.
  // Earlier messages find no control and get default handling.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* c = static_cast<TWinControl*>(cs->lpCreateParams);
    if (c) {
      Windows()[wnd] = c;
      c->handle_.Reset(wnd);
    }
  }
  return Dispatch(TWinControl::FromHandle(wnd), wnd, msg, wp, lp, true);
}

// Entry point for system-class windows; the control is found through the handle map, and the
// subclass reference data is not read.
LRESULT CALLBACK WindowDispatch::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  return Dispatch(TWinControl::FromHandle(wnd), wnd, msg, wp, lp, false);
}

LRESULT WindowDispatch::Dispatch(TWinControl* c, HWND wnd, UINT msg, WPARAM wp, LPARAM lp, bool own) {
  auto fallback = [&]() { return own ? DefWindowProcW(wnd, msg, wp, lp) : DefSubclassProc(wnd, msg, wp, lp); };
  // While a control is being destroyed its messages skip WndProc.
  if (!c || c->destroying_) return fallback();
  // WM_NCDESTROY is a window's last message, and it also arrives when the system destroys a child
  // together with its parent. The map entry and the handle are dropped so the control knows its
  // window is gone.
  if (msg == WM_NCDESTROY) {
    Windows().erase(wnd);
    c->handle_.Release();
    if (!own) RemoveWindowSubclass(wnd, &WindowDispatch::SubclassProc, 1);
    return fallback();
  }
  // Exceptions from handlers are reported and stopped here, so they never unwind through the
  // system's callback.
  try {
    return c->WndProc(msg, wp, lp);
  } catch (...) {
    ReportCallbackException(L"a window procedure");
    return 0;
  }
}

// Gives nullptr for a handle that no control owns.
TWinControl* TWinControl::FromHandle(HWND wnd) {
  auto it = Windows().find(wnd);
  return it == Windows().end() ? nullptr : it->second;
}

// =========================================================================== TWinControl
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Set first, so messages sent while children are deleted and the window is destroyed get only
  // default handling.
  destroying_ = true;
  if (captureControl_ && GetCapture() == handle_.Get()) ReleaseCapture();
  captureControl_ = nullptr;
  while (!controls_.empty()) delete controls_.back();
  DestroyHandle();
  if (id_) Ids().erase(id_);
}

HWND TWinControl::GetHandle() const {
  // Makes the window on demand; this can still give null when CreateHandle makes nothing, such as
  // for a child whose parent chain has no window.
  if (!handle_) const_cast<TWinControl*>(this)->HandleNeeded();
  return handle_.Get();
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  // A child window needs its parent's handle, so the parents are made first.
  if (parent_ && !parent_->HandleAllocated()) parent_->HandleNeeded();
  CreateHandle();
}

HWND TWinControl::ParentWindow() const { return parent_ ? parent_->handle_.Get() : nullptr; }

void TWinControl::CreateParams(TCreateParams& params) {
  params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.ExStyle = WS_EX_CONTROLPARENT;
  params.Caption = caption_;
}

void TWinControl::SystemClassParams(TCreateParams& params, const wchar_t* className, DWORD style, DWORD exStyle) {
  // The base call fills in the caption. The style then replaces the base style: WS_CLIPCHILDREN
  // and WS_EX_CONTROLPARENT are left out unless the caller passes them.
  TWinControl::CreateParams(params);
  params.ClassName = className;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS | style | (tabStop_ ? WS_TABSTOP : 0);
  params.ExStyle = exStyle;
}

void TWinControl::CreateHandle() {
  // inCreate_ stops re-entry while CreateWindowExW is running.
  if (handle_ || inCreate_) return;
  TCreateParams p;
  p.X = left_;
  p.Y = top_;
  p.Width = width_;
  p.Height = WindowHeight(height_);
  CreateParams(p);
  HWND parentWnd = ParentWindow();
  // A child with no parent window silently stays without a window.
  if ((p.Style & WS_CHILD) && !parentWnd) return;
  ownClass_ = p.ClassName.empty();
  if (ownClass_) RegisterOwnClass();
  // The ID is kept when the window is remade, so the ID map stays valid.
  if (!id_) {
    id_ = ++g_nextId;
    Ids()[id_] = this;
  }
  inCreate_ = true;
  // WS_VISIBLE is stripped so the window is shown only after its children exist.
  HWND h = CreateWindowExW(p.ExStyle, ownClass_ ? kClassName : p.ClassName.c_str(), p.Caption.c_str(),
                           p.Style & ~WS_VISIBLE, p.X, p.Y, p.Width, p.Height, parentWnd,
                           (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id_)) : nullptr,
                           GetModuleHandleW(nullptr), ownClass_ ? this : nullptr);
  inCreate_ = false;
  if (!h) throw std::runtime_error("window cannot be made");
  if (handle_.Get() != h) handle_.Reset(h);  // the layer's own class took it at WM_NCCREATE
  Windows()[h] = this;
  if (!ownClass_) SetWindowSubclass(h, &WindowDispatch::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // Puts the new window on top, matching InsertControl, which adds controls at the end of the
  // list.
  if (p.Style & WS_CHILD) SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Subclass settings are applied before the child windows are made.
  InitHandle();
  for (auto* c : controls_)
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->CreateHandle();
  // Only child windows are shown here.
  if ((p.Style & WS_CHILD) && visible_) ShowWindow(h, SW_SHOWNA);
}

void TWinControl::InitHandle() {
  // The font is set without a redraw, since the window is not shown yet.
  SendMessageW(handle_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), FALSE);
  if (!enabled_) EnableWindow(handle_.Get(), FALSE);
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // Called while the window still exists, so subclasses can read state back from it.
  SaveHandleState();
  HWND h = handle_.Release();
  // Dropped from the map before DestroyWindow, so Dispatch finds no control for the destroy
  // messages. Child windows go down with this window and drop their own handles at WM_NCDESTROY.
  Windows().erase(h);
  if (!ownClass_) RemoveWindowSubclass(h, &WindowDispatch::SubclassProc, 1);
  DestroyWindow(h);
}

void TWinControl::RecreateWnd() {
  // Does nothing when there is no window; otherwise new create params take effect.
  if (!handle_) return;
  DestroyHandle();
  CreateHandle();
}

void TWinControl::InsertControl(TControl* c) {
  c->parent_ = this;
  // Added at the end, so the newest control is topmost. Its window is made only if this control
  // already has one.
  controls_.push_back(c);
  if (c->IsWindowed() && HandleAllocated()) static_cast<TWinControl*>(c)->CreateHandle();
}

void TWinControl::RemoveControl(TControl* c) {
  // Drops the pointers to the control before it leaves, so capture and mouse tracking never point
  // at a control that has gone.
  if (captureControl_ == c) {
    captureControl_ = nullptr;
    if (GetCapture() == handle_.Get()) ReleaseCapture();
  }
  if (g_mouseControl == c) g_mouseControl = nullptr;
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it != controls_.end()) controls_.erase(it);
  c->parent_ = nullptr;
  // A removed windowed control loses its window; InsertControl makes it again under a new parent
  // that has a window.
  if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyHandle();
}

void TWinControl::SetParent(TWinControl* v) {
  // Walks up the new parent's chain, so a control can't be placed inside one of its own
  // descendants.
  for (TWinControl* p = v; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("a control cannot sit inside itself");
  TControl::SetParent(v);
}

// Hit-tests windowless children only, topmost first, with p in this control's client coordinates.
// Hidden or disabled ones are skipped, so the parent gets their mouse input.
TControl* TWinControl::ControlAtPos(const TPoint& p) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->IsWindowed() && c->visible_ && c->enabled_ && c->BoundsRect().Contains(p)) return c;
  }
  return nullptr;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // With a window, the window is moved and the actual bounds are read back. A minimized window
  // keeps its stored bounds and is not moved.
  if (handle_ && !IsIconic(handle_.Get())) {
    SetWindowPos(handle_.Get(), nullptr, left, top, width, WindowHeight(height), SWP_NOZORDER | SWP_NOACTIVATE);
    ReadBoundsFromWindow();
    return;
  }
  TControl::SetBounds(left, top, width, height);
}

void TWinControl::ReadBoundsFromWindow() {
  HWND h = handle_.Get();
  if (!h || IsIconic(h)) return;
  RECT r;
  GetWindowRect(h, &r);
  // A child's screen rectangle is mapped into its parent's client coordinates (two points: the
  // corners).
  if (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  bool resized = (r.right - r.left) != width_ || (r.bottom - r.top) != height_;
  left_ = r.left;
  top_ = r.top;
  width_ = r.right - r.left;
  height_ = r.bottom - r.top;
  // A move alone updates the fields without events; BoundsChanged and Resize run only when the
  // size changes.
  if (resized) {
    BoundsChanged();
    Resize();
  }
}

// Asking for the client size makes the window, so that its frame is known.
int TWinControl::GetClientWidth() const {
  // If no window can be made, the full width stands in for the client width.
  if (!GetHandle()) return width_;
  RECT r;
  GetClientRect(handle_.Get(), &r);
  return r.right;
}

int TWinControl::GetClientHeight() const {
  if (!GetHandle()) return height_;
  RECT r;
  GetClientRect(handle_.Get(), &r);
  return r.bottom;
}

// Adds the frame (width minus client width): with width 100 and client width 96, a client width of
// 50 gives width 54.
void TWinControl::SetClientWidth(int v) { SetWidth(width_ + v - GetClientWidth()); }
void TWinControl::SetClientHeight(int v) { SetHeight(height_ + v - GetClientHeight()); }

void TWinControl::Invalidate() {
  // RDW_ALLCHILDREN also repaints the child windows.
  if (handle_) RedrawWindow(handle_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_.Get());
}

void TWinControl::SetFocus() {
  // Makes the window first if needed.
  if (HWND h = GetHandle()) ::SetFocus(h);
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_.Get(); }

bool TWinControl::CanFocus() const {
  // Checks the visible and enabled flags up the chain; it does not check for a window.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

void TWinControl::SetTabStop(bool v) {
  tabStop_ = v;
  if (!handle_) return;
  LONG_PTR style = GetWindowLongPtrW(handle_.Get(), GWL_STYLE);
  // Updates the style of an existing window at once; otherwise it is applied at creation.
  SetWindowLongPtrW(handle_.Get(), GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}

void TWinControl::SetRegion(UniqueRegion region) {
  HWND h = GetHandle();
  if (!h) return;
  // On failure the region stays with UniqueRegion, which frees it.
  if (SetWindowRgn(h, region.Get(), TRUE)) region.Release();  // the window owns it now
}

void TWinControl::SetRoundRectRegion(int cornerWidth, int cornerHeight) {
  // Built from the current width and height; a later resize does not change the region.
  SetRegion(UniqueRegion(CreateRoundRectRgn(0, 0, width_ + 1, height_ + 1, cornerWidth, cornerHeight)));
}

void TWinControl::FontChanged() {
  if (handle_) {
    // A change of colour alone keeps the font object. Handing the window the
    // font it has would reset some controls (a combo box closes a list that
    // is just opening): a repaint shows the new colour.
    const HFONT font = font_->Handle();
    if (reinterpret_cast<HFONT>(SendMessageW(handle_.Get(), WM_GETFONT, 0, 0)) == font)
      InvalidateRect(handle_.Get(), nullptr, TRUE);
    else
      SendMessageW(handle_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  // Children that follow the parent's font copy the new one.
  for (auto* c : controls_) c->SyncParentFont();
  TControl::FontChanged();
}

void TWinControl::ColorChanged() {
  Invalidate();
  // Windowed children pass the change on to their own children, so it reaches every descendant
  // that follows the parent's colour.
  for (auto* c : controls_)
    if (c->parentColor_) c->ColorChanged();
}

void TWinControl::TextChanged() {
  if (handle_) SetWindowTextW(handle_.Get(), caption_.c_str());
}

void TWinControl::VisibleChanged() {
  if (handle_) ShowWindow(handle_.Get(), visible_ ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged() {
  if (handle_) EnableWindow(handle_.Get(), enabled_);
  Invalidate();
}

// Answers the WM_CTLCOLOR* messages that the parent reflects. The brush is cached, made again only
// when the colour changes, and stays owned by the control.
HBRUSH TWinControl::CtlColor(HDC dc) {
  COLORREF color = ColorToRGB(GetColor());
  SetTextColor(dc, ColorToRGB(font_->Color));
  SetBkColor(dc, color);
  if (!ctlBrush_ || ctlBrushColor_ != color) {
    ctlBrush_.Reset(CreateSolidBrush(color));
    ctlBrushColor_ = color;
  }
  return ctlBrush_.Get();
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = handle_.Get();
  // Own-class windows get the plain default procedure, subclassed ones the next procedure in the
  // chain.
  return ownClass_ ? DefWindowProcW(h, msg, wp, lp) : DefSubclassProc(h, msg, wp, lp);
}

void TWinControl::SetMouseControl(TControl* c) {
  if (c == g_mouseControl) return;
  // The global is set before any callback, so a re-entrant call sees the new value. MouseEnter is
  // skipped if a handler changed the mouse control or deleted the new one; the hook always gets
  // the current value.
  TControl* old = g_mouseControl;
  g_mouseControl = c;
  if (old && IsControlAlive(old)) old->MouseLeave();
  if (c && IsControlAlive(c) && g_mouseControl == c) c->MouseEnter();
  if (MouseControlHook()) MouseControlHook()(g_mouseControl);
}

LRESULT TWinControl::MouseMessage(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = handle_.Get();
  TPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
  TShiftState shift = ShiftStateFromKeys(wp);
  // A windowless control holding the capture takes every mouse message until release; otherwise
  // the topmost windowless child under the point does, or this control.
  TControl* target = captureControl_ ? captureControl_ : ControlAtPos(p);
  if (!target) target = this;
  bool graphic = target != this;
  bool selfHandled = graphic || ownClass_;  // no window class of its own reacts to it
  // Coordinates are moved into the target's own space.
  TPoint tp = graphic ? TPoint(p.X - target->left_, p.Y - target->top_) : p;
  TMouseButton button = mbLeft;
  switch (msg) {
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: button = mbRight; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: button = mbMiddle; break;
    default: break;
  }
  // A system-class window gets its default processing before the events, so it reacts first.
  LRESULT result = selfHandled ? 0 : DefaultHandler(msg, wp, lp);
  // The default processing may have run user code that deleted this control or the target.
  if (!IsControlAlive(this) || !IsControlAlive(target)) return result;
  switch (msg) {
    case WM_MOUSEMOVE: {
      // TrackMouseEvent is asked once; WM_MOUSELEAVE clears the flag so the next move asks again.
      if (!trackingLeave_) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, h, 0};
        TrackMouseEvent(&tme);
        trackingLeave_ = true;
      }
      // The mouse control follows the point, not the capture.
      TControl* under = ControlAtPos(p);
      SetMouseControl(under ? under : this);
      if (IsControlAlive(target)) target->MouseMove(shift, tp.X, tp.Y);
      break;
    }
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: {
      bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
      // The mouse is captured to this window, so the button-up arrives even outside it.
      if (selfHandled) {
        if (graphic) captureControl_ = target;
        SetCapture(h);
      }
      // Only a single left press on a self-handled target arms a Click; system-class controls get
      // none here.
      if (button == mbLeft) target->clicked_ = !dbl && selfHandled;
      if (dbl && selfHandled && button == mbLeft) {
        target->DblClick();
        if (!IsControlAlive(target)) break;
      }
      // A double click runs DblClick and then MouseDown with ssDouble.
      target->MouseDown(button, dbl ? (shift | ssDouble) : shift, tp.X, tp.Y);
      break;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
      bool click = button == mbLeft && target->clicked_;
      if (button == mbLeft) target->clicked_ = false;
      // Capture is released only when no button is still held.
      if (selfHandled && !(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
        captureControl_ = nullptr;
        if (GetCapture() == h) ReleaseCapture();
      }
      // Click fires only when the release is inside the target: for a 50x20 target, a release at
      // (60, 5) gives no Click.
      if (click && TRect(0, 0, target->width_, target->height_).Contains(tp)) {
        target->Click();
        if (!IsControlAlive(target)) break;
      }
      target->MouseUp(button, shift, tp.X, tp.Y);
      break;
    }
    default: break;
  }
  return result;
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = handle_.Get();
  switch (msg) {
    // A nonzero lp means the command came from a child control, which gets it first; it is not
    // sent back to itself.
    case WM_COMMAND:
      if (lp) {
        if (auto* child = FromHandle(reinterpret_cast<HWND>(lp)); child && child != this)
          if (child->CommandNotify(HIWORD(wp))) return 0;
      }
      break;
    case WM_HSCROLL: case WM_VSCROLL:
      if (lp) {
        if (auto* child = FromHandle(reinterpret_cast<HWND>(lp)); child && child != this)
          if (child->ScrollNotify(msg, wp)) return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      if (auto* child = FromHandle(header->hwndFrom); child && child != this) {
        LRESULT r = 0;
        if (child->Notify(header, r)) return r;
      }
      break;
    }
    case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLORLISTBOX:
      // A null brush from the child leaves the message to default handling.
      if (auto* child = FromHandle(reinterpret_cast<HWND>(lp)); child && child != this)
        if (HBRUSH b = child->CtlColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(b);
      break;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (dis->CtlType != ODT_MENU)
        if (auto it = Ids().find(dis->CtlID); it != Ids().end() && it->second != this)
          if (it->second->DrawItem(dis)) return TRUE;
      break;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (mis->CtlType != ODT_MENU)
        if (auto it = Ids().find(mis->CtlID); it != Ids().end() && it->second != this)
          if (it->second->MeasureItem(mis)) return TRUE;
      break;
    }
    case WM_SETCURSOR:
      // Only for this window's client area. A set screen cursor wins; otherwise the cursor of the
      // windowless child under the mouse, then this control's own cursor; crDefault everywhere
      // leaves it to default handling.
      if (reinterpret_cast<HWND>(wp) == h && LOWORD(lp) == HTCLIENT) {
        TCursor cur = g_screenCursor;
        if (cur == crDefault) {
          POINT pt;
          GetCursorPos(&pt);
          ::ScreenToClient(h, &pt);
          if (TControl* c = ControlAtPos(TPoint(pt.x, pt.y))) cur = c->cursor_;
          if (cur == crDefault) cur = cursor_;
        }
        if (cur != crDefault) {
          ::SetCursor(CursorHandle(cur));
          return TRUE;
        }
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
      return MouseMessage(msg, wp, lp);
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      // Clears the mouse control only when it is this control or one of its windowless children;
      // windowed children track their own leaving.
      if (g_mouseControl && (g_mouseControl == this || (g_mouseControl->parent_ == this && !g_mouseControl->IsWindowed())))
        SetMouseControl(nullptr);
      break;
    case WM_CAPTURECHANGED:
      captureControl_ = nullptr;
      break;
    case WM_MOUSEWHEEL:
      if (OnMouseWheel) {
        bool handled = false;
        OnMouseWheel(this, ShiftStateFromKeys(GET_KEYSTATE_WPARAM(wp)), GET_WHEEL_DELTA_WPARAM(wp),
                     TPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), handled);
        if (handled) return 0;
      }
      break;
    case WM_SETFOCUS: {
      LRESULT r = DefaultHandler(msg, wp, lp);
      if (OnEnter) OnEnter(this);
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = DefaultHandler(msg, wp, lp);
      if (OnExit) OnExit(this);
      return r;
    }
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: {
      // The handler may change the key: zero swallows the message; any other value is passed on to
      // default handling in place of the original.
      const TKeyEvent& handler = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ? OnKeyDown : OnKeyUp;
      if (handler) {
        WORD key = static_cast<WORD>(wp);
        handler(this, key, KeyboardShiftState());
        if (!key) return 0;
        wp = key;
      }
      break;
    }
    case WM_CHAR:
      if (OnKeyPress) {
        wchar_t key = static_cast<wchar_t>(wp);
        OnKeyPress(this, key);
        if (!key) return 0;
        wp = key;
      }
      break;
    case WM_SIZE: case WM_MOVE: {
      // Default handling runs first, then the stored bounds follow the window.
      LRESULT r = DefaultHandler(msg, wp, lp);
      ReadBoundsFromWindow();
      return r;
    }
    case WM_ERASEBKGND:
      if (ownClass_) return 1;  // painted with the rest in WM_PAINT
      break;
    case WM_PRINTCLIENT:
      if (ownClass_) {
        PaintWindow(reinterpret_cast<HDC>(wp), ClientRect());
        return 0;
      }
      break;
    case WM_PAINT:
      if (ownClass_) {
        if (wp) {  // someone wants our picture in their DC
          PaintWindow(reinterpret_cast<HDC>(wp), ClientRect());
          return 0;
        }
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(h, &ps);
        TRect clip(ps.rcPaint);
        if (clip.Width() > 0 && clip.Height() > 0) {
          // The bitmap is the size of the clip. The viewport offset lets PaintWindow draw in
          // window coordinates: for a clip from (10, 20) to (110, 70) the bitmap is 100x50 and the
          // point (10, 20) lands at (0, 0).
          if (DoubleBuffered) {
            UniqueMemoryDC mem(CreateCompatibleDC(dc));
            UniqueBitmap bmp(CreateCompatibleBitmap(dc, clip.Width(), clip.Height()));
            {
              SelectGuard sel(mem.Get(), bmp.Get());
              SetViewportOrgEx(mem.Get(), -clip.Left, -clip.Top, nullptr);
              PaintWindow(mem.Get(), clip);
              SetViewportOrgEx(mem.Get(), 0, 0, nullptr);
              BitBlt(dc, clip.Left, clip.Top, clip.Width(), clip.Height(), mem.Get(), 0, 0, SRCCOPY);
            }
          } else {
            PaintWindow(dc, clip);
          }
        }
        EndPaint(h, &ps);
        return 0;
      }
      // A system-class window with windowless children: the update region is saved before default
      // painting validates it, then the children are painted clipped to it.
      if (std::any_of(controls_.begin(), controls_.end(), [](TControl* c) { return !c->IsWindowed(); })) {
        UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
        GetUpdateRgn(h, rgn.Get(), FALSE);
        LRESULT r = DefaultHandler(msg, wp, lp);
        WindowDC dc(h);
        SelectClipRgn(dc.Get(), rgn.Get());
        RECT box;
        GetRgnBox(rgn.Get(), &box);
        PaintControls(dc.Get(), TRect(box));
        return r;
      }
      break;
    default: break;
  }
  return DefaultHandler(msg, wp, lp);
}

void TWinControl::PaintWindow(HDC dc, const TRect& clip) {
  {
    TCanvas canvas(dc);
    canvas.Font->Assign(font_.get());
    PaintBackground(&canvas, clip);
    PaintSelf(&canvas);
  }
  PaintControls(dc, clip);
}

void TWinControl::PaintBackground(TCanvas* canvas, const TRect& clip) {
  TColor color = GetColor();
  // clNone leaves the background unfilled.
  if (color == clNone) return;
  canvas->Brush->Color = color;
  canvas->Brush->Style = bsSolid;
  canvas->FillRect(clip);
}

void TWinControl::PaintControls(HDC dc, const TRect& clip) {
  for (TControl* c : controls_) {
    if (c->IsWindowed() || !c->visible_) continue;
    TRect b = c->BoundsRect();
    // Skips controls that lie wholly outside the clip.
    if (b.Right <= clip.Left || b.Left >= clip.Right || b.Bottom <= clip.Top || b.Top >= clip.Bottom) continue;
    auto* g = dynamic_cast<TGraphicControl*>(c);
    // Windowless controls that are not TGraphicControl are never painted here.
    if (!g) continue;
    // Each control draws with the origin at its own top-left and is clipped to its own size;
    // RestoreDC undoes both.
    int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, b.Left, b.Top, nullptr);
    IntersectClipRect(dc, 0, 0, b.Width(), b.Height());
    try {
      g->PaintTo(dc);
    } catch (...) {
      // One failing control is reported and the others are still painted.
      ReportCallbackException(L"painting a control");
    }
    RestoreDC(dc, saved);
  }
}

// =========================================================================== TGraphicControl, TCustomControl
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), canvas_(std::make_unique<TCanvas>()) {}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::PaintTo(HDC dc) {
  // The canvas borrows the DC only during Paint and is reset to null afterwards.
  canvas_->Handle = dc;
  canvas_->Font->Assign(font_.get());
  canvas_->Brush->Color = GetColor();
  canvas_->Brush->Style = bsSolid;
  Paint();
  canvas_->Handle = nullptr;
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), canvas_(std::make_unique<TCanvas>()) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintSelf(TCanvas* canvas) {
  // Draws on the DC that PaintWindow gave, after the background is filled; only the brush colour
  // is set here.
  canvas_->Handle = canvas->Handle;
  canvas_->Font->Assign(font_.get());
  canvas_->Brush->Color = GetColor();
  Paint();
  canvas_->Handle = nullptr;
}

}  // namespace vcl
