// The program as the user starts it, in a program folder of its own: every
// road out of it (kernel errors, the update check, closing, the clearing run)
// and the clean-ups each road promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/RunningProgram.h"
#include "../support/TestProgramFolder.h"

namespace {

// How long a started program may take to show a window or end. Generous: the
// first programs in a new Wine prefix start slowly on a busy machine, and a
// passing test never waits it out.
constexpr DWORD kProgramWaitMs = 60000;

using testsupport::CountEntries;
using testsupport::MakeProgramFolder;
using testsupport::ProgramFolder;
using testsupport::Running;

std::wstring WindowText(HWND w) {
  wchar_t buf[1024] = {};
  GetWindowTextW(w, buf, 1024);
  return buf;
}

// The texts of a message box's static controls.
std::wstring DialogText(HWND dialog) {
  std::wstring text;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    GetClassNameW(c, cls, 32);
    if (std::wstring(cls) == L"Static") text += WindowText(c);
  }
  return text;
}

struct CodeCase {
  const char* name;
  const wchar_t* kernel;
  int code;
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class StartupFailure : public testing::TestWithParam<CodeCase> {};

TEST_P(StartupFailure, ReportsCodeAndEndsWithoutWindow) {
  const CodeCase& c = GetParam();
  const auto program = MakeProgramFolder(L"fail_" + Utf8ToWide(c.name), c.kernel, L"fake_update_0.dll", true);
  Running run(program, L"");
  ASSERT_TRUE(run.Started());
  HWND box = run.FindWindowOf(L"#32770", kProgramWaitMs);
  ASSERT_NE(box, nullptr) << "no message box";
  EXPECT_EQ(WindowText(box), L"");  // empty caption
  EXPECT_NE(DialogText(box).find(L"(error code " + std::to_wstring(c.code) + L")"), std::wstring::npos)
      << WideToUtf8(DialogText(box));
  EXPECT_EQ(run.FindWindowOf(L"", 0), nullptr) << "the main window showed";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(run.WaitExit(kProgramWaitMs), 0);
  EXPECT_EQ(CountEntries(program.temp), 0) << "the unique temporary folder stayed";
  EXPECT_FALSE(FileExists(program.ConfigFolder() + L"VideoReelguard.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Codes, StartupFailure,
                         testing::Values(CodeCase{"missing", L"", 1}, CodeCase{"no412", L"fake_kernel_no412.dll", 23},
                                         CodeCase{"no407", L"fake_kernel_no407.dll", 24},
                                         CodeCase{"no350", L"fake_kernel_no350.dll", 350},
                                         CodeCase{"nullcreate", L"fake_kernel_nullcreate.dll", 2}),
                         [](const testing::TestParamInfo<CodeCase>& param) { return std::string(param.param.name); });

const std::wstring kUpdateUrl = L"https://www.example.com/sealforge/update";

TEST(ProgramRun, UpdateAnswerOneEndsWithoutSavingSettings) {
  const auto program =
      MakeProgramFolder(L"update1", L"fake_kernel_complete.dll", L"fake_update_1.dll", true, kUpdateUrl);
  Running run(program, L"");
  ASSERT_TRUE(run.Started());
  EXPECT_NE(run.FindWindowOf(L"", kProgramWaitMs), nullptr) << "the main window never showed";
  EXPECT_EQ(run.WaitExit(kProgramWaitMs), 0);
  EXPECT_FALSE(FileExists(program.ConfigFolder() + L"VideoReelguard.cfg"));
  EXPECT_EQ(CountEntries(program.temp), 0);
}

TEST(ProgramRun, OtherUpdateAnswerKeepsRunningUntilClosed) {
  const auto program =
      MakeProgramFolder(L"update0", L"fake_kernel_complete.dll", L"fake_update_0.dll", true, kUpdateUrl);
  Running run(program, L"");
  ASSERT_TRUE(run.Started());
  HWND main = run.FindWindowOf(L"", kProgramWaitMs);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(WindowText(main), L"Sealforge 1.0");
  EXPECT_EQ(run.WaitExit(2500), -1) << "ended after the update check";
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitExit(kProgramWaitMs), 0);
  EXPECT_TRUE(FileExists(program.ConfigFolder() + L"VideoReelguard.cfg"));
  EXPECT_EQ(CountEntries(program.temp), 0);
}

TEST(ProgramRun, ClearConvertDeletesConverterOnly) {
  const auto program = MakeProgramFolder(L"clear", L"fake_kernel_complete.dll", L"", true);
  const std::wstring config = program.ConfigFolder();
  SHCreateDirectoryExW(nullptr, (config + L"Docpress\\bin").c_str(), nullptr);
  WritePrivateProfileStringW(L"Common", L"OpenPath", L"C:\\", (config + L"VideoReelguard.cfg").c_str());
  {
    // In capitals it is no clearing run: the program starts normally.
    Running run(program, L"/CLEARCONVERT");
    HWND main = run.FindWindowOf(L"", kProgramWaitMs);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(DirectoryExists(config + L"Docpress"));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitExit(kProgramWaitMs), 0);
  }
  {
    Running run(program, L"/clearconvert extra");
    EXPECT_EQ(run.WaitExit(kProgramWaitMs), 0);
  }
  EXPECT_FALSE(DirectoryExists(config + L"Docpress"));
  EXPECT_TRUE(FileExists(config + L"VideoReelguard.cfg"));
  EXPECT_EQ(CountEntries(program.temp), 0);
  DeleteFolderTree(config);
}

}  // namespace
