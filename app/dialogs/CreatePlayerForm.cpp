/*
 * Shows the dialog that makes a branded copy of the player in a folder the author names. FormShow
 * fills every caption from the language file's [frmCreatePlayer] section, sets the defaults and
 * placeholders, and then loads the author's last entries from the settings file; FormClose writes
 * those entries back. The Browse handlers put only existing files into the path edits, and
 * pictures must also fit their size limits. Create writes the kernel's record, copies the
 * template, changes the copy's icon, and reports the first step that failed.
 */
#include "CreatePlayerForm.h"

#include <shlobj.h>

#include "CreatePlayerRules.h"
#include "Glyphwright.h"
#include "Helpers.h"
#include "IniFiles.h"
#include "PlaceholderEdit.h"
#include "SysUtils.h"
#include "TextFormat.h"
#include "WindowHelpers.h"

namespace {

constexpr const wchar_t* kSection = L"frmCreatePlayer";
constexpr const wchar_t* kSettingsSection = L"CreatePlayer";
// The fallback ReadIniString returns for a missing key. FormShow compares texts against it to tell
// a missing key from a real text.
constexpr const wchar_t* kMissingText = L"error";

std::wstring SettingsFilePath() { return GetConfigFolder() + L"VideoReelguard.cfg"; }

}  // namespace

TfrmCreatePlayer::TfrmCreatePlayer(vcl::TComponent* AOwner) : vcl::TForm(AOwner) { CreateControls(); }

// A missing key comes back as "error", and captions show that word unchanged.
std::wstring TfrmCreatePlayer::Text(const wchar_t* key) const {
  return ReadIniString(m_strIniPath, kSection, key, kMissingText);
}

void TfrmCreatePlayer::Inform(const std::wstring& text) {
  vcl::ShowMessageBox(Handle, text, m_strCaption, MB_OK | MB_ICONINFORMATION);
}

void TfrmCreatePlayer::FormCreate(vcl::TObject*) {
  for (vcl::TEdit* e : {edName, edHomepage, edIconPath, edBkPath}) e->Clear();
}

void TfrmCreatePlayer::FormShow(vcl::TObject*) {
  DlgSave.Title = Text(L"strDlgSaveTitle");
  DlgSave.Filter = Text(L"strFilterSave");

  const std::wstring name = Text(L"strDefaultName");
  // When the key is missing the name starts empty rather than showing "error"; the home page below
  // works the same way.
  edName->Text = name == kMissingText ? std::wstring() : name;
  const std::wstring home = ReadIniString(m_strIniPath, L"Product", L"CompanyHomePage", kMissingText);
  edHomepage->Text = home == kMissingText ? std::wstring() : home;

  const std::wstring placeholder = Text(L"strDefaultImage");
  if (placeholder != kMissingText) {
    // The placeholder goes into Hint as well as Text. SaveUserConfig later compares Text with Hint
    // to recognise a field the author left untouched.
    for (vcl::TEdit* e : {edIconPath, edBkPath, edExeIcon}) {
      e->Hint = placeholder;
      e->Text = placeholder;
      PlaceholderColour(e);
    }
  }

  Caption = Text(L"Title");
  // Each label's text key is its own control Name, so renaming a label in
  // CreatePlayerFormLayout.cpp changes which text it shows.
  for (vcl::TLabel* l : {lblName, lblHomepage, lblIcon, lblExeIconTip, lblExeIcon, lblBK, lblSave})
    l->Caption = Text(l->Name.c_str());
  for (TTwImageButton* b : {btnBrowseICON, btnBrowseExeIcon, btnBrowseBK, btnBrowse}) b->Caption = Text(L"btnBrowse");
  btnCreatePlayer->Caption = Text(L"btnCreatePlayer");
  btnCancel->Caption = Text(L"btnCancel");
  // The limits fill the tip's slots: the icon tip gets 24 and 24, and the background tip gets 560
  // and 360.
  lblICONTip->Caption = FormatText(Text(L"lblICONTip"), {kWindowIconMaxWidth, kWindowIconMaxHeight});
  lblBKTip->Caption = FormatText(Text(L"lblBKTip"), {kBackgroundMaxWidth, kBackgroundMaxHeight});

  // This runs last so that stored entries override the defaults above. A stored picture path whose
  // file is gone leaves the placeholder in place.
  GetUserConfig();
}

void TfrmCreatePlayer::FormClose(vcl::TObject*, vcl::TCloseAction&) { SaveUserConfig(); }

void TfrmCreatePlayer::SaveUserConfig() {
  // The main window's settings share the file: it is replaced whole or not at all.
  vcl::TMemIniFile ini(SettingsFilePath());
  ini.WriteString(kSettingsSection, L"Name", edName->GetText());
  ini.WriteString(kSettingsSection, L"HomePage", edHomepage->GetText());
  // A field on its placeholder keeps the stored choice.
  if (edIconPath->GetText() != edIconPath->Hint) ini.WriteString(kSettingsSection, L"IconPath", edIconPath->GetText());
  if (edBkPath->GetText() != edBkPath->Hint) ini.WriteString(kSettingsSection, L"BkPath", edBkPath->GetText());
  ini.WriteString(kSettingsSection, L"SaveDir", edSavePath->GetText());
  // Nothing is written until UpdateFile. A failure is only traced, and the dialog still closes.
  if (!ini.UpdateFile()) DebugTrace(L"The settings file could not be written: " + SettingsFilePath());
}

void TfrmCreatePlayer::GetUserConfig() {
  const std::wstring path = SettingsFilePath();
  // With no settings file, the defaults and placeholders set by FormShow remain.
  if (!FileExists(path)) return;
  const vcl::TIniFile ini(path);
  edName->Text = ini.ReadString(kSettingsSection, L"Name", L"");
  edHomepage->Text = ini.ReadString(kSettingsSection, L"HomePage", L"");
  const std::wstring icon = ini.ReadString(kSettingsSection, L"IconPath", L"");
  if (FileExists(icon)) edIconPath->Text = icon;
  const std::wstring background = ini.ReadString(kSettingsSection, L"BkPath", L"");
  if (FileExists(background)) edBkPath->Text = background;
  // The hidden edSavePath exists only so that this value goes back out unchanged in
  // SaveUserConfig.
  edSavePath->Text = ini.ReadString(kSettingsSection, L"SaveDir", L"");
}

std::wstring TfrmCreatePlayer::ChooseFile(const wchar_t* titleKey, const wchar_t* filterKey) {
  DlgOpen.Title = Text(titleKey);
  DlgOpen.Filter = Text(filterKey);
  // Callers treat the empty result as no choice, both when the dialog is cancelled and when the
  // file does not exist.
  if (!DlgOpen.Execute(Handle)) return std::wstring();
  return FileExists(DlgOpen.FileName) ? DlgOpen.FileName : std::wstring();
}

void TfrmCreatePlayer::ChoosePicture(vcl::TEdit* edit, int maxWidth, int maxHeight) {
  const std::wstring file = ChooseFile(L"strDlgOpenTitle", L"strFilterOpen");
  if (file.empty()) return;
  // Starting at 0 x 0 means that a size left unmeasured fails PictureFitsLimit. For example, a 32
  // x 32 icon against the 24 x 24 limit shows strErrorImage and leaves the edit unchanged.
  int width = 0, height = 0;
  GetImageDimensions(file, width, height);
  if (PictureFitsLimit(width, height, maxWidth, maxHeight))
    edit->Text = file;
  else
    Inform(Text(L"strErrorImage"));
}

void TfrmCreatePlayer::btnBrowseICONClick(vcl::TObject*) {
  ChoosePicture(edIconPath, kWindowIconMaxWidth, kWindowIconMaxHeight);
}

void TfrmCreatePlayer::btnBrowseBKClick(vcl::TObject*) {
  ChoosePicture(edBkPath, kBackgroundMaxWidth, kBackgroundMaxHeight);
}

void TfrmCreatePlayer::btnBrowseExeIconClick(vcl::TObject*) {
  // The program icon is checked only for existence, with no size limit.
  const std::wstring file = ChooseFile(L"strDlgOpenICONTitle", L"strFilterICONOpen");
  if (!file.empty()) edExeIcon->Text = file;
}

// These three handlers serve all three path edits, not only edBkPath, so Sender is always the edit
// that fired.
void TfrmCreatePlayer::edBkPathChange(vcl::TObject* Sender) { PlaceholderColour(dynamic_cast<vcl::TEdit*>(Sender)); }

void TfrmCreatePlayer::edBkPathEnter(vcl::TObject* Sender) { PlaceholderEnter(dynamic_cast<vcl::TEdit*>(Sender)); }

void TfrmCreatePlayer::edBkPathExit(vcl::TObject* Sender) { PlaceholderExit(dynamic_cast<vcl::TEdit*>(Sender)); }

void TfrmCreatePlayer::btnCreatePlayerClick(vcl::TObject*) {
  // The name typed into the save dialog becomes the folder name, so no extension may be added to
  // it.
  DlgSave.DefaultExt.clear();
  if (!DlgSave.Execute(Handle)) return;
  const std::wstring folder = IncludeTrailingBackslash(DlgSave.FileName);
  // With every missing parent; a failure shows as the kernel's failure to write.
  if (!DirectoryExists(folder)) SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);

  // The fields as they show: a placeholder counts as filled here.
  const std::wstring name = vcl::Trim(edName->GetText());
  const std::wstring home = vcl::Trim(edHomepage->GetText());
  const std::wstring icon = vcl::Trim(edIconPath->GetText());
  const std::wstring background = vcl::Trim(edBkPath->GetText());
  // Fields showing a placeholder are not empty, so this refusal comes only when the author cleared
  // all four.
  if (name.empty() && home.empty() && icon.empty() && background.empty()) {
    Inform(Text(L"strNoInfo"));
    return;
  }

  TPlayerBrand brand;
  brand.name = name;
  brand.homePage = home;
  // A path that names no existing file, such as a placeholder text, leaves its record field zero.
  if (FileExists(icon)) brand.windowIcon = icon;
  if (FileExists(background)) brand.background = background;
  const tagVideoPlayerUserDefineParam record = MakeUserPlayerRecord(brand);

  TCreatePlayerOutcome outcome;
  const auto configPath = MakeConfigPathBuffer(folder + L"Sealview.dll");
  // A path too long for the buffer, or an unbound kernel call, leaves recordWritten false, which
  // gives strFailed. The kernel reports success with 0.
  if (configPath && m_pfCreateUserPlayerCfgFile)
    outcome.recordWritten = m_pfCreateUserPlayerCfgFile(record, configPath->data()) == 0;

  const std::wstring playerTemplate = IncludeTrailingBackslash(m_strProgramFolder) + L"Sealview.exe";
  const std::wstring target = folder + L"Sealview.exe";
  if (FileExists(playerTemplate))
    outcome.templateCopied = CopyFileW(playerTemplate.c_str(), target.c_str(), FALSE) != FALSE;

  const std::wstring exeIcon = edExeIcon->GetText();
  // A placeholder or an empty edit names no file, so the icon step is skipped and cannot fail.
  outcome.iconAsked = FileExists(exeIcon);
  if (outcome.iconAsked && FileExists(target))
    outcome.iconChanged = ChangeIcon(exeIcon.c_str(), target.c_str()) != 0;

  // For example, a written record, a copied template, and a chosen icon that ChangeIcon rejects
  // give strIconFailed.
  Inform(Text(CreatePlayerMessageKey(outcome)));
}

void TfrmCreatePlayer::btnCancelClick(vcl::TObject*) { Close(); }
