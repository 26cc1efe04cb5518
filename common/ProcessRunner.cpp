#include "ProcessRunner.h"

#include <windows.h>
#include <shellapi.h>

bool IsFullPath(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/') &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
    return true;
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}

RunOutcome RunHiddenAndWaitLimited(const std::wstring& program, const std::wstring& parameters,
                                   uint32_t timeoutMs, const CancelCheck& cancelled) {
  // A bare name would be looked up along the search path: never start one.
  if (!IsFullPath(program)) return RunOutcome::NotStarted;
  const DWORD attr = GetFileAttributesW(program.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return RunOutcome::NotStarted;

  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpFile = program.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info) || info.hProcess == nullptr) return RunOutcome::NotStarted;

  constexpr DWORD kSlice = 100;
  const ULONGLONG start = GetTickCount64();
  RunOutcome outcome = RunOutcome::Finished;
  for (;;) {
    if (WaitForSingleObject(info.hProcess, kSlice) != WAIT_TIMEOUT) break;
    if (cancelled && cancelled()) {
      outcome = RunOutcome::Cancelled;
      break;
    }
    if (GetTickCount64() - start >= timeoutMs) {
      outcome = RunOutcome::TimedOut;
      break;
    }
  }
  if (outcome != RunOutcome::Finished) {
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, 5000);
  }
  CloseHandle(info.hProcess);
  return outcome;
}
