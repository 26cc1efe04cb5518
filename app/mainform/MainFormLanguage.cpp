// The main window's language: the language menu, every text of the window,
// the title and the home page link.
#include "Helpers.h"
#include "LanguageRules.h"
#include "MainForm.h"

namespace {
// Link colours set on mouse enter and mouse leave.
constexpr vcl::TColor kLinkHover = 13162680;
constexpr vcl::TColor kLinkNormal = 0xFFFFFF;
}  // namespace

// files and checked run in step, so checked needs at least as many entries as files. Each caption
// is the Name value under [Language] in that file, or "error"; the file name kept in Hint is what
// a click selects.
void TfrmMain::FillLanguageMenu(const std::vector<std::wstring>& files, const std::vector<bool>& checked) {
  popMenuLanguage->Items->Clear();
  const std::wstring folder = LanguageFolder(ProgramFolder());
  for (size_t i = 0; i < files.size(); ++i) {
    auto* item = new vcl::TMenuItem(popMenuLanguage);
    item->Caption = ReadIniString(folder + files[i], L"Language", L"Name", L"error");
    item->Hint = files[i];
    // Manual hotkeys keep the menu from adding accelerator marks to the language names.
    item->AutoHotkeys = vcl::maManual;
    item->Checked = checked[i];
    // The menu owns its items, so the Clear at the top frees those of an earlier fill.
    item->OnClick = [this](vcl::TObject* s) { LanguageMenuItemClick(s); };
    popMenuLanguage->Items->Add(item);
  }
}

void TfrmMain::LoadMenuItem() {
  const LanguageChoice choice = ChooseLanguage(SystemLanguageSources(ProgramFolder()));
  if (choice.itemFiles.empty()) return;  // no list: every text reads "error"
  FillLanguageMenu(choice.itemFiles, choice.checked);
  // g_langIniPath is kept equal to m_strIniPath here and on every language change.
  m_strSelectedLang = choice.selectedLang;
  m_strIniPath = choice.iniPath;
  g_langIniPath = m_strIniPath;
  lblMenuLang->Visible = choice.menuLabelVisible;
}

void TfrmMain::LanguageMenuItemClick(vcl::TObject* Sender) {
  auto* clicked = dynamic_cast<vcl::TMenuItem*>(Sender);
  if (!clicked) return;
  for (int i = 0; i < popMenuLanguage->Items->GetCount(); ++i) {
    vcl::TMenuItem* item = popMenuLanguage->Items->Items(i);
    // Only the clicked item stays checked.
    item->Checked = item == clicked;
  }
  m_strSelectedLang = clicked->Hint;
  m_strIniPath = LanguageFolder(ProgramFolder()) + m_strSelectedLang;
  g_langIniPath = m_strIniPath;
  // Texts are reloaded from the new file before the choice is passed to RememberLanguage.
  LoadUIResource();
  RememberLanguage(m_strSelectedLang);
}

void TfrmMain::lblMenuLangClick(vcl::TObject*) {
  // Focus moves to the hidden button first, so no visible control keeps it while the menu is open.
  btnFocus->SetFocus();
  // The menu opens 2 pixels under the label, at the form's position plus the label's.
  popMenuLanguage->Popup(GetLeft() + lblMenuLang->GetLeft(),
                         GetTop() + lblMenuLang->GetTop() + lblMenuLang->GetHeight() + 2);
}

void TfrmMain::LoadUIResource() {
  // Title strip.
  lbHomePage->Caption = MainText(L"lbHomePage");
  lblMenuLang->Caption = MainText(L"lblMenuLang");
  // The label goes 4 pixels left of the help button, centred on its height: a 26-pixel button and
  // a 14-pixel label put the label 6 pixels lower.
  lblMenuLang->Left = btnHelp->GetLeft() - lblMenuLang->GetWidth() - 4;
  lblMenuLang->Top = btnHelp->GetTop() + (btnHelp->GetHeight() - lblMenuLang->GetHeight()) / 2;
  menuHelpReportBug->Caption = MainText(L"menuHelp1");
  menuHelpCheckUpdate->Caption = MainText(L"menuHelp2");
  SetAppTitle();

  // The file list page.
  lbAddFileHit->Caption = MainText(L"strAddTip");
  const wchar_t* columnKeys[] = {L"P2_4", L"P2_5", L"P2_6", L"P2_7"};
  for (int i = 0; i < 4; ++i) lvFiles->Columns->Items(i)->Caption = MainText(columnKeys[i]);

  // Steps; a language whose first step holds the character "文" indents them.
  for (int i = 0; i < 5; ++i) btnNav[i]->Caption = MainText(L"btnNav" + std::to_wstring(i + 1));
  // kNavIndent goes before steps 1, 2, 4 and 5; step 3 is left as it is.
  if (NeedsNavIndent(btnNav1->Caption)) {
    for (TTwImageButton* nav : {btnNav1, btnNav2, btnNav4, btnNav5}) nav->Caption = kNavIndent + nav->GetCaption();
  }
  btnCreatePlayer->Caption = MainText(L"btnCreatePlayer");
  btnModifyPlayerIcon->Caption = Text(L"frmCreatePlayer", L"btnModifyPlayerIcon");
  btAddFile->Caption = MainText(L"btAddFile");
  btAddFolder->Caption = MainText(L"btAddFolder");
  btReomveFile->Caption = MainText(L"btReomveFile");
  btClearFile->Caption = MainText(L"btClearFile");

  // The fixed watermark's corner list keeps its selection.
  lbLogoFixPos->Caption = MainText(L"lbLogoFixPos");
  // Refilling the list loses the selection, so it is restored afterwards. A value of -1, or an
  // index past the four texts, becomes 0.
  int corner = cmbFixCorner->ItemIndex;
  cmbFixCorner->Items->Clear();
  for (int i = 0; i < 4; ++i) cmbFixCorner->Items->Add(MainText(L"cmbFixCorner" + std::to_wstring(i)));
  if (corner < 0 || corner >= cmbFixCorner->Items->Count()) corner = 0;
  cmbFixCorner->ItemIndex = corner;
  cmbFixCorner->Left = lbLogoFixPos->GetLeft() + lbLogoFixPos->GetWidth() + ScaleForDpi(15);

  LoadPageTexts();
  btnBack->Caption = MainText(L"btBack");
  btnNext->Caption = MainText(L"btNext");
  // This runs after the list is refilled, because it reads the corner selection.
  ChangeFixWatermarkTip();

  // When the title hides help, the language label moves beside the minimise button instead.
  if (TitleHidesHelp(lbCaption->Caption)) {
    btnHelp->Visible = false;
    lblMenuLang->Left = btnMin->GetLeft() - lblMenuLang->GetWidth() - 4;
  }
  // The filter text comes from the language, so the allowed extensions are rebuilt on every
  // reload.
  g_allowedExtensions = LowerText(AddFileFilter());
}

const wchar_t* TfrmMain::ProductTitleKey() {
#ifdef SF_EBOOK_BUILD
  return L"Ebook short Name";
#else
  return L"Product short Name";
#endif
}

// The home link is right-aligned 8 pixels from the form's edge, with its button just left of it.
// The title goes to the caption label, m_strCaption, the application title and the form caption.
void TfrmMain::SetAppTitle() {
  lbHomePage->Left = GetWidth() - lbHomePage->GetWidth() - 8;
  btnHomePage->Left = lbHomePage->GetLeft() - btnHomePage->GetWidth();
  const std::wstring title = ComposeTitle(Text(L"Product", ProductTitleKey()), Text(L"frmAbout", L"VersionNumber"));
  lbCaption->Caption = title;
  m_strCaption = title;
  vcl::Application->Title = title;
  Caption = title;
}

// Margin labels change text, and so width, with the corner, so each field is placed after its
// label. The frame sits 4 pixels past the label, the edit 3 inside the frame, the arrows 24 from
// the frame's right, and the second label 30 past the first frame. For example, a label at 60 that
// is 50 wide puts the frame at 114 and the edit at 117.
void TfrmMain::ChangeFixWatermarkTip() {
  const auto [topKey, leftKey] = FixCornerMarginKeys(cmbFixCorner->ItemIndex);
  lbLogoTop->Caption = MainText(topKey);
  lbLogoLeft->Caption = MainText(leftKey);
  spLogoTop->Left = lbLogoTop->GetLeft() + lbLogoTop->GetWidth() + 4;
  edLogoTop->Left = spLogoTop->GetLeft() + 3;
  btnLogoTop_Down->Left = spLogoTop->GetLeft() + spLogoTop->GetWidth() - 24;
  btnLogoTop_Up->Left = btnLogoTop_Down->GetLeft();
  lbLogoLeft->Left = spLogoTop->GetLeft() + spLogoTop->GetWidth() + 30;
  spLogoLeft->Left = lbLogoLeft->GetLeft() + lbLogoLeft->GetWidth() + 4;
  edLogoLeft->Left = spLogoLeft->GetLeft() + 3;
  btnLogoLeft_Down->Left = spLogoLeft->GetLeft() + spLogoLeft->GetWidth() - 24;
  btnLogoLeft_Up->Left = btnLogoLeft_Down->GetLeft();
}

void TfrmMain::cmbFixCornerSelect(vcl::TObject*) { ChangeFixWatermarkTip(); }

void TfrmMain::lbHomePageClick(vcl::TObject* Sender) { btnHomePageClick(Sender); }

void TfrmMain::lbHomePageMouseEnter(vcl::TObject*) { lbHomePage->Font->Color = kLinkHover; }

void TfrmMain::lbHomePageMouseLeave(vcl::TObject*) { lbHomePage->Font->Color = kLinkNormal; }
