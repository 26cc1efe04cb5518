// The main window's controls with their design values, and the layout of its
// pages and buttons at the screen's density.

#include "FormBuild.h"
#include "Helpers.h"
#include "MainForm.h"
#include "MainFormDesign.h"
#include "MainLayout.h"
#include "WindowHelpers.h"
#include "Skin.h"

using namespace formbuild;
using vcl::TColor;

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kPageText = 0x555555;

// Scales a design value by the screen density.
int S(int v) { return ScaleForDpi(v); }

// Every page gets the same place and size from the design values. LayOut later moves them all to
// one spot and shows only one.
vcl::TPanel* MakePage(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name) {
  auto* p = Make<vcl::TPanel>(owner, parent, name, design::kPageLeft, design::kPageTop, design::kPageWidth,
                              design::kPageHeight);
  p->BevelOuter = vcl::bvNone;
  p->ParentColor = false;
  p->Color = static_cast<TColor>(design::kPageColor);
  p->Caption = std::wstring();
  return p;
}

}  // namespace

void TfrmMain::CreateControls() {
  // Screen density over 96: 144 pixels per inch gives 1.5. It is set first, before any value here
  // is scaled.
  g_dpiScale = static_cast<double>(vcl::Screen->PixelsPerInch()) / 96.0;

  BorderStyle = vcl::bsNone;
  Position = vcl::poDesktopCenter;
  Color = static_cast<TColor>(design::kBackgroundColor);
  DoubleBuffered = true;
  Font->Name = std::wstring(L"Tahoma");
  Font->Height = -11;
  ClientWidth = S(design::kClientWidth);
  ClientHeight = S(design::kClientHeight);

  m_picBackground = std::make_unique<vcl::TPicture>();
  m_picTitleStrip = std::make_unique<vcl::TPicture>();
  // The background and the title strip are kept as pictures and painted in FormPaint.
  LoadSkinPicture(L"BG_MAIN", m_picBackground.get());
  LoadSkinPicture(L"TITLE_STRIP", m_picTitleStrip.get());

  // Title strip.
  ImageCaption = Make<vcl::TImage>(this, this, L"ImageCaption", design::kLogoLeft, design::kLogoTop, design::kLogoSize,
                                   design::kLogoSize);
  ImageCaption->Stretch = true;
  LoadSkinPicture(L"LOGO", ImageCaption->Picture);
  lbCaption = MakeLabel(this, this, L"lbCaption", design::kCaptionLeft, design::kCaptionTop, kWhite, -13);
  lbCaption->Font->Style = vcl::TFontStyles(vcl::fsBold);
  // Title buttons run right to left from 6 pixels inside the right edge, 30 apart: close at 790,
  // minimise at 760, help at 730, and the language label at 700.
  const int closeLeft = design::kClientWidth - 6 - design::kTitleButtonWidth;
  const int step = design::kTitleButtonWidth + design::kTitleButtonGap;
  btnClose = MakeButton(this, this, L"btnClose", closeLeft, design::kTitleButtonTop, design::kTitleButtonWidth,
                        design::kTitleButtonHeight, L"CLOSE", kWhite);
  btnMin = MakeButton(this, this, L"btnMin", closeLeft - step, design::kTitleButtonTop, design::kTitleButtonWidth,
                      design::kTitleButtonHeight, L"MIN", kWhite);
  btnHelp = MakeButton(this, this, L"btnHelp", closeLeft - 2 * step, design::kTitleButtonTop,
                       design::kTitleButtonWidth, design::kTitleButtonHeight, L"HELP", kWhite);
  // LoadUIResource places this label again once its text is known.
  lblMenuLang = MakeLabel(this, this, L"lblMenuLang", closeLeft - 3 * step, design::kTitleButtonTop + 6, kWhite);
  lblMenuLang->Cursor = vcl::crHandPoint;
  lbHomePage = MakeLabel(this, this, L"lbHomePage", design::kClientWidth - 80, 58, kWhite);
  lbHomePage->Cursor = vcl::crHandPoint;
  btnHomePage = MakeButton(this, this, L"btnHomePage", design::kClientWidth - 80 - design::kHomePageButtonWidth, 52,
                           design::kHomePageButtonWidth, design::kTitleButtonHeight, L"HOME", kWhite);
  // Takes the focus away from the controls when a menu opens; never seen.
  btnFocus = Make<vcl::TButton>(this, this, L"btnFocus", -100, -100, 10, 10);

  // Wizard pages.
  Pl2 = MakePage(this, this, L"Pl2");
  PlEncryptSet = MakePage(this, this, L"PlEncryptSet");
  PlConfigInfo = MakePage(this, this, L"PlConfigInfo");
  PlPlayConfig = MakePage(this, this, L"PlPlayConfig");
  PlMakeFile = MakePage(this, this, L"PlMakeFile");

  // Step 1: the file list.
  lbAddFileHit = MakeLabel(this, Pl2, L"lbAddFileHit", 20, 16, kPageText, -12);
  lvFiles = Make<vcl::TListView>(this, Pl2, L"lvFiles", 16, 44, 609, 330);
  lvFiles->RowSelect = true;
  lvFiles->ParentFont = false;
  lvFiles->Font->Name = std::wstring(L"\u5fae\u8f6f\u96c5\u9ed1");  // a Chinese UI face; falls back where missing
  lvFiles->Font->Height = -S(12);
  // The four columns get their captions in LoadUIResource.
  for (int i = 0; i < 4; ++i) lvFiles->Columns->Add();
  SystemImages = new vcl::TImageList(this);
  SystemImages->Name = L"SystemImages";
  const int buttonTop = 390;
  btAddFile = MakeButton(this, Pl2, L"btAddFile", 20, buttonTop, 100, 28, L"PAGE", vcl::clBlack);
  btAddFolder = MakeButton(this, Pl2, L"btAddFolder", 130, buttonTop, 100, 28, L"PAGE", vcl::clBlack);
  btReomveFile = MakeButton(this, Pl2, L"btReomveFile", 240, buttonTop, 100, 28, L"PAGE", vcl::clBlack);
  btClearFile = MakeButton(this, Pl2, L"btClearFile", 350, buttonTop, 100, 28, L"PAGE", vcl::clBlack);
  lblFileTip = MakeLabel(this, Pl2, L"lblFileTip", 20, 426, kPageText);

  // Step 4: the picture and watermark group and the start and end page group.
  P4_1 = Make<vcl::TPanel>(this, PlPlayConfig, L"P4_1", 10, 40, 620, 390);
  // Both groups share one spot, and P4_5 starts hidden.
  P4_5 = Make<vcl::TPanel>(this, PlPlayConfig, L"P4_5", 10, 40, 620, 390);
  for (vcl::TPanel* group : {P4_1, P4_5}) {
    group->BevelOuter = vcl::bvNone;
    group->ParentColor = true;
    group->Caption = std::wstring();
  }
  P4_5->Visible = false;
  spP4_1 = Make<vcl::TShape>(this, P4_1, L"spP4_1", 0, 0, 620, 390);
  spP4_5 = Make<vcl::TShape>(this, P4_5, L"spP4_5", 0, 0, 620, 390);
  // The frames get their final bounds in LayOut.
  for (vcl::TShape* frame : {spP4_1, spP4_5}) frame->Pen->Color = static_cast<TColor>(0xDCD4CC);
  lbLogoFixPos = MakeLabel(this, P4_1, L"lbLogoFixPos", 40, 200, kPageText);
  cmbFixCorner = Make<vcl::TComboBox>(this, P4_1, L"cmbFixCorner", 200, 196, 120, 22);
  cmbFixCorner->Style = vcl::csDropDownList;
  cmbFixCorner->OnSelect = [this](vcl::TObject* s) { cmbFixCornerSelect(s); };
  lbLogoTop = MakeLabel(this, P4_1, L"lbLogoTop", 60, 236, kPageText);
  spLogoTop = Make<vcl::TShape>(this, P4_1, L"spLogoTop", 140, 232, 90, 22);
  edLogoTop = Make<TMySpinEdit>(this, P4_1, L"edLogoTop", 143, 235, 60, 16);
  btnLogoTop_Up = MakeButton(this, P4_1, L"btnLogoTop_Up", 206, 233, 20, 10, L"PAGE", vcl::clBlack);
  btnLogoTop_Down = MakeButton(this, P4_1, L"btnLogoTop_Down", 206, 243, 20, 10, L"PAGE", vcl::clBlack);
  lbLogoLeft = MakeLabel(this, P4_1, L"lbLogoLeft", 260, 236, kPageText);
  spLogoLeft = Make<vcl::TShape>(this, P4_1, L"spLogoLeft", 340, 232, 90, 22);
  edLogoLeft = Make<TMySpinEdit>(this, P4_1, L"edLogoLeft", 343, 235, 60, 16);
  btnLogoLeft_Up = MakeButton(this, P4_1, L"btnLogoLeft_Up", 406, 233, 20, 10, L"PAGE", vcl::clBlack);
  btnLogoLeft_Down = MakeButton(this, P4_1, L"btnLogoLeft_Down", 406, 243, 20, 10, L"PAGE", vcl::clBlack);
  for (vcl::TEdit* edit : {edLogoTop, edLogoLeft}) edit->BorderStyle = vcl::bsNone;
  // Starting watermark margins.
  edLogoTop->Text = std::wstring(L"15");
  edLogoLeft->Text = std::wstring(L"10");
  lbDemoClr = MakeLabel(this, P4_1, L"lbDemoClr", 140, 300, kPageText);
  // AutoSize is off so that the label keeps its scaled box as a colour sample.
  lbDemoClr->AutoSize = false;
  lbDemoClr->SetBounds(S(140), S(300), S(40), S(20));
  lbDemoClr->Color = static_cast<TColor>(16711680);
  lbDemoClr->Caption = std::wstring();

  // Step 5: the output groups.
  PlOutputHard = Make<vcl::TPanel>(this, PlMakeFile, L"PlOutputHard", 10, 105, 620, 65);
  PlOutputDisc = Make<vcl::TPanel>(this, PlMakeFile, L"PlOutputDisc", 10, 105, 620, 65);
  for (vcl::TPanel* group : {PlOutputHard, PlOutputDisc}) {
    group->BevelOuter = vcl::bvNone;
    group->ParentColor = true;
    group->Caption = std::wstring();
  }

  // Steps down the left edge; the hidden sample holds their pictures.
  btnNavSample = MakeButton(this, this, L"btnNavSample", 1, 0, design::kNavWidth, design::kNavHeight, L"NAV", kWhite);
  btnNavSample->Visible = false;
  for (int i = 0; i < 5; ++i) {
    const std::wstring name = L"btnNav" + std::to_wstring(i + 1);
    btnNav[i] = MakeButton(this, this, name.c_str(), 1, 0, design::kNavWidth, design::kNavHeight, L"NAV", kWhite);
    btnNav[i]->CaptionAlign = taLeft;
    btnNav[i]->CaptionLeft = S(22);
    btnNav[i]->Font->Height = -12;
  }
  // The third step is hidden.
  btnNav3->Visible = false;

  // Wizard and tool buttons are created at 0; LayOut places them.
  btnNext = MakeButton(this, this, L"btnNext", 0, design::kWizardTop, design::kWizardWidth, design::kWizardHeight,
                       L"WIZARD", kWhite);
  btnBack = MakeButton(this, this, L"btnBack", 0, design::kWizardTop, design::kWizardWidth, design::kWizardHeight,
                       L"WIZARD", kWhite);
  btnCreatePlayer = MakeButton(this, this, L"btnCreatePlayer", 0, 0, design::kToolWidth, design::kToolHeight,
                               L"TOOL", kWhite);
  btnModifyPlayerIcon = MakeButton(this, this, L"btnModifyPlayerIcon", 0, 0, design::kToolWidth,
                                   design::kToolHeight, L"TOOL", kWhite);

  // Menus.
  PopupMenuHelp = new vcl::TPopupMenu(this);
  PopupMenuHelp->Name = L"PopupMenuHelp";
  // Manual hotkeys stop accelerator marks from being added to the menu captions.
  PopupMenuHelp->AutoHotkeys = vcl::maManual;
  menuHelpReportBug = new vcl::TMenuItem(PopupMenuHelp);
  menuHelpReportBug->Name = L"menuHelpReportBug";
  menuHelpReportBug->OnClick = [this](vcl::TObject* s) { menuHelpReportBugClick(s); };
  menuHelpCheckUpdate = new vcl::TMenuItem(PopupMenuHelp);
  menuHelpCheckUpdate->Name = L"menuHelpCheckUpdate";
  menuHelpCheckUpdate->OnClick = [this](vcl::TObject* s) { menuHelpCheckUpdateClick(s); };
  PopupMenuHelp->Items->Add(menuHelpReportBug);
  PopupMenuHelp->Items->Add(menuHelpCheckUpdate);
  popMenuLanguage = new vcl::TPopupMenu(this);
  popMenuLanguage->Name = L"popMenuLanguage";
  popMenuLanguage->AutoHotkeys = vcl::maManual;

  // Timers: the first binds the kernel once the message loop runs.
  auto makeTimer = [this](const wchar_t* name, unsigned interval, bool enabled, void (TfrmMain::*handler)(vcl::TObject*)) {
    auto* t = new vcl::TTimer(this);
    t->Name = name;
    t->Enabled = enabled;
    t->Interval = interval;
    t->OnTimer = [this, handler](vcl::TObject* s) { (this->*handler)(s); };
    return t;
  };
  TimerPreLoad = makeTimer(L"TimerPreLoad", 10, true, &TfrmMain::TimerPreLoadTimer);
  TimerUpdate = makeTimer(L"TimerUpdate", 1000, false, &TfrmMain::TimerUpdateTimer);
  TimerInitDrives = makeTimer(L"TimerInitDrives", 100, false, &TfrmMain::TimerInitDrivesTimer);
  TimerProg = makeTimer(L"TimerProg", 50, false, &TfrmMain::TimerProgTimer);

  // Events.
  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](vcl::TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  OnDestroy = [this](vcl::TObject* s) { FormDestroy(s); };
  OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  OnPaint = [this](vcl::TObject* s) { FormPaint(s); };
  btnMin->OnClick = [this](vcl::TObject* s) { btnMinClick(s); };
  btnHelp->OnClick = [this](vcl::TObject* s) { btnHelpClick(s); };
  btnClose->OnClick = [this](vcl::TObject* s) { btnCloseClick(s); };
  btnHomePage->OnClick = [this](vcl::TObject* s) { btnHomePageClick(s); };
  btnCreatePlayer->OnClick = [this](vcl::TObject* s) { btnCreatePlayerClick(s); };
  btnModifyPlayerIcon->OnClick = [this](vcl::TObject* s) { btnModifyPlayerIconClick(s); };
  lblMenuLang->OnClick = [this](vcl::TObject* s) { lblMenuLangClick(s); };
  lbHomePage->OnClick = [this](vcl::TObject* s) { lbHomePageClick(s); };
  lbHomePage->OnMouseEnter = [this](vcl::TObject* s) { lbHomePageMouseEnter(s); };
  lbHomePage->OnMouseLeave = [this](vcl::TObject* s) { lbHomePageMouseLeave(s); };
  // Page controls are built last, after the shared controls and events above exist.
  CreatePageControls();
}

// The widths read here are the controls' actual, already scaled sizes, so the computed layout
// follows the screen density.
void TfrmMain::LayOut() {
  MainLayoutSizes sizes;
  sizes.pageWidth = Pl2->Width;
  sizes.nextWidth = btnNext->Width;
  sizes.navWidth = btnNav1->Width;
  sizes.toolWidth = btnCreatePlayer->Width;
  sizes.toolHeight = btnCreatePlayer->Height;
  const MainLayout l = ComputeMainLayout(sizes);

  for (vcl::TPanel* page : {Pl2, PlEncryptSet, PlConfigInfo, PlPlayConfig, PlMakeFile}) {
    page->Left = l.page.left;
    page->Top = l.page.top;
    // Each page gets a rounded region from kCornerPage. Only the first step, Pl2, stays visible.
    SetPanelRoundRegion(page, design::kCornerPage);
    page->Visible = page == Pl2;
  }
  btnNext->Left = l.next.left;
  btnNext->Top = l.next.top;
  btnBack->Left = l.back.left;
  btnBack->Top = l.back.top;
  for (int i = 0; i < 5; ++i) {
    btnNav[i]->Left = l.nav[i].left;
    btnNav[i]->Top = l.nav[i].top;
  }
  btnCreatePlayer->Left = l.createPlayer.left;
  btnCreatePlayer->Top = l.createPlayer.top;
  btnModifyPlayerIcon->Left = l.modifyPlayerIcon.left;
  btnModifyPlayerIcon->Top = l.modifyPlayerIcon.top;

  // Both output groups go to one place: PlOutputHard shows and PlOutputDisc stays hidden.
  PlOutputHard->Left = l.outputGroup.left;
  PlOutputHard->Top = l.outputGroup.top;
  PlOutputHard->Visible = true;
  PlOutputDisc->Left = l.outputGroup.left;
  PlOutputDisc->Top = l.outputGroup.top;
  PlOutputDisc->Visible = false;

  // The group frames reach one pixel above their group and lie behind it.
  const std::pair<vcl::TShape*, vcl::TPanel*> frames[] = {{spP4_1, P4_1}, {spP4_5, P4_5}};
  for (const auto& [frame, group] : frames) {
    // A group 390 high gets a frame running from -1 to 390. Sending the frame to the back keeps
    // the group's controls drawn over it.
    frame->SetBounds(0, -1, group->Width, group->Height + 1);
    frame->SendToBack();
  }
}

void TfrmMain::FormPaint(vcl::TObject*) {
  vcl::TCanvas* canvas = Canvas;
  // Each picture is drawn only when a graphic was loaded into it. The background fills the client
  // area, and the strip fills the top kTitleHeight scaled, which is 60 pixels at 1.5.
  if (vcl::TGraphic* bg = m_picBackground->GetGraphic()) canvas->StretchDraw(ClientRect(), bg);
  if (vcl::TGraphic* strip = m_picTitleStrip->GetGraphic())
    canvas->StretchDraw(vcl::Bounds(0, 0, ClientWidth, S(design::kTitleHeight)), strip);
}
