// Adds small media files through the real add-file dialog and worker with the
// shipped kernel, 1,000 and then 10,000 by default, and prints the time per
// file at each size and how it grows. Then, at the largest list, it times
// what an author does with one click: sorting by each column, moving a row up
// and down, removing a row. The dialog's half-second start delay is left out:
// the clock starts at the worker's first probe and stops when the main window
// has freed the worker.
//   addfile_bench.exe [FILES ...]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "AddFileForm.h"
#include "AddFileThread.h"
#include "BenchSupport.h"
#include "Conversion.h"
#include "Forms.h"
#include "Helpers.h"
#include "MainForm.h"
#include "StartForms.h"
#include "TestProgramFolder.h"

namespace {

PFN_NDFCheckFile g_realProbe = nullptr;
// When each probe of the run began; written by the worker only, read after
// the main window has freed it.
std::vector<double> g_probeTimes;

int32_t WINAPI TimedProbe(const char* path, int64_t* duration, int32_t* width, int32_t* height) {
  g_probeTimes.push_back(bench::Seconds());
  return g_realProbe(path, duration, width, height);
}

// Processor time of this process so far, in seconds: unlike the clock, it
// does not grow when a busy machine keeps the threads waiting.
double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7; };
  return seconds(kernel) + seconds(user);
}

// Milliseconds of one call, with the repaint it causes.
double Milliseconds(const std::function<void()>& call) {
  const double start = bench::Seconds();
  call();
  UpdateWindow(frmMain->Handle);
  RedrawWindow(frmMain->lvFiles->Handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return (bench::Seconds() - start) * 1000.0;
}

// Median and largest of `rounds` timed calls.
void PrintClicks(const char* what, int rounds, const std::function<void()>& call) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) times.push_back(Milliseconds(call));
  std::sort(times.begin(), times.end());
  std::printf("  %-28s median %8.2f ms, max %8.2f ms (%d clicks)\n", what, times[times.size() / 2], times.back(),
              rounds);
}

void Select(int row) {
  frmMain->lvFiles->ItemIndex = row;
  frmMain->lvFilesMouseDown(frmMain->lvFiles, vcl::mbLeft, 0, 0, 0);
}

// SF_BENCH_PARTS=1: the steps of adding one file, timed on their own.
void PrintParts(const std::vector<std::wstring>& files) {
  auto time = [&](const char* what, const std::function<void(const std::wstring&)>& step) {
    const double start = bench::Seconds();
    for (int i = 0; i < 100; ++i) step(files[static_cast<size_t>(i) % files.size()]);
    std::printf("  %-36s %.3f ms\n", what, (bench::Seconds() - start) * 1000.0 / 100);
  };
  std::printf("steps of one file:\n");
  ConversionContext context = MakeConversionContext(ProgramFolder(), g_tempDir, nullptr);
  time("picture step", [&](const std::wstring& f) { ProProcessImage(context, f); });
  time("probe", [&](const std::wstring& f) {
    int64_t d;
    int32_t w, h;
    g_realProbe(WideToUtf8(f).c_str(), &d, &w, &h);
  });
  time("icon from the shell", [&](const std::wstring& f) {
    SHFILEINFOW info = {};
    SHGetFileInfoW(f.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  });
  time("size text", [&](const std::wstring& f) { FormatFileSize(f); });
  {
    struct SyncThread : vcl::TThread {
      std::atomic<bool> done{false};
      void Execute() override {
        for (int i = 0; i < 100; ++i) Synchronize([] {});
        done = true;
        PostThreadMessageW(vcl::TThread::MainThreadID(), WM_NULL, 0, 0);
      }
    } thread;
    const double start = bench::Seconds();
    thread.Start();
    while (!thread.done) vcl::Application->HandleMessage();
    std::printf("  %-36s %.3f ms\n", "empty synchronized call", (bench::Seconds() - start) * 1000.0 / 100);
    thread.WaitFor();
  }
  auto row = [](const std::wstring& f) {
    TfrmMain::TAddFileRow r;
    r.sourcePath = r.listedPath = f;
    r.durationUs = 5000000;
    frmMain->AddFileRow(r);
  };
  // A visible list view scrolls and repaints at every insert; the worker
  // holds its drawing for the whole run.
  time("list row, drawn at once", row);
  frmMain->lvFiles->Items->BeginUpdate();
  time("list row, drawing held", row);
  frmMain->lvFiles->Items->EndUpdate();
  frmMain->btClearFileClick(nullptr);
  frmAddFile->Show();
  time("progress text", [&](const std::wstring& f) {
    frmAddFile->lblInfo->Caption = frmAddFile->MainText(L"strImport") + L"\t\n" + f;
    frmAddFile->SetProgress(50);
  });
  time("progress text painted", [&](const std::wstring& f) {
    frmAddFile->lblInfo->Caption = f;
    UpdateWindow(frmAddFile->Handle);
  });
  frmAddFile->Hide();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(_wtoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000};
  for (int n : sizes)
    if (n <= 0) return 2;
  const int most = *std::max_element(sizes.begin(), sizes.end());

  const auto program = testsupport::MakeProgramFolder(L"addfile_bench", L"real", L"", false);
  g_programFolderForTests = program.folder;
  const std::wstring media = program.folder + L"media\\";
  CreateDirectoryW(media.c_str(), nullptr);
  const std::wstring fixtures = testsupport::WinPath(SF_SOURCE_DIR) + L"tests\\probe\\fixtures\\";
  const wchar_t* kinds[] = {L"video.mp4", L"video.avi", L"video.mkv", L"audio.wav", L"audio-cbr.mp3"};
  std::vector<std::wstring> files;
  for (int i = 0; i < most; ++i) {
    const std::wstring source = kinds[i % 5];
    wchar_t name[32];
    swprintf(name, 32, L"clip%05d", i);
    files.push_back(media + name + source.substr(source.rfind(L'.')));
    CopyFileW((fixtures + source).c_str(), files.back().c_str(), FALSE);
  }

  vcl::Application->Initialize();
  CreateStartForms();
  const DWORD shown = GetTickCount();
  while (!frmMain->Visible.Get() && GetTickCount() - shown < 5000) {
    vcl::Application->ProcessMessages();
    Sleep(5);
  }
  if (!frmMain->m_pfNDFCheckFile) {
    std::printf("The kernel is not bound\n");
    return 1;
  }
  g_realProbe = frmMain->m_pfNDFCheckFile;
  frmMain->m_pfNDFCheckFile = TimedProbe;
  if (GetEnvironmentVariableW(L"SF_BENCH_PARTS", nullptr, 0) > 0) PrintParts(files);

  int failures = 0;
  double firstPerFile = 0;
  std::printf("adding files through the dialog and worker:\n");
  for (int n : sizes) {
    frmMain->btClearFileClick(nullptr);
    frmMain->m_straryFileDlg->Clear();
    for (int i = 0; i < n; ++i) frmMain->m_straryFileDlg->Add(files[static_cast<size_t>(i)]);
    g_probeTimes.clear();
    g_probeTimes.reserve(static_cast<size_t>(n));
    const double processorBefore = ProcessorSeconds();
    frmMain->ShowAddFileDialog();
    while (g_addFileThread) {
      vcl::Application->ProcessMessages();
      Sleep(1);
    }
    const double end = bench::Seconds();
    const double processor = ProcessorSeconds() - processorBefore;
    const double seconds = g_probeTimes.empty() ? 0 : end - g_probeTimes.front();
    const int rows = frmMain->lvFiles->Items->Count;
    const double perFile = seconds * 1000.0 / n;
    if (firstPerFile == 0) firstPerFile = perFile;
    std::printf("  %6d files: %6d rows, %8.3f s, %6.2f ms per file, %.2fx the per-file time at %d; processor time "
                "%.2f ms per file\n",
                n, rows, seconds, perFile, perFile / firstPerFile, sizes.front(), processor * 1000.0 / n);
    if (rows != n) ++failures;
    // Flat means every tenth of the run costs the same per file.
    if (g_probeTimes.size() >= 10) {
      std::printf("          per file in each tenth:");
      const size_t tenth = g_probeTimes.size() / 10;
      for (size_t t = 0; t < 10; ++t) {
        const size_t from = t * tenth, to = t == 9 ? g_probeTimes.size() - 1 : (t + 1) * tenth;
        std::printf(" %.2f", (g_probeTimes[to] - g_probeTimes[from]) * 1000.0 / static_cast<double>(to - from));
      }
      std::printf(" ms; end step %.1f ms\n", (end - g_probeTimes.back()) * 1000.0);
    }
  }

  // One click each at the largest list, with the repaint it causes.
  const int rows = frmMain->lvFiles->Items->Count;
  std::printf("one click at %d rows:\n", rows);
  if (rows > 2) {
    for (int column = 0; column < 4; ++column) {
      char what[64];
      std::snprintf(what, sizeof what, "sort by column %d", column);
      PrintClicks(what, 4, [&] { frmMain->lvFilesColumnClick(frmMain->lvFiles, frmMain->lvFiles->Columns->Items(column)); });
    }
    PrintClicks("select a row", 10, [&] { Select(rows / 2); });
    PrintClicks("move up", 10, [&] { frmMain->btnMoveUpClick(frmMain->btnMoveUp); });
    PrintClicks("move down", 10, [&] { frmMain->btnMoveUpClick(frmMain->btnMoveDown); });
    PrintClicks("remove a middle row", 10, [&] {
      Select(frmMain->lvFiles->Items->Count / 2);
      frmMain->btReomveFileClick(frmMain->btReomveFile);
    });
    PrintClicks("remove the first row", 10, [&] {
      Select(0);
      frmMain->btReomveFileClick(frmMain->btReomveFile);
    });
    PrintClicks("clear the list", 1, [&] { frmMain->btClearFileClick(frmMain->btClearFile); });
  }

  frmMain->Close();
  vcl::Application->ProcessMessages();
  vcl::Application->DestroyForms();
  g_programFolderForTests.clear();
  DeleteFolderTree(program.folder);
  DeleteFolderTree(program.ConfigFolder());
  return failures == 0 ? 0 : 1;
}
