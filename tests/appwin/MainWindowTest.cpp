// The real main window in this process: start-up with a bound kernel, its
// layout at the screen's density, the language texts and the switch to
// Chinese, with screenshots into the build tree; then close and destruction.
#include <gtest/gtest.h>

#include "Cooperation.h"
#include "Forms.h"
#include "Helpers.h"
#include "ModalScript.h"
#include "LanguageRules.h"
#include "MainForm.h"
#include "StartForms.h"
#include "../support/ChineseFonts.h"
#include "../support/MainWindowRun.h"
#include "../support/TestProgramFolder.h"
#include "../support/WindowPump.h"

namespace {

using testsupport::MakeProgramFolder;

void PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) { testsupport::Pump(done, timeoutMs); }

using windowtest::ScreenshotFolder;

vcl::TMenuItem* LanguageItem(TfrmMain* form, const std::wstring& file) {
  for (int i = 0; i < form->popMenuLanguage->Items->GetCount(); ++i) {
    vcl::TMenuItem* item = form->popMenuLanguage->Items->Items(i);
    if (item->Hint == file) return item;
  }
  return nullptr;
}

using testsupport::IsChild;
using testsupport::LinkChineseFonts;
using testsupport::RunSelfAsChild;

TEST(MainWindow, StartsShowsSwitchesLanguageAndCleansUp) {
  if (!IsChild()) {
    LinkChineseFonts();
    EXPECT_EQ(RunSelfAsChild(L"MainWindow.StartsShowsSwitchesLanguageAndCleansUp"), 0u);
    return;
  }
  const auto program = MakeProgramFolder(L"mainwindow", L"real", L"", false);
  g_programFolderForTests = program.folder;

  vcl::Application->Initialize();
  CreateStartForms();
  ASSERT_NE(frmMain, nullptr);
  // Created, hidden: the kernel binds before the window shows.
  EXPECT_FALSE(frmMain->Visible);
  EXPECT_TRUE(frmMain->m_bLoadDll);
  const std::wstring tempDir = g_tempDir;
  EXPECT_TRUE(DirectoryExists(tempDir));
  EXPECT_EQ(frmMain->m_strSection, L"Main");
  EXPECT_EQ(g_loadingSettings, -1);
  ASSERT_NE(frmAddFile, nullptr);
  ASSERT_NE(frmImageViewer, nullptr);
  ASSERT_NE(frmPlayer, nullptr);
  ASSERT_NE(frmVolume, nullptr);
  EXPECT_EQ(vcl::Application->MainForm, frmMain);

  PumpUntil([] { return frmMain->Visible.Get(); }, 5000);
  ASSERT_TRUE(frmMain->Visible);
  PumpUntil([] { return false; }, 300);  // let it paint
  EXPECT_EQ(g_loadingSettings, 0);
  EXPECT_EQ(frmMain->m_strCaption, L"Sealforge 1.0");
  EXPECT_EQ(frmMain->lbCaption->Caption, L"Sealforge 1.0");
  EXPECT_EQ(frmMain->m_strSelectedLang, L"Sealforge_English.ini");
  EXPECT_EQ(frmMain->btnNav1->Caption, L"Add files");
  EXPECT_TRUE(frmMain->lblMenuLang->Visible);
  EXPECT_EQ(frmMain->popMenuLanguage->Items->GetCount(), 2);
  EXPECT_TRUE(frmMain->popMenuLanguage->Items->Items(0)->Checked);
  EXPECT_NE(g_allowedExtensions.find(L"*.mp4"), std::wstring::npos);

  // Layout at this screen's density (96 pixels per inch here).
  if (g_dpiScale <= 1.0) {
    EXPECT_EQ(frmMain->Pl2->Left, 172);
    EXPECT_EQ(frmMain->Pl2->Top, 90);
    EXPECT_EQ(frmMain->btnNext->Top, 552);
    EXPECT_EQ(frmMain->btnNext->GetLeft(), 172 + 640 - frmMain->btnNext->GetWidth());
    EXPECT_EQ(frmMain->btnBack->GetLeft(), frmMain->btnNext->GetLeft() - frmMain->btnNext->GetWidth() - 10);
    EXPECT_EQ(frmMain->btnNav1->Top, 100);
    EXPECT_EQ(frmMain->btnNav3->Top, frmMain->btnNav2->GetTop());
    EXPECT_FALSE(frmMain->btnNav3->Visible);
    EXPECT_EQ(frmMain->ClientWidth, 824);
    EXPECT_EQ(frmMain->ClientHeight, 600);
  }
  EXPECT_TRUE(frmMain->Pl2->Visible);
  EXPECT_FALSE(frmMain->PlEncryptSet->Visible);
  EXPECT_TRUE(frmMain->PlOutputHard->Visible);
  EXPECT_FALSE(frmMain->PlOutputDisc->Visible);
  EXPECT_FALSE(frmMain->btnNext->Enabled);
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, ScreenshotFolder() + L"main_english.png"));

  // The watermark margin labels follow the corner and keep it through a switch.
  frmMain->cmbFixCorner->ItemIndex = 3;
  frmMain->ChangeFixWatermarkTip();
  EXPECT_EQ(frmMain->lbLogoTop->Caption, L"Bottom margin:");
  EXPECT_EQ(frmMain->lbLogoLeft->Caption, L"Right margin:");
  EXPECT_EQ(frmMain->spLogoTop->GetLeft(), frmMain->lbLogoTop->GetLeft() + frmMain->lbLogoTop->GetWidth() + 4);

  // The cooperation box takes its texts from the chosen file and keeps its
  // design size whatever the screen.
  auto* box = vcl::Create<TfrmCooperation>(frmMain);
  EXPECT_EQ(box->lbCaption->Caption, L"Cooperation");
  EXPECT_EQ(box->lbEmail->Caption, L"Partnerships: partners@example.com");
  EXPECT_EQ(box->ClientWidth, 463);
  EXPECT_EQ(box->ClientHeight, 185);
  box->Free();
  vcl::ModalScript::Begin();
  frmMain->menuHelpCheckUpdateClick(frmMain);
  ASSERT_EQ(vcl::ModalScript::Asked().size(), 1u);
  EXPECT_EQ(vcl::ModalScript::Asked()[0].kind, vcl::ModalKind::Form);
  vcl::ModalScript::End();

  // Switching to Chinese.
  vcl::TMenuItem* chinese = LanguageItem(frmMain, L"Sealforge_Chinese.ini");
  ASSERT_NE(chinese, nullptr);
  frmMain->LanguageMenuItemClick(chinese);
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(chinese->Checked);
  EXPECT_FALSE(frmMain->popMenuLanguage->Items->Items(0)->Checked);
  EXPECT_EQ(frmMain->m_strIniPath, program.folder + L"Lang\\Sealforge_Chinese.ini");
  EXPECT_EQ(g_langIniPath, frmMain->m_strIniPath);
  const std::wstring nav1 = frmMain->btnNav1->Caption;
  EXPECT_EQ(nav1.substr(0, 4), L"    ");
  EXPECT_EQ(frmMain->btnNav3->Caption.Get().substr(0, 1), L"\u8be6");  // step 3 is not indented
  EXPECT_EQ(frmMain->cmbFixCorner->ItemIndex, 3);
  EXPECT_EQ(frmMain->lbLogoTop->Caption, L"\u4e0b\u8fb9\u8ddd\uff1a");
  EXPECT_EQ(ReadIniString(program.ConfigFolder() + L"Lang.ini", L"Language", L"Selected", L"error"),
            L"Sealforge_Chinese.ini");
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, ScreenshotFolder() + L"main_chinese.png"));

  // Switching back gives the same captions as at start, without a doubled indent.
  frmMain->LanguageMenuItemClick(LanguageItem(frmMain, L"Sealforge_English.ini"));
  EXPECT_EQ(frmMain->btnNav1->Caption, L"Add files");

  // Closing saves the settings and removes the build root; destruction the
  // unique temporary folder.
  const std::wstring buildRoot = frmMain->m_strTmpRootDir;
  SHCreateDirectoryExW(nullptr, (buildRoot + L"leftover").c_str(), nullptr);
  frmMain->Close();
  PumpUntil([] { return vcl::Application->Terminated(); }, 2000);
  EXPECT_TRUE(FileExists(program.ConfigFolder() + L"VideoReelguard.cfg"));
  EXPECT_FALSE(DirectoryExists(buildRoot));
  vcl::Application->DestroyForms();
  EXPECT_FALSE(DirectoryExists(tempDir));
  g_programFolderForTests.clear();
  DeleteFolderTree(program.ConfigFolder());
}

// The two tool buttons each open their dialog modally over the main window,
// with the main window's language texts; closing the player dialog keeps its
// entries in the settings file.
std::wstring g_toolCaption;
bool g_toolFound = false;

void CALLBACK CloseToolDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(nullptr, g_toolCaption.c_str());
  if (!dialog) return;  // not shown yet: the timer comes again
  KillTimer(nullptr, id);
  g_toolFound = GetWindow(dialog, GW_OWNER) == frmMain->Handle;
  PostMessageW(dialog, WM_CLOSE, 0, 0);
}

TEST(MainWindow, ToolButtonsOpenTheirDialogs) {
  windowtest::MainWindowRun run(L"tooldialogs", {}, L"real");
  ASSERT_NE(frmMain->m_pfCreateUserPlayerCfgFile, nullptr);
  struct Case {
    TTwImageButton* TfrmMain::*button;
    const wchar_t* caption;
  };
  const Case cases[] = {
      {&TfrmMain::btnCreatePlayer, L"Create your own player"},
      {&TfrmMain::btnModifyPlayerIcon, L"Change a program's icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.caption));
    g_toolCaption = c.caption;
    g_toolFound = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseToolDialog);
    TTwImageButton* button = frmMain->*c.button;
    const LPARAM at = MAKELPARAM(button->Left + button->Width / 2, button->Top + button->Height / 2);
    SendMessageW(frmMain->Handle, WM_MOUSEMOVE, 0, at);
    SendMessageW(frmMain->Handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(frmMain->Handle, WM_LBUTTONUP, 0, at);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_toolFound);
  }
  const std::wstring settings = GetConfigFolder() + L"VideoReelguard.cfg";
  EXPECT_EQ(ReadIniString(settings, L"CreatePlayer", L"Name", L"-"), L"My Player");
}

}  // namespace
