// The file list in the real main window: rows through the worker's row call,
// moving, removing, clearing and sorting with the path list and the totals
// in step; adding through the open dialog, a folder and a real drop; the
// double click that opens a document in the PDF viewer.
#include "MainWindowRun.h"

#include <algorithm>
#include <map>

#include "AddFileRules.h"
#include "Helpers.h"
#include "SysUtils.h"

namespace {

using namespace windowtest;
using vcl::ModalAnswer;
using vcl::ModalKind;
using vcl::ModalScript;

std::vector<std::wstring> Captions() {
  std::vector<std::wstring> out;
  for (int i = 0; i < frmMain->lvFiles->Items->Count; ++i) out.push_back(frmMain->lvFiles->Items->Item(i)->Caption);
  return out;
}

void Select(int index) {
  frmMain->lvFiles->ItemIndex = index;
  frmMain->lvFilesMouseDown(frmMain->lvFiles, vcl::mbLeft, 0, 0, 0);
}

TEST(FileListWindow, MoveRemoveAndClearKeepPathsAndTotalsInStep) {
  MainWindowRun run(L"fl_rows");
  const std::wstring a = run.AddRow(L"a.mp4", 3000, 0, 65'500'000, 640, 480);
  const std::wstring b = run.AddRow(L"b.jpg", 2000, 1, 0, 800, 600);
  const std::wstring c = run.AddRow(L"c.pdf", 1000, 2);
  frmMain->FinishAdding();
  EXPECT_EQ(frmMain->m_nTotalSize, 6000);
  EXPECT_EQ(frmMain->m_nTotalTime, 65);
  EXPECT_EQ(RowPaths(), KeptPaths());
  EXPECT_EQ(frmMain->lvFiles->Items->Item(0)->SubItems->Strings(1), L"00:01:05");
  EXPECT_EQ(frmMain->lvFiles->Items->Item(1)->SubItems->Strings(1), L"--");
  EXPECT_EQ(frmMain->lvFiles->Items->Item(1)->SubItems->Strings(2), L"800 x 600");
  EXPECT_EQ(frmMain->lvFiles->Items->Item(2)->SubItems->Strings(3), L"2");
  EXPECT_FALSE(frmMain->lblFileTip->Caption.Get().empty());
  EXPECT_TRUE(frmMain->btnNext->Enabled);
  EXPECT_TRUE(frmMain->btClearFile->Enabled);
  EXPECT_EQ(frmMain->edProjectID->Text.Get(), L"PID-a");

  // Moving: the first row cannot go up; a moved row stays selected.
  Select(0);
  EXPECT_FALSE(frmMain->btnMoveUp->Enabled);
  EXPECT_TRUE(frmMain->btnMoveDown->Enabled);
  frmMain->btnMoveUpClick(frmMain->btnMoveUp);
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a.mp4", L"b.jpg", L"c.pdf"}));
  frmMain->btnMoveUpClick(frmMain->btnMoveDown);
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b.jpg", L"a.mp4", L"c.pdf"}));
  EXPECT_EQ(frmMain->lvFiles->ItemIndex, 1);
  EXPECT_EQ(RowPaths(), KeptPaths());
  Select(2);
  frmMain->btnMoveUpClick(frmMain->btnMoveDown);  // the last row cannot go down
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b.jpg", L"a.mp4", L"c.pdf"}));

  // Removing takes back what was counted when the row was added, also when
  // the file grew or is gone since.
  WriteFile(a, 9000);
  DeleteFileW(c.c_str());
  Select(1);
  EXPECT_TRUE(frmMain->btReomveFile->Enabled);
  frmMain->btReomveFileClick(frmMain->btReomveFile);
  EXPECT_EQ(frmMain->m_nTotalSize, 3000);
  EXPECT_EQ(frmMain->m_nTotalTime, 0);
  EXPECT_FALSE(frmMain->btReomveFile->Enabled);
  Select(1);
  frmMain->btReomveFileClick(frmMain->btReomveFile);
  EXPECT_EQ(frmMain->m_nTotalSize, 2000);
  EXPECT_EQ(RowPaths(), (std::vector<std::wstring>{b}));
  EXPECT_EQ(RowPaths(), KeptPaths());
  Select(0);
  frmMain->btReomveFileClick(frmMain->btReomveFile);
  EXPECT_EQ(frmMain->m_nTotalSize, 0);
  EXPECT_TRUE(KeptPaths().empty());
  EXPECT_TRUE(frmMain->lblFileTip->Caption.Get().empty());
  EXPECT_FALSE(frmMain->btnNext->Enabled);
  EXPECT_FALSE(frmMain->btClearFile->Enabled);

  // Clearing empties a filled-in identifier and keeps a typed one.
  run.AddRow(L"d.mp4", 10);
  frmMain->FinishAdding();
  EXPECT_EQ(frmMain->edProjectID->Text.Get(), L"PID-a");  // not empty: stays
  frmMain->btClearFileClick(frmMain->btClearFile);
  EXPECT_TRUE(frmMain->edProjectID->Text.Get().empty());
  EXPECT_EQ(frmMain->m_nTotalSize, 0);
  run.AddRow(L"e.mp4", 10);
  frmMain->FinishAdding();
  EXPECT_EQ(frmMain->edProjectID->Text.Get(), L"PID-e");
  wchar_t key = L'x';
  frmMain->edProjectIDKeyPress(frmMain->edProjectID, key);
  frmMain->btClearFileClick(frmMain->btClearFile);
  EXPECT_EQ(frmMain->edProjectID->Text.Get(), L"PID-e");
  EXPECT_FALSE(frmMain->btnNext->Enabled);
  EXPECT_EQ(frmMain->lvFiles->Items->Count, 0);
}

// The totals after adding and removing every kind of row: each removal takes
// back exactly what its row added, also for a file of 100 hours or more (its
// cell reads "100:00:00") and for a picture, which shows "--" and counts no
// time even when the probe reported one.
TEST(FileListWindow, RemovingTakesBackWhatEachRowAdded) {
  MainWindowRun run(L"fl_totals");
  const struct {
    const wchar_t* name;
    size_t bytes;
    int kind;
    int64_t durationUs;
    int width, height;
    const wchar_t* durationCell;
    int64_t counted;  // seconds in the total
  } rows[] = {
      {L"long.mp4", 7000, 0, 360'000'500'000, 640, 480, L"100:00:00", 360000},
      {L"clip.mp4", 3000, 0, 65'500'000, 320, 240, L"00:01:05", 65},
      {L"anim.gif", 400, 1, 7'000'000, 64, 64, L"--", 0},
      {L"photo.jpg", 500, 1, 0, 800, 600, L"--", 0},
      {L"doc.pdf", 600, 2, 0, 0, 0, L"--", 0},
      {L"odd.xyz", 700, -1, 3'000'000, 0, 0, L"00:00:03", 3},
      {L"none.xyz", 800, -1, 0, 0, 0, L"--", 0},
      {L"blip.wav", 900, 0, 400'000, 0, 0, L"00:00:00", 0},
      {L"epic.mkv", 1000, 0, 400'000'000'000, 1920, 1080, L"111:06:40", 400000},
  };
  std::map<std::wstring, std::pair<int64_t, int64_t>> counted;  // caption: size, seconds
  const auto addAll = [&] {
    for (const auto& r : rows) {
      run.AddRow(r.name, r.bytes, r.kind, r.durationUs, r.width, r.height);
      counted[r.name] = {static_cast<int64_t>(r.bytes), r.counted};
    }
    frmMain->FinishAdding();
  };
  const auto expectTotals = [&](const std::string& step) {
    int64_t size = 0, seconds = 0;
    for (const auto& caption : Captions()) {
      size += counted.at(caption).first;
      seconds += counted.at(caption).second;
    }
    EXPECT_EQ(frmMain->m_nTotalSize, size) << step;
    EXPECT_EQ(frmMain->m_nTotalTime, seconds) << step;
    const std::wstring label = frmMain->lblFileTip->Caption;
    if (size == 0 && seconds == 0) {
      EXPECT_TRUE(label.empty()) << step;
    } else {
      EXPECT_NE(label.find(SecondsToTimeText(static_cast<int>(seconds))), std::wstring::npos) << step;
    }
  };
  const auto removeRow = [&](const std::wstring& caption) {
    const std::vector<std::wstring> captions = Captions();
    const auto at = std::find(captions.begin(), captions.end(), caption);
    ASSERT_NE(at, captions.end());
    Select(static_cast<int>(at - captions.begin()));
    frmMain->btReomveFileClick(frmMain->btReomveFile);
    expectTotals("removed " + WideToUtf8(caption));
  };

  addAll();
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
    EXPECT_EQ(frmMain->lvFiles->Items->Item(i)->SubItems->Strings(1), rows[i].durationCell) << i;
  expectTotals("added");
  // Moved and sorted rows keep what they counted.
  Select(0);
  frmMain->btnMoveUpClick(frmMain->btnMoveDown);
  frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(2));
  for (const wchar_t* name : {L"anim.gif", L"long.mp4", L"odd.xyz", L"photo.jpg", L"blip.wav", L"doc.pdf",
                              L"epic.mkv", L"none.xyz", L"clip.mp4"})
    removeRow(name);
  EXPECT_EQ(frmMain->lvFiles->Items->Count, 0);

  // A clear drops everything, and rows added after it count from zero.
  addAll();
  frmMain->btClearFileClick(frmMain->btClearFile);
  expectTotals("cleared");
  run.AddRow(L"again.mp4", 10, 0, 2'000'000);
  counted[L"again.mp4"] = {10, 2};
  frmMain->FinishAdding();
  expectTotals("added after the clear");
}

// The add-file worker refuses a file whose path is listed (any letter case).
// The path list answers that from a hash: after moves, a sort, removals and
// a clear it must still find exactly the listed paths.
TEST(FileListWindow, DuplicateTestFollowsMovesSortsAndRemovals) {
  MainWindowRun run(L"fl_dups");
  std::vector<std::wstring> all;
  for (const wchar_t* name : {L"e.mp4", L"b.mp4", L"d.mp4", L"a.mp4", L"c.mp4"}) all.push_back(run.AddRow(name, 100));
  frmMain->FinishAdding();
  auto check = [&](const char* step) {
    const std::vector<std::wstring> rows = RowPaths();
    EXPECT_EQ(KeptPaths(), rows) << step;
    for (const auto& path : all) {
      const bool listed = std::find(rows.begin(), rows.end(), path) != rows.end();
      EXPECT_EQ(IsAlreadyListed(*frmMain->m_straryPath, vcl::UpperCase(path)), listed) << step;
      if (listed) {
        EXPECT_EQ(frmMain->m_straryPath->IndexOf(vcl::LowerCase(path)),
                  std::find(rows.begin(), rows.end(), path) - rows.begin()) << step;
      }
    }
  };
  check("added");
  Select(0);
  frmMain->btnMoveUpClick(frmMain->btnMoveDown);
  check("moved down");
  frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(0));
  check("sorted");
  Select(2);
  frmMain->btReomveFileClick(frmMain->btReomveFile);
  check("middle row removed");
  Select(frmMain->lvFiles->Items->Count - 1);
  frmMain->btReomveFileClick(frmMain->btReomveFile);
  check("last row removed");
  run.AddRow(L"c.mp4", 100);
  check("a removed file added again");
  frmMain->btClearFileClick(frmMain->btClearFile);
  check("cleared");
}

// A damaged language file: garbage lines, a missing text and a total line
// with placeholders of every wrong kind. The window starts and fills the
// line without reading arguments it was not given.
TEST(FileListWindow, DamagedLanguageFileStillShowsTheList) {
  MainWindowRun run(L"fl_badlang", [](const testsupport::ProgramFolder& p) {
    const std::wstring ini = p.folder + L"Lang\\Sealforge_English.ini";
    WritePrivateProfileStringW(L"Main", L"lblFileTip", L"%n%n %x %p %s %s %s %d %.999f %", ini.c_str());
    WritePrivateProfileStringW(L"Main", L"P2_4", nullptr, ini.c_str());
    HANDLE f = CreateFileW(ini.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    std::string junk(2001, '\0');
    uint32_t seed = 7;
    for (auto& b : junk) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    DWORD written = 0;
    WriteFile(f, junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr);
    CloseHandle(f);
  });
  ASSERT_TRUE(frmMain->Visible.Get());
  EXPECT_EQ(frmMain->lvFiles->Columns->Items(0)->Caption.Get(), L"error");
  run.AddRow(L"a.mp4", 3000, 0, 65'500'000, 640, 480);
  frmMain->FinishAdding();
  const std::wstring tip = frmMain->lblFileTip->Caption;
  EXPECT_EQ(tip.substr(0, 10), L"%n%n %x %p") << WideToUtf8(tip);
  EXPECT_NE(tip.find(L"00:01:05"), std::wstring::npos) << WideToUtf8(tip);
  EXPECT_EQ(frmMain->lvFiles->Items->Count, 1);
}

TEST(FileListWindow, SortingFlipsOneDirectionForAllColumns) {
  MainWindowRun run(L"fl_sort");
  run.AddRow(L"b.mp4", 2048, 0, 5'000'000);
  run.AddRow(L"A.mp4", 512);
  run.AddRow(L"c.mp4", 1000 * 1024);
  run.AddRow(L"d.mp4", 999 * 1024);
  EXPECT_EQ(g_sortDirection, -1);
  frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(1));
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"A.mp4", L"b.mp4", L"d.mp4", L"c.mp4"}));
  EXPECT_EQ(g_sortDirection, 0);
  EXPECT_EQ(RowPaths(), KeptPaths());
  // The next click on another column sorts descending.
  frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(0));
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"d.mp4", L"c.mp4", L"b.mp4", L"A.mp4"}));
  EXPECT_EQ(RowPaths(), KeptPaths());
  // "--" sorts before every duration.
  frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(2));
  EXPECT_EQ(Captions().back(), L"b.mp4");
  EXPECT_EQ(Captions().front(), L"d.mp4");  // equal keys keep their order
  EXPECT_EQ(RowPaths(), KeptPaths());
}

// Durations and frame sizes sort by value, not as text.
TEST(FileListWindow, DurationsAndFrameSizesSortByValue) {
  MainWindowRun run(L"fl_sort_values");
  run.AddRow(L"a.mp4", 10, 0, 360'000'000'000, 640, 480);  // 100:00:00
  run.AddRow(L"b.mp4", 10, 0, 359'999'000'000, 1920, 1080);  // 99:59:59
  run.AddRow(L"c.jpg", 10, 1, 0, 800, 600);                   // --
  run.AddRow(L"d.mp3", 10, 0, 5'000'000);                     // 00:00:05, --
  frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(2));
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"c.jpg", L"d.mp3", L"b.mp4", L"a.mp4"}));
  EXPECT_EQ(RowPaths(), KeptPaths());
  frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(3));
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b.mp4", L"c.jpg", L"a.mp4", L"d.mp3"}));
  EXPECT_EQ(RowPaths(), KeptPaths());
}

// A drop as the shell makes it: a DROPFILES block with wide names.
HGLOBAL MakeDrop(const std::vector<std::wstring>& names) {
  size_t chars = 1;
  for (const auto& n : names) chars += n.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(drop + 1);
  for (const auto& n : names) {
    std::copy(n.begin(), n.end(), text);
    text += n.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

TEST(FileListWindow, DroppedFilesAndFoldersReachTheAddDialog) {
  MainWindowRun run(L"fl_drop");
  const std::wstring f = run.files();
  SHCreateDirectoryExW(nullptr, (f + L"folder\\inner").c_str(), nullptr);
  SHCreateDirectoryExW(nullptr, (f + L"empty\\inner").c_str(), nullptr);
  WriteFile(f + L"clip.mp4", 5);
  WriteFile(f + L"notes.do", 5);
  WriteFile(f + L"noext", 5);
  WriteFile(f + L"folder\\inner\\hidden.JPG", 5);
  SetFileAttributesW((f + L"folder\\inner\\hidden.JPG").c_str(), FILE_ATTRIBUTE_HIDDEN);
  WriteFile(f + L"folder\\skip.m", 5);
  // A name longer than 254 characters is read whole.
  std::wstring longName = f + std::wstring(252 - f.size(), L'n') + L".pdf";
  ASSERT_GT(longName.size(), 254u);
  ASSERT_LT(longName.size(), static_cast<size_t>(MAX_PATH));
  WriteFile(longName, 5);
  const std::wstring cut = longName.substr(0, 254);
  WriteFile(cut, 5);  // the name a cut read would find instead

  frmAddFile->OnShow = [](vcl::TObject*) {};  // stands for the worker's dialog
  ModalScript::Begin();
  ModalScript::Push(ModalAnswer{ModalKind::Form, 1, {}, 0});
  frmMain->btnBack->Enabled = true;
  PostMessageW(frmMain->lvFiles->Handle, WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({f + L"clip.mp4", f + L"notes.do", f + L"noext", f + L"folder",
                                                  f + L"missing.mp4", longName})),
               0);
  Pump([] { return !ModalScript::Asked().empty(); }, 3000);
  ASSERT_EQ(ModalScript::Asked().size(), 1u);
  EXPECT_EQ(ModalScript::Asked()[0].kind, ModalKind::Form);
  EXPECT_EQ(ModalScript::Asked()[0].caption, L"frmAddFile");
  EXPECT_EQ(frmMain->m_straryFileDlg->ToVector(),
            (std::vector<std::wstring>{f + L"clip.mp4", f + L"folder\\inner\\hidden.JPG", longName}));
  EXPECT_FALSE(frmMain->btnBack->Enabled);
  EXPECT_FALSE(frmMain->btnNext->Enabled);
  ModalScript::End();

  // A folder without files, or files that fail the filter, start no add.
  frmMain->m_straryFileDlg->Clear();
  ModalScript::Begin();
  PostMessageW(frmMain->lvFiles->Handle, WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({f + L"empty", f + L"noext"})), 0);
  Settle(300);
  EXPECT_TRUE(ModalScript::Asked().empty());
  EXPECT_EQ(frmMain->m_straryFileDlg->Count(), 0);
  SetFileAttributesW((f + L"folder\\inner\\hidden.JPG").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileListWindow, OpenDialogAndFolderAddRows) {
  MainWindowRun run(L"fl_dialogs");
  const std::wstring f = run.files();
  WriteFile(f + L"one.mp4", 100);
  WriteFile(f + L"two.png", 50);
  SHCreateDirectoryExW(nullptr, (f + L"dir\\sub").c_str(), nullptr);
  WriteFile(f + L"dir\\sub\\three.pdf", 20);
  WriteFile(f + L"dir\\skip.exe", 20);
  // Without the add-file dialog's handlers the chosen files are listed
  // directly, so the rows here come from the file list's own row step
  // (the files are not real media the kernel would accept).
  frmAddFile->OnShow = nullptr;

  ModalScript::Begin();
  ModalScript::Push(ModalAnswer{ModalKind::OpenDialog, 1, {f + L"one.mp4", f + L"two.png"}, 0});
  frmMain->btAddFileClick(frmMain->btAddFile);
  ASSERT_EQ(ModalScript::Asked().size(), 1u);
  const vcl::ModalRecord asked = ModalScript::Asked()[0];
  EXPECT_EQ(asked.filter, frmMain->MainText(L"P2_8"));
  EXPECT_TRUE(asked.flags & vcl::ofAllowMultiSelect);
  EXPECT_TRUE(asked.flags & vcl::ofFileMustExist);
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"one.mp4", L"two.png"}));
  EXPECT_EQ(frmMain->lvFiles->Items->Item(1)->SubItems->Strings(3), L"1");
  EXPECT_EQ(frmMain->m_nTotalSize, 150);
  EXPECT_EQ(frmMain->m_straryFileDlg->Count(), 0);
  EXPECT_TRUE(frmMain->btnNext->Enabled);
  EXPECT_EQ(frmMain->edProjectID->Text.Get(), L"PID-one");

  ModalScript::Push(ModalAnswer{ModalKind::FolderDialog, 1, {f + L"dir"}, 0});
  frmMain->btAddFolderClick(frmMain->btAddFolder);
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"one.mp4", L"two.png", L"three.pdf"}));
  EXPECT_EQ(RowPaths(), KeptPaths());
  // The same files again add nothing.
  ModalScript::Push(ModalAnswer{ModalKind::OpenDialog, 1, {f + L"one.mp4"}, 0});
  frmMain->btAddFileClick(frmMain->btAddFile);
  EXPECT_EQ(frmMain->lvFiles->Items->Count, 3);
  // Cancel adds nothing.
  frmMain->btAddFileClick(frmMain->btAddFile);
  EXPECT_EQ(frmMain->lvFiles->Items->Count, 3);
}

TEST(FileListWindow, DoubleClickOpensPreviewsAndTheViewer) {
  MainWindowRun run(L"fl_open", [](const testsupport::ProgramFolder& p) {
    testsupport::Copy(testsupport::Dist() + L"Pagelook.exe", p.folder + L"Pagelook.exe");
  });
  const std::wstring pdf = run.AddRow(L"doc.pdf", 100, 2);
  const std::wstring clip = run.AddRow(L"clip.mp4", 100, 0);
  run.AddRow(L"odd.xyz", 100, -1);

  Select(0);
  frmMain->lvFilesDblClick(frmMain->lvFiles);
  ASSERT_NE(frmMain->m_hPlayPDFProcess, nullptr);
  HANDLE first = nullptr;
  DuplicateHandle(GetCurrentProcess(), frmMain->m_hPlayPDFProcess, GetCurrentProcess(), &first, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  EXPECT_EQ(WaitForSingleObject(first, 300), static_cast<DWORD>(WAIT_TIMEOUT));  // it runs until ended
  // A second open ends the first viewer.
  frmMain->lvFilesDblClick(frmMain->lvFiles);
  EXPECT_EQ(WaitForSingleObject(first, 3000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(first, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(first);
  EXPECT_NE(frmMain->m_hPlayPDFProcess, nullptr);

  ModalScript::Begin();
  Select(1);
  frmMain->lvFilesDblClick(frmMain->lvFiles);
  ASSERT_EQ(ModalScript::Asked().size(), 1u);
  EXPECT_EQ(ModalScript::Asked()[0].caption, L"frmPlayer");
  EXPECT_EQ(frmPlayer->m_strPlayFile, clip);
  Select(2);
  frmMain->lvFilesDblClick(frmMain->lvFiles);  // no preview kind: nothing
  EXPECT_EQ(ModalScript::Asked().size(), 1u);
  // A picture row opens the image viewer with the file and the language file.
  const std::wstring picture = run.AddRow(L"pic.png", 100, 1);
  Select(3);
  frmMain->lvFilesDblClick(frmMain->lvFiles);
  ASSERT_EQ(ModalScript::Asked().size(), 2u);
  EXPECT_EQ(ModalScript::Asked()[1].caption, L"frmImageViewer");
  EXPECT_EQ(frmImageViewer->m_strPlayFile, picture);
  EXPECT_EQ(frmImageViewer->m_strIniPath, frmMain->m_strIniPath);
}

}  // namespace
