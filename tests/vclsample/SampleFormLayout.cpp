// Design values of TfrmSample: controls, names, places and design-time
// properties, and which handler each event runs.
#include "SampleForm.h"

#include <utility>

using namespace vcl;

// InitializeLayout builds every control and wires every handler, so the handler files can assume
// that all pointers are set.
TfrmSample::TfrmSample(TComponent* AOwner) : TForm(AOwner) { InitializeLayout(); }

// Each control is owned by the form and found by its Name. Its Parent chooses the window it sits
// in, and SetBounds is relative to that parent.
void TfrmSample::InitializeLayout() {
  Name = L"frmSample";
  // The form has no frame. Its client area of 560 × 380 is the size the render test expects for
  // the screenshot.
  BorderStyle = bsNone;
  ClientWidth = 560;
  ClientHeight = 380;
  Color = 5519405;
  Position = poScreenCenter;
  DoubleBuffered = true;
  Font->Name = L"Tahoma";
  // A negative height gives the character height in pixels. Controls that set only some font
  // fields keep the form's white colour, as the test checks for lbCaption.
  Font->Height = -11;
  Font->Color = clWhite;
  // Each event is wired through a lambda that captures `this` and forwards to the member handler.
  OnCreate = [this](TObject* s) { FormCreate(s); };

  lbCaption = new TLabel(this);
  lbCaption->Name = L"lbCaption";
  lbCaption->Parent = this;
  lbCaption->SetBounds(12, 10, 200, 16);
  lbCaption->Transparent = true;
  lbCaption->Font->Height = -15;
  lbCaption->Font->Style = TFontStyles() << fsBold;
  lbCaption->Caption = L"Sample window";

  spLine = new TShape(this);
  spLine->Name = L"spLine";
  spLine->Parent = this;
  // The line is one pixel high and spans the full width under the caption.
  spLine->SetBounds(0, 36, 560, 1);
  spLine->Pen->Color = 8421440;

  plSettings = new TPanel(this);
  plSettings->Name = L"plSettings";
  plSettings->Parent = this;
  plSettings->SetBounds(12, 48, 250, 250);
  plSettings->BevelOuter = bvNone;
  plSettings->Color = 0x00F4EEE8;
  // Children of the panel take black text instead of the form's white.
  plSettings->Font->Color = clBlack;

  gbEncryptMode = new TGroupBox(this);
  gbEncryptMode->Name = L"gbEncryptMode";
  // The group box is owned by the form but placed inside the panel, so its bounds are panel
  // coordinates.
  gbEncryptMode->Parent = plSettings;
  gbEncryptMode->SetBounds(8, 6, 234, 70);
  gbEncryptMode->Caption = L"Password mode";

  rdSamePw = new TRadioButton(this);
  rdSamePw->Name = L"rdSamePw";
  rdSamePw->Parent = gbEncryptMode;
  rdSamePw->SetBounds(12, 20, 200, 18);
  rdSamePw->Caption = L"One password for everyone";
  // The radio starts checked, so the password edit starts enabled.
  rdSamePw->Checked = true;
  rdSamePw->OnClick = [this](TObject* s) { rdSamePwClick(s); };

  rdNoPw = new TRadioButton(this);
  rdNoPw->Name = L"rdNoPw";
  rdNoPw->Parent = gbEncryptMode;
  rdNoPw->SetBounds(12, 42, 200, 18);
  rdNoPw->Caption = L"No password";
  // Both radios share one handler. It reads only rdSamePw->Checked, so either click leaves the
  // edit in the right state.
  rdNoPw->OnClick = [this](TObject* s) { rdSamePwClick(s); };

  lblPW = new TLabel(this);
  lblPW->Name = L"lblPW";
  lblPW->Parent = plSettings;
  lblPW->SetBounds(10, 88, 60, 14);
  lblPW->Caption = L"Password:";

  edPw1 = new TEdit(this);
  edPw1->Name = L"edPw1";
  edPw1->Parent = plSettings;
  edPw1->SetBounds(80, 84, 160, 21);
  edPw1->MaxLength = 24;
  edPw1->PasswordChar = L'*';
  edPw1->Text = L"secret";

  edStartPlayUrl = new TEdit(this);
  edStartPlayUrl->Name = L"edStartPlayUrl";
  edStartPlayUrl->Parent = plSettings;
  edStartPlayUrl->SetBounds(10, 114, 230, 21);
  edStartPlayUrl->BorderStyle = bsNone;
  edStartPlayUrl->MaxLength = 300;
  // The hint doubles as placeholder text: FormCreate copies it into Text, and the enter and exit
  // handlers compare against it.
  edStartPlayUrl->Hint = L"https://example.org/start";
  edStartPlayUrl->OnEnter = [this](TObject* s) { edVerifyTitleEnter(s); };
  edStartPlayUrl->OnExit = [this](TObject* s) { edVerifyTitleExit(s); };

  cbFullScreen = new TCheckBox(this);
  cbFullScreen->Name = L"cbFullScreen";
  cbFullScreen->Parent = plSettings;
  cbFullScreen->SetBounds(10, 144, 200, 18);
  cbFullScreen->Caption = L"Start in full screen";

  cmbFixCorner = new TComboBox(this);
  cmbFixCorner->Name = L"cmbFixCorner";
  cmbFixCorner->Parent = plSettings;
  cmbFixCorner->SetBounds(10, 170, 230, 22);
  // The combo box is owner-drawn with fixed 18-pixel rows, and every row is painted by
  // cmbFixCornerDrawItem.
  cmbFixCorner->Style = csOwnerDrawFixed;
  cmbFixCorner->ItemHeight = 18;
  cmbFixCorner->OnDrawItem = [this](TWinControl* c, int i, const TRect& r, TOwnerDrawState st) {
    cmbFixCornerDrawItem(c, i, r, st);
  };

  tbPlaySet = new TTabControl(this);
  tbPlaySet->Name = L"tbPlaySet";
  tbPlaySet->Parent = plSettings;
  tbPlaySet->SetBounds(10, 204, 230, 36);

  lvFiles = new TListView(this);
  lvFiles->Name = L"lvFiles";
  lvFiles->Parent = this;
  lvFiles->SetBounds(274, 48, 274, 180);
  lvFiles->RowSelect = true;
  lvFiles->Font->Color = clBlack;
  // The column widths are 110 + 70 + 70 = 250, which fits the list's 274-pixel width.
  for (auto [caption, width] : {std::pair{L"Name", 110}, std::pair{L"Size", 70}, std::pair{L"Time", 70}}) {
    TListColumn* column = lvFiles->Columns->Add();
    column->Caption = caption;
    column->Width = width;
  }
  // Sub-item cells are painted by the handler, which turns default drawing off for them.
  lvFiles->OnCustomDrawSubItem = [this](TObject* s, TListItem* i, int sub, TCustomDrawState st, bool& d) {
    lvFilesCustomDrawSubItem(s, i, sub, st, d);
  };

  imgLogo = new TImage(this);
  imgLogo->Name = L"imgLogo";
  imgLogo->Parent = this;
  imgLogo->SetBounds(274, 238, 60, 60);
  // Stretch scales the 16 × 16 bitmap drawn in FormCreate to fill the 60 × 60 image.
  imgLogo->Stretch = true;

  pbMake = new TProgressBar(this);
  pbMake->Name = L"pbMake";
  pbMake->Parent = this;
  pbMake->SetBounds(344, 250, 204, 16);

  lbProgress = new TLabel(this);
  lbProgress->Name = L"lbProgress";
  lbProgress->Parent = this;
  lbProgress->SetBounds(344, 274, 204, 14);
  // With AutoSize off, the label keeps its 204-pixel width, so taCenter centres the percentage
  // under the bar.
  lbProgress->AutoSize = false;
  lbProgress->Alignment = taCenter;
  lbProgress->Transparent = true;

  btnOk = new TButton(this);
  btnOk->Name = L"btnOk";
  btnOk->Parent = this;
  btnOk->SetBounds(468, 340, 80, 28);
  btnOk->Caption = L"OK";
  btnOk->ModalResult = mrOk;

  TimerStart = new TTimer(this);
  TimerStart->Name = L"TimerStart";
  // The timer is off at design time. FormCreate turns it on, and TimerStartTimer turns it off
  // again at 60.
  TimerStart->Enabled = false;
  TimerStart->Interval = 20;
  TimerStart->OnTimer = [this](TObject* s) { TimerStartTimer(s); };

  PopupMenuHelp = new TPopupMenu(this);
  PopupMenuHelp->Name = L"PopupMenuHelp";
  PopupMenuHelp->AutoHotkeys = maManual;
  // The menu item is owned by the form, but it appears only through the popup's Items.
  menuHelpReportBug = new TMenuItem(this);
  menuHelpReportBug->Name = L"menuHelpReportBug";
  menuHelpReportBug->Caption = L"Report a problem";
  menuHelpReportBug->OnClick = [this](TObject* s) { menuHelpReportBugClick(s); };
  PopupMenuHelp->Items->Add(menuHelpReportBug);
}
