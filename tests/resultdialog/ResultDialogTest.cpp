// The result dialog shown modally, as the main window shows it: its texts for
// the two kinds of result, its buttons with and without another copy, and how
// each button ends it. Buttons are pressed with mouse messages at their place,
// so a hidden or misplaced button shows as a press that ends nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "Helpers.h"
#include "ResultForm.h"
#include "TestPaths.h"

namespace {

constexpr vcl::TModalResult kGaveUp = vcl::mrAbort;  // the dialog did not end by itself

std::wstring TempPath(const std::wstring& name) {
  return testsupport::WinPath(SF_TEST_TMP) + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

// A language file as the program keeps them: UTF-16LE with its mark.
std::wstring WriteLanguageFile() {
  const std::wstring path = TempPath(L"result-texts.ini");
  const std::wstring text =
      L"\xFEFF[frmResult]\r\nHit1=Package file made\r\nHit2=Program made\r\nHit3=Open it\r\nHit4=Done\r\n"
      L"btnMakeAgain=Once more\r\n";
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
  return path;
}

// Runs `step` once the dialog shows modally, from a timer inside its loop;
// a dialog still open a few seconds later is ended with kGaveUp.
std::function<void()> g_step;
TfrmResult* g_running = nullptr;

void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto step = std::move(g_step);
  g_step = nullptr;
  if (step) step();
}

void CALLBACK GiveUpTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_running && g_running->Modal()) g_running->ModalResult = kGaveUp;
}

vcl::TModalResult ShowWhile(TfrmResult* form, std::function<void()> step) {
  g_running = form;
  g_step = std::move(step);
  const UINT_PTR stepTimer = SetTimer(nullptr, 0, 150, StepTimer);
  const UINT_PTR giveUpTimer = SetTimer(nullptr, 0, 1000, GiveUpTimer);
  const vcl::TModalResult result = form->ShowModal();
  KillTimer(nullptr, stepTimer);
  KillTimer(nullptr, giveUpTimer);
  g_running = nullptr;
  g_step = nullptr;
  return result;
}

// A left click in the middle of a control's place on the dialog.
void PressAt(TfrmResult* form, const vcl::TControl* control) {
  const LPARAM at = MAKELPARAM(control->Left + control->Width / 2, control->Top + control->Height / 2);
  SendMessageW(form->Handle, WM_MOUSEMOVE, 0, at);
  SendMessageW(form->Handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(form->Handle, WM_LBUTTONUP, 0, at);
}

class ResultDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::Application->Initialize();
    ini = WriteLanguageFile();
    savedOpen = TfrmResult::OpenInShell;
    TfrmResult::OpenInShell = [this](const std::wstring& file) { opened.push_back(file); };
    form = vcl::Create<TfrmResult>(nullptr);
    form->m_strIniPath = ini;
    form->m_strTitle = L"Sealforge 2.1";
    form->m_strOutFile = L"C:\\out\\player(1).exe";
  }
  void TearDown() override {
    form->Free();
    TfrmResult::OpenInShell = savedOpen;
    DeleteFileW(ini.c_str());
  }

  std::wstring ini;
  TfrmResult* form = nullptr;
  std::vector<std::wstring> opened;
  std::function<void(const std::wstring&)> savedOpen;
};

TEST_F(ResultDialog, TextsOfTheResultKind) {
  struct Case {
    const char* what;
    bool missingFile;
    bool packageFile;
    std::vector<std::wstring> texts;  // lbInfo, btnOpen, btClose, btnMakeAgain
  };
  const Case cases[] = {
      {"package file", false, true, {L"Package file made", L"Open it", L"Done", L"Once more"}},
      {"program", false, false, {L"Program made", L"Open it", L"Done", L"Once more"}},
      {"no language file", true, true, {L"error", L"error", L"error", L"error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->m_strIniPath = c.missingFile ? TempPath(L"missing.ini") : ini;
    form->m_bPackageFile = c.packageFile;
    form->m_bOfferAgain = true;
    std::vector<std::wstring> shown;
    std::wstring title;
    const auto result = ShowWhile(form, [&] {
      title = form->lbCaption->Caption;
      shown = {form->lbInfo->Caption, form->btnOpen->Caption, form->btClose->Caption, form->btnMakeAgain->Caption};
      PressAt(form, form->btClose);
    });
    EXPECT_NE(result, kGaveUp);
    EXPECT_EQ(title, L"Sealforge 2.1");
    EXPECT_EQ(shown, c.texts);
  }
}

// One dialog shown several times: each show places the buttons for its own
// output, whatever the show before it placed.
TEST_F(ResultDialog, ButtonsForFolderAndForCopyOutput) {
  struct Case {
    bool offerAgain;
    bool againVisible;
    int openLeft, againLeft, closeLeft;
  };
  const Case cases[] = {
      {false, false, 120, 195, 270},
      {true, true, 35, 195, 355},
      {false, false, 120, 195, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offerAgain ? "another copy offered" : "folder output");
    form->m_bOfferAgain = c.offerAgain;
    bool againVisible = !c.againVisible;
    int openLeft = -1, againLeft = -1, closeLeft = -1;
    ShowWhile(form, [&] {
      againVisible = form->btnMakeAgain->Visible;
      openLeft = form->btnOpen->Left;
      againLeft = form->btnMakeAgain->Left;
      closeLeft = form->btClose->Left;
      PressAt(form, form->btClose);
    });
    EXPECT_EQ(againVisible, c.againVisible);
    EXPECT_EQ(openLeft, c.openLeft);
    EXPECT_EQ(closeLeft, c.closeLeft);
    if (c.againVisible) {
      EXPECT_EQ(againLeft, c.againLeft);
    }
    for (const TTwImageButton* b : {form->btnOpen, form->btnMakeAgain, form->btClose}) {
      EXPECT_EQ(b->Top, 185);
      EXPECT_EQ(b->Width, 110);
      EXPECT_EQ(b->Height, 30);
    }
  }
}

// Each way out: whether the dialog ended, what m_bAgain says afterwards (it
// was left set by an earlier show, and every show clears it) and what was
// handed to the shell.
TEST_F(ResultDialog, EachButtonEndsTheDialog) {
  struct Case {
    const char* what;
    bool offerAgain;
    TTwImageButton* TfrmResult::*button;
    bool ends;
    int32_t again;
    std::vector<std::wstring> opened;
  };
  const Case cases[] = {
      {"another copy", true, &TfrmResult::btnMakeAgain, true, 1, {}},
      {"close button", true, &TfrmResult::btClose, true, 0, {}},
      {"close box", true, &TfrmResult::btnClose, true, 0, {}},
      {"open", true, &TfrmResult::btnOpen, true, 0, {L"C:\\out\\player(1).exe"}},
      {"open, folder output", false, &TfrmResult::btnOpen, true, 0, {L"C:\\out\\player(1).exe"}},
      {"hidden another copy", false, &TfrmResult::btnMakeAgain, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    form->m_bOfferAgain = c.offerAgain;
    form->m_bAgain = 1;
    int32_t againWhileShown = -1;
    const auto result = ShowWhile(form, [&] {
      againWhileShown = form->m_bAgain;
      PressAt(form, form->*c.button);
    });
    EXPECT_EQ(againWhileShown, 0);
    EXPECT_EQ(result != kGaveUp, c.ends);
    EXPECT_EQ(form->m_bAgain, c.again);
    EXPECT_EQ(opened, c.opened);
    EXPECT_FALSE(form->Visible);
  }
}

// The dialog as the author sees it with another copy offered. The screenshot
// run (SF_RESULT_SHOT set) keeps its picture for the image reader's check;
// other runs write one of their own, so runs side by side never share a file.
TEST_F(ResultDialog, Screenshot) {
  const bool keep = GetEnvironmentVariableW(L"SF_RESULT_SHOT", nullptr, 0) > 0;
  std::wstring path;
  if (keep) {
    const std::wstring folder = testsupport::WinPath(SF_SCREENSHOT_DIR);
    CreateDirectoryW(folder.c_str(), nullptr);
    path = folder + L"result-dialog.png";
  } else {
    path = TempPath(L"result-dialog.png");
  }
  form->m_bPackageFile = false;
  form->m_bOfferAgain = true;
  bool saved = false;
  bool cornerCut = false, middleKept = false;
  ShowWhile(form, [&] {
    saved = vcl::SaveWindowImage(form->Handle, path);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(form->Handle, region) != ERROR) {
      cornerCut = !PtInRegion(region, 0, 0);
      middleKept = PtInRegion(region, 250, 130);
    }
    DeleteObject(region);
    PressAt(form, form->btClose);
  });
  ASSERT_TRUE(saved);
  EXPECT_TRUE(cornerCut);
  EXPECT_TRUE(middleKept);

  vcl::TBitmap shot;
  shot.LoadFromFile(path);
  ASSERT_EQ(shot.GetWidth(), 500);
  ASSERT_EQ(shot.GetHeight(), 260);
  const auto pixel = [&](int x, int y) { return shot.Bits()[y * 500 + x] & 0xFFFFFF; };
  EXPECT_EQ(pixel(250, 150), 0x2D3854u);  // the dialog's navy between the text and the buttons
  EXPECT_EQ(pixel(200, 190), 0x2292C4u);  // btnMakeAgain's picture, near its corner
  EXPECT_EQ(pixel(16, 14), 0x2292C4u);    // the logo
  if (!keep) DeleteFileW(path.c_str());
}

}  // namespace
