// The encryption and play settings pages and the settings file in the real
// main window: placement, font size and placeholder rules; the file's round
// trip with the protected password, a legacy password, the suppression while
// loading and the defaults without a file.
#include "MainWindowRun.h"

#include "IniFiles.h"
#include "PlaceholderEdit.h"
#include "SettingsRules.h"

namespace {

using namespace windowtest;

// Reads one key from the window's settings file with "missing" as the fallback, so a key that is
// absent can be told apart from one written with an empty value; the placeholder checks below rely
// on that difference.
std::wstring Stored(const wchar_t* section, const wchar_t* key) {
  return ReadIniString(TfrmMain::SettingsFilePath(), section, key, L"missing");
}

// The blocks share one window, so each block starts from the state the blocks before it left.
TEST(SettingsWindow, PlacementFontSizeHomePageAndPlaceholderRules) {
  MainWindowRun run(L"set_rules");
  // Fixed placement offers the margins and the corner but not the float interval. The whole-screen
  // placement then takes away the margins and the corner and offers the interval again.
  frmMain->rdLogoFixPos->Checked = true;
  EXPECT_TRUE(frmMain->edLogoTop->Enabled);
  EXPECT_TRUE(frmMain->cmbFixCorner->Enabled);
  EXPECT_FALSE(frmMain->edLogoAutoFreq->Enabled);
  EXPECT_FALSE(frmMain->btnLogoAutoFreq_Up->Enabled);
  frmMain->rdLogoAllScreen->Checked = true;
  EXPECT_FALSE(frmMain->edLogoLeft->Enabled);
  EXPECT_FALSE(frmMain->cmbFixCorner->Enabled);
  EXPECT_FALSE(frmMain->btnLogoLeft_Down->Enabled);
  EXPECT_TRUE(frmMain->edLogoAutoFreq->Enabled);

  // Font size: kept within 1 to 100; the sample follows in points, so 20
  // is the page's design look (27 pixels at 96 pixels per inch).
  const struct {
    // typed is what goes into the edit, text is what the edit holds afterwards, and samplePoints
    // is the sample's font size after that.
    const wchar_t* typed;
    const wchar_t* text;
    int samplePoints;
  } sizes[] = {{L"150", L"100", 100}, {L"0", L"1", 1},     {L"37", L"37", 37},
               {L"", L"", 37},        {L"2.5", L"2.5", 37}, {L"20", L"20", 20}};
  // Rows run in order and each row leaves its size in place. "150" is clamped to "100" and "0" to
  // "1". "" and "2.5" stay in the edit as typed but give no size, so the sample keeps the 37 from
  // the row before; reordering the rows changes what those two expect.
  for (const auto& c : sizes) {
    frmMain->edLogoFontSize->Text = std::wstring(c.typed);
    EXPECT_EQ(frmMain->edLogoFontSize->Text.Get(), c.text);
    EXPECT_EQ(frmMain->PlWatermarkSample->Font->Size, c.samplePoints) << WideToUtf8(c.typed);
  }
  // A negative Font->Height is the character height in pixels: 20 points at 96 pixels per inch is
  // 20 * 96 / 72 = 26.67, which rounds to 27. Other screen densities give other pixel counts, so
  // the check is skipped there.
  if (vcl::ScreenPixelsPerInch() == 96) {
    EXPECT_EQ(frmMain->PlWatermarkSample->Font->Height, -27);
  }
  // The spin buttons stop at their bounds. Up on a font size of 100, Down on a top margin of 0 and
  // Down on an interval of 1 all leave the text as it was, while Up from an interval of 1 still
  // gives 2.
  frmMain->edLogoFontSize->Text = std::wstring(L"100");
  frmMain->btnLogoFontSize_Up->Click();
  EXPECT_EQ(frmMain->edLogoFontSize->Text.Get(), L"100");
  frmMain->edLogoTop->Text = std::wstring(L"0");
  frmMain->btnLogoTop_Down->Click();
  EXPECT_EQ(frmMain->edLogoTop->Text.Get(), L"0");
  frmMain->edLogoAutoFreq->Text = std::wstring(L"1");
  frmMain->btnLogoAutoFreq_Down->Click();
  EXPECT_EQ(frmMain->edLogoAutoFreq->Text.Get(), L"1");
  frmMain->btnLogoAutoFreq_Up->Click();
  EXPECT_EQ(frmMain->edLogoAutoFreq->Text.Get(), L"2");

  // The package-file result turns the home page off.
  frmMain->chkSetHomePage->Checked = true;
  // Choosing the package result disables the home page check box, its label and its edit, and
  // chkSetHomePage keeps its Checked value.
  frmMain->cbVlp->Checked = true;
  EXPECT_FALSE(frmMain->chkSetHomePage->Enabled);
  EXPECT_FALSE(frmMain->lblSetHomePage->Enabled);
  EXPECT_FALSE(frmMain->edHomePage->Enabled);
  // A click on the disabled label does not toggle its check box. A click on the package label
  // toggles cbVlp off, and that gives the edit back.
  frmMain->lblSetHomePageClick(frmMain->lblSetHomePage);
  EXPECT_TRUE(frmMain->chkSetHomePage->Checked);
  frmMain->lbVlpClick(frmMain->lbVlp);
  EXPECT_FALSE(frmMain->cbVlp->Checked);
  EXPECT_TRUE(frmMain->edHomePage->Enabled);
  // The edit follows both boxes: once the home page is unchecked, turning the package result on
  // and off re-enables the check box but not the edit.
  frmMain->chkSetHomePage->Checked = false;
  frmMain->cbVlp->Checked = true;
  frmMain->cbVlp->Checked = false;
  EXPECT_TRUE(frmMain->chkSetHomePage->Enabled);
  EXPECT_FALSE(frmMain->edHomePage->Enabled);

  // Placeholders: grey while the hint shows, cleared on enter, back on exit.
  vcl::TEdit* start = frmMain->edStartPlayUrl;
  // The placeholder is the edit's own text, equal to its Hint and shown in grey. PlaceholderValue
  // still reports it as empty.
  EXPECT_EQ(start->Text.Get(), start->Hint);
  EXPECT_EQ(start->Hint, frmMain->MainText(L"edStartPlayUrl"));
  EXPECT_EQ(start->Font->Color, vcl::clGray);
  EXPECT_EQ(PlaceholderValue(start), L"");
  // Entering the edit clears the hint; typed text turns black and becomes the value.
  frmMain->edVerifyTitleEnter(start);
  EXPECT_EQ(start->Text.Get(), L"");
  start->Text = std::wstring(L"https://example.org/start");
  EXPECT_EQ(start->Font->Color, vcl::clBlack);
  EXPECT_EQ(PlaceholderValue(start), L"https://example.org/start");
  // Text made only of blanks counts as empty on exit, so the hint and the grey colour come back.
  start->Text = std::wstring(L"   ");
  frmMain->edVerifyTitleExit(start);
  EXPECT_EQ(start->Text.Get(), start->Hint);
  EXPECT_EQ(start->Font->Color, vcl::clGray);
  frmMain->cbStartPlayUrl->Checked = true;
  EXPECT_TRUE(start->Enabled);
  // The label click toggles its check box off, and the edit is disabled along with it.
  frmMain->lbStartPlayUrlClick(frmMain->lbStartPlayUrl);
  EXPECT_FALSE(frmMain->cbStartPlayUrl->Checked);
  EXPECT_FALSE(start->Enabled);

  // A change of language brings the placeholder in the new language; a
  // typed address stays.
  start->Text = std::wstring(L"https://example.org/typed");
  // After ChooseLanguageFile, an edit holding typed text keeps it, while an edit still showing its
  // placeholder takes the new hint as its text. Tab and button captions are reloaded from the new
  // file too.
  ASSERT_TRUE(ChooseLanguageFile(L"Sealforge_Chinese.ini"));
  EXPECT_EQ(start->Text.Get(), L"https://example.org/typed");
  EXPECT_EQ(frmMain->edEndPlayUrl->Hint, frmMain->MainText(L"edEndPlayUrl"));
  EXPECT_EQ(frmMain->edEndPlayUrl->Text.Get(), frmMain->edEndPlayUrl->Hint);
  EXPECT_EQ(frmMain->tbPlaySet->Tabs->Strings(1), frmMain->MainText(L"btnADSet"));
  EXPECT_EQ(frmMain->btnMoveUp->Caption.Get(), frmMain->MainText(L"btnMoveUp"));

  // The colour dialog: Cancel changes nothing, OK sets field and sample.
  vcl::ModalScript::Begin();
  // With no answer pushed after ModalScript::Begin, the colour dialog ends without a choice and
  // the field's colour stays.
  const vcl::TColor before = frmMain->lbDemoClr->Color;
  frmMain->lbDemoClrClick(frmMain->lbDemoClr);
  EXPECT_EQ(frmMain->lbDemoClr->Color, before);
  // The pushed answer carries result 1 and the colour 0x00FF00, which the handler copies to the
  // colour field and to the sample's font.
  vcl::ModalScript::Push(vcl::ModalAnswer{vcl::ModalKind::ColorDialog, 1, {}, 0x00FF00});
  frmMain->lbDemoClrClick(frmMain->lbDemoClr);
  EXPECT_EQ(frmMain->lbDemoClr->Color, static_cast<vcl::TColor>(0x00FF00));
  EXPECT_EQ(frmMain->PlWatermarkSample->Font->Color, static_cast<vcl::TColor>(0x00FF00));
  // The first recorded dialog is the one that ended without a choice; it opened with the colour
  // the field had at that moment.
  EXPECT_EQ(vcl::ModalScript::Asked()[0].color, static_cast<uint32_t>(before));
}

TEST(SettingsWindow, DefaultsWithoutAFileAndWrittenOnChange) {
  MainWindowRun run(L"set_defaults");
  // Start-up has finished loading and there is no settings file, so every value checked below is a
  // built-in default.
  EXPECT_EQ(g_loadingSettings, 0);
  EXPECT_FALSE(FileExists(TfrmMain::SettingsFilePath()));
  // The output folder defaults to the documents folder with a trailing backslash, and the global
  // save path is kept equal to it.
  EXPECT_EQ(frmMain->edOutput->Text.Get(), IncludeTrailingBackslash(GetDocumentsFolder()));
  EXPECT_EQ(g_savePath, frmMain->edOutput->Text.Get());
  EXPECT_EQ(frmMain->edHomePage->Text.Get(), frmMain->Text(L"Product", L"ProductHomePage"));
  EXPECT_TRUE(frmMain->chkSetHomePage->Checked);
  EXPECT_TRUE(frmMain->rdSamePw->Checked);
  EXPECT_TRUE(frmMain->rdAspectOrg->Checked);
  // Nothing has measured the output drive yet.
  EXPECT_EQ(frmMain->lbOutputHit->Caption.Get(), frmMain->MainText(L"P3_13") + L" N/A");

  // The watermark floats along the edges: the interval is offered, the
  // corner and margins are not; the sample shows the edit's size and the
  // colour field's colour.
  EXPECT_TRUE(frmMain->rdLogoAutoPos->Checked);
  EXPECT_FALSE(frmMain->rdLogoFixPos->Checked);
  EXPECT_FALSE(frmMain->rdLogoAllScreen->Checked);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{frmMain->lbLogoAutoFreq, frmMain->edLogoAutoFreq,
                                                                frmMain->btnLogoAutoFreq_Up,
                                                                frmMain->btnLogoAutoFreq_Down})
    EXPECT_TRUE(c->Enabled) << WideToUtf8(c->Name);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           frmMain->lbLogoTop, frmMain->edLogoTop, frmMain->lbLogoLeft, frmMain->edLogoLeft, frmMain->btnLogoTop_Up,
           frmMain->btnLogoTop_Down, frmMain->btnLogoLeft_Up, frmMain->btnLogoLeft_Down, frmMain->cmbFixCorner})
    EXPECT_FALSE(c->Enabled) << WideToUtf8(c->Name);
  // The font size edit's default of 10 is also the sample's size.
  EXPECT_EQ(frmMain->edLogoFontSize->Text.Get(), L"10");
  EXPECT_EQ(frmMain->PlWatermarkSample->Font->Size, 10);
  // The colour field and the sample's font start with the same colour.
  EXPECT_EQ(frmMain->lbDemoClr->Color, static_cast<vcl::TColor>(0xFF0000));
  EXPECT_EQ(frmMain->PlWatermarkSample->Font->Color, static_cast<vcl::TColor>(0xFF0000));
  // Choosing it wrote nothing: the file comes with the author's first change.
  EXPECT_FALSE(FileExists(TfrmMain::SettingsFilePath()));

  // Changes while the settings load write nothing.
  g_loadingSettings = -1;
  frmMain->cbVlp->Checked = true;
  frmMain->rdNoPw->Checked = true;
  EXPECT_FALSE(FileExists(TfrmMain::SettingsFilePath()));
  // Back at 0, one change writes the whole file from the current controls. That is why EncryptMode
  // holds 4, from rdNoPw chosen while saving was held back, next to PlayAspect 2 from rdAspect169.
  g_loadingSettings = 0;
  frmMain->rdAspect169->Checked = true;
  EXPECT_TRUE(FileExists(TfrmMain::SettingsFilePath()));
  EXPECT_EQ(Stored(L"PlayConfig", L"PlayAspect"), L"2");
  EXPECT_EQ(Stored(L"EncryptSet", L"EncryptMode"), L"4");
  EXPECT_EQ(Stored(L"ADSet", L"edStartPlayUrl"), L"");  // the placeholder is written as empty
  // The chosen placement's radio button is written under its own name with the value 1.
  EXPECT_EQ(Stored(L"PlayConfig", L"rdLogoAutoPos"), L"1");
}

// The password mode labels run their mode's handler, also when the mode is
// chosen already: the page is put right and the settings are saved.
TEST(SettingsWindow, PasswordModeLabelsRunTheModeHandlers) {
  MainWindowRun run(L"set_mode_labels");
  // The clicks below go to the encryption page's group box, so that page is opened first and the
  // window is settled.
  frmMain->btnNav2Click(frmMain->btnNav2);
  Settle();
  // A click on a label, sent to its group box as the system sends it.
  const auto click = [](vcl::TLabel* label) {
    // The point lies inside the label: 2 pixels in from its left edge and half its height down, in
    // the group box's coordinates. The mouse messages go to the group box's handle because the
    // label receives clicks through its parent.
    const LPARAM at = MAKELPARAM(label->Left + 2, label->Top + label->Height / 2);
    SendMessageW(frmMain->gbEncryptMode->Handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(frmMain->gbEncryptMode->Handle, WM_LBUTTONUP, 0, at);
  };
  // Each label appears twice; the second row runs with its radio button already chosen by the
  // first. hint says whether the play page's no-password hint must show, and stored is the
  // EncryptMode value the file must hold afterwards.
  const struct {
    vcl::TLabel* label;
    vcl::TRadioButton* radio;
    bool hint;  // the play settings page's no-password hint
    const wchar_t* stored;
  } cases[] = {{frmMain->lbNoPw, frmMain->rdNoPw, true, L"4"},
               {frmMain->lbNoPw, frmMain->rdNoPw, true, L"4"},
               {frmMain->lbSamePw, frmMain->rdSamePw, false, L"0"},
               {frmMain->lbSamePw, frmMain->rdSamePw, false, L"0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.label->Name) + (c.radio->Checked ? " (chosen already)" : ""));
    // Deleting the file first means the stored value can only come from this click's save.
    DeleteFileW(TfrmMain::SettingsFilePath().c_str());
    // The hint, the output choice and the disc panel are set opposite to what the handler should
    // leave, so each check proves the handler rewrote them.
    frmMain->lbPlayerConfigHit->Visible = !c.hint;
    frmMain->rdCDROM->Checked = true;  // the output groups left stale
    frmMain->PlOutputDisc->Visible = false;
    click(c.label);
    EXPECT_TRUE(c.radio->Checked);
    EXPECT_EQ(frmMain->lbPlayerConfigHit->Visible.Get(), c.hint);
    EXPECT_TRUE(frmMain->PlOutputDisc->Visible);
    EXPECT_EQ(Stored(L"EncryptSet", L"EncryptMode"), c.stored);
  }
}

TEST(SettingsWindow, EverySettingSurvivesARoundTrip) {
  MainWindowRun run(L"set_roundtrip");
  // Every setting is moved away from its default, so the read-back below can tell restored values
  // from defaults.
  frmMain->cbVlp->Checked = true;
  frmMain->edPw1->Text = std::wstring(L"S3cret pw");
  frmMain->rdNoPw->Checked = true;
  frmMain->rdAspectSize->Checked = true;
  frmMain->cbFullScreen->Checked = true;
  frmMain->rdLogoFixPos->Checked = true;
  frmMain->cmbFixCorner->ItemIndex = 2;
  frmMain->edLogoTop->Text = std::wstring(L"33");
  frmMain->edLogoLeft->Text = std::wstring(L"44");
  frmMain->edLogoAutoFreq->Text = std::wstring(L"55");
  frmMain->edLogoFontSize->Text = std::wstring(L"66");
  frmMain->lbDemoClr->Color = static_cast<vcl::TColor>(0x123456);
  frmMain->edHomePage->Text = std::wstring(L"  https://example.org/home  ");
  frmMain->cbEndPlayUrl->Checked = true;
  frmMain->edEndPlayUrl->Text = std::wstring(L"https://example.org/end");
  g_openPath = L"C:\\open\\";
  g_savePath = L"C:\\save\\";
  // The player dialog's section shares the file: the whole-file save keeps it.
  WritePrivateProfileStringW(L"CreatePlayer", L"Name", L"My player", TfrmMain::SettingsFilePath().c_str());
  // SaveUserConfig rewrites the whole file. The section written just before it must survive, and
  // no ".saving" file may be left behind.
  frmMain->SaveUserConfig();
  EXPECT_EQ(Stored(L"CreatePlayer", L"Name"), L"My player");
  EXPECT_FALSE(FileExists(TfrmMain::SettingsFilePath() + L".saving"));

  // The password is not stored as typed; UnprotectPassword turns the stored value back into it.
  EXPECT_NE(Stored(L"EncryptSet", L"edPw"), L"S3cret pw");
  EXPECT_EQ(UnprotectPassword(Stored(L"EncryptSet", L"edPw")), L"S3cret pw");
  // The home page is stored without its surrounding spaces, and the colour is stored in decimal:
  // 0x123456 is written as "1193046".
  EXPECT_EQ(Stored(L"PlayConfig", L"PlayerHomePage"), L"https://example.org/home");
  EXPECT_EQ(Stored(L"PlayConfig", L"lbDemoClr"), std::to_wstring(0x123456));
  EXPECT_EQ(Stored(L"ADSet", L"edStartPlayUrl"), L"");

  // Everything changed back (without saving), then read again.
  g_loadingSettings = -1;
  frmMain->cbVlp->Checked = false;
  frmMain->edPw1->Text = std::wstring();
  frmMain->rdSamePw->Checked = true;
  frmMain->rdAspectOrg->Checked = true;
  frmMain->cbFullScreen->Checked = false;
  frmMain->rdLogoAutoPos->Checked = true;
  frmMain->cmbFixCorner->ItemIndex = 0;
  for (TMySpinEdit* e : {frmMain->edLogoTop, frmMain->edLogoLeft, frmMain->edLogoAutoFreq, frmMain->edLogoFontSize})
    e->Text = std::wstring(L"7");
  frmMain->edEndPlayUrl->Text = frmMain->edEndPlayUrl->Hint;
  frmMain->cbEndPlayUrl->Checked = false;
  g_openPath.clear();
  // GetUserConfig reads the file back into the controls and leaves g_loadingSettings at 0, so
  // later changes save again.
  frmMain->GetUserConfig();

  EXPECT_EQ(g_loadingSettings, 0);
  EXPECT_TRUE(frmMain->cbVlp->Checked);
  EXPECT_EQ(frmMain->edPw1->Text.Get(), L"S3cret pw");
  EXPECT_TRUE(frmMain->rdNoPw->Checked);
  // Loading the no-password mode also shows the play page's no-password hint.
  EXPECT_TRUE(frmMain->lbPlayerConfigHit->Visible);
  EXPECT_TRUE(frmMain->rdAspectSize->Checked);
  EXPECT_TRUE(frmMain->cbFullScreen->Checked);
  EXPECT_TRUE(frmMain->rdLogoFixPos->Checked);
  EXPECT_FALSE(frmMain->rdLogoAutoPos->Checked);
  EXPECT_EQ(frmMain->cmbFixCorner->ItemIndex, 2);
  // With corner index 2, the top margin label takes the caption keyed lbLogoTop_LeftBottom.
  EXPECT_EQ(frmMain->lbLogoTop->Caption.Get(), frmMain->MainText(L"lbLogoTop_LeftBottom"));
  EXPECT_EQ(frmMain->edLogoTop->Text.Get(), L"33");
  EXPECT_EQ(frmMain->edLogoLeft->Text.Get(), L"44");
  EXPECT_EQ(frmMain->edLogoAutoFreq->Text.Get(), L"55");
  EXPECT_EQ(frmMain->edLogoFontSize->Text.Get(), L"66");
  EXPECT_EQ(frmMain->PlWatermarkSample->Font->Size, 66);
  EXPECT_EQ(frmMain->lbDemoClr->Color, static_cast<vcl::TColor>(0x123456));
  EXPECT_EQ(frmMain->PlWatermarkSample->Font->Color, static_cast<vcl::TColor>(0x123456));
  EXPECT_EQ(frmMain->edHomePage->Text.Get(), L"https://example.org/home");
  EXPECT_TRUE(frmMain->cbEndPlayUrl->Checked);
  EXPECT_TRUE(frmMain->edEndPlayUrl->Enabled);
  EXPECT_EQ(frmMain->edEndPlayUrl->Text.Get(), L"https://example.org/end");
  // The start address was stored empty, so it comes back as the placeholder.
  EXPECT_EQ(frmMain->edStartPlayUrl->Text.Get(), frmMain->edStartPlayUrl->Hint);
  // g_openPath was cleared before loading and comes back from the file, and the saved save path
  // lands in edOutput.
  EXPECT_EQ(g_openPath, L"C:\\open\\");
  EXPECT_EQ(frmMain->edOutput->Text.Get(), L"C:\\save\\");
  // The output type comes back as the first entry; the next test shows the same with 3 stored.
  EXPECT_EQ(frmMain->cmbOutputType->ItemIndex, 0);
  EXPECT_TRUE(frmMain->chkSetHomePage->Checked);
}

// Settings files written by hand: a legacy clear-text password, a foreign
// protected one, odd numbers, no placement chosen.
TEST(SettingsWindow, LegacyAndOddValuesStillLoad) {
  // A clear-text password loads as it is and is saved protected. The longer value is read neither
  // way and loads empty.
  const struct {
    const wchar_t* storedPw;
    const wchar_t* loadedPw;
  } cases[] = {{L"hunter2", L"hunter2"}, {L"this value is longer than twenty-four", L""}};
  for (const auto& c : cases) {
    // The callback writes the settings file into the program folder before the window starts, so
    // these values are read at start-up; each case gets a fresh run.
    MainWindowRun run(L"set_legacy", [&](const testsupport::ProgramFolder& p) {
      const std::wstring file = p.ConfigFolder() + L"VideoReelguard.cfg";
      vcl::TIniFile ini(file);
      ini.WriteString(L"EncryptSet", L"edPw", c.storedPw);
      // The font size that is not a number and the fractional top margin load into their edits as
      // stored. The output type 3, stored under both sections, still starts at the first entry.
      ini.WriteString(L"PlayConfig", L"edLogoFontSize", L"abc");
      ini.WriteString(L"PlayConfig", L"edLogoTop", L"1.5");
      ini.WriteString(L"PlayConfig", L"OutputType", L"3");
      ini.WriteString(L"Common", L"OutputType", L"3");
    });
    EXPECT_EQ(g_loadingSettings, 0);
    EXPECT_EQ(frmMain->edPw1->Text.Get(), c.loadedPw);
    EXPECT_EQ(frmMain->edLogoFontSize->Text.Get(), L"abc");
    EXPECT_EQ(frmMain->edLogoTop->Text.Get(), L"1.5");
    EXPECT_TRUE(frmMain->rdLogoAutoPos->Checked);  // none stored: the floating placement
    EXPECT_EQ(frmMain->cmbOutputType->ItemIndex, 0);
    frmMain->SaveUserConfig();
    const std::wstring stored = Stored(L"EncryptSet", L"edPw");
    // Only a password that loaded is written back, protected; an empty one is saved as an empty
    // value.
    if (*c.loadedPw) {
      EXPECT_NE(stored, c.storedPw);
      EXPECT_EQ(UnprotectPassword(stored), c.loadedPw);
    } else {
      EXPECT_EQ(stored, L"");
    }
  }
}

// Damaged or hostile settings files: the window still starts, takes the
// defaults for what it cannot read, keeps every number in its range, and
// saves a sound file again.
TEST(SettingsWindow, DamagedFilesFallBackToDefaults) {
  // Builds a little-endian UTF-16 file behind the FF FE mark, writing each character as its low
  // byte then its high byte, so L"A" becomes FF FE 41 00.
  auto utf16 = [](const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
  };
  // The 4096 pseudo-random bytes come from a fixed seed, so every run writes the same file. Each
  // byte is bits 16 to 23 of the next linear congruential value.
  std::string random(4096, '\0');
  uint32_t seed = 12345;
  for (auto& b : random) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  // This file holds numbers beyond 32 and 64 bits, a negative corner, a hexadecimal colour, a
  // floating-point mode and a password of equals signs only. The checks below require each to end
  // in range.
  const std::wstring absurd =
      L"[PlayConfig]\r\nPlayAspect=99999999999999999999\r\nFixCorner=-2147483649\r\n"
      L"edLogoFontSize=99999999999999999999999\r\nedLogoTop=-99999999999999999999\r\n"
      L"lbDemoClr=0x7FFFFFFFFFFFFFFF\r\nrdLogoFixPos=4294967296\r\n"
      L"[EncryptSet]\r\nEncryptMode=4e300\r\nedPw=====\r\n";
  // Dropping the last byte leaves the file an odd length, so the final character of OpenPath keeps
  // only its low byte.
  std::string cut = utf16(L"[PlayConfig]\r\nPlayAspect=2\r\nedLogoFontSize=33\r\n[Common]\r\nOpenPath=C:\\o");
  cut.pop_back();  // half a character at the end
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"random bytes", random},
      {"random bytes after a UTF-16 mark", "\xFF\xFE" + random},
      {"UTF-16 cut in a character", cut},
      {"absurd numbers", utf16(absurd)},
      {"only a mark", "\xFF\xFE"},
      {"NUL characters", std::string(64, '\0')},
      // A megabyte in one value: read as absent, not put into the edits.
      {"MB home page", utf16(L"[PlayConfig]\r\nPlayerHomePage=" + std::wstring(1 << 20, L'h') + L"\r\n")},
      {"MB save path", utf16(L"[Common]\r\nSavePath=C:\\" + std::wstring(1 << 20, L's') + L"\r\n")},
      {"MB font size", utf16(L"[PlayConfig]\r\nedLogoFontSize=" + std::wstring(1 << 20, L'9') + L"\r\n")},
      {"MB password", utf16(L"[EncryptSet]\r\nedPw=" + std::wstring(1 << 20, L'p') + L"\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes are written raw with CreateFileW rather than through an ini writer, so the file
    // holds exactly them when the window starts.
    MainWindowRun run(L"set_damaged", [&](const testsupport::ProgramFolder& p) {
      HANDLE f = CreateFileW((p.ConfigFolder() + L"VideoReelguard.cfg").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(f, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(f, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &written, nullptr);
      CloseHandle(f);
    });
    // After every load the window is shown and loading has ended. One of each radio group is
    // chosen, the corner index and the sample size are in range, and the edits stay within their
    // limits.
    ASSERT_TRUE(frmMain->Visible.Get());
    EXPECT_EQ(g_loadingSettings, 0);
    EXPECT_TRUE(frmMain->rdAspectOrg->Checked || frmMain->rdAspectSize->Checked || frmMain->rdAspect169->Checked);
    EXPECT_GE(frmMain->cmbFixCorner->ItemIndex, 0);
    EXPECT_LT(frmMain->cmbFixCorner->ItemIndex, frmMain->cmbFixCorner->Items->Count());
    const int points = frmMain->PlWatermarkSample->Font->Size;
    EXPECT_TRUE(points >= 1 && points <= 100) << points;
    // kPasswordMaxLength and kLongestSettingValue bound what a load may put into the edits, so the
    // megabyte values must not reach them.
    EXPECT_LE(frmMain->edPw1->Text.Get().size(), kPasswordMaxLength);
    EXPECT_TRUE(frmMain->rdLogoAutoPos->Checked || frmMain->rdLogoFixPos->Checked || frmMain->rdLogoAllScreen->Checked);
    EXPECT_EQ(frmMain->cmbOutputType->ItemIndex, 0);
    for (vcl::TEdit* edit : {static_cast<vcl::TEdit*>(frmMain->edHomePage), static_cast<vcl::TEdit*>(frmMain->edOutput),
                             static_cast<vcl::TEdit*>(frmMain->edLogoFontSize)})
      EXPECT_LE(edit->Text.Get().size(), kLongestSettingValue) << WideToUtf8(edit->Name);

    // Saved again: the file reads back as written.
    frmMain->rdAspect169->Checked = true;
    frmMain->edLogoFontSize->Text = std::wstring(L"44");
    // Saving after a damaged load must give a file the ini reader parses, with both changed values
    // read back unchanged.
    frmMain->SaveUserConfig();
    EXPECT_EQ(Stored(L"PlayConfig", L"PlayAspect"), L"2");
    EXPECT_EQ(Stored(L"PlayConfig", L"edLogoFontSize"), L"44");
  }
}

}  // namespace
