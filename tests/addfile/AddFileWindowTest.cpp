// The add-file dialog and worker in this process with the real main window,
// the shipped kernel's media probe, the picture library and the document
// converter: a mixed folder, adding again, progress and cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "AddFileForm.h"
#include "AddFileThread.h"
#include "FileListRules.h"
#include "Forms.h"
#include "MainForm.h"
#include "StartForms.h"
#include "TestProgramFolder.h"
#include "MainWindowRun.h"

namespace {

using testsupport::MakeProgramFolder;

// Runs the main thread's messages until `done` or the time is up.
const auto PumpUntil = windowtest::Pump;

std::wstring Widen(const char* text) { return Utf8ToWide(text); }

std::string ReadStart(const std::wstring& path, size_t n) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

bool WriteText(const std::wstring& path, const std::string& text) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
  return written == text.size();
}

// A small PDF of one empty page.
const char kPdf[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";

// The probe the worker calls, standing in front of the kernel's: a test hook
// runs on the worker before each probe.
PFN_NDFCheckFile g_realProbe = nullptr;
std::function<void(int call)> g_beforeProbe;
std::atomic<int> g_probeCalls{0};

int32_t WINAPI HookedProbe(const char* path, int64_t* duration, int32_t* width, int32_t* height) {
  const int call = ++g_probeCalls;
  if (g_beforeProbe) g_beforeProbe(call);
  return g_realProbe(path, duration, width, height);
}

// What the main thread shows while the worker waits on it.
template <class F>
void OnMainThread(F call) {
  vcl::TThread::Synchronize(g_addFileThread, call);
}

class AddFileWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring name = Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
    program_ = MakeProgramFolder(L"addfile_" + name, L"real", L"", false);
    for (const wchar_t* file : {L"7z.dll", L"Docpress.dll"})
      testsupport::Copy(testsupport::Dist() + file, program_.folder + file);
    g_programFolderForTests = program_.folder;
    media_ = program_.folder + L"media\\";
    SHCreateDirectoryExW(nullptr, media_.c_str(), nullptr);
    const std::wstring fixtures = testsupport::WinPath(SF_SOURCE_DIR) + L"tests\\probe\\fixtures\\";
    for (const wchar_t* file : {L"video.mp4", L"video.avi", L"video.mkv", L"audio-cbr.mp3", L"audio.wav",
                                L"picture.png", L"picture.gif", L"picture.jpg", L"picture.tif", L"picture.bmp"})
      testsupport::Copy(fixtures + file, media_ + file);
    WriteText(media_ + L"manual.pdf", kPdf);
    WriteText(media_ + L"notes.txt", "Release notes\r\nLine two\r\n");
    WriteText(media_ + L"broken.mp4", "this is not a video at all");

    vcl::Application->Initialize();
    CreateStartForms();
    ASSERT_NE(frmMain, nullptr);
    ASSERT_NE(frmAddFile, nullptr);
    PumpUntil([] { return frmMain->Visible.Get(); }, 5000);
    ASSERT_TRUE(frmMain->Visible);
    ASSERT_NE(frmMain->m_pfNDFCheckFile, nullptr);
    g_realProbe = frmMain->m_pfNDFCheckFile;
    frmMain->m_pfNDFCheckFile = HookedProbe;
    g_probeCalls = 0;
  }

  void TearDown() override {
    g_beforeProbe = nullptr;
    if (frmMain) {
      frmMain->Close();
      PumpUntil([] { return vcl::Application->Terminated(); }, 2000);
    }
    vcl::Application->DestroyForms();
    g_programFolderForTests.clear();
    DeleteFolderTree(program_.ConfigFolder());
  }

  // Hands the files to the dialog as the file list's add paths do, and waits
  // until the main window has freed the worker.
  void Add(const std::vector<std::wstring>& names) {
    frmMain->m_straryFileDlg->Clear();
    for (const auto& n : names) frmMain->m_straryFileDlg->Add(media_ + n);
    frmMain->ShowAddFileDialog();
    EXPECT_FALSE(frmAddFile->Visible);
    PumpUntil([] { return g_addFileThread == nullptr; }, 10000);
    EXPECT_EQ(g_addFileThread, nullptr);
    EXPECT_EQ(frmMain->m_straryFileDlg->Count(), 0);
  }

  int Rows() const { return frmMain->lvFiles->Items->Count; }
  vcl::TListItem* Row(int i) const { return frmMain->lvFiles->Items->Item(i); }
  std::wstring Sub(int row, int i) const { return Row(row)->SubItems->Strings(i); }

  testsupport::ProgramFolder program_;
  std::wstring media_;
};

struct ExpectedRow {
  const wchar_t* caption;
  const wchar_t* duration;
  const wchar_t* frame;
  const wchar_t* kind;
  enum { Same, PictureCopy, ConvertedDocument } path;
};

TEST_F(AddFileWindow, MixedFolderGivesOneRowPerAcceptedFile) {
  Add({L"video.mp4", L"video.avi", L"video.mkv", L"audio-cbr.mp3", L"audio.wav", L"picture.png", L"picture.gif",
       L"picture.jpg", L"picture.tif", L"picture.bmp", L"manual.pdf", L"notes.txt", L"broken.mp4", L"VIDEO.MP4"});

  const ExpectedRow expected[] = {
      {L"video.mp4", L"00:00:02", L"160 x 120", L"0", ExpectedRow::Same},
      {L"video.avi", L"00:00:02", L"160 x 120", L"0", ExpectedRow::Same},
      {L"video.mkv", L"00:00:02", L"160 x 120", L"0", ExpectedRow::Same},
      {L"audio-cbr.mp3", L"00:00:01", L"--", L"0", ExpectedRow::Same},
      {L"audio.wav", L"00:00:01", L"--", L"0", ExpectedRow::Same},
      {L"picture.png", L"--", L"160 x 120", L"1", ExpectedRow::Same},
      {L"picture.gif", L"--", L"160 x 120", L"1", ExpectedRow::Same},
      {L"picture.jpg", L"--", L"160 x 120", L"1", ExpectedRow::Same},
      {L"picture.tif", L"--", L"160 x 120", L"1", ExpectedRow::PictureCopy},
      {L"picture.bmp", L"--", L"160 x 120", L"1", ExpectedRow::Same},
      {L"manual.pdf", L"--", L"--", L"2", ExpectedRow::Same},
      {L"notes.txt", L"--", L"--", L"2", ExpectedRow::ConvertedDocument},
  };
  ASSERT_EQ(Rows(), static_cast<int>(std::size(expected)));  // broken.mp4 and the second VIDEO.MP4 are not listed
  ASSERT_EQ(frmMain->m_straryPath->Count(), Rows());
  int64_t totalSize = 0;
  for (int i = 0; i < Rows(); ++i) {
    const ExpectedRow& e = expected[i];
    SCOPED_TRACE(WideToUtf8(e.caption));
    EXPECT_EQ(Row(i)->Caption.Get(), e.caption);
    EXPECT_EQ(Sub(i, 1), e.duration);
    EXPECT_EQ(Sub(i, 2), e.frame);
    EXPECT_EQ(Sub(i, 3), e.kind);
    const std::wstring path = Sub(i, 4);
    EXPECT_EQ(frmMain->m_straryPath->Get(i), path);
    EXPECT_EQ(Sub(i, 0), FormatFileSize(path));
    totalSize += static_cast<int64_t>(GetFileSize64(path));
    switch (e.path) {
      case ExpectedRow::Same: EXPECT_EQ(path, media_ + e.caption); break;
      case ExpectedRow::PictureCopy:
        EXPECT_EQ(path.rfind(GetImageTempFolder(), 0), 0u) << WideToUtf8(path);
        EXPECT_EQ(path.substr(path.size() - 4), L".jpg");
        EXPECT_EQ(ReadStart(path, 2), "\xFF\xD8");
        break;
      case ExpectedRow::ConvertedDocument:
        // The PDF made from the document, under the document's own name, in
        // a folder of its own below the unique temporary folder.
        EXPECT_EQ(path.rfind(g_tempDir, 0), 0u) << WideToUtf8(path);
        EXPECT_EQ(path.substr(path.size() - 10), L"\\notes.txt");
        EXPECT_EQ(ReadStart(path, 5), "%PDF-");
        break;
    }
  }
  EXPECT_EQ(frmMain->m_nTotalSize, totalSize);
  EXPECT_EQ(frmMain->m_nTotalTime, 2 + 2 + 2 + 1 + 1);
  EXPECT_NE(frmMain->lblFileTip->Caption.Get(), L"");
  EXPECT_TRUE(frmMain->btnNext->Enabled);
  EXPECT_TRUE(frmMain->btClearFile->Enabled);
  EXPECT_EQ(g_openPath, media_);
  EXPECT_EQ(frmMain->edProjectID->Text(), L"PID-video");
  EXPECT_EQ(frmMain->edProjectID->Tag, 0);

  const std::wstring shots = testsupport::WinPath(SF_SCREENSHOT_DIR);
  SHCreateDirectoryExW(nullptr, shots.c_str(), nullptr);
  PumpUntil([] { return false; }, 300);  // let the list paint
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, shots + L"addfile_mixed.png"));

  // Adding the same files again: only the office document is listed again
  // (documents get no duplicate test); the converted picture's copy is
  // recognised by its path.
  const std::wstring tifCopy = Sub(8, 4);
  Add({L"picture.tif", L"VIDEO.mp4", L"notes.txt", L"manual.PDF"});
  ASSERT_EQ(Rows(), 13);
  EXPECT_EQ(Row(12)->Caption.Get(), L"notes.txt");
  EXPECT_NE(Sub(12, 4), Sub(11, 4));  // a fresh conversion never reuses the first one's file
  EXPECT_EQ(ReadStart(Sub(11, 4), 5), "%PDF-");
  EXPECT_EQ(Sub(8, 4), tifCopy);
}

TEST_F(AddFileWindow, ProgressShowsTheShareOfFilesAlreadyRead) {
  std::vector<std::wstring> bar, caption, info;
  const std::wstring shots = testsupport::WinPath(SF_SCREENSHOT_DIR);
  SHCreateDirectoryExW(nullptr, shots.c_str(), nullptr);
  g_beforeProbe = [&](int call) {
    OnMainThread([&] {
      if (call == 3) {
        EXPECT_TRUE(vcl::SaveWindowImage(frmAddFile->Handle, shots + L"addfile_dialog.png"));
      }
      bar.push_back(frmAddFile->lbProgress->Caption);
      caption.push_back(frmAddFile->lbCaption->Caption);
      info.push_back(frmAddFile->lblInfo->Caption);
      EXPECT_EQ(frmAddFile->spPBTop->GetWidth(),
                (frmAddFile->spPBBK->GetWidth() * 25 * static_cast<int>(bar.size() - 1) + 50) / 100);
    });
  };
  // A file that is not listed in between: the next one is named all the same.
  Add({L"video.mp4", L"broken.mp4", L"picture.png", L"picture.bmp"});
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(bar, (std::vector<std::wstring>{L"0%", L"25%", L"50%", L"75%"}));
  EXPECT_EQ(caption, (std::vector<std::wstring>{L"Adding files (0%)", L"Adding files (25%)", L"Adding files (50%)",
                                                L"Adding files (75%)"}));
  ASSERT_EQ(info.size(), 4u);
  const wchar_t* names[] = {L"video.mp4", L"broken.mp4", L"picture.png", L"picture.bmp"};
  for (size_t i = 0; i < info.size(); ++i) EXPECT_EQ(info[i], L"Reading:\t\n" + media_ + names[i]);
  // The dialog closed before it reached 100 %.
  EXPECT_EQ(frmAddFile->lbProgress->Caption.Get(), L"75%");
}

TEST_F(AddFileWindow, CancelInTheMiddleKeepsTheRowsAddedSoFar) {
  struct Case {
    int cancelAtProbe;
    int rows;
  };
  // Cancel is pressed while the kernel reads the k-th file: that file and the
  // ones after it are not listed.
  const Case cases[] = {{3, 2}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelAtProbe);
    frmMain->btClearFileClick(frmMain->btClearFile);
    g_probeCalls = 0;
    g_beforeProbe = [&](int call) {
      if (call == c.cancelAtProbe) OnMainThread([] { frmAddFile->btnCancelClick(frmAddFile->btnCancel); });
    };
    Add({L"video.mp4", L"audio.wav", L"picture.png", L"picture.bmp", L"video.avi"});
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(g_probeCalls.load(), c.cancelAtProbe);
    EXPECT_EQ(frmMain->btnNext->Enabled.Get(), c.rows > 0);
    EXPECT_EQ(frmMain->edProjectID->Text().empty(), c.rows == 0);
  }
}

TEST_F(AddFileWindow, ClosingTheDialogFromTheKeyboardCancels) {
  g_beforeProbe = [&](int call) {
    if (call == 2) OnMainThread([] { SendMessageW(frmAddFile->Handle, WM_CLOSE, 0, 0); });
  };
  Add({L"video.mp4", L"audio.wav", L"picture.png"});
  // The dialog stayed until the worker's end step: no row arrived after it.
  EXPECT_EQ(Rows(), 1);
}

TEST_F(AddFileWindow, TypedProjectIdStays) {
  vcl::TEdit* id = frmMain->edProjectID;
  id->Text = std::wstring(L"MY-OWN");
  id->Tag = 1;
  Add({L"video.mp4"});
  EXPECT_EQ(id->Text(), L"MY-OWN");
  EXPECT_EQ(id->Tag, 1);
}

}  // namespace

namespace {

// The first build has no e-book input: with the e-book converter beside the
// program, a readable EPUB is still not listed (the kernel does not read it as
// media, and it is neither a PDF nor an office document).
TEST_F(AddFileWindow, FirstBuildLeavesEbooksOut) {
  CreateDirectoryW((program_.folder + L"ebook").c_str(), nullptr);
  ASSERT_TRUE(testsupport::Copy(testsupport::WinPath(SF_EBOOK_DIST_DIR) + L"ebook\\ebook-convert.exe",
                                program_.folder + L"ebook\\ebook-convert.exe"));
  ASSERT_TRUE(testsupport::Copy(testsupport::WinPath(SF_EBOOK_FIXTURES) + L"epub3.epub", media_ + L"novel.epub"));
  EXPECT_FALSE(PassesAddFilter(media_ + L"novel.epub", g_allowedExtensions));
  Add({L"novel.epub", L"manual.pdf"});
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Row(0)->Caption.Get(), L"manual.pdf");
}

}  // namespace
