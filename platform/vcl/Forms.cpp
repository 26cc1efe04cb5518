/*
 * Implements form windows, the application's message loop and hint tooltip, and the screen object.
 * A form takes its window styles from its border style in CreateParams. Showing it first makes the
 * handle and positions it once, then VisibleChanged runs OnShow and shows the window. ShowModal
 * disables the thread's other windows and runs HandleMessage in a nested loop until CloseModal
 * accepts a result. Release defers freeing through a posted message that WndProc answers with
 * Free. The application ends its loop on WM_QUIT and drives a tracking tooltip with one thread
 * timer, first waiting HintPause and then HintHidePause.
 */
#include "Forms.h"

#include <algorithm>
#include <stdexcept>

#include "ControlsInternal.h"
#include "ModalScript.h"

namespace vcl {

namespace {
// Posted by Release; WndProc frees the form when it arrives, so the form outlives every message
// queued before it.
const UINT kReleaseMessage = WM_APP + 0x3F01;

// Function-local statics, built on first call and destroyed at program exit.
TApplication& ApplicationObject() {
  static TApplication app;
  return app;
}
TScreen& ScreenObject() {
  static TScreen screen;
  return screen;
}

// Text before the first '|', or the whole hint when there is none, since find then gives npos;
// "Save|Saves the file" gives "Save".
std::wstring ShortHint(const std::wstring& hint) { return hint.substr(0, hint.find(L'|')); }
}  // namespace

TApplication* Application = &ApplicationObject();
TScreen* Screen = &ScreenObject();

// =========================================================================== TCustomForm
TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner) {
  // Forms start hidden with their own font and appear only through Show, ShowModal or Run.
  visible_ = false;
  parentFont_ = false;
  width_ = 320;
  height_ = 240;
}

TCustomForm::~TCustomForm() {
  // Clears the main-form pointer so ParentWindow, ApplyPosition and Minimize never reach this form
  // after it is gone.
  if (Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

void TCustomForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
  // OnDestroy runs at most once even if BeforeDestruction is called again.
  if (onDestroyDone_) return;
  onDestroyDone_ = true;
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::CreateParams(TCreateParams& params) {
  params.Caption = caption_;
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  params.ExStyle = WS_EX_CONTROLPARENT;
  switch (borderStyle_) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsSingle: params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER; break;
    case bsSizeToolWin:
      params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeable: params.Style |= WS_OVERLAPPEDWINDOW; break;
    case bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
      params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      params.Style |= WS_CAPTION | WS_SYSMENU;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // Only the layered style is asked for here; the alpha value is applied in InitHandle once the
  // handle exists.
  if (AlphaBlend) params.ExStyle |= WS_EX_LAYERED;
}

void TCustomForm::InitHandle() {
  TCustomControl::InitHandle();
  if (AlphaBlend) SetLayeredWindowAttributes(Handle, 0, AlphaBlendValue, LWA_ALPHA);
}

// A top-level form is owned by its owning form, else by the main form; the main form itself, or no
// form at all, gives no owner window.
HWND TCustomForm::ParentWindow() const {
  if (parent_) return TCustomControl::ParentWindow();
  auto* ownerForm = dynamic_cast<TCustomForm*>(GetOwner());
  if (!ownerForm) ownerForm = Application->mainForm_;
  if (!ownerForm || ownerForm == this) return nullptr;
  return ownerForm->Handle;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  // Without a handle the new style is simply used when the window is made.
  if (!HandleAllocated()) return;
  // Keep the client size across the change of frame.
  int cw = GetClientWidth(), ch = GetClientHeight();
  TCreateParams p;
  CreateParams(p);
  // WS_VISIBLE is added back because replacing GWL_STYLE would otherwise drop it.
  SetWindowLongPtrW(Handle, GWL_STYLE, p.Style | (visible_ ? WS_VISIBLE : 0));
  SetWindowLongPtrW(Handle, GWL_EXSTYLE, p.ExStyle);
  // SWP_FRAMECHANGED makes Windows recompute the frame from the new styles; only after that does
  // setting the saved client size give the right outer size.
  SetWindowPos(Handle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetClientWidth(cw);
  SetClientHeight(ch);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::ApplyPosition() {
  // Set even for poDesigned and poDefault, so a form is positioned on its first showing only.
  positioned_ = true;
  TRect area = Screen->WorkAreaRect();
  TCustomForm* center = nullptr;
  switch (Position) {
    case poScreenCenter: case poDesktopCenter: break;
    case poMainFormCenter: center = Application->mainForm_; break;
    case poOwnerFormCenter:
      center = dynamic_cast<TCustomForm*>(GetOwner());
      if (!center) center = Application->mainForm_;
      break;
    default: return;
  }
  // Falls back to the work area when the centre form is missing, is this form, or has no handle.
  if (center && center != this && center->HandleAllocated()) {
    RECT r;
    GetWindowRect(center->Handle, &r);
    area = TRect(r);
  }
  // A 320x240 form in a 1920x1040 work area at 0,0 goes to left (1920-320)/2 = 800, top
  // (1040-240)/2 = 400.
  SetBounds(area.Left + (area.Width() - width_) / 2, area.Top + (area.Height() - height_) / 2, width_, height_);
}

void TCustomForm::SetVisible(bool v) {
  if (v == visible_) return;
  if (v) {
    // The handle exists and the form is placed before the base class changes visibility, so the
    // window appears already in place.
    HandleNeeded();
    if (!positioned_) ApplyPosition();
  }
  TCustomControl::SetVisible(v);
}

void TCustomForm::VisibleChanged() {
  // VisibleChanged also runs when hiding, so the handle is read once for both branches.
  HWND h = Handle;
  if (visible_) {
    if (OnShow) OnShow(this);
    if (!visible_) return;  // hidden again by its show handler
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
    UpdateWindow(h);
  } else {
    if (OnHide) OnHide(this);
    ShowWindow(h, SW_HIDE);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::BringToFront() {
  if (HandleAllocated()) SetWindowPos(Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The modal loop checks this value after every message it handles.
void TCustomForm::SetModalResult(TModalResult v) {
  modalResult_ = v;
  if (modal_ && HandleAllocated()) PostMessageW(Handle, WM_NULL, 0, 0);  // wakes the modal loop
}

// True when the form may close. A refusal from OnCloseQuery or an OnClose action of caNone resets
// the result to mrNone, so the modal loop keeps running. Any other action ends the loop, and
// ShowModal then only hides the form.
bool TCustomForm::CloseModal() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (canClose) {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action != caNone) return true;
  }
  modalResult_ = mrNone;
  return false;
}

namespace {
// Windows disabled while a modal form runs, enabled again on every way out.
class DisabledWindows {
 public:
  DisabledWindows(HWND modal, HWND owner) : modal_(modal) {
    // The owner is disabled here even when hidden; enumeration skips it afterwards because it is
    // no longer enabled, so it is never listed twice.
    if (owner && IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      list_.push_back(owner);
    }
    EnumThreadWindows(GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
  }
  ~DisabledWindows() {
    // Only windows disabled here are re-enabled, skipping any destroyed during the modal loop;
    // windows that were already disabled stay so.
    for (HWND w : list_)
      if (IsWindow(w)) EnableWindow(w, TRUE);
  }
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  static BOOL CALLBACK Collect(HWND w, LPARAM lp) {
    auto* self = reinterpret_cast<DisabledWindows*>(lp);
    // The modal form itself is left enabled so it still takes input.
    if (w != self->modal_ && IsWindowVisible(w) && IsWindowEnabled(w)) {
      EnableWindow(w, FALSE);
      self->list_.push_back(w);
    }
    return TRUE;
  }
  HWND modal_;
  std::vector<HWND> list_;
};
}  // namespace

TModalResult TCustomForm::ShowModal() {
  if (ModalScript::Active()) {
    ModalRecord asked;
    asked.kind = ModalKind::Form;
    asked.caption = Name;
    auto answer = ModalScript::Take(asked);
    // With no scripted answer left the form counts as cancelled.
    modalResult_ = answer ? answer->result : mrCancel;
    return modalResult_;
  }
  if (visible_ || modal_) throw std::logic_error("a visible form cannot be shown modally");
  // Ends any mouse capture so a control in the middle of a drag stops receiving the mouse once its
  // window is disabled.
  if (HWND captured = GetCapture()) SendMessageW(captured, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  HWND h = Handle;
  modalResult_ = mrNone;
  {
    DisabledWindows disabled(h, GetWindow(h, GW_OWNER));
    modal_ = true;
    // Clears modal_ however the block is left, exceptions included, so Close takes the non-modal
    // path again.
    struct ModalFlag {
      bool& flag;
      ~ModalFlag() { flag = false; }
    } flagGuard{modal_};
    Show();
    while (true) {
      if (!Application->HandleMessage()) {  // WM_QUIT: leave, and let the outer loop see it too
        PostQuitMessage(0);
        modalResult_ = mrCancel;
        // The answer from CloseModal is ignored: a quit ends the loop even if the close handlers
        // refuse.
        CloseModal();
        break;
      }
      // Terminated can become true inside a handled message, when ProcessMessages meets WM_QUIT;
      // the modal form is then cancelled.
      if (Application->Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
      // A result that CloseModal refuses was reset to mrNone, so the loop waits for the next one.
      if (modalResult_ != mrNone && CloseModal()) break;
    }
  }  // the other windows are enabled before hiding, so activation returns to them
  SetVisible(false);
  return modalResult_;
}

void TCustomForm::Close() {
  // A modal form only records mrCancel; the modal loop then asks OnCloseQuery and OnClose through
  // CloseModal.
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  bool isMain = Application->mainForm_ == this;
  // For the main form any action other than caNone ends the application; it is neither hidden nor
  // freed here, DestroyForms frees it after Run's loop.
  TCloseAction action = isMain ? caFree : caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (isMain) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: SetVisible(false); break;
    case caMinimize: if (HandleAllocated()) ShowWindow(Handle, SW_MINIMIZE); break;
    // Freeing is deferred, because Close can run inside this form's own message handling.
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() { PostMessageW(Handle, kReleaseMessage, 0, 0); }

LRESULT TCustomForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Not passed on to the base window procedure; Close alone decides whether the form hides,
    // frees or stays.
    case WM_CLOSE:
      Close();
      return 0;
    case kReleaseMessage:
      Free();  // nothing of this object may be touched after this
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        if (OnDeactivate) OnDeactivate(this);
      } else if (OnActivate) {
        OnActivate(this);
      }
      break;
    case WM_COMMAND:
      if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) return 0;  // Enter/Escape from dialog keys
      break;
    default: break;
  }
  return TCustomControl::WndProc(msg, wp, lp);
}

// =========================================================================== TApplication
TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // Stops the hint timer and clears the mouse hook so no callback reaches the application once it
  // is destroyed.
  CancelHint();
  SetMouseControlHook(nullptr);
}

// Runs once. It registers the common control classes, the tooltip among them, and hooks changes of
// the control under the mouse to drive hints.
void TApplication::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                                            ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  SetMouseControlHook([this](TControl* c) { HintControlChanged(c); });
}

void TApplication::Run() {
  Initialize();
  // Reset so a second Run starts with Terminated false.
  terminated_ = false;
  if (mainForm_ && ShowMainForm) mainForm_->Show();
  while (HandleMessage()) {
  }
  DestroyForms();
}

void TApplication::DestroyForms() {
  // Components are freed from the last one back; CreateForm makes the first form the main form, so
  // that form goes after the forms made later.
  CancelHint();
  while (ComponentCount() > 0) Components(ComponentCount() - 1)->Free();
  mainForm_ = nullptr;
}

// The loop ends when it meets the quit message; Terminated is true from then on.
void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage(MSG& msg) {
  bool handled = false;
  if (OnMessage) {
    try {
      // OnMessage can consume the message by setting handled. An exception from it is reported and
      // not passed on, so the loop goes on.
      OnMessage(msg, handled);
    } catch (...) {
      ReportCallbackException(L"the application's message hook");
    }
  }
  if (handled) return true;
  switch (msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      CancelHint();
      break;
    default: break;
  }
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Key messages for one of this library's forms go through IsDialogMessageW, which gives Tab,
  // Enter and Escape their dialog meaning and then consumes them.
  if (root && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
      dynamic_cast<TCustomForm*>(TWinControl::FromHandle(root)) && IsDialogMessageW(root, &msg))
    return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

bool TApplication::HandleMessage() {
  MSG msg;
  BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  // A GetMessage error (-1) is treated like WM_QUIT so the loop cannot spin on it.
  if (got == 0 || got == -1) {
    terminated_ = true;
    return false;
  }
  ProcessMessage(msg);
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the loop that ends on it
      return;
    }
    ProcessMessage(msg);
  }
}

void TApplication::Minimize() {
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle, SW_MINIMIZE);
}

void TApplication::Restore() {
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle, SW_RESTORE);
}

// --------------------------------------------------------------------------- hints
std::wstring TApplication::CurrentHint() const { return hintShowing_ ? hintText_ : std::wstring(); }

void TApplication::CancelHint() {
  // The thread timer is killed by its id alone, as it was made with no window.
  if (hintTimer_) KillTimer(nullptr, hintTimer_);
  hintTimer_ = 0;
  if (hintShowing_ && hintWindow_) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uId = 1;
    // Same tool id (1) as the single tool added in ShowHintNow.
    SendMessageW(hintWindow_.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  }
  hintShowing_ = false;
  hintText_.clear();
}

void TApplication::HintControlChanged(TControl* c) {
  CancelHint();
  hintControl_ = nullptr;
  // Each change of the control under the mouse restarts the cycle; a control without short hint
  // text gets none.
  if (!c || !ShowHint || !c->ShowHint || ShortHint(c->Hint).empty()) return;
  hintControl_ = c;
  // Timer made with no window, so its id comes from SetTimer; HintPause 0 becomes 1 ms.
  hintTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(std::max(HintPause, 1)), &TApplication::HintTimerProc);
}

void CALLBACK TApplication::HintTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  TApplication* app = Application;
  // A tick from a timer already replaced is stopped and ignored.
  if (id != app->hintTimer_) {
    KillTimer(nullptr, id);
    return;
  }
  try {
    // The first timer shows the hint; the one ShowHintNow starts then hides it.
    if (app->hintShowing_) {
      app->CancelHint();
    } else {
      app->ShowHintNow();
    }
  } catch (...) {
    // Exceptions must not cross back into Windows through the timer callback.
    ReportCallbackException(L"the hint timer");
  }
}

void TApplication::ShowHintNow() {
  KillTimer(nullptr, hintTimer_);
  hintTimer_ = 0;
  // HintPause has passed, so it checks again that the control still exists and is still under the
  // mouse.
  if (!hintControl_ || !IsControlAlive(hintControl_) || MouseControl() != hintControl_) return;
  if (!hintWindow_) {
    // The tooltip is made on first use with one tracking tool, then reused.
    hintWindow_.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!hintWindow_) return;
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.uId = 1;
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(hintWindow_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(hintWindow_.Get(), TTM_SETMAXTIPWIDTH, 0, 480);
  }
  hintText_ = ShortHint(hintControl_->Hint);
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uId = 1;
  // Points into the member hintText_, which stays alive while the tooltip shows it.
  ti.lpszText = const_cast<wchar_t*>(hintText_.c_str());
  SendMessageW(hintWindow_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  POINT pt;
  GetCursorPos(&pt);
  // Placed 20 pixels below the cursor.
  SendMessageW(hintWindow_.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x, pt.y + 20));
  SendMessageW(hintWindow_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  hintShowing_ = true;
  hintTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(std::max(HintHidePause, 1)), &TApplication::HintTimerProc);
}

// =========================================================================== TScreen
TCursor TScreen::GetCursor() const { return ScreenCursor(); }
void TScreen::SetCursor(TCursor v) { SetScreenCursor(v); }

int TScreen::PixelsPerInch() const { return ScreenPixelsPerInch(); }

TRect TScreen::WorkAreaRect() const {
  RECT r{};
  // The work area leaves out the taskbar; if the call fails the rectangle stays empty.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return TRect(r);
}

}  // namespace vcl

namespace vcl {

// Climbs to the top of the parent chain; null when the top control is not a form.
TCustomForm* TControl::GetParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

}  // namespace vcl
