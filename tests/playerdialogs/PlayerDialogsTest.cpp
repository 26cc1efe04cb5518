// The player-creation and icon dialogs, shown in the test's process with the
// shipped kernel, icon library and player template in a program folder of
// their own. File dialogs and message boxes answer through the modal script.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ChineseFonts.h"
#include "CreatePlayerForm.h"
#include "Forms.h"
#include "Helpers.h"
#include "IniFiles.h"
#include "ModalScript.h"
#include "ModifyIconForm.h"
#include "PictureFiles.h"
#include "PlayerRecordFile.h"
#include "Sealcore.h"
#include "ScriptedBoxes.h"
#include "TestProgramFolder.h"

namespace {

using testsupport::IconImage;
using vcl::ModalAnswer;
using vcl::ModalKind;
using vcl::ModalScript;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which
// WhatReachesTheRecord takes as no record written.
std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode, so the text reaches the file byte for byte.
void WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out << text;
}

// Pushes one scripted reply of the given kind with result 1 and the one file.
void Answer(ModalKind kind, const std::wstring& file) {
  ModalAnswer a;
  a.kind = kind;
  a.result = 1;
  a.files = {file};
  ModalScript::Push(a);
}

using testsupport::BoxTexts;

// The player template's own icon sizes, in a colour of the brand's.
const std::vector<IconImage> kBrandIcon = {{32, 0x2080E0}, {16, 0xE08020}};

// Each test gets a program folder of its own holding the template, the language files and the
// kernel, plus a work folder inside it for pictures and outputs.
class PlayerDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application is initialised before any form is made.
    vcl::Application->Initialize();
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id keeps a test run apart from the same test run beside it.
    program_ = testsupport::MakeProgramFolder(
        L"player_" + Utf8ToWide(test) + L"_" + std::to_wstring(GetCurrentProcessId()), L"real", L"", false);
    // The copied executable is the player template that the create dialog copies;
    // IncompletePlayerIsReported moves it aside to make that copy fail.
    ASSERT_TRUE(testsupport::Copy(testsupport::Dist() + L"Sealview.exe", program_.folder + L"Sealview.exe"));
    english_ = program_.folder + L"Lang\\Sealforge_English.ini";
    chinese_ = program_.folder + L"Lang\\Sealforge_Chinese.ini";
    // The forms read their texts through this global path; TearDown clears it.
    g_langIniPath = english_;
    work_ = program_.folder + L"work\\";
    // The work folder lies inside the program folder, so TearDown removes it with the rest.
    SHCreateDirectoryExW(nullptr, work_.c_str(), nullptr);
    kernel_ = LoadLibraryW((program_.folder + L"Sealcore.dll").c_str());
    ASSERT_NE(kernel_, nullptr);
    // The kernel's creation entry is bound by ordinal and handed to each create form in
    // OpenCreate.
    create_ = reinterpret_cast<PFN_CreateUserPlayerCfgFile>(
        GetProcAddress(kernel_, MAKEINTRESOURCEA(SEALCORE_ORD_CreateUserPlayerCfgFile)));
    ASSERT_NE(create_, nullptr);
    // The script started here records every modal asked for until End.
    ModalScript::Begin();
  }
  void TearDown() override {
    ModalScript::End();
    // Forms are freed before the kernel, since create forms hold create_, which points into it.
    for (vcl::TForm* f : forms_) f->Free();
    if (kernel_) FreeLibrary(kernel_);
    // Removing the config folder keeps entries saved by one test from showing in the next, which
    // EntriesComeBackAtTheNextOpening relies on to see the defaults.
    DeleteFolderTree(program_.ConfigFolder());
    DeleteFolderTree(program_.folder);
    g_langIniPath.clear();
  }

  // Reads a key of the frmCreatePlayer section; "error" is returned for a missing key, which
  // IncompletePlayerIsReported checks against.
  std::wstring Text(const wchar_t* key, const std::wstring& ini = std::wstring()) {
    return ReadIniString(ini.empty() ? english_ : ini, L"frmCreatePlayer", key, L"error");
  }

  // Everything is set before Show, because the form reads its texts and saved entries when shown;
  // forms_ lets TearDown free it.
  TfrmCreatePlayer* OpenCreate(const std::wstring& ini = std::wstring()) {
    auto* form = vcl::Create<TfrmCreatePlayer>(nullptr);
    forms_.push_back(form);
    form->m_strIniPath = ini.empty() ? english_ : ini;
    form->m_strCaption = L"Sealforge";
    form->m_strProgramFolder = program_.folder;
    form->m_pfCreateUserPlayerCfgFile = create_;
    form->Show();
    return form;
  }

  TfrmModifyIcon* OpenModify(const std::wstring& ini = std::wstring()) {
    auto* form = vcl::Create<TfrmModifyIcon>(nullptr);
    forms_.push_back(form);
    form->m_strIniPath = ini.empty() ? english_ : ini;
    form->m_strCaption = L"Sealforge";
    form->Show();
    return form;
  }

  // EXPECT rather than ASSERT: a failed write is reported but the path is still returned for the
  // case table.
  std::wstring Picture(const std::wstring& name, const wchar_t* mime, int width, int height,
                       uint32_t colour = 0x3060A0) {
    const std::wstring path = work_ + name;
    EXPECT_TRUE(testsupport::WritePicture(path, mime, width, height, colour)) << WideToUtf8(name);
    return path;
  }

  std::wstring Icon(const std::wstring& name, const std::vector<IconImage>& images) {
    const std::wstring path = work_ + name;
    EXPECT_TRUE(testsupport::WriteIconFile(path, images));
    return path;
  }

  // Makes the player into `folder` through the create button; the message shown.
  std::wstring MakePlayer(TfrmCreatePlayer* form, const std::wstring& folder) {
    // Restarting the script leaves only this click's dialogs and boxes in Asked and BoxTexts.
    ModalScript::End();
    ModalScript::Begin();
    Answer(ModalKind::SaveDialog, folder);
    form->btnCreatePlayerClick(form->btnCreatePlayer);
    const auto texts = BoxTexts();
    // Any count other than one box is returned as "(n boxes)", so a mismatch shows how many
    // appeared.
    return texts.size() == 1 ? texts[0] : L"(" + std::to_wstring(texts.size()) + L" boxes)";
  }

  testsupport::ProgramFolder program_;
  std::wstring english_, chinese_, work_;
  HMODULE kernel_ = nullptr;
  PFN_CreateUserPlayerCfgFile create_ = nullptr;
  std::vector<vcl::TForm*> forms_;
};

// Each browse button with pictures of every kind and size the author may pick.
TEST_F(PlayerDialogs, PictureLimitsOfTheBrowseButtons) {
  enum Field { WindowIcon, Background, ProgramIcon };
  struct Case {
    const char* what;
    Field field;
    std::wstring file;  // made below; empty: a file that does not exist
    bool accepted;
  };
  // A text file under a picture's extension checks that content, not the name, decides.
  const std::wstring notPicture = work_ + L"notes.png";
  WriteText(notPicture, "not a picture");
  // Window icons are held to 24 x 24 and backgrounds to 560 x 360; the program icon is taken
  // unmeasured, even when it is no picture at all.
  const Case cases[] = {
      {"24 x 24 PNG", WindowIcon, Picture(L"i24.png", L"image/png", 24, 24), true},
      {"24 x 24 JPEG", WindowIcon, Picture(L"i24.jpg", L"image/jpeg", 24, 24), true},
      {"16 x 16 icon file", WindowIcon, Icon(L"i16.ico", {{16, 0x00FF00}}), true},
      {"25 x 24", WindowIcon, Picture(L"i25x24.png", L"image/png", 25, 24), false},
      {"24 x 25", WindowIcon, Picture(L"i24x25.bmp", L"image/bmp", 24, 25), false},
      {"no picture as icon", WindowIcon, notPicture, false},
      {"560 x 360 JPEG", Background, Picture(L"b560x360.jpg", L"image/jpeg", 560, 360), true},
      {"561 x 360", Background, Picture(L"b561x360.png", L"image/png", 561, 360), false},
      {"560 x 361", Background, Picture(L"b560x361.bmp", L"image/bmp", 560, 361), false},
      {"no picture as background", Background, notPicture, false},
      {"program icon of any size", ProgramIcon, Icon(L"big.ico", {{256, 0x0000FF}}), true},
      {"program icon is not measured", ProgramIcon, notPicture, true},
  };
  TfrmCreatePlayer* form = OpenCreate();
  const std::wstring placeholder = Text(L"strDefaultImage");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcl::TEdit* edit = c.field == WindowIcon ? form->edIconPath : c.field == Background ? form->edBkPath : form->edExeIcon;
    // Each case starts from the placeholder, so a refusal shows as the placeholder left in place.
    edit->Text = placeholder;
    // Restarting the script makes asked[0] this case's open dialog.
    ModalScript::End();
    ModalScript::Begin();
    Answer(ModalKind::OpenDialog, c.file);
    if (c.field == WindowIcon) form->btnBrowseICONClick(form->btnBrowseICON);
    if (c.field == Background) form->btnBrowseBKClick(form->btnBrowseBK);
    if (c.field == ProgramIcon) form->btnBrowseExeIconClick(form->btnBrowseExeIcon);
    // An accepted file replaces the text; a refused one leaves the placeholder.
    EXPECT_EQ(edit->GetText(), c.accepted ? c.file : placeholder);
    // A refusal shows exactly one box, strErrorImage; an acceptance shows none.
    EXPECT_EQ(BoxTexts(), c.accepted ? std::vector<std::wstring>{} : std::vector<std::wstring>{Text(L"strErrorImage")});
    const auto& asked = ModalScript::Asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].kind, ModalKind::OpenDialog);
    // The program icon's dialog uses the ICON title and filter, the two picture fields the general
    // ones.
    EXPECT_EQ(asked[0].caption, Text(c.field == ProgramIcon ? L"strDlgOpenICONTitle" : L"strDlgOpenTitle"));
    EXPECT_EQ(asked[0].filter, Text(c.field == ProgramIcon ? L"strFilterICONOpen" : L"strFilterOpen"));
    EXPECT_EQ(asked[0].owner, static_cast<void*>(form->Handle));
  }
  // A name typed into the file dialog that names no file changes nothing.
  ModalScript::End();
  // Unlike a file that is no picture, a missing file gives no box as well as no change.
  ModalScript::Begin();
  Answer(ModalKind::OpenDialog, work_ + L"missing.png");
  form->btnBrowseICONClick(form->btnBrowseICON);
  EXPECT_EQ(form->edIconPath->GetText(), placeholder);
  EXPECT_TRUE(BoxTexts().empty());
}

// The whole road: pictures and icon chosen through the browse buttons, the
// folder through the save dialog, the player made by the real kernel and
// icon library; the player then reports its brand itself.
TEST_F(PlayerDialogs, MakesABrandedPlayer) {
  // Set when GetEnvironmentVariableW reports a size above zero for SF_PLAYER_KEEP; the copy and
  // its icon are then kept at the end.
  const bool keep = GetEnvironmentVariableW(L"SF_PLAYER_KEEP", nullptr, 0) > 0;
  const std::wstring icon = Picture(L"window.png", L"image/png", 24, 24, 0xC03030);
  const std::wstring background = Picture(L"back.jpg", L"image/jpeg", 560, 360, 0x30A030);
  const std::wstring programIcon = Icon(L"brand.ico", kBrandIcon);
  TfrmCreatePlayer* form = OpenCreate();
  // A non-ASCII name checks that the record stores UTF-8.
  form->edName->Text = std::wstring(L"Kino \x2605");
  form->edHomepage->Text = std::wstring(L"https://example.org/kino");
  // Each answer is pushed just before the click that opens its dialog.
  Answer(ModalKind::OpenDialog, icon);
  form->btnBrowseICONClick(form->btnBrowseICON);
  Answer(ModalKind::OpenDialog, background);
  form->btnBrowseBKClick(form->btnBrowseBK);
  Answer(ModalKind::OpenDialog, programIcon);
  form->btnBrowseExeIconClick(form->btnBrowseExeIcon);
  // No boxes means all three files were accepted.
  ASSERT_TRUE(BoxTexts().empty());

  // Missing parents are made too.
  const std::wstring folder = work_ + L"Out\\MyPlayer";
  // Restarting the script makes asked[0] the save dialog and asked[1] the closing message box.
  ModalScript::End();
  ModalScript::Begin();
  Answer(ModalKind::SaveDialog, folder);
  // Pressed with the mouse, as the author does.
  const LPARAM at = MAKELPARAM(form->btnCreatePlayer->Left + 50, form->btnCreatePlayer->Top + 15);
  SendMessageW(form->Handle, WM_MOUSEMOVE, 0, at);
  SendMessageW(form->Handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(form->Handle, WM_LBUTTONUP, 0, at);
  ASSERT_EQ(BoxTexts(), std::vector<std::wstring>{Text(L"strSuccess")});
  const auto& asked = ModalScript::Asked();
  EXPECT_EQ(asked[0].kind, ModalKind::SaveDialog);
  EXPECT_EQ(asked[0].caption, Text(L"strDlgSaveTitle"));
  // The message box is owned by the form, titled with the dialog's caption and flagged as
  // information.
  EXPECT_EQ(asked[1].owner, static_cast<void*>(form->Handle));
  EXPECT_EQ(asked[1].caption, L"Sealforge");
  EXPECT_EQ(asked[1].flags, static_cast<unsigned>(MB_OK | MB_ICONINFORMATION));

  const std::wstring player = folder + L"\\Sealview.exe";
  ASSERT_TRUE(FileExists(player));
  // The record is parsed from the file the kernel wrote into the chosen folder.
  const std::string bytes = ReadFileBytes(folder + L"\\Sealview.dll");
  const auto record =
      sealcore::format::ParsePlayerRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(record.has_value());
  EXPECT_STREQ(record->szTitle, "Kino \xE2\x98\x85");
  EXPECT_STREQ(record->szHomePageUrl, "https://example.org/kino");
  // Both paths are stored as the chosen files' full paths in UTF-8.
  EXPECT_EQ(Utf8ToWide(record->szWindowIcon), icon);
  EXPECT_EQ(Utf8ToWide(record->szBgImg), background);
  // The copy is changed where its icon images lie, nowhere else in size.
  EXPECT_EQ(GetFileSize64(player), GetFileSize64(program_.folder + L"Sealview.exe"));
  EXPECT_NE(ReadFileBytes(player), ReadFileBytes(program_.folder + L"Sealview.exe"));

  // The copy lists its brand, without a package.
  const std::wstring listing = work_ + L"listing.txt";
  // The copy runs with /list, an empty package argument and the listing path, and must exit with
  // 0.
  EXPECT_EQ(RunAndWait(player, L"/list \"\" \"" + listing + L"\""), 0u);
  // Each line of the listing is a key and a value split by a tab.
  EXPECT_EQ(ReadFileBytes(listing), "home\thttps://example.org/kino\ntitle\tKino \xE2\x98\x85\n");

  if (keep) {
    // For the icon tools outside: the copy and the icon it was given.
    const std::wstring kept = testsupport::WinPath(SF_PLAYER_KEEP_DIR);
    // The keep folder is emptied first, so only this run's copy and icon are left there.
    DeleteFolderTree(kept);
    SHCreateDirectoryExW(nullptr, kept.c_str(), nullptr);
    EXPECT_TRUE(testsupport::Copy(player, kept + L"Sealview.exe"));
    EXPECT_TRUE(testsupport::Copy(programIcon, kept + L"brand.ico"));
  }
}

// What the author typed decides what reaches the kernel: nothing at all is
// refused, a placeholder counts as given, and long names are cut whole.
TEST_F(PlayerDialogs, WhatReachesTheRecord) {
  struct Case {
    const char* what;
    std::wstring name, home;
    bool pathsOnPlaceholder;  // else the path edits are emptied
    std::wstring message;     // key
    std::string title;        // record read back
  };
  // 'A' plus 511 three-byte characters is 1,534 bytes; the record keeps 'A' and 340 of them, 1,021
  // bytes, as in RecordFieldsNeverOverflow.
  const std::wstring longName = L"A" + std::wstring(511, L'\x5F71');
  std::string cutName = "A";
  for (int i = 0; i < 340; ++i) cutName += "\xE5\xBD\xB1";
  const Case cases[] = {
      {"all four empty", L"", L"  ", false, L"strNoInfo", ""},
      {"placeholders count as filled", L"", L"", true, L"strSuccess", ""},
      {"512 characters cut at a character", longName, L"", true, L"strSuccess", cutName},
  };
  TfrmCreatePlayer* form = OpenCreate();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->edName->Text = c.name;
    form->edHomepage->Text = c.home;
    // Hint holds the placeholder text, as EntriesComeBackAtTheNextOpening checks.
    for (vcl::TEdit* e : {form->edIconPath, form->edBkPath}) e->Text = c.pathsOnPlaceholder ? e->Hint : std::wstring();
    // A fresh folder per case keeps one case's files from answering for the next.
    const std::wstring folder = work_ + L"p" + std::to_wstring(n++);
    EXPECT_EQ(MakePlayer(form, folder), Text(c.message.c_str()));
    const std::string bytes = ReadFileBytes(folder + L"\\Sealview.dll");
    if (c.message == L"strNoInfo") {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    const auto record =
        sealcore::format::ParsePlayerRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(std::string(record->szTitle), c.title);
    // In every case that makes a player, the home page and both paths come back empty.
    EXPECT_STREQ(record->szHomePageUrl, "");
    EXPECT_STREQ(record->szWindowIcon, "");
    EXPECT_STREQ(record->szBgImg, "");
  }
}

// Only a complete player is reported as made.
TEST_F(PlayerDialogs, IncompletePlayerIsReported) {
  struct Case {
    const char* what;
    bool templatePresent;
    std::vector<IconImage> programIcon;  // empty: none chosen
    bool kernelBound;
    const wchar_t* message;
  };
  // The brand icon's sizes are the template's own; an icon of only 48 pixels matches none and
  // gives strIconFailed.
  const Case cases[] = {
      {"complete without a program icon", true, {}, true, L"strSuccess"},
      {"template missing", false, {}, true, L"strTemplateFailed"},
      {"template missing, icon chosen", false, kBrandIcon, true, L"strTemplateFailed"},
      {"icon of sizes the player lacks", true, {{48, 0xFF0000}}, true, L"strIconFailed"},
      {"kernel not bound", true, kBrandIcon, false, L"strFailed"},
  };
  const std::wstring templatePath = program_.folder + L"Sealview.exe";
  const std::wstring aside = program_.folder + L"Sealview.aside";
  TfrmCreatePlayer* form = OpenCreate();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The template is moved aside for this case and put back at the end of it; EXPECT failures do
    // not stop the loop, so it is always restored.
    if (!c.templatePresent) MoveFileW(templatePath.c_str(), aside.c_str());
    // A null entry makes the dialog behave as if the kernel were not bound.
    form->m_pfCreateUserPlayerCfgFile = c.kernelBound ? create_ : nullptr;
    // The hint stands for no program icon chosen.
    form->edExeIcon->Text = c.programIcon.empty() ? form->edExeIcon->Hint
                                                  : Icon(L"icon" + std::to_wstring(n) + L".ico", c.programIcon);
    const std::wstring folder = work_ + L"q" + std::to_wstring(n++);
    EXPECT_EQ(MakePlayer(form, folder), Text(c.message));
    // Guards against a missing key: both sides would then read "error" and match.
    EXPECT_NE(Text(c.message), L"error");
    // The copy depends only on the template, the record only on the kernel.
    EXPECT_EQ(FileExists(folder + L"\\Sealview.exe"), c.templatePresent);
    EXPECT_EQ(FileExists(folder + L"\\Sealview.dll"), c.kernelBound);
    if (!c.templatePresent) MoveFileW(aside.c_str(), templatePath.c_str());
  }
}

// Saving at close and reading at the next show: the settings file's
// [CreatePlayer] section.
TEST_F(PlayerDialogs, EntriesComeBackAtTheNextOpening) {
  // The dialog's entries are kept in this settings file of the config folder.
  const std::wstring settings = GetConfigFolder() + L"VideoReelguard.cfg";
  const std::wstring placeholder = Text(L"strDefaultImage");

  // Without a settings file: the defaults.
  TfrmCreatePlayer* first = OpenCreate();
  // With no settings file, the name and home page come from the language file, the three path
  // edits show the placeholder in grey.
  EXPECT_EQ(first->edName->GetText(), Text(L"strDefaultName"));
  EXPECT_EQ(first->edHomepage->GetText(), ReadIniString(english_, L"Product", L"CompanyHomePage", L"error"));
  for (vcl::TEdit* e : {first->edIconPath, first->edBkPath, first->edExeIcon}) {
    EXPECT_EQ(e->GetText(), placeholder);
    EXPECT_EQ(e->Hint, placeholder);
    EXPECT_EQ(e->Font->Color.Get(), vcl::clGray);
  }
  const std::wstring icon = Picture(L"saved-icon.png", L"image/png", 16, 16);
  const std::wstring background = Picture(L"saved-back.png", L"image/png", 100, 80);
  first->edName->Text = std::wstring(L"Saved name");
  first->edHomepage->Text = std::wstring(L"https://saved.example");
  first->edIconPath->Text = icon;
  first->edBkPath->Text = background;
  first->edExeIcon->Text = icon;
  // A real path turns the edit's text black.
  EXPECT_EQ(first->edIconPath->Font->Color.Get(), vcl::clBlack);
  // Closing stores the entries under [CreatePlayer]; no folder was chosen, so SaveDir is stored
  // empty.
  first->Close();

  const vcl::TIniFile ini(settings);
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"Name", L"-"), L"Saved name");
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"HomePage", L"-"), L"https://saved.example");
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"IconPath", L"-"), icon);
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"BkPath", L"-"), background);
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"SaveDir", L"-"), L"");

  // The window icon's file is gone: its field shows the placeholder. The
  // program icon is not kept.
  DeleteFileW(icon.c_str());
  TfrmCreatePlayer* second = OpenCreate();
  EXPECT_EQ(second->edName->GetText(), L"Saved name");
  EXPECT_EQ(second->edHomepage->GetText(), L"https://saved.example");
  EXPECT_EQ(second->edIconPath->GetText(), placeholder);
  EXPECT_EQ(second->edBkPath->GetText(), background);
  EXPECT_EQ(second->edExeIcon->GetText(), placeholder);
  // Closed with the background back on its placeholder: both stored paths stay.
  second->edBkPath->Text = placeholder;
  second->edName->Text = std::wstring(L"");
  second->Close();
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"IconPath", L"-"), icon);
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"BkPath", L"-"), background);
  EXPECT_EQ(ini.ReadString(L"CreatePlayer", L"Name", L"-"), L"");

  // A saved empty name replaces the default.
  TfrmCreatePlayer* third = OpenCreate();
  // The saved empty name is shown as is, not replaced by the default.
  EXPECT_EQ(third->edName->GetText(), L"");
  EXPECT_EQ(third->edBkPath->GetText(), background);
}

// Placeholder edits: entering clears the placeholder, leaving blank restores it.
TEST_F(PlayerDialogs, PlaceholderEditsFollowTheFocus) {
  TfrmCreatePlayer* form = OpenCreate();
  const std::wstring placeholder = Text(L"strDefaultImage");
  // Entering clears the placeholder and turns the text black.
  form->edBkPathEnter(form->edBkPath);
  EXPECT_EQ(form->edBkPath->GetText(), L"");
  EXPECT_EQ(form->edBkPath->Font->Color.Get(), vcl::clBlack);
  // Text of spaces only counts as blank and brings the placeholder back on leaving.
  form->edBkPath->Text = std::wstring(L"   ");
  form->edBkPathExit(form->edBkPath);
  EXPECT_EQ(form->edBkPath->GetText(), placeholder);
  EXPECT_EQ(form->edBkPath->Font->Color.Get(), vcl::clGray);
  form->edBkPath->Text = std::wstring(L"C:\\x.png");
  form->edBkPathExit(form->edBkPath);
  EXPECT_EQ(form->edBkPath->GetText(), L"C:\\x.png");
}

TEST_F(PlayerDialogs, IconDialogReplacesAProgramsIcon) {
  // The target is a copy of the template, so the icon change has images to replace.
  const std::wstring exe = work_ + L"target.exe";
  ASSERT_TRUE(testsupport::Copy(testsupport::Dist() + L"Sealview.exe", exe));
  const std::string before = ReadFileBytes(exe);
  const std::wstring icon = Icon(L"brand.ico", kBrandIcon);

  TfrmModifyIcon* form = OpenModify();
  // The icon dialog takes its texts from the same frmCreatePlayer section.
  EXPECT_EQ(form->Caption.Get(), Text(L"ModifyTitle"));
  EXPECT_EQ(form->btnModifyIcon->Caption.Get(), Text(L"btnModifyIcon"));

  // A name that names no file leaves the field as it was.
  Answer(ModalKind::OpenDialog, work_ + L"missing.exe");
  form->btnBrowseExeClick(form->btnBrowseExe);
  EXPECT_EQ(form->edExePath->GetText(), L"");

  // One path only: nothing happens, no message.
  Answer(ModalKind::OpenDialog, exe);
  form->btnBrowseExeClick(form->btnBrowseExe);
  EXPECT_EQ(form->edExePath->GetText(), exe);
  // With only the program chosen, the click does nothing: no box and an unchanged file.
  form->btnModifyIconClick(form->btnModifyIcon);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(ReadFileBytes(exe), before);
  const auto& asked = ModalScript::Asked();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[1].caption, Text(L"strDlgOpenExeTitle"));
  EXPECT_EQ(asked[1].filter, Text(L"strFilterExeOpen"));

  Answer(ModalKind::OpenDialog, icon);
  form->btnBrowseIconClick(form->btnBrowseIcon);
  EXPECT_EQ(form->edIconPath->GetText(), icon);
  EXPECT_EQ(ModalScript::Asked().back().caption, Text(L"strDlgOpenICONTitle"));
  // With both paths set, the program is changed and one information box reports success.
  form->btnModifyIconClick(form->btnModifyIcon);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(L"strModifySuccessful")});
  EXPECT_EQ(ModalScript::Asked().back().flags, static_cast<unsigned>(MB_OK | MB_ICONINFORMATION));
  EXPECT_NE(ReadFileBytes(exe), before);
  // Cancel hides the form without freeing it.
  form->btnCancelClick(form->btnCancel);
  EXPECT_FALSE(form->Visible);

  // A second opening starts empty.
  TfrmModifyIcon* again = OpenModify();
  EXPECT_EQ(again->edExePath->GetText(), L"");
  EXPECT_EQ(again->edIconPath->GetText(), L"");
}

// A program that is running cannot be replaced: the failure is reported and
// the modified copy stays beside it.
TEST_F(PlayerDialogs, IconDialogFailsOnARunningProgram) {
  const std::wstring exe = work_ + L"running.exe";
  ASSERT_TRUE(testsupport::Copy(testsupport::Dist() + L"Sealview.exe", exe));
  const std::string before = ReadFileBytes(exe);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Started with no arguments, the program waits in its file dialog, so its file stays in use.
  std::wstring cmd = L"\"" + exe + L"\"";  // waits in its file dialog
  ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  // Waiting for input idle, up to 10 seconds, lets the program be running before the change is
  // tried.
  WaitForInputIdle(pi.hProcess, 10000);

  TfrmModifyIcon* form = OpenModify();
  form->edExePath->Text = exe;
  form->edIconPath->Text = Icon(L"brand.ico", kBrandIcon);
  form->btnModifyIconClick(form->btnModifyIcon);
  // The program is ended only after the attempt, and waited for before its file is read back.
  TerminateProcess(pi.hProcess, 1);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  // The failure is reported, the original kept unchanged and the changed copy left beside it with
  // the .Modified suffix.
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Text(L"strModifyFailed")});
  EXPECT_EQ(ReadFileBytes(exe), before);
  EXPECT_TRUE(FileExists(exe + L".Modified"));
}

// Both dialogs in both languages, as the author sees them; in a child
// process that starts with the Chinese font links in place.
TEST_F(PlayerDialogs, Screenshots) {
  // The parent links the Chinese fonts, runs this same test in a child process that starts with
  // them in place, and expects it to exit with 0; only the child draws the dialogs.
  if (!testsupport::IsChild()) {
    testsupport::LinkChineseFonts();
    EXPECT_EQ(testsupport::RunSelfAsChild(L"PlayerDialogs.Screenshots"), 0u);
    return;
  }
  const std::wstring folder = testsupport::WinPath(SF_SCREENSHOT_DIR);
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  // With SF_PLAYER_SHOTS set the shots go to the screenshot folder; otherwise into the work
  // folder, which TearDown removes.
  const bool keep = GetEnvironmentVariableW(L"SF_PLAYER_SHOTS", nullptr, 0) > 0;
  struct Case {
    const wchar_t* language;
    std::wstring ini;
  };
  const Case cases[] = {{L"english", english_}, {L"chinese", chinese_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.language));
    TfrmCreatePlayer* create = OpenCreate(c.ini);
    EXPECT_EQ(create->Caption.Get(), Text(L"Title", c.ini));
    // In both languages the tips name the limits: 24 for the icon, 560 and 360 for the background.
    EXPECT_NE(create->lblICONTip->Caption.Get().find(L"24"), std::wstring::npos);
    EXPECT_NE(create->lblBKTip->Caption.Get().find(L"560"), std::wstring::npos);
    EXPECT_NE(create->lblBKTip->Caption.Get().find(L"360"), std::wstring::npos);
    EXPECT_EQ(create->ClientWidth.Get(), 670);
    EXPECT_EQ(create->ClientHeight.Get(), 344);
    // Pending messages are run so the form is painted before it is captured.
    vcl::Application->ProcessMessages();
    const std::wstring createShot =
        (keep ? folder : work_) + L"create-player-" + c.language + L".png";
    EXPECT_TRUE(vcl::SaveWindowImage(create->Handle, createShot));
    create->Close();

    TfrmModifyIcon* modify = OpenModify(c.ini);
    EXPECT_EQ(modify->ClientWidth.Get(), 670);
    EXPECT_EQ(modify->ClientHeight.Get(), 236);
    vcl::Application->ProcessMessages();
    const std::wstring modifyShot = (keep ? folder : work_) + L"change-icon-" + c.language + L".png";
    EXPECT_TRUE(vcl::SaveWindowImage(modify->Handle, modifyShot));
    modify->Close();

    // The saved create shot is read back to check its size and two pixels.
    vcl::TBitmap shot;
    shot.LoadFromFile(createShot);
    ASSERT_EQ(shot.GetWidth(), 670);
    ASSERT_EQ(shot.GetHeight(), 344);
    // Bits are row-major at 670 per row; the mask drops the top byte and keeps the colour.
    const auto pixel = [&](int x, int y) { return shot.Bits()[y * 670 + x] & 0xFFFFFF; };
    EXPECT_EQ(pixel(153, 40), 0xCFCFCFu);  // the name edit's frame
    EXPECT_EQ(pixel(630, 40), 0xFFFFFFu);  // inside it, past the text
  }
}

}  // namespace
