// The program starter: show mode, exit code, refused names, time limit and
// cancel, all with the recorder stand-in or the system's command processor.
#include <gtest/gtest.h>

#include <atomic>

#include "ProcessRunner.h"
#include "TestSupport.h"

using namespace convert_test;

namespace {

const wchar_t kCmd[] = L"C:\\windows\\system32\\cmd.exe";

// The recorder copied into a fresh folder; with `hang` it waits a minute.
std::wstring RecorderIn(const std::wstring& root, bool hang) {
  const std::wstring exe = root + L"recorder.exe";
  EXPECT_TRUE(CopyFileW((TestBinFolder() + L"ArgsRecorder.exe").c_str(), exe.c_str(), FALSE));
  if (hang) WriteBytes(root + L"hang", "");
  return exe;
}

RunOptions Options(bool hidden, bool fullPathOnly, uint32_t timeoutMs = kNoTimeLimit) {
  RunOptions o;
  o.hidden = hidden;
  o.fullPathOnly = fullPathOnly;
  o.timeoutMs = timeoutMs;
  return o;
}

TEST(ProcessRunner, ShowModeParametersAndExitCode) {
  const std::wstring root = FreshFolder();
  const std::wstring recorder = RecorderIn(root, false);
  const struct {
    const wchar_t* label;
    std::wstring program, parameters;
    RunOptions options;
    RunOutcome outcome;
    uint32_t exitCode;
    const char* show;  // what the recorder was told, or null when not the recorder
  } cases[] = {
      {L"shown", recorder, L"a \"b c\"", Options(false, true), RunOutcome::Finished, 0, "5"},
      {L"hidden", recorder, L"", Options(true, true), RunOutcome::Finished, 0, "0"},
      {L"hidden, limited", recorder, L"x", Options(true, false, 30000), RunOutcome::Finished, 0, "0"},
      {L"exit code", kCmd, L"/c exit 7", Options(true, true), RunOutcome::Finished, 7, nullptr},
      {L"large exit code", kCmd, L"/c exit -2", Options(true, true), RunOutcome::Finished, 0xFFFFFFFEu, nullptr},
      // Without the full-path rule the shell looks the name up, as RunAndWait does.
      {L"bare name allowed", L"cmd.exe", L"/c exit 3", Options(true, false), RunOutcome::Finished, 3, nullptr},
      {L"missing", root + L"missing.exe", L"", Options(false, false), RunOutcome::NotStarted, 0, nullptr},
      {L"a folder", root, L"", Options(false, true), RunOutcome::NotStarted, 0, nullptr},
  };
  for (const auto& c : cases) {
    DeleteFileW((recorder + L".show").c_str());
    const RunResult r = RunProgram(c.program, c.parameters, c.options);
    EXPECT_EQ(r.outcome, c.outcome) << WideToUtf8(c.label);
    EXPECT_EQ(r.exitCode, c.exitCode) << WideToUtf8(c.label);
    if (c.show) {
      EXPECT_EQ(ReadBytes(recorder + L".show"), c.show) << WideToUtf8(c.label);
      EXPECT_EQ(RecordedArgs(recorder), c.parameters) << WideToUtf8(c.label);
    }
  }
}

TEST(ProcessRunner, FullPathRuleRefusesBareAndRelativeNames) {
  for (const wchar_t* name : {L"cmd.exe", L"cmd", L"sub\\prog.exe", L"\\prog.exe", L"C:prog.exe", L""})
    EXPECT_EQ(RunProgram(name, L"", Options(true, true)).outcome, RunOutcome::NotStarted) << WideToUtf8(name);
  EXPECT_EQ(RunProgram(FreshFolder() + L"missing.exe", L"", Options(true, true)).outcome, RunOutcome::NotStarted);
}

// A program still running at the limit or at a cancel is ended, not left
// behind: its file can be deleted at once.
TEST(ProcessRunner, LimitAndCancelEndTheProgram) {
  std::atomic<int> polls{0};
  const struct {
    const wchar_t* label;
    uint32_t timeoutMs;
    CancelCheck cancelled;
    RunOutcome outcome;
  } cases[] = {
      {L"time limit", 700, {}, RunOutcome::TimedOut},
      {L"time limit, cancel never asked for", 700, [] { return false; }, RunOutcome::TimedOut},
      {L"cancel", kNoTimeLimit, [&polls] { return ++polls > 3; }, RunOutcome::Cancelled},
  };
  for (const auto& c : cases) {
    const std::wstring root = FreshFolder();
    const std::wstring recorder = RecorderIn(root, true);
    RunOptions options = Options(true, true, c.timeoutMs);
    options.cancelled = c.cancelled;
    const ULONGLONG start = GetTickCount64();
    const RunResult r = RunProgram(recorder, L"", options);
    EXPECT_EQ(r.outcome, c.outcome) << WideToUtf8(c.label);
    EXPECT_EQ(r.exitCode, 0u) << WideToUtf8(c.label);
    EXPECT_LT(GetTickCount64() - start, 30000u) << WideToUtf8(c.label);
    EXPECT_TRUE(DeleteFileW(recorder.c_str())) << WideToUtf8(c.label);
  }
}

}  // namespace
