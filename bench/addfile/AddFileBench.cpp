// Adds N small media files (1,000 by default) through the real add-file
// dialog and worker with the shipped kernel and prints the time per file.
// The dialog's half-second start delay is left out: the clock starts at the
// worker's first probe and stops when the main window has freed the worker.
//   addfile_bench.exe [FILES]
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>

#include "AddFileForm.h"
#include "AddFileThread.h"
#include "Conversion.h"
#include "Forms.h"
#include "Helpers.h"
#include "MainForm.h"
#include "StartForms.h"
#include "TestProgramFolder.h"

namespace {

PFN_NDFCheckFile g_realProbe = nullptr;
std::atomic<int64_t> g_firstProbe{0};

int64_t Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

int32_t WINAPI TimedProbe(const char* path, int64_t* duration, int32_t* width, int32_t* height) {
  int64_t expected = 0;
  g_firstProbe.compare_exchange_strong(expected, Now());
  return g_realProbe(path, duration, width, height);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int files = argc > 1 ? _wtoi(argv[1]) : 1000;
  if (files <= 0) return 2;
  const auto program = testsupport::MakeProgramFolder(L"addfile_bench", L"real", L"", false);
  g_programFolderForTests = program.folder;
  const std::wstring media = program.folder + L"media\\";
  CreateDirectoryW(media.c_str(), nullptr);
  const std::wstring fixtures = testsupport::WinPath(SF_SOURCE_DIR) + L"tests\\probe\\fixtures\\";
  const wchar_t* kinds[] = {L"video.mp4", L"video.avi", L"video.mkv", L"audio.wav", L"audio-cbr.mp3"};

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

  frmMain->m_straryFileDlg->Clear();
  for (int i = 0; i < files; ++i) {
    const std::wstring source = kinds[i % 5];
    wchar_t name[32];
    swprintf(name, 32, L"clip%04d", i);
    const std::wstring target = media + name + source.substr(source.rfind(L'.'));
    CopyFileW((fixtures + source).c_str(), target.c_str(), FALSE);
    frmMain->m_straryFileDlg->Add(target);
  }

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // SF_BENCH_PARTS=1: the steps of one file timed on their own first.
  if (GetEnvironmentVariableW(L"SF_BENCH_PARTS", nullptr, 0) > 0) {
    auto time = [&](const char* what, const std::function<void(const std::wstring&)>& step) {
      const int64_t start = Now();
      for (int i = 0; i < 100; ++i) step(frmMain->m_straryFileDlg->Get(i));
      std::printf("%s: %.3f ms\n", what, (Now() - start) * 1000.0 / frequency.QuadPart / 100);
    };
    ConversionContext context = MakeConversionContext(ProgramFolder(), g_tempDir, nullptr);
    time("picture step", [&](const std::wstring& f) { ProProcessImage(context, f); });
    time("probe", [&](const std::wstring& f) {
      int64_t d; int32_t w, h;
      g_realProbe(WideToUtf8(f).c_str(), &d, &w, &h);
    });
    time("icon", [&](const std::wstring& f) {
      SHFILEINFOW info = {};
      SHGetFileInfoW(f.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    });
    {
      struct SyncThread : vcl::TThread {
        std::atomic<bool> done{false};
        void Execute() override {
          for (int i = 0; i < 100; ++i) Synchronize([] {});
          done = true;
          PostThreadMessageW(vcl::TThread::MainThreadID(), WM_NULL, 0, 0);
        }
      } thread;
      const int64_t start = Now();
      thread.Start();
      while (!thread.done) vcl::Application->HandleMessage();
      std::printf("empty synchronized call: %.3f ms\n", (Now() - start) * 1000.0 / frequency.QuadPart / 100);
      thread.WaitFor();
    }
    // A visible list view scrolls and repaints at every insert; the worker
    // holds its drawing for the whole run.
    time("list row, drawn at once", [&](const std::wstring& f) { frmMain->lvFiles->Items->Add()->Caption = f; });
    frmMain->lvFiles->Items->BeginUpdate();
    time("list row, drawing held", [&](const std::wstring& f) { frmMain->lvFiles->Items->Add()->Caption = f; });
    frmMain->lvFiles->Items->EndUpdate();
    time("progress text", [&](const std::wstring& f) {
      frmAddFile->lblInfo->Caption = f;
      frmAddFile->SetProgress(50);
    });
    frmMain->btClearFileClick(nullptr);
    time("size text", [&](const std::wstring& f) { FormatFileSize(f); });
  }
  frmMain->ShowAddFileDialog();
  while (g_addFileThread) {
    vcl::Application->ProcessMessages();
    Sleep(1);
  }
  const double seconds = static_cast<double>(Now() - g_firstProbe.load()) / static_cast<double>(frequency.QuadPart);
  const int rows = frmMain->lvFiles->Items->Count;
  std::printf("files %d, rows %d, %.3f s, %.2f ms per file\n", files, rows, seconds, seconds * 1000.0 / files);

  frmMain->Close();
  vcl::Application->ProcessMessages();
  vcl::Application->DestroyForms();
  g_programFolderForTests.clear();
  DeleteFolderTree(program.folder);
  DeleteFolderTree(program.ConfigFolder());
  return rows == files ? 0 : 1;
}
