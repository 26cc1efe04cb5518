// A program folder of its own for the build engine's tests (the real kernel,
// player template and burning program, a virtual burner, language texts),
// and a runner that starts a build and collects what it posts.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../support/TestPaths.h"
#include "BuildShared.h"
#include "Helpers.h"
#include "PackageReader.h"
#include "TestFiles.h"

namespace buildtest {

using sealtest::Narrow;
using testsupport::WinPath;
inline std::wstring Dist() { return WinPath(SF_DIST_DIR); }

// A fresh empty folder below the scratch folder, with a trailing backslash.
inline std::wstring Scratch(const std::wstring& name) {
  const std::wstring folder = WinPath(SF_TEST_TMP) + L"buildengine\\" + name + L"\\";
  DeleteFolderTree(folder);
  ForceDirectoryChecked(folder);
  return folder;
}

inline std::vector<std::wstring> Listing(const std::wstring& folder) {
  std::vector<std::wstring> names = sealtest::ListFolder(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Texts of the build's failures, as the language files will hold them.
inline void WriteLanguageFile(const std::wstring& path) {
  std::ofstream(path.c_str(), std::ios::binary)
      << "[Main]\r\n"
         "strCreateDirFailed=Cannot create the temporary folder\r\n"
         "strPathTooLong=The path of this file is too long: %s\r\n"
         "strSomeFilesFailed=%d of %d files failed, last error %d\r\n"
         "strDiscTooLarge=The files do not fit on one disc\r\n"
         "strDiscImageFailed=The disc image cannot be made\r\n"
         "strBurnFailed=Burning failed (%d)\r\n"
         "strMakeVideoFailed=The package could not be made (error code %d)\r\n"
         "strOperationCancel=Cancelled\r\n";
}

struct TEnvironment {
  std::wstring root;      // the test's scratch folder
  std::wstring program;   // program folder: Sealview.exe, Discflow.exe, VirtualDrives.ini
  std::wstring output;    // output folder (also the "USB disk")
  std::wstring sources;   // files to package
  std::wstring tmpRoot;   // temporary root of builds
  std::wstring disc;      // the virtual disc's folder
  std::wstring ini;       // language file
};

inline TEnvironment MakeEnvironment(const std::wstring& name, bool blankDisc = true) {
  TEnvironment e;
  e.root = Scratch(name);
  e.program = e.root + L"program\\";
  e.output = e.root + L"out\\";
  e.sources = e.root + L"src\\";
  e.tmpRoot = e.root + L"tmp_file_dir\\";
  e.disc = e.program + L"DiscE\\";
  e.ini = e.program + L"Sealforge_English.ini";
  for (const auto* f : {&e.program, &e.output, &e.sources}) ForceDirectoryChecked(*f);
  for (const wchar_t* file : {L"Sealview.exe", L"Discflow.exe"})
    CopyFileW((Dist() + file).c_str(), (e.program + file).c_str(), FALSE);
  std::ofstream((e.program + L"VirtualDrives.ini").c_str(), std::ios::binary)
      << "[Drives]\r\nLetters=E\r\n[E]\r\nDisc=1\r\nBlank=" << (blankDisc ? 1 : 0)
      << "\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n";
  WriteLanguageFile(e.ini);
  return e;
}

// The shared kernel binding of the test process (the shipped Sealcore.dll).
inline TKernelBinding& Kernel() {
  static TKernelBinding binding;
  static const int bound = [] {
    binding.m_strLibraryFolder = Dist();
    return binding.LoadKernelFunction();
  }();
  EXPECT_EQ(bound, 0);
  return binding;
}

// Settings of a plain build into the environment's output folder.
inline TBuildSettings BaseSettings(const TEnvironment& e) {
  TBuildSettings s;
  s.rdSamePw = true;
  s.edPw1 = L"secret";
  s.edProjectID.Text = L"Project";
  s.rdAspectOrg = true;
  s.rdLogoAutoPos = true;
  s.cbVlp = true;
  s.cmbOutputType = 1;
  s.edOutput = e.output;
  s.m_strIniPath = e.ini;
  s.ProgramFolder = e.program;
  s.TemplatePauseMs = 0;
  s.MakeAgainPauseMs = 0;
  return s;
}

// One build's environment, its settings and the shared state over the
// shipped kernel, the temporary root inside the environment.
struct TRig {
  explicit TRig(const std::wstring& name, bool blankDisc = true)
      : e(MakeEnvironment(name, blankDisc)), s(BaseSettings(e)) {
    shared.m_strTmpRootDir = e.tmpRoot;
  }
  TEnvironment e;
  TBuildSettings s;
  TBuildShared shared{Kernel()};
};

// Adds a file of random bytes to the sources and to the settings' list.
inline std::vector<uint8_t> AddSource(const TEnvironment& e, TBuildSettings& s, const std::wstring& name,
                                      size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes = sealtest::RandomBytes(size, seed);
  sealtest::WriteBytes(e.sources + name, bytes);
  s.Files.push_back({e.sources + name, name, L""});
  return bytes;
}

// What a build posted, and the progress it showed.
struct TOutcome {
  int setProgressCount = 0;
  int resultCount = 0;
  WPARAM result = 99;
  std::vector<double> progress;
  bool timedOut = false;

  bool ProgressNeverFalls() const {
    for (size_t i = 1; i < progress.size(); ++i)
      if (progress[i] < progress[i - 1]) return false;
    return true;
  }
};

// Runs `start` (which starts a thread on `shared`) and pumps this thread's
// queue until the result arrives; `onSetProgress` runs at each
// WMSETPROGRESS (a test's stop request, for example). Then waits a little
// longer to catch a second result, and hands the thread back.
template <class Start, class OnSetProgress>
TOutcome RunBuild(TBuildShared& shared, TBuildSettings settings, Start start, OnSetProgress onSetProgress) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists
  while (PeekMessageW(&msg, nullptr, WMSETPROGRESS, WMSHOWRESULT, PM_REMOVE)) {
  }
  settings.NotifyWindow = nullptr;
  settings.NotifyThreadId = GetCurrentThreadId();
  TOutcome out;
  if (!start(shared, settings)) {
    ADD_FAILURE() << "the build did not start";
    return out;
  }
  const ULONGLONG deadline = GetTickCount64() + 120000;
  ULONGLONG settle = 0;
  for (;;) {
    out.progress.push_back(shared.m_fProg.load());
    while (PeekMessageW(&msg, nullptr, WMSETPROGRESS, WMSHOWRESULT, PM_REMOVE)) {
      if (msg.message == WMSETPROGRESS) {
        ++out.setProgressCount;
        onSetProgress(out.setProgressCount);
      } else {
        ++out.resultCount;
        out.result = msg.wParam;
        if (!settle) settle = GetTickCount64() + 300;
      }
    }
    if (settle && GetTickCount64() > settle) break;
    if (GetTickCount64() > deadline) {
      out.timedOut = true;
      shared.StopBuild();
      break;
    }
    Sleep(2);
  }
  out.progress.push_back(shared.m_fProg.load());
  shared.ResultHandled();
  return out;
}

// A build; `onSetProgress` as for RunBuild.
template <class OnSetProgress>
TOutcome Build(TBuildShared& shared, const TBuildSettings& settings, OnSetProgress onSetProgress) {
  return RunBuild(
      shared, settings, [](TBuildShared& sh, const TBuildSettings& st) { return sh.StartBuild(st); },
      onSetProgress);
}
inline TOutcome Build(TBuildShared& shared, const TBuildSettings& settings) {
  return Build(shared, settings, [](int) {});
}

// Another copy of the last result.
inline TOutcome MakeAgain(TBuildShared& shared, const TBuildSettings& settings) {
  return RunBuild(
      shared, settings, [](TBuildShared& sh, const TBuildSettings& st) { return sh.StartMakeAgain(st); }, [](int) {});
}

// Opens a result with the package reader and checks its files against the
// expected names and bytes.
inline void ExpectPackageHolds(const std::wstring& path, const std::string& password,
                               const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  sealcore::PackageReader reader;
  ASSERT_EQ(reader.Open(path), sealcore::ReadStatus::Ok) << Narrow(path);
  ASSERT_EQ(reader.Unlock(password), sealcore::ReadStatus::Ok) << Narrow(path);
  ASSERT_EQ(reader.Files().size(), files.size()) << Narrow(path);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(reader.Files()[i].name, files[i].first);
    std::vector<uint8_t> data;
    EXPECT_EQ(reader.ReadAll(i, [&](const uint8_t* p, size_t n) {
      data.insert(data.end(), p, p + n);
      return true;
    }), sealcore::ReadStatus::Ok);
    EXPECT_TRUE(data == files[i].second) << files[i].first;
  }
}

}  // namespace buildtest
