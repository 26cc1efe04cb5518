/*
 * Tests the dialog wrappers in two modes. While ModalScript is active, each call is recorded in
 * Asked() and takes the next queued ModalAnswer only if its kind matches; otherwise it is
 * cancelled and the answer stays queued. Without a script the real system dialogs appear, and a
 * helper thread finds them among the main thread's windows and posts button presses while the main
 * thread sits in the dialog's modal loop. The script must be begun before and ended after each
 * scripted test, and the real-dialog tests require it to be inactive. The pure helpers that build
 * filter buffers and split returned file lists are checked on their own.
 */
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "Helpers.h"
#include "SysUtils.h"
#include "VclTestSupport.h"

using namespace vcl;

namespace {

// Every test here runs with the script active and leaves it inactive afterwards.
class ScriptedDialogs : public ::testing::Test {
 protected:
  void SetUp() override { ModalScript::Begin(); }
  void TearDown() override { ModalScript::End(); }
};

// Builds one queued answer. Files and colour matter only to the dialog kinds that read them.
ModalAnswer Answer(ModalKind kind, int result, std::vector<std::wstring> files = {}, uint32_t color = 0) {
  ModalAnswer a;
  a.kind = kind;
  a.result = result;
  a.files = std::move(files);
  a.color = color;
  return a;
}

TEST_F(ScriptedDialogs, MessageBoxRecordsAndAnswers) {
  HWND owner = reinterpret_cast<HWND>(0x1234);
  ModalScript::Push(Answer(ModalKind::MessageBox, IDYES));
  // The caption, flags and owner passed in are recorded in Asked()[0], as the checks below show.
  EXPECT_EQ(ShowMessageBox(owner, L"\u5220\u9664?", L"Sealforge 1.0", MB_YESNO | MB_ICONQUESTION), IDYES);
  // No answer left, and an answer of another kind: Cancel, still recorded.
  EXPECT_EQ(ShowMessageBox(nullptr, L"second", L"", MB_OK | MB_ICONINFORMATION), IDCANCEL);
  ModalScript::Push(Answer(ModalKind::OpenDialog, 1));
  EXPECT_EQ(ShowMessageBox(nullptr, L"third", L"c", MB_OK), IDCANCEL);
  // The mismatched OpenDialog answer was not taken and is still in the queue.
  EXPECT_EQ(ModalScript::Pending(), 1u);
  const auto& asked = ModalScript::Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(asked[0].text, L"\u5220\u9664?");
  EXPECT_EQ(asked[0].caption, L"Sealforge 1.0");
  EXPECT_EQ(asked[0].flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(asked[0].owner, owner);
  EXPECT_EQ(asked[1].caption, L"");
  EXPECT_EQ(asked[1].flags, static_cast<unsigned>(MB_OK | MB_ICONINFORMATION));
}

TEST_F(ScriptedDialogs, OpenDialogRecordsItsSettingsAndTakesTheFiles) {
  TOpenDialog dlg;
  dlg.Filter = L"Media|*.mp4;*.avi|All|*.*";
  dlg.InitialDir = L"C:\\Videos";
  dlg.Title = L"Add files";
  // ofHideReadOnly is not added here, yet it is expected in the recorded flags below, so it is
  // among the options the dialog starts with.
  dlg.Options |= ofAllowMultiSelect | ofPathMustExist | ofFileMustExist;
  ModalScript::Push(Answer(ModalKind::OpenDialog, 1, {L"C:\\Videos\\b.mp4", L"C:\\Videos\\a.avi"}));
  ASSERT_TRUE(dlg.Execute(nullptr));
  EXPECT_EQ(dlg.Files().ToVector(), (std::vector<std::wstring>{L"C:\\Videos\\b.mp4", L"C:\\Videos\\a.avi"}));
  // With several files, FileName is the first one returned.
  EXPECT_EQ(dlg.FileName, L"C:\\Videos\\b.mp4");
  // Cancel: false, and the last choice stays.
  ModalScript::Push(Answer(ModalKind::OpenDialog, 0));
  // A cancel returns false and leaves Files() and FileName as the last run set them.
  EXPECT_FALSE(dlg.Execute(nullptr));
  EXPECT_EQ(dlg.Files().Count(), 2);
  EXPECT_EQ(dlg.FileName, L"C:\\Videos\\b.mp4");
  const auto& asked = ModalScript::Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, ModalKind::OpenDialog);
  EXPECT_EQ(asked[0].caption, L"Add files");
  EXPECT_EQ(asked[0].filter, L"Media|*.mp4;*.avi|All|*.*");
  EXPECT_EQ(asked[0].initialDir, L"C:\\Videos");
  EXPECT_TRUE(asked[0].flags & ofAllowMultiSelect);
  EXPECT_TRUE(asked[0].flags & ofHideReadOnly);
  EXPECT_EQ(asked[1].fileName, L"C:\\Videos\\b.mp4");  // started from the kept name
}

TEST_F(ScriptedDialogs, SaveDialogIsItsOwnKind) {
  TSaveDialog dlg;
  dlg.Title = L"Player folder";
  ModalScript::Push(Answer(ModalKind::OpenDialog, 1, {L"D:\\wrong"}));  // wrong kind: cancelled
  EXPECT_FALSE(dlg.Execute(nullptr));
  EXPECT_EQ(dlg.FileName, L"");
  // Ending the script discards the unused OpenDialog answer and the record so far, so the Asked
  // check below sees only the save.
  ModalScript::End();
  ModalScript::Push(Answer(ModalKind::SaveDialog, 1, {L"D:\\Out\\MyPlayer"}));
  ASSERT_TRUE(dlg.Execute(nullptr));
  EXPECT_EQ(dlg.FileName, L"D:\\Out\\MyPlayer");
  ASSERT_EQ(ModalScript::Asked().size(), 1u);
  EXPECT_EQ(ModalScript::Asked()[0].kind, ModalKind::SaveDialog);
}

TEST_F(ScriptedDialogs, ColorDialogPresetAndChoice) {
  TColorDialog dlg;
  dlg.Color = RGB(0, 0, 255);
  // A cancel answer carries a colour of its own. It must not reach dlg.Color.
  ModalScript::Push(Answer(ModalKind::ColorDialog, 0, {}, RGB(1, 2, 3)));
  EXPECT_FALSE(dlg.Execute(nullptr));
  EXPECT_EQ(dlg.Color, RGB(0, 0, 255));  // cancel keeps the colour
  ModalScript::Push(Answer(ModalKind::ColorDialog, 1, {}, RGB(10, 20, 30)));
  ASSERT_TRUE(dlg.Execute(nullptr));
  EXPECT_EQ(dlg.Color, RGB(10, 20, 30));
  ASSERT_EQ(ModalScript::Asked().size(), 2u);
  EXPECT_EQ(ModalScript::Asked()[0].color, static_cast<uint32_t>(RGB(0, 0, 255)));
  // The second run starts from the preset blue as well, because the cancel did not change it.
  EXPECT_EQ(ModalScript::Asked()[1].color, static_cast<uint32_t>(RGB(0, 0, 255)));
}

// The folder function returns no value when no script is active and does not touch the folder.
// With a script it returns whether the answer accepted, and writes the folder in or out.
TEST_F(ScriptedDialogs, FolderDialogSeam) {
  std::wstring folder = L"C:\\Start";
  ModalScript::Push(Answer(ModalKind::FolderDialog, 1, {L"E:\\Chosen"}));
  auto r = ScriptedFolderDialog(nullptr, L"Select a folder", folder);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(*r);
  EXPECT_EQ(folder, L"E:\\Chosen");
  ModalScript::Push(Answer(ModalKind::FolderDialog, 0));
  r = ScriptedFolderDialog(nullptr, L"Select a folder", folder);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(*r);
  EXPECT_EQ(folder, L"");  // cancel empties the folder
  ASSERT_EQ(ModalScript::Asked().size(), 2u);
  EXPECT_EQ(ModalScript::Asked()[0].caption, L"Select a folder");
  // The starting folder is recorded in the fileName field.
  EXPECT_EQ(ModalScript::Asked()[0].fileName, L"C:\\Start");
  ModalScript::End();
  std::wstring untouched = L"X";
  EXPECT_FALSE(ScriptedFolderDialog(nullptr, L"t", untouched).has_value());
  EXPECT_EQ(untouched, L"X");
}

TEST(DialogText, FilterAndFileListBuffers) {
  EXPECT_EQ(DialogFilterText(L""), L"");
  // Each '|' becomes a NUL and the list ends in two NULs: 15 visible characters, 3 inner NULs and
  // 2 more at the end give 17.
  EXPECT_EQ(DialogFilterText(L"A|*.a|B|*.b;*.c"), std::wstring(L"A\0*.a\0B\0*.b;*.c\0\0", 17));
  struct Case {
    std::wstring buffer;
    std::vector<std::wstring> files;
  } cases[] = {
      {std::wstring(L"C:\\d\\one.mp4\0\0", 14), {L"C:\\d\\one.mp4"}},
      {std::wstring(L"C:\\d\0b.mp4\0a.avi\0\0", 18), {L"C:\\d\\b.mp4", L"C:\\d\\a.avi"}},
      {std::wstring(L"C:\\\0x.png\0\0", 11), {L"C:\\x.png"}},
      {std::wstring(L"\0\0", 2), {}},
      {std::wstring(L"C:\\d\0\u4e2d.txt", 10), {L"C:\\d\\\u4e2d.txt"}},  // no closing NUL: stops at the end
  };
  // A lone path stands for one file. Otherwise the first entry is the folder and each later name
  // is joined to it with one backslash, which is not doubled when the folder already ends in one.
  // An empty list gives no files.
  for (const auto& c : cases)
    EXPECT_EQ(SplitDialogFileList(c.buffer.data(), c.buffer.size()), c.files) << WideToUtf8(c.buffer);
}

// Acts on the first dialog window of the main thread whose caption passes
// `match`, `delayMs` after finding it when it is still there.
class DialogDriver {
 public:
  // The thread starts at once and reads the members through this pointer, so the driver must
  // outlive the dialog call it watches.
  DialogDriver(std::function<bool(const std::wstring&)> match, std::function<void(HWND)> act, DWORD delayMs = 100)
      : m_match(std::move(match)), m_act(std::move(act)), m_mainThread(GetCurrentThreadId()), m_delayMs(delayMs) {
    m_thread = CreateThread(nullptr, 0, &DialogDriver::Run, this, 0, nullptr);
  }
  // Stops the polling and waits for the thread, so m_match and m_act are not used after the driver
  // is gone.
  ~DialogDriver() {
    m_stop = true;
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
  }
  bool Acted() const { return m_acted; }

 private:
  // Polls every 20 ms for up to 1000 rounds. After a match it waits m_delayMs in 10 ms steps,
  // gives up if the window has closed meanwhile, and acts at most once.
  static DWORD WINAPI Run(void* p) {
    auto* self = static_cast<DialogDriver*>(p);
    for (int i = 0; i < 1000 && !self->m_stop; ++i) {
      Sleep(20);
      HWND found = vcltest::FindThreadDialog(self->m_mainThread, self->m_match);
      if (found) {
        for (DWORD waited = 0; waited < self->m_delayMs && !self->m_stop; waited += 10) Sleep(10);
        if (!IsWindow(found)) return 0;
        self->m_act(found);
        self->m_acted = true;
        return 0;
      }
    }
    return 0;
  }

  std::function<bool(const std::wstring&)> m_match;
  std::function<void(HWND)> m_act;
  DWORD m_mainThread;
  DWORD m_delayMs;
  HANDLE m_thread = nullptr;
  std::atomic<bool> m_stop{false};
  // Set on the helper thread and read by the test on the main thread.
  std::atomic<bool> m_acted{false};
};

// Posted rather than sent, so the helper thread never blocks on the main thread's modal loop; the
// dialog handles the command as if the button were clicked.
void Press(HWND dlg, int id) { PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(RealDialogs, MessageBoxWithoutScriptShowsTheBox) {
  // This test expects no script left active, so the call reaches the real message box.
  ASSERT_FALSE(ModalScript::Active());
  DialogDriver driver([](const std::wstring& t) { return t == L"Real box"; }, [](HWND dlg) { Press(dlg, IDNO); });
  EXPECT_EQ(ShowMessageBox(nullptr, L"Answered by the test", L"Real box", MB_YESNO), IDNO);
  EXPECT_TRUE(driver.Acted());
}

TEST(RealDialogs, ColorDialogWithoutScript) {
  TColorDialog dlg;
  dlg.Color = RGB(12, 34, 56);
  DialogDriver driver([](const std::wstring&) { return true; }, [](HWND d) { Press(d, IDOK); });
  ASSERT_TRUE(dlg.Execute(nullptr));
  EXPECT_TRUE(driver.Acted());
  // Confirming with OK leaves the preset colour as the result.
  EXPECT_EQ(dlg.Color, RGB(12, 34, 56));
}

TEST(RealDialogs, OpenDialogWithoutScriptReturnsSeveralFiles) {
  // Given with forward slashes; folder holds the same path with backslashes, the form the returned
  // file names are compared in.
  const std::wstring given = std::wstring(L"" SF_TEST_TMP) + L"/dialog-files";  // forward slashes
  std::wstring folder = given;
  for (auto& c : folder)
    if (c == L'/') c = L'\\';
  vcltest::TmpPath(L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* name : {L"\\a.txt", L"\\b.txt"}) ASSERT_TRUE(vcltest::PutBytes(folder + name, "x"));
  TOpenDialog dlg;
  dlg.Title = L"Pick two";
  dlg.InitialDir = given;
  dlg.Filter = L"Text|*.txt";
  dlg.Options |= ofAllowMultiSelect | ofFileMustExist | ofNoChangeDir;
  // Types both names in quotes into the file name box, then confirms.
  DialogDriver driver([](const std::wstring& t) { return t == L"Pick two"; },
                      [](HWND d) {
                        // The file name box: a combo box (cmb13) or an edit (edt1).
                        for (int id : {0x47c, 0x480})
                          if (HWND box = GetDlgItem(d, id)) SetWindowTextW(box, L"\"b.txt\" \"a.txt\"");
                        Press(d, IDOK);
                      });
  ASSERT_TRUE(dlg.Execute(nullptr));
  EXPECT_TRUE(driver.Acted());
  ASSERT_EQ(dlg.Files().Count(), 2);
  // Either order of the two names is accepted, with the folder joined in front.
  EXPECT_TRUE(SameText(dlg.Files()[0], folder + L"\\b.txt") || SameText(dlg.Files()[0], folder + L"\\a.txt"));
  EXPECT_EQ(dlg.FileName, dlg.Files()[0]);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(FileExists(dlg.Files()[i])) << WideToUtf8(dlg.Files()[i]);
}

// A worker that waits for a dialog of the main thread and closes it through
// Synchronize, which must run inside the dialog's own modal loop.
class SyncCloser : public TThread {
 public:
  // The thread starts as soon as the closer is constructed, before the dialog is run.
  SyncCloser() { Start(); }
  // Ends the polling and joins, so no Synchronize call can arrive after the test.
  ~SyncCloser() override {
    Terminate();
    WaitFor();
  }
  std::atomic<bool> closed{false};

 protected:
  void Execute() override {
    auto any = [](const std::wstring&) { return true; };
    // Polls every 20 ms for up to 500 rounds and stops after the first dialog is found.
    for (int i = 0; i < 500 && !Terminated(); ++i, Sleep(20)) {
      if (!vcltest::FindThreadDialog(MainThreadID(), any)) continue;
      // Synchronize runs the lambda on the main thread, so the press can only happen once the
      // dialog's modal loop handles such calls. The dialog is searched for again there, because it
      // may have closed in the meantime.
      Synchronize([&] {
        if (HWND d = vcltest::FindThreadDialog(MainThreadID(), any)) {
          Press(d, IDOK);
          closed = true;
        }
      });
      return;
    }
  }
};

TEST(RealDialogs, SynchronizeRunsInsideACommonDialog) {
  TColorDialog dlg;
  dlg.Color = RGB(1, 2, 3);
  SyncCloser closer;
  // Should the call never arrive, this closes the dialog later and the test fails.
  DialogDriver fallback([](const std::wstring&) { return true; }, [](HWND d) { Press(d, IDCANCEL); }, 10000);
  EXPECT_TRUE(dlg.Execute(nullptr));
  EXPECT_TRUE(closer.closed.load());
}

}  // namespace
