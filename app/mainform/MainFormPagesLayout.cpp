// The controls of the file list's buttons, the encryption page, the play
// settings page and the make page's packaging choice, with their design
// values; and the texts of these pages from the language file.
#include <functional>

#include "FormBuild.h"
#include "LanguageRules.h"
#include "MainForm.h"
#include "SysUtils.h"

using namespace formbuild;
using vcl::TColor;

namespace {

// Page colours shared by the labels, tip lines, frame shapes and the watermark sample below; the
// frame colour is also the progress track's pen.
constexpr TColor kPageText = 0x555555;
constexpr TColor kTipRed = 0x0000FF;
constexpr TColor kFrame = 0xDCD4CC;
constexpr TColor kWatermarkBlue = 16711680;

// Makes a 14 by 14 check box or radio button without its own text; the label beside it carries the
// caption, and its click handler sets or toggles the box.
template <class T>
T* MakeBox(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top) {
  T* box = Make<T>(owner, parent, name, left, top, 14, 14);
  box->Caption = std::wstring();
  box->ParentColor = true;
  return box;
}

// An edit without a border drawn inside a frame shape.
vcl::TShape* MakeFrame(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top,
                       int width) {
  // The frame is 22 high, so an edit made by MakeFramedEdit at the same left and top, 3 in and 16
  // high, sits inside it with 3 to spare above and below.
  auto* frame = Make<vcl::TShape>(owner, parent, name, left, top, width, 22);
  frame->Pen->Color = kFrame;
  return frame;
}

// Placed 3 right and 3 down from the given point, the same point its frame takes. Example: frame
// spPw at 120, 28, width 200, and edPw1 at 123, 31, width 194, leaves 3 free on each side.
template <class T>
T* MakeFramedEdit(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top,
                  int width) {
  T* edit = Make<T>(owner, parent, name, left + 3, top + 3, width, 16);
  edit->BorderStyle = vcl::bsNone;
  return edit;
}

// A one-line label of fixed width whose text is aligned inside it.
vcl::TLabel* MakeLineLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top,
                           int width, TColor color, vcl::TAlignment alignment) {
  // AutoSize is turned off so the width stays fixed and the alignment has room to act; the bounds
  // are passed through ScaleForDpi here because SetBounds takes them directly.
  vcl::TLabel* l = MakeLabel(owner, parent, name, left, top, color);
  l->AutoSize = false;
  l->SetBounds(ScaleForDpi(left), ScaleForDpi(top), ScaleForDpi(width), ScaleForDpi(14));
  l->Alignment = alignment;
  // Empty until LoadPageTexts or the space checks write the line.
  l->Caption = std::wstring();
  return l;
}

// A click handler that calls the window's member.
std::function<void(vcl::TObject*)> Handler(TfrmMain* form, void (TfrmMain::*member)(vcl::TObject*)) {
  // The returned handler holds the form pointer and the member, and calls that member on that form
  // each time it fires.
  return [form, member](vcl::TObject* s) { (form->*member)(s); };
}

vcl::TGroupBox* MakeGroup(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top,
                          int width, int height) {
  auto* g = Make<vcl::TGroupBox>(owner, parent, name, left, top, width, height);
  g->ParentColor = true;
  return g;
}

}  // namespace

// Creates the controls of steps 1, 2, 4 and 5 and wires their events; it must run before
// LoadPageTexts, which reads these controls' names, captions and widths.
void TfrmMain::CreatePageControls() {
  // Step 1: moving rows, beside the list's other buttons.
  btnMoveUp = MakeButton(this, Pl2, L"btnMoveUp", 470, 390, 70, 28, L"PAGE", vcl::clBlack);
  btnMoveDown = MakeButton(this, Pl2, L"btnMoveDown", 550, 390, 70, 28, L"PAGE", vcl::clBlack);
  lvFiles->ShowHint = true;
  // Removing, clearing and moving rows start disabled while the list is still empty.
  for (TTwImageButton* b : {btReomveFile, btClearFile, btnMoveUp, btnMoveDown}) b->Enabled = false;

  // Step 2: the encryption page.
  gbBasicSet = MakeGroup(this, PlEncryptSet, L"gbBasicSet", 16, 12, 608, 200);
  lblPW = MakeLabel(this, gbBasicSet, L"lblPW", 20, 32, kPageText);
  spPw = MakeFrame(this, gbBasicSet, L"spPw", 120, 28, 200);
  edPw1 = MakeFramedEdit<vcl::TEdit>(this, gbBasicSet, L"edPw1", 120, 28, 194);
  // At most 24 characters can be typed as the password.
  edPw1->MaxLength = 24;
  edPw1->PasswordChar = static_cast<wchar_t>(7);
  btnPwHit = MakeButton(this, gbBasicSet, L"btnPwHit", 328, 29, 20, 20, L"PAGE", vcl::clBlack);
  btnPwHit->Caption = std::wstring(L"?");
  btnPwHit->ShowHint = true;
  lblProjectID = MakeLabel(this, gbBasicSet, L"lblProjectID", 20, 70, kPageText);
  spProjectID = MakeFrame(this, gbBasicSet, L"spProjectID", 120, 66, 440);
  edProjectID = MakeFramedEdit<vcl::TEdit>(this, gbBasicSet, L"edProjectID", 120, 66, 434);
  edProjectID->MaxLength = 300;
  lblProjectIDTip = MakeLabel(this, gbBasicSet, L"lblProjectIDTip", 120, 94, kTipRed);
  cbVlp = MakeBox<vcl::TCheckBox>(this, gbBasicSet, L"cbVlp", 20, 126);
  lbVlp = MakeLabel(this, gbBasicSet, L"lbVlp", 40, 126, kPageText);
  btneEncryptFormatHit = MakeButton(this, gbBasicSet, L"btneEncryptFormatHit", 360, 123, 20, 20, L"PAGE", vcl::clBlack);
  btneEncryptFormatHit->Caption = std::wstring(L"?");
  btneEncryptFormatHit->ShowHint = true;
  chkSetHomePage = MakeBox<vcl::TCheckBox>(this, gbBasicSet, L"chkSetHomePage", 20, 160);
  lblSetHomePage = MakeLabel(this, gbBasicSet, L"lblSetHomePage", 40, 160, kPageText);
  spHomePage = MakeFrame(this, gbBasicSet, L"spHomePage", 160, 156, 418);
  edHomePage = MakeFramedEdit<vcl::TEdit>(this, gbBasicSet, L"edHomePage", 160, 156, 411);
  edHomePage->MaxLength = 300;
  // Starts disabled; chkSetHomePage's click handler is wired to it further down.
  edHomePage->Enabled = false;

  gbEncryptMode = MakeGroup(this, PlEncryptSet, L"gbEncryptMode", 16, 226, 608, 100);
  rdSamePw = MakeBox<vcl::TRadioButton>(this, gbEncryptMode, L"rdSamePw", 20, 32);
  lbSamePw = MakeLabel(this, gbEncryptMode, L"lbSamePw", 40, 32, kPageText);
  rdNoPw = MakeBox<vcl::TRadioButton>(this, gbEncryptMode, L"rdNoPw", 20, 64);
  lbNoPw = MakeLabel(this, gbEncryptMode, L"lbNoPw", 40, 64, kPageText);
  // One radio of the group checked from the start, so the encryption mode always has a value to
  // snapshot.
  rdSamePw->Checked = true;

  // Step 4: the tab row and its two groups.
  tbPlaySet = Make<vcl::TTabControl>(this, PlPlayConfig, L"tbPlaySet", 10, 10, 400, 28);
  // Both buttons are never shown; their captions become the two tab texts in LoadPageTexts, and
  // their click handlers do the switching between the two groups.
  btnWatermarkSet = Make<vcl::TButton>(this, PlPlayConfig, L"btnWatermarkSet", 0, 0, 10, 10);
  btnADSet = Make<vcl::TButton>(this, PlPlayConfig, L"btnADSet", 0, 0, 10, 10);
  btnWatermarkSet->Visible = false;
  btnADSet->Visible = false;
  lbPlayerConfigHit = MakeLabel(this, PlPlayConfig, L"lbPlayerConfigHit", 12, 432, kTipRed);
  lbPlayerConfigHit->Visible = false;

  rdAspectOrg = MakeBox<vcl::TRadioButton>(this, P4_1, L"rdAspectOrg", 20, 14);
  lblAspectOrg = MakeLabel(this, P4_1, L"lblAspectOrg", 40, 14, kPageText);
  rdAspectSize = MakeBox<vcl::TRadioButton>(this, P4_1, L"rdAspectSize", 220, 14);
  lblAspectSize = MakeLabel(this, P4_1, L"lblAspectSize", 240, 14, kPageText);
  rdAspect169 = MakeBox<vcl::TRadioButton>(this, P4_1, L"rdAspect169", 400, 14);
  lbAspect169 = MakeLabel(this, P4_1, L"lbAspect169", 420, 14, kPageText);
  // The original aspect is the first choice, checked from the start.
  rdAspectOrg->Checked = true;
  cbFullScreen = MakeBox<vcl::TCheckBox>(this, P4_1, L"cbFullScreen", 20, 42);
  lblFullScreen = MakeLabel(this, P4_1, L"lblFullScreen", 40, 42, kPageText);
  lbLogoSet = MakeLabel(this, P4_1, L"lbLogoSet", 20, 74, kPageText);
  lbLogoSet->Font->Style = vcl::TFontStyles(vcl::fsBold);
  lbLogoText = MakeLabel(this, P4_1, L"lbLogoText", 20, 364, kPageText);

  // The placement radios form a group of their own in the watermark box.
  Panel1 = Make<vcl::TPanel>(this, P4_1, L"Panel1", 20, 96, 16, 120);
  Panel1->BevelOuter = vcl::bvNone;
  Panel1->ParentColor = true;
  Panel1->Caption = std::wstring();
  rdLogoAutoPos = MakeBox<vcl::TRadioButton>(this, Panel1, L"rdLogoAutoPos", 0, 0);
  rdLogoAllScreen = MakeBox<vcl::TRadioButton>(this, Panel1, L"rdLogoAllScreen", 0, 26);
  rdLogoFixPos = MakeBox<vcl::TRadioButton>(this, Panel1, L"rdLogoFixPos", 0, 104);
  lbLogoAutoPos = MakeLabel(this, P4_1, L"lbLogoAutoPos", 40, 96, kPageText);
  lblLogoAllScreen = MakeLabel(this, P4_1, L"lblLogoAllScreen", 40, 122, kPageText);
  lbLogoAutoFreq = MakeLabel(this, P4_1, L"lbLogoAutoFreq", 60, 152, kPageText);
  spLogoAutoFreq = MakeFrame(this, P4_1, L"spLogoAutoFreq", 220, 148, 90);
  edLogoAutoFreq = MakeFramedEdit<TMySpinEdit>(this, P4_1, L"edLogoAutoFreq", 220, 148, 60);
  btnLogoAutoFreq_Up = MakeButton(this, P4_1, L"btnLogoAutoFreq_Up", 286, 149, 20, 10, L"PAGE", vcl::clBlack);
  btnLogoAutoFreq_Down = MakeButton(this, P4_1, L"btnLogoAutoFreq_Down", 286, 159, 20, 10, L"PAGE", vcl::clBlack);
  lbLogoFontSize = MakeLabel(this, P4_1, L"lbLogoFontSize", 40, 272, kPageText);
  spLogoFontSize = MakeFrame(this, P4_1, L"spLogoFontSize", 140, 268, 90);
  edLogoFontSize = MakeFramedEdit<TMySpinEdit>(this, P4_1, L"edLogoFontSize", 140, 268, 60);
  btnLogoFontSize_Up = MakeButton(this, P4_1, L"btnLogoFontSize_Up", 206, 269, 20, 10, L"PAGE", vcl::clBlack);
  btnLogoFontSize_Down = MakeButton(this, P4_1, L"btnLogoFontSize_Down", 206, 279, 20, 10, L"PAGE", vcl::clBlack);
  // The top and left step buttons get the same "+" and "-" captions as the ones made here.
  for (TTwImageButton* up : {btnLogoAutoFreq_Up, btnLogoFontSize_Up, btnLogoTop_Up, btnLogoLeft_Up})
    up->Caption = std::wstring(L"+");
  for (TTwImageButton* down : {btnLogoAutoFreq_Down, btnLogoFontSize_Down, btnLogoTop_Down, btnLogoLeft_Down})
    down->Caption = std::wstring(L"-");
  lbLogoFontClr = MakeLabel(this, P4_1, L"lbLogoFontClr", 40, 304, kPageText);
  lbDemoClr->Cursor = vcl::crHandPoint;
  // The sample panel keeps its own colour and font rather than the page's, so it can show how the
  // watermark text will look.
  PlWatermarkSample = Make<vcl::TPanel>(this, P4_1, L"PlWatermarkSample", 260, 266, 340, 80);
  PlWatermarkSample->BevelOuter = vcl::bvNone;
  PlWatermarkSample->ParentColor = false;
  PlWatermarkSample->Color = static_cast<TColor>(0x808080);
  PlWatermarkSample->ParentFont = false;
  PlWatermarkSample->Font->Name = std::wstring(L"Tahoma");
  PlWatermarkSample->Font->Color = kWatermarkBlue;
  PlWatermarkSample->Font->Height = -27;

  // The numeric edits: bounds and first values.
  struct Spin {
    TMySpinEdit* edit;
    int min;
    const wchar_t* text;
  };
  // Each edit gets its lowest value, an upper bound of 100000 and its starting text; top and left
  // may be 0, while frequency and font size start at 1.
  for (const Spin& s : {Spin{edLogoAutoFreq, 1, L"10"}, Spin{edLogoTop, 0, L"15"}, Spin{edLogoLeft, 0, L"10"},
                        Spin{edLogoFontSize, 1, L"10"}}) {
    s.edit->MinValue = s.min;
    s.edit->MaxValue = 100000;
    s.edit->BorderStyle = vcl::bsNone;
    s.edit->Text = std::wstring(s.text);
  }

  lbAdSet = MakeLabel(this, P4_5, L"lbAdSet", 20, 20, kPageText);
  lbAdSet->Font->Style = vcl::TFontStyles(vcl::fsBold);
  cbStartPlayUrl = MakeBox<vcl::TCheckBox>(this, P4_5, L"cbStartPlayUrl", 20, 60);
  lbStartPlayUrl = MakeLabel(this, P4_5, L"lbStartPlayUrl", 40, 60, kPageText);
  spStartPlayUrl = MakeFrame(this, P4_5, L"spStartPlayUrl", 180, 56, 400);
  edStartPlayUrl = MakeFramedEdit<vcl::TEdit>(this, P4_5, L"edStartPlayUrl", 180, 56, 394);
  cbEndPlayUrl = MakeBox<vcl::TCheckBox>(this, P4_5, L"cbEndPlayUrl", 20, 100);
  lbEndPlayUrl = MakeLabel(this, P4_5, L"lbEndPlayUrl", 40, 100, kPageText);
  spEndPlayUrl = MakeFrame(this, P4_5, L"spEndPlayUrl", 180, 96, 400);
  edEndPlayUrl = MakeFramedEdit<vcl::TEdit>(this, P4_5, L"edEndPlayUrl", 180, 96, 394);
  // Both address edits start disabled and grey; LoadPageTexts puts the placeholder text into them
  // when they still hold their hint.
  for (vcl::TEdit* e : {edStartPlayUrl, edEndPlayUrl}) {
    e->Enabled = false;
    e->ParentFont = false;
    e->Font->Color = vcl::clGray;
  }

  // Step 5: the packaging choice, the output list and the make button.
  pnPackage = Make<vcl::TPanel>(this, PlMakeFile, L"pnPackage", 10, 10, 620, 84);
  pnPackage->BevelOuter = vcl::bvNone;
  pnPackage->ParentColor = true;
  pnPackage->Caption = std::wstring();
  lblPackageType = MakeLabel(this, pnPackage, L"lblPackageType", 10, 8, kPageText);
  rdEncryptPackage = MakeBox<vcl::TRadioButton>(this, pnPackage, L"rdEncryptPackage", 20, 32);
  lblEncryptPackage = MakeLabel(this, pnPackage, L"lblEncryptPackage", 40, 32, kPageText);
  rdEncryptSeparate = MakeBox<vcl::TRadioButton>(this, pnPackage, L"rdEncryptSeparate", 20, 58);
  lblEncryptSeparate = MakeLabel(this, pnPackage, L"lblEncryptSeparate", 40, 58, kPageText);
  rdEncryptPackage->Checked = true;
  lblOutputType = MakeLabel(this, PlMakeFile, L"lblOutputType", 20, 190, kPageText);
  cmbOutputType = Make<vcl::TComboBox>(this, PlMakeFile, L"cmbOutputType", 120, 186, 260, 22);
  cmbOutputType->Style = vcl::csDropDownList;
  // Never shown: cmbOutputTypeSelect checks them to record a USB or disc output, and
  // CheckDiskSpace and btnBrowseClick read them back.
  rdUSB = MakeBox<vcl::TRadioButton>(this, PlMakeFile, L"rdUSB", 0, 0);
  rdCDROM = MakeBox<vcl::TRadioButton>(this, PlMakeFile, L"rdCDROM", 0, 0);
  rdUSB->Visible = false;
  rdCDROM->Visible = false;
  // Creates edOutput, cbCDRom, the make and cancel buttons and the progress bar; done before the
  // events below.
  CreateMakePageControls();

  // Events of the file list.
  btAddFile->OnClick = [this](vcl::TObject* s) { btAddFileClick(s); };
  btAddFolder->OnClick = [this](vcl::TObject* s) { btAddFolderClick(s); };
  btReomveFile->OnClick = [this](vcl::TObject* s) { btReomveFileClick(s); };
  btClearFile->OnClick = [this](vcl::TObject* s) { btClearFileClick(s); };
  btnMoveUp->OnClick = [this](vcl::TObject* s) { btnMoveUpClick(s); };
  btnMoveDown->OnClick = [this](vcl::TObject* s) { btnMoveUpClick(s); };
  lvFiles->OnColumnClick = [this](vcl::TObject* s, vcl::TListColumn* c) { lvFilesColumnClick(s, c); };
  lvFiles->OnCustomDrawSubItem = [this](vcl::TObject* s, vcl::TListItem* i, int sub, vcl::TCustomDrawState st,
                                        bool& d) { lvFilesCustomDrawSubItem(s, i, sub, st, d); };
  lvFiles->OnInfoTip = [this](vcl::TObject* s, vcl::TListItem* i, std::wstring& tip) { lvFilesInfoTip(s, i, tip); };
  lvFiles->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    lvFilesMouseDown(s, b, sh, x, y);
  };
  lvFiles->OnDblClick = [this](vcl::TObject* s) { lvFilesDblClick(s); };

  // The first step is current: its button shows the pressed look; Next and
  // Back wait for files.
  btnNav1->PicNormal = btnNavSample->GetPicMouseDown();
  btnNav1->PicMouseOn = btnNavSample->GetPicMouseDown();
  btnNext->Enabled = false;
  btnBack->Enabled = false;

  // Events of the wizard.
  void (TfrmMain::*navs[5])(vcl::TObject*) = {&TfrmMain::btnNav1Click, &TfrmMain::btnNav2Click,
                                               &TfrmMain::btnNav3Click, &TfrmMain::btnNav4Click,
                                               &TfrmMain::btnNav5Click};
  // Each of the five step buttons gets the handler at the same index.
  for (int i = 0; i < 5; ++i) btnNav[i]->OnClick = Handler(this, navs[i]);
  btnNext->OnClick = [this](vcl::TObject* s) { btP1NextClick(s); };
  btnBack->OnClick = [this](vcl::TObject* s) { btnBackClick(s); };
  tbPlaySet->OnChange = [this](vcl::TObject* s) { tbPlaySetChange(s); };
  btnWatermarkSet->OnClick = [this](vcl::TObject* s) { btnWatermarkSetClick(s); };
  btnADSet->OnClick = [this](vcl::TObject* s) { btnADSetClick(s); };

  // Events of the settings pages.
  const auto on = [this](void (TfrmMain::*member)(vcl::TObject*)) { return Handler(this, member); };
  rdSamePw->OnClick = on(&TfrmMain::rdSamePwClick);
  lbSamePw->OnClick = on(&TfrmMain::rdSamePwClick);
  rdNoPw->OnClick = on(&TfrmMain::rdNoPwClick);
  lbNoPw->OnClick = on(&TfrmMain::rdNoPwClick);
  cbVlp->OnClick = on(&TfrmMain::cbVlpClick);
  lbVlp->OnClick = on(&TfrmMain::lbVlpClick);
  chkSetHomePage->OnClick = on(&TfrmMain::chkSetHomePageClick);
  lblSetHomePage->OnClick = on(&TfrmMain::lblSetHomePageClick);
  edProjectID->OnKeyPress = [this](vcl::TObject* s, wchar_t& k) { edProjectIDKeyPress(s, k); };
  // The three aspect radios and the full-screen box share one handler.
  for (vcl::TRadioButton* r : {rdAspectOrg, rdAspectSize, rdAspect169}) r->OnClick = on(&TfrmMain::rdAspectOrgClick);
  cbFullScreen->OnClick = on(&TfrmMain::rdAspectOrgClick);
  lblAspectOrg->OnClick = [this](vcl::TObject*) { rdAspectOrg->Checked = true; };
  lblAspectSize->OnClick = [this](vcl::TObject*) { rdAspectSize->Checked = true; };
  lbAspect169->OnClick = [this](vcl::TObject*) { rdAspect169->Checked = true; };
  lblFullScreen->OnClick = [this](vcl::TObject*) { cbFullScreen->Checked = !cbFullScreen->Checked; };
  rdLogoAllScreen->OnClick = on(&TfrmMain::rdLogoAllScreenClick);
  rdLogoAutoPos->OnClick = on(&TfrmMain::rdLogoAutoPosClick);
  rdLogoFixPos->OnClick = on(&TfrmMain::rdLogoFixPosClick);
  lblLogoAllScreen->OnClick = [this](vcl::TObject*) { rdLogoAllScreen->Checked = true; };
  lbLogoAutoPos->OnClick = [this](vcl::TObject*) { rdLogoAutoPos->Checked = true; };
  lbLogoFixPos->OnClick = [this](vcl::TObject*) { rdLogoFixPos->Checked = true; };
  // Pairs each up or down button with its numeric edit and a mode: 1 for every up button, 2 for
  // every down button, passed on to StepSpinEdit.
  const std::pair<TTwImageButton*, std::pair<TMySpinEdit*, int>> steps[] = {
      {btnLogoAutoFreq_Up, {edLogoAutoFreq, 1}}, {btnLogoAutoFreq_Down, {edLogoAutoFreq, 2}},
      {btnLogoTop_Up, {edLogoTop, 1}},           {btnLogoTop_Down, {edLogoTop, 2}},
      {btnLogoLeft_Up, {edLogoLeft, 1}},         {btnLogoLeft_Down, {edLogoLeft, 2}},
      {btnLogoFontSize_Up, {edLogoFontSize, 1}}, {btnLogoFontSize_Down, {edLogoFontSize, 2}}};
  for (const auto& [button, target] : steps) {
    TMySpinEdit* edit = target.first;
    const int mode = target.second;
    button->OnClick = [edit, mode](vcl::TObject*) { StepSpinEdit(edit, mode); };
  }
  // The four numeric edits share one handler for when they lose focus.
  for (TMySpinEdit* e : {edLogoAutoFreq, edLogoTop, edLogoLeft, edLogoFontSize})
    e->OnExit = on(&TfrmMain::edLogoAutoFreqExit);
  edLogoFontSize->OnChange = on(&TfrmMain::edLogoFontSizeChange);
  lbDemoClr->OnClick = on(&TfrmMain::lbDemoClrClick);
  cbStartPlayUrl->OnClick = on(&TfrmMain::cbStartPlayUrlClick);
  cbEndPlayUrl->OnClick = on(&TfrmMain::cbEndPlayUrlClick);
  lbStartPlayUrl->OnClick = on(&TfrmMain::lbStartPlayUrlClick);
  lbEndPlayUrl->OnClick = on(&TfrmMain::lbEndPlayUrlClick);
  // The start and end address edits share the same enter, change and exit handlers.
  for (vcl::TEdit* e : {edStartPlayUrl, edEndPlayUrl}) {
    e->OnEnter = on(&TfrmMain::edVerifyTitleEnter);
    e->OnChange = on(&TfrmMain::edVerifyTitleChange);
    e->OnExit = on(&TfrmMain::edVerifyTitleExit);
  }
  rdEncryptPackage->OnClick = on(&TfrmMain::rdEncryptPackageClick);
  lblEncryptPackage->OnClick = [this](vcl::TObject*) { rdEncryptPackage->Checked = true; };
  rdEncryptSeparate->OnClick = on(&TfrmMain::rdEncryptSeparateClick);
  lblEncryptSeparate->OnClick = [this](vcl::TObject*) { rdEncryptSeparate->Checked = true; };
  // Choosing an output kind runs cmbOutputTypeSelect, which shows the folder or the disc group.
  cmbOutputType->OnSelect = on(&TfrmMain::cmbOutputTypeSelect);
}

// Builds the two output groups at the same place (cmbOutputTypeSelect shows one of them), the make
// and cancel buttons and the progress bar, then wires their buttons.
void TfrmMain::CreateMakePageControls() {
  // The folder group: where a folder or USB result goes and its drive's room.
  lbOutput = MakeLabel(this, PlOutputHard, L"lbOutput", 10, 6, kPageText);
  edOutput = Make<vcl::TEdit>(this, PlOutputHard, L"edOutput", 10, 24, 380, 22);
  // Read-only: only btnBrowseClick and cmbOutputTypeSelect set this path.
  edOutput->ReadOnly = true;
  btnBrowse = MakeButton(this, PlOutputHard, L"btnBrowse", 400, 23, 90, 24, L"PAGE", vcl::clBlack);
  btnOpenOutput = MakeButton(this, PlOutputHard, L"btnOpenOutput", 500, 23, 110, 24, L"PAGE", vcl::clBlack);
  lbOutputHit = MakeLineLabel(this, PlOutputHard, L"lbOutputHit", 10, 50, 600, kPageText, vcl::taRightJustify);

  // The disc group at the same place: the burner list.
  lblCDRom = MakeLabel(this, PlOutputDisc, L"lblCDRom", 10, 6, kPageText);
  cbCDRom = Make<vcl::TComboBox>(this, PlOutputDisc, L"cbCDRom", 10, 24, 380, 22);
  cbCDRom->Style = vcl::csDropDownList;
  btnRefreshDisc = MakeButton(this, PlOutputDisc, L"btnRefreshDisc", 400, 23, 90, 24, L"PAGE", vcl::clBlack);
  // Hidden until CheckDiskSpace finds too little room for a disc build.
  lbOutputDiscHit = MakeLineLabel(this, PlOutputDisc, L"lbOutputDiscHit", 10, 50, 600, kTipRed, vcl::taRightJustify);
  lbOutputDiscHit->Visible = false;

  // Make and cancel share one place; cancel shows only during a build.
  btnMakeFile = MakeButton(this, PlMakeFile, L"btnMakeFile", 180, 240, 140, 36, L"WIZARD", vcl::clWhite);
  btnCancel = MakeButton(this, PlMakeFile, L"btnCancel", 180, 240, 140, 36, L"WIZARD", vcl::clWhite);
  // EnterBuildingState hides the make button and shows cancel; RestoreIdleState swaps them back.
  btnCancel->Visible = false;

  // The progress bar: a track, a fill of the same left and top, and the
  // percent text in front of both.
  ShapeProg1 = Make<vcl::TShape>(this, PlMakeFile, L"ShapeProg1", 85, 300, 470, 22);
  ShapeProg1->Pen->Color = kFrame;
  ShapeProg1->Brush->Color = static_cast<TColor>(0xF0ECE8);
  // The fill starts with width 0, so before a build only the track shows.
  ShapeProg2 = Make<vcl::TShape>(this, PlMakeFile, L"ShapeProg2", 85, 300, 0, 22);
  ShapeProg2->Pen->Color = static_cast<TColor>(0xC07828);
  ShapeProg2->Brush->Color = static_cast<TColor>(0xD89040);
  // Made after both shapes so the percent text lies over the track and the fill.
  lbProgress = MakeLineLabel(this, PlMakeFile, L"lbProgress", 85, 304, 470, kPageText, vcl::taCenter);
  lbProgress->Caption = std::wstring(L"0.0%");
  // Under the bar while a build runs.
  lbProgHit = MakeLineLabel(this, PlMakeFile, L"lbProgHit", 85, 330, 470, kPageText, vcl::taCenter);
  lbProgHit->Visible = false;

  const auto on = [this](void (TfrmMain::*member)(vcl::TObject*)) { return Handler(this, member); };
  btnBrowse->OnClick = on(&TfrmMain::btnBrowseClick);
  btnOpenOutput->OnClick = on(&TfrmMain::btnOpenOutputClick);
  btnRefreshDisc->OnClick = on(&TfrmMain::btnRefreshDiscClick);
  btnMakeFile->OnClick = on(&TfrmMain::btnMakeFileClick);
  btnCancel->OnClick = on(&TfrmMain::btnCancelClick);
}

// Sets every text of these pages from the language file and then moves the controls whose place
// depends on a caption's width; it can run again when the language changes.
void TfrmMain::LoadPageTexts() {
  // Captions under the control's own name; the layout that depends on a
  // caption's width follows below.
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           btnMoveUp, btnMoveDown, lblProjectID, lblProjectIDTip, lblOutputType, gbBasicSet, lbVlp, lblPW,
           lblSetHomePage, gbEncryptMode, lbSamePw, lbNoPw, lbAdSet, lbStartPlayUrl, lbEndPlayUrl, lblAspectOrg,
           lblAspectSize, lbAspect169, lblFullScreen, lbLogoSet, lbLogoAutoPos, lblLogoAllScreen,
           lbLogoAutoFreq, lbLogoText, lbLogoFontClr, lbLogoFontSize, PlWatermarkSample, btnMakeFile,
           lblPackageType, btnBrowse, btnOpenOutput, btnRefreshDisc, lblCDRom})
    c->Caption = MainText(c->Name);
  // Captions under other keys.
  lbPlayerConfigHit->Caption = MainText(L"lbPlayerConfigHit1");
  btnCancel->Caption = MainText(L"btCancel");
  lbOutput->Caption = MainText(L"P3_12");
  // Until the output checks measure the drive; a change of language shows
  // no figure in the old language.
  lbOutputHit->Caption = MainText(L"P3_13") + L" N/A";
  lbProgHit->Caption = MainText(L"P4_2");
  lblEncryptSeparate->Caption = MainText(L"rdEncryptSeparate");
  lblEncryptPackage->Caption = MainText(L"rdEncryptPackage");

  // The help button follows right after the label's text.
  btneEncryptFormatHit->Left = lbVlp->GetLeft() + lbVlp->GetWidth();
  // The frame starts 20 after the label and stretches to 578. Example: the label at 40 with width
  // 100 gives a frame at 160 of width 418, and the edit at 163 of width 411, matching the design
  // values.
  spHomePage->Left = lblSetHomePage->GetLeft() + lblSetHomePage->GetWidth() + 20;
  spHomePage->Width = 578 - spHomePage->GetLeft();
  edHomePage->Width = spHomePage->GetWidth() - 7;
  edHomePage->Left = spHomePage->GetLeft() + 3;
  // The hint texts write a line break as the two characters "\n".
  btneEncryptFormatHit->Hint = ExpandHintBreaks(MainText(L"btneEncryptFormatHit"));
  btnPwHit->Hint = ExpandHintBreaks(MainText(L"btnPwHit"));

  // Placeholders follow the language; an address the author typed stays.
  for (vcl::TEdit* e : {edStartPlayUrl, edEndPlayUrl}) {
    // Only an edit still showing its old placeholder gets the new one; a typed address differs
    // from the hint and is kept.
    if (e->GetText() == e->Hint) {
      e->Hint = MainText(e->Name);
      e->Text = e->Hint;
    }
  }

  btnWatermarkSet->Caption = MainText(L"btnWatermarkSet");
  btnADSet->Caption = MainText(L"btnADSet");
  // The tabs are rebuilt from the hidden buttons' new captions; tab 0 is chosen and its group is
  // shown by calling the watermark handler directly.
  tbPlaySet->Tabs->Clear();
  tbPlaySet->Tabs->Add(btnWatermarkSet->GetCaption());
  tbPlaySet->Tabs->Add(btnADSet->GetCaption());
  tbPlaySet->TabIndex = 0;
  btnWatermarkSetClick(tbPlaySet);

  // When the language file returns "error" for this key, an English caption is used instead.
  if (lblLogoAllScreen->GetCaption() == L"error")
    lblLogoAllScreen->Caption = std::wstring(L"Float Watermark(Show randomly on all over the player)");
  // The frame follows the label with 4 free; the step buttons sit 24 from the frame's right edge.
  // Example: label at 60 with width 156 puts the frame at 220, the edit at 223, and both buttons
  // at 220 + 90 - 24 = 286.
  spLogoAutoFreq->Left = lbLogoAutoFreq->GetLeft() + lbLogoAutoFreq->GetWidth() + 4;
  edLogoAutoFreq->Left = spLogoAutoFreq->GetLeft() + 3;
  btnLogoAutoFreq_Down->Left = spLogoAutoFreq->GetLeft() + spLogoAutoFreq->GetWidth() - 24;
  btnLogoAutoFreq_Up->Left = btnLogoAutoFreq_Down->GetLeft();

  spStartPlayUrl->Left = lbStartPlayUrl->GetLeft() + lbStartPlayUrl->GetWidth() + 8;
  // Stretches to 24 before the page's right edge; the end row copies the start row's left and
  // width so both line up.
  spStartPlayUrl->Width = P4_5->GetWidth() - spStartPlayUrl->GetLeft() - 24;
  edStartPlayUrl->Width = spStartPlayUrl->GetWidth() - 6;
  edStartPlayUrl->Left = spStartPlayUrl->GetLeft() + 3;
  spEndPlayUrl->Left = spStartPlayUrl->GetLeft();
  spEndPlayUrl->Width = spStartPlayUrl->GetWidth();
  edEndPlayUrl->Left = edStartPlayUrl->GetLeft();
  edEndPlayUrl->Width = edStartPlayUrl->GetWidth();

  // The output list keeps its index and its number of entries.
  const int count = cmbOutputType->Items->Count();
  FillOutputList(count == 4 ? 4 : 3, cmbOutputType->ItemIndex);
}

// Clearing the items drops the selection, so the index is set again after the new texts are added.
void TfrmMain::FillOutputList(int count, int index) {
  cmbOutputType->Items->Clear();
  // OutputTypeKeys gives the language keys for the given number of entries, in list order.
  for (const std::wstring& key : OutputTypeKeys(count)) cmbOutputType->Items->Add(MainText(key));
  cmbOutputType->ItemIndex = index;
}
