// A build ended from outside part way: a child process runs the real main
// window with the shipped kernel, starts a build and, once the result is
// being written (the package by the kernel, also at the path limit where its
// partial name takes the short tag, the executable's append, the disc image),
// freezes its build thread and says so; this test then terminates the
// child. Nothing may lie under a final name. The program started afterwards
// removes the ended runs' temporaries and partial results, silently, and
// keeps those of a run that still goes on (this test process) and files
// that only look alike.
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <fstream>
#include <thread>

#include "BuildThreads.h"
#include "LeftoverFiles.h"
#include "MainWindowRun.h"
#include "RunLeftovers.h"
#include "RunningProgram.h"

namespace {

using namespace windowtest;
using testsupport::FolderWithFile;
using testsupport::Running;
using testsupport::Touch;

constexpr wchar_t kScenario[] = L"SF_KILL_SCENARIO";
constexpr wchar_t kOut[] = L"SF_KILL_OUT";
constexpr wchar_t kSignal[] = L"SF_KILL_SIGNAL";
// The shared temporary root as the program places it on a fixed drive.
constexpr wchar_t kTmpRoot[] = L"C:\\tmp_file_dir\\";
constexpr DWORD kWaitMs = 120000;
// The parent's bound on a child that neither ends nor gets part way: above
// the child's own bound on a build that stops moving, so the child is the one
// that says why.
constexpr DWORD kChildMs = 3 * kWaitMs;

std::wstring Env(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(name, value, MAX_PATH);
  return value;
}

const char kBurner[] =
    "[Drives]\r\nLetters=E\r\n"
    "[E]\r\nIdentification=VIRTBURNDVD-RW WRITER 241.00\r\nRead=CD-R,CD-RW,DVD-R,DVD-RW,\r\n"
    "Write=CD-R,CD-RW,DVD-R,DVD-RW,\r\nDisc=1\r\nBlank=1\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n";

// Whether a file carrying this tag (in this form) lies in the folder.
bool HoldsPartialOf(const std::wstring& folder, const std::wstring& tag) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    if (RunTagOfName(data.cFileName) == tag) found = true;
  } while (!found && FindNextFileW(h, &data));
  FindClose(h);
  return found;
}

// Whether a file named `path` or beginning so exists.
bool Begun(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((path + L"*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

// A project name whose package path reaches the limit together with the
// kernel's temporary name: its partial name takes the short tag.
std::wstring LongProjectName(const std::wstring& out) {
  const size_t path = MAX_PATH - 1 - kKernelTemporaryChars;
  return L"Long" + std::wstring(path - out.size() - wcslen(L"Long.vlp"), L'x');
}

// The child's part, run only when the test below starts it.
TEST(KilledBuildChild, DISABLED_BuildsUntilEnded) {
  const std::wstring scenario = Env(kScenario);
  const std::wstring out = Env(kOut);
  ASSERT_FALSE(scenario.empty() || out.empty());
  const bool disc = scenario == L"disc";
  MainWindowRun run(L"killed_" + scenario, nullptr, L"real");
  const std::wstring program = run.program().folder;
  const std::wstring dist = testsupport::WinPath(SF_DIST_DIR);
  for (const wchar_t* file : {L"Sealview.exe", L"Discflow.exe"})
    CopyFileW((dist + file).c_str(), (program + file).c_str(), FALSE);
  frmMain->m_strTmpRootDir = RunFolderIn(kTmpRoot);
  if (disc) {
    for (const std::wstring& folder : {GetProgramFolder(), program}) {
      std::ofstream((folder + L"VirtualDrives.ini").c_str(), std::ios::binary) << kBurner;
      ForceDirectoryChecked(folder + L"DiscE\\");
    }
  }

  run.AddRow(L"big.mp4", 256u << 20);
  frmMain->FinishAdding();
  frmMain->btnNav5Click(frmMain->btnNav5);
  frmMain->rdSamePw->Checked = true;
  frmMain->edPw1->Text = std::wstring(L"secret");
  frmMain->edProjectID->Text = scenario == L"long" ? LongProjectName(out) : std::wstring(L"Project");
  frmMain->cbVlp->Checked = scenario != L"exe";
  const int output = disc ? 3 : 1;
  frmMain->cmbOutputType->ItemIndex = frmMain->cmbOutputType->Items->Count() == 4 ? output : output - 1;
  frmMain->cmbOutputTypeSelect(frmMain->cmbOutputType);
  if (disc) {
    frmMain->TimerInitDrivesTimer(frmMain->TimerInitDrives);
    ASSERT_EQ(frmMain->cbCDRom->Items->Count(), 1);
  } else {
    frmMain->edOutput->Text = out;
  }

  // The moment each result is being written, under whatever name. The
  // executable's write is short: it is caught before its last block.
  const auto partWay = [&] {
    double percent = 0;
    if (disc) return frmMain->m_build->ImageProgress(percent) && Begun(frmMain->m_strTmpRootDir + L"player.iso");
    const bool exe = scenario == L"exe";
    const double progress = frmMain->m_build->m_fProg.load();
    const wchar_t* begins = exe ? L"Project.exe" : scenario == L"long" ? L"Long" : L"Project.vlp";
    return (exe ? progress > 80 && progress < 100 : progress > 1) && Begun(out + begins);
  };
  // How far the build has come, the image included: a slow host takes longer
  // to get part way, a build that stops moving is caught.
  const auto progress = [&] {
    double percent = 0;
    const bool imaging = disc && frmMain->m_build->ImageProgress(percent);
    return frmMain->m_build->m_fProg.load() + (imaging ? percent : 0.0);
  };
  vcl::ModalScript::Begin();
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  ASSERT_TRUE(frmMain->m_build->HasBuildThread()) << "the build did not start";
  // A thread of its own watches and freezes the build thread at once: on a
  // busy host the main thread may wait its turn while a short write ends.
  std::atomic<bool> caught{false}, stuck{false};
  double seen = -1;
  std::thread watcher([&] {
    DWORD moved = GetTickCount();
    while (!partWay()) {
      if (const double now = progress(); now != seen) {
        seen = now;
        moved = GetTickCount();
      } else if (GetTickCount() - moved > kWaitMs) {
        stuck = true;
        return;
      }
      Sleep(1);
    }
    SuspendThread(frmMain->m_build->m_hMake);
    caught = true;
  });
  testsupport::PumpUntil([&] { return caught || stuck; }, INFINITE);
  watcher.join();
  ASSERT_TRUE(caught) << "never part way: the build stood still at " << seen << " for " << kWaitMs / 1000 << " s";
  std::ofstream(Env(kSignal).c_str()) << "part way";
  Sleep(INFINITE);
}

TEST(KilledBuild, NothingUnderTheFinalNameAndTheNextStartRemovesTheLeftovers) {
  const std::wstring base = testsupport::WinPath(SF_TEST_TMP) + L"killed\\";
  const std::wstring out = base + L"out\\";
  const std::wstring temp = base + L"temp\\";
  DeleteFolderTree(base);
  for (const std::wstring& folder : {out, temp}) SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);

  struct Case {
    const wchar_t* scenario;
    std::wstring finalName;  // in the output folder, or in the run's build folder for a disc
    bool shortTag;           // the path leaves no room for the whole tag
  };
  std::vector<std::wstring> ended;
  const Case cases[] = {{L"package", L"Project.vlp", false},
                        {L"exe", L"Project.exe", false},
                        {L"disc", L"player.iso", false},
                        {L"long", LongProjectName(out) + L".vlp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.scenario));
    const std::wstring signal = base + c.scenario + L".signal";
    SetEnvironmentVariableW(kScenario, c.scenario);
    SetEnvironmentVariableW(kOut, out.c_str());
    SetEnvironmentVariableW(kSignal, signal.c_str());
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    Running child(L"\"" + std::wstring(self) +
                      L"\" --gtest_also_run_disabled_tests --gtest_filter=KilledBuildChild.DISABLED_BuildsUntilEnded",
                  GetProgramFolder(), temp);
    ASSERT_TRUE(child.Started());
    const std::wstring tag = RunTagOf(child.Process());
    const DWORD start = GetTickCount();
    while (!FileExists(signal) && child.WaitExit(50) == -1 && GetTickCount() - start < kChildMs) {
    }
    ASSERT_TRUE(FileExists(signal)) << "the child ended or never got part way";
    child.Kill();
    ended.push_back(tag);

    const std::wstring buildFolder = kTmpRoot + tag + L"\\";
    const std::wstring target = std::wstring(c.scenario) == L"disc" ? buildFolder : out;
    ASSERT_LE(out.size() + c.finalName.size(), MAX_PATH - 1u);
    EXPECT_FALSE(FileExists(target + c.finalName)) << "a half result under its final name";
    EXPECT_TRUE(HoldsPartialOf(target, c.shortTag ? ShortRunTag(tag) : tag)) << "the build was not caught while writing";
  }
  if (HasFailure()) return;

  // A copy that still runs (this process) and files that only look alike.
  const std::wstring& live = ThisRunTag();
  const std::wstring liveBuild = FolderWithFile(kTmpRoot + live + L"\\");
  const std::wstring liveTemp = FolderWithFile(temp + L"kv_live.tmp\\");
  Touch(liveTemp + live + L".run");
  const std::wstring kept[] = {Touch(out + L"Live.vlp." + live + L".part"), Touch(out + L"movie.part"),
                               Touch(out + L"Project.vlp.txt"), FolderWithFile(temp + L"kv_encrypt_video\\") + L"inside.bin",
                               liveBuild + L"inside.bin", liveTemp + L"inside.bin"};

  auto program = testsupport::MakeProgramFolder(L"killed_start", L"real", L"", true);
  program.temp = temp;
  SHCreateDirectoryExW(nullptr, program.ConfigFolder().c_str(), nullptr);
  WritePrivateProfileStringW(L"Common", L"SavePath", out.c_str(), (program.ConfigFolder() + L"VideoReelguard.cfg").c_str());
  Running next(program, L"");
  ASSERT_TRUE(next.Started());
  HWND main = next.FindWindowOf(L"", kWaitMs);
  ASSERT_NE(main, nullptr) << "the program did not show its window";
  const auto endedLeftovers = [&] {
    for (const std::wstring& tag : ended) {
      if (DirectoryExists(kTmpRoot + tag + L"\\") || HoldsPartialOf(out, tag) || HoldsPartialOf(out, ShortRunTag(tag)))
        return true;
      WIN32_FIND_DATAW data;
      HANDLE h = FindFirstFileW((temp + L"kv_*").c_str(), &data);
      if (h == INVALID_HANDLE_VALUE) continue;
      bool marked = false;
      do marked = marked || FileExists(temp + data.cFileName + L"\\" + tag + L".run");
      while (FindNextFileW(h, &data));
      FindClose(h);
      if (marked) return true;
    }
    return false;
  };
  const DWORD start = GetTickCount();
  while (endedLeftovers() && GetTickCount() - start < kWaitMs) Sleep(50);
  EXPECT_FALSE(endedLeftovers()) << "an ended run's temporaries stayed";
  for (const std::wstring& file : kept) EXPECT_TRUE(FileExists(file)) << WideToUtf8(file);
  EXPECT_EQ(next.FindWindowOf(L"#32770", 0), nullptr) << "the start said something";
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(next.WaitExit(kWaitMs), 0);

  DeleteFolderTree(liveBuild);
  RemoveDirectoryW(ExcludeTrailingBackslash(kTmpRoot).c_str());
  DeleteFolderTree(program.ConfigFolder());
  DeleteFolderTree(base);
}

}  // namespace
