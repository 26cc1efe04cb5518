// The settings file "VideoReelguard.cfg": the author's last choices, written
// whole on nearly every change and read once when the window shows. The
// password is stored protected for the current user, never in clear text.
// A save that cannot be written whole leaves the file as it was.
#include "Helpers.h"
#include "IniFiles.h"
#include "MainForm.h"
#include "PlaceholderEdit.h"
#include "SettingsRules.h"
#include "SysUtils.h"

namespace {
// SaveUserConfig and GetUserConfig must use these same section names, because a key is only found
// again under the section it was written to.
constexpr wchar_t kCommon[] = L"Common";
constexpr wchar_t kEncryptSet[] = L"EncryptSet";
constexpr wchar_t kPlayConfig[] = L"PlayConfig";
constexpr wchar_t kADSet[] = L"ADSet";
}  // namespace

std::wstring TfrmMain::SettingsFilePath() { return GetConfigFolder() + L"VideoReelguard.cfg"; }

void TfrmMain::SaveUserConfig() {
  // GetUserConfig keeps this at -1 while it fills the controls. The handlers it fires, such as
  // cbStartPlayUrlClick and rdNoPwClick, call this method, and without the check they would write
  // a half-loaded state over the file.
  if (g_loadingSettings != 0) return;
  // Written whole and then put in place: a full disk keeps the last good file
  // (and the player dialog's section in it) rather than half of a new one.
  vcl::TMemIniFile ini(SettingsFilePath());
  ini.WriteString(kCommon, L"OpenPath", g_openPath);
  ini.WriteString(kCommon, L"SavePath", g_savePath);
  // OutputType is written but GetUserConfig never reads it; each start resets the list to its
  // first entry.
  ini.WriteInteger(kCommon, L"OutputType", cmbOutputType->ItemIndex);

  ini.WriteBool(kEncryptSet, L"cbVlp", cbVlp->Checked);
  // Nothing is written when protecting fails: never the clear text.
  if (const auto stored = ProtectPassword(edPw1->GetText())) ini.WriteString(kEncryptSet, L"edPw", *stored);
  // The value is 4 for rdNoPw and 0 otherwise. On load only 4 selects rdNoPw, and any other value
  // selects rdSamePw.
  ini.WriteInteger(kEncryptSet, L"EncryptMode", rdNoPw->Checked ? 4 : 0);

  // The value is 1 for rdAspectSize, 2 for rdAspect169 and 0 otherwise. GetUserConfig maps 0, 1
  // and 2 back to the radios and changes none of them for any other number.
  const int aspect = rdAspectSize->Checked ? 1 : (rdAspect169->Checked ? 2 : 0);
  ini.WriteInteger(kPlayConfig, L"PlayAspect", aspect);
  ini.WriteBool(kPlayConfig, L"cbFullScreen", cbFullScreen->Checked);
  // The three placement radios are stored as separate booleans, so a file can hold none of them
  // true. After loading, ShowWatermarkChoice then picks rdLogoAutoPos.
  ini.WriteBool(kPlayConfig, L"rdLogoAutoPos", rdLogoAutoPos->Checked);
  ini.WriteBool(kPlayConfig, L"rdLogoFixPos", rdLogoFixPos->Checked);
  ini.WriteBool(kPlayConfig, L"rdLogoAllScreen", rdLogoAllScreen->Checked);
  ini.WriteString(kPlayConfig, L"PlayerHomePage", vcl::Trim(edHomePage->GetText()));
  ini.WriteInteger(kPlayConfig, L"FixCorner", cmbFixCorner->ItemIndex);
  ini.WriteBool(kPlayConfig, L"chkPlayerHomePage", chkSetHomePage->Checked);
  // These keys must equal the spin edits' Name values, because GetUserConfig looks them up by
  // edit->Name. Renaming a control loses its stored value.
  ini.WriteString(kPlayConfig, L"edLogoTop", edLogoTop->GetText());
  ini.WriteString(kPlayConfig, L"edLogoLeft", edLogoLeft->GetText());
  ini.WriteString(kPlayConfig, L"edLogoAutoFreq", edLogoAutoFreq->GetText());
  ini.WriteString(kPlayConfig, L"edLogoFontSize", edLogoFontSize->GetText());
  ini.WriteInteger(kPlayConfig, L"lbDemoClr", static_cast<int32_t>(lbDemoClr->Color.Get()));

  ini.WriteBool(kADSet, L"cbStartPlayUrl", cbStartPlayUrl->Checked);
  // On load, an empty stored URL makes the edit show its Hint as its text.
  ini.WriteString(kADSet, L"edStartPlayUrl", PlaceholderValue(edStartPlayUrl));
  ini.WriteBool(kADSet, L"cbEndPlayUrl", cbEndPlayUrl->Checked);
  ini.WriteString(kADSet, L"edEndPlayUrl", PlaceholderValue(edEndPlayUrl));
  // A failed write is only traced and no message reaches the user.
  if (!ini.UpdateFile()) DebugTrace(L"The settings file could not be written: " + SettingsFilePath());
}

void TfrmMain::GetUserConfig() {
  // These defaults stay in place wherever the file lacks the key: the Documents folder for output,
  // the product's home page and a checked home-page box.
  edOutput->Text = IncludeTrailingBackslash(GetDocumentsFolder());
  edHomePage->Text = Text(L"Product", L"ProductHomePage");
  chkSetHomePage->Checked = true;
  const std::wstring path = SettingsFilePath();
  // With no file yet, the save folder starts as the output default and the flag is cleared, so the
  // next change writes the first file.
  if (!FileExists(path)) {
    g_savePath = edOutput->GetText();
    ShowWatermarkChoice();
    g_loadingSettings = 0;
    return;
  }
  // This blocks SaveUserConfig for every handler called below. It is cleared at the end both on
  // success and after a caught exception.
  g_loadingSettings = -1;
  try {
    vcl::TIniFile ini(path);
    // A stored value longer than kLongestSettingValue counts as missing and yields the default.
    // For example, an overlong edLogoTop gives "15".
    const auto read = [&ini](const wchar_t* section, const std::wstring& key, const std::wstring& def) {
      std::wstring value = ini.ReadString(section, key, def);
      return value.size() > kLongestSettingValue ? def : value;
    };
    chkSetHomePage->Checked = ini.ReadBool(kPlayConfig, L"chkPlayerHomePage", true);
    edHomePage->Text = read(kPlayConfig, L"PlayerHomePage", edHomePage->GetText());

    // "error" marks a missing key, so g_openPath and g_savePath keep their values. A stored value
    // that is literally "error" is ignored the same way.
    const std::wstring open = read(kCommon, L"OpenPath", L"error");
    if (open != L"error") g_openPath = open;
    const std::wstring save = read(kCommon, L"SavePath", L"error");
    if (save != L"error") {
      g_savePath = save;
      edOutput->Text = save;
    }

    cbVlp->Checked = ini.ReadBool(kEncryptSet, L"cbVlp", false);
    edPw1->Text = UnprotectPassword(read(kEncryptSet, L"edPw", L""));
    if (ini.ReadInteger(kEncryptSet, L"EncryptMode", 0) == 4)
      rdNoPw->Checked = true;
    else
      rdSamePw->Checked = true;

    switch (ini.ReadInteger(kPlayConfig, L"PlayAspect", 0)) {
      case 0: rdAspectOrg->Checked = true; break;
      case 1: rdAspectSize->Checked = true; break;
      case 2: rdAspect169->Checked = true; break;
      default: break;
    }
    cbFullScreen->Checked = ini.ReadBool(kPlayConfig, L"cbFullScreen", false);
    rdLogoAutoPos->Checked = ini.ReadBool(kPlayConfig, L"rdLogoAutoPos", false);
    rdLogoFixPos->Checked = ini.ReadBool(kPlayConfig, L"rdLogoFixPos", false);
    rdLogoAllScreen->Checked = ini.ReadBool(kPlayConfig, L"rdLogoAllScreen", false);
    const int corner = ini.ReadInteger(kPlayConfig, L"FixCorner", 0);
    // A corner outside the combo's items, such as 7 with four items or any negative number, falls
    // back to 0.
    cmbFixCorner->ItemIndex = corner >= 0 && corner < cmbFixCorner->Items->Count() ? corner : 0;
    ChangeFixWatermarkTip();
    const std::pair<TMySpinEdit*, const wchar_t*> numbers[] = {
        {edLogoTop, L"15"}, {edLogoLeft, L"15"}, {edLogoAutoFreq, L"10"}, {edLogoFontSize, L"20"}};
    for (const auto& [edit, def] : numbers) {
      // These defaults are never "error", so the check below only skips a stored value that is
      // literally "error". A missing edLogoFontSize gives "20".
      const std::wstring value = read(kPlayConfig, edit->Name, def);
      if (value != L"error") edit->Text = value;
    }
    lbDemoClr->Color = static_cast<vcl::TColor>(ini.ReadInteger(kPlayConfig, L"lbDemoClr", 16711680));
    // This must come after the colour and the font-size text are loaded, since it copies both to
    // the sample.
    ShowWatermarkChoice();

    cbStartPlayUrl->Checked = ini.ReadBool(kADSet, L"cbStartPlayUrl", false);
    const std::wstring start = read(kADSet, L"edStartPlayUrl", L"");
    edStartPlayUrl->Text = start.empty() ? edStartPlayUrl->Hint : start;
    // The click handler sets the edit's enabled state from the loaded box, and its save returns
    // early while loading.
    cbStartPlayUrlClick(cbStartPlayUrl);
    cbEndPlayUrl->Checked = ini.ReadBool(kADSet, L"cbEndPlayUrl", false);
    const std::wstring end = read(kADSet, L"edEndPlayUrl", L"");
    edEndPlayUrl->Text = end.empty() ? edEndPlayUrl->Hint : end;
    cbEndPlayUrlClick(cbEndPlayUrl);

    // Every start begins with the first output type.
    if (cmbOutputType->Items->Count() > 0) cmbOutputType->ItemIndex = 0;
    // This runs even when the list is empty, so the output page is refreshed for whatever is
    // selected.
    cmbOutputTypeSelect(cmbOutputType);

    // Firing the chosen radio's handler applies the panels that depend on it; its SaveUserConfig
    // call is skipped by the flag.
    if (rdNoPw->Checked)
      rdNoPwClick(rdNoPw);
    else
      rdSamePwClick(rdSamePw);
  } catch (...) {
    // A damaged file never keeps later changes from being saved.
  }
  g_loadingSettings = 0;
}
