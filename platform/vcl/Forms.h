// Forms, the application object (message loop, main form, hints) and the
// screen object.
#pragma once

#include "Controls.h"

namespace vcl {

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
                       mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO, mrClose = 8;

enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TCustomControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  Property<&TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle> BorderStyle{this};
  TPosition Position = poDesigned;
  // See-through form: AlphaBlendValue 0 (clear) to 255 (opaque); takes effect
  // when the window is made.
  bool AlphaBlend = false;
  uint8_t AlphaBlendValue = 255;
  TModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v);
  Property<&TCustomForm::GetModalResult, &TCustomForm::SetModalResult> ModalResult{this};
  bool Modal() const { return modal_; }

  void SetVisible(bool v) override;
  void Show();
  // Shows the form, disables the application's other windows and runs a
  // message loop until ModalResult is set or the form closes. With a modal
  // script active (tests) the scripted answer is returned without showing.
  TModalResult ShowModal();
  // Asks OnCloseQuery, runs OnClose and then hides, frees (later), minimises
  // or, for the main form, ends the application.
  void Close();
  // Frees the form once the messages now queued have been handled.
  void Release();
  void BringToFront();

  TNotifyEvent OnCreate, OnShow, OnHide, OnDestroy, OnPaint, OnActivate, OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void AfterConstruction() override;
  void BeforeDestruction() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitHandle() override;
  HWND ParentWindow() const override;
  void Paint() override;
  void VisibleChanged() override;
  void ApplyPosition();

 private:
  bool CloseModal();
  TFormBorderStyle borderStyle_ = bsSizeable;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool positioned_ = false;
  bool onDestroyDone_ = false;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Common controls, the hint window and the like.
  void Initialize();
  // Makes a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
  }
  // Shows the main form (unless ShowMainForm is false) and handles messages
  // until Terminate or the main form closes; then frees the application's forms.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every message now waiting, then returns.
  void ProcessMessages();
  // Waits for one message and handles it; false once WM_QUIT arrived.
  bool HandleMessage();
  void Minimize();
  void Restore();
  // Frees the forms the application owns, last made first.
  void DestroyForms();

  TCustomForm* GetMainForm() const { return mainForm_; }
  ReadOnlyProperty<&TApplication::GetMainForm> MainForm{this};
  std::wstring GetTitle() const { return title_; }
  void SetTitle(const std::wstring& v) { title_ = v; }
  Property<&TApplication::GetTitle, &TApplication::SetTitle> Title{this};
  bool ShowMainForm = true;
  int HintPause = 500;
  int HintHidePause = 2500;
  bool ShowHint = true;
  TMessageEvent OnMessage;

  // The hint now showing ("" when none); shown after HintPause over a control
  // with ShowHint and a Hint, hidden after HintHidePause.
  std::wstring CurrentHint() const;
  void CancelHint();

 private:
  friend class TCustomForm;
  bool ProcessMessage(MSG& msg);
  void HintControlChanged(TControl* c);
  void ShowHintNow();
  static void CALLBACK HintTimerProc(HWND, UINT, UINT_PTR, DWORD);
  TCustomForm* mainForm_ = nullptr;
  std::wstring title_;
  bool terminated_ = false;
  bool initialized_ = false;
  TControl* hintControl_ = nullptr;
  UniqueWindow hintWindow_;
  std::wstring hintText_;
  UINT_PTR hintTimer_ = 0;
  bool hintShowing_ = false;
};

extern TApplication* Application;

class TScreen : public TComponent {
 public:
  TScreen() : TComponent(nullptr) {}
  TCursor GetCursor() const;
  void SetCursor(TCursor v);
  Property<&TScreen::GetCursor, &TScreen::SetCursor> Cursor{this};
  int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
  int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
  int PixelsPerInch() const;
  TRect WorkAreaRect() const;
};

extern TScreen* Screen;

}  // namespace vcl
