/*
 * Implements RunProgram and IsFullPath. An optional full-path check can refuse the program before
 * anything starts, and then the shell starts it and keeps its process handle. A wait loop ends
 * when the process exits, when the time limit passes or when the cancel check answers true, and in
 * the last two cases the process is ended before its handle is closed.
 */
#include "ProcessRunner.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

bool IsFullPath(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/') &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
    return true;
  // A UNC path needs two backslashes and then a non-backslash, so "\\server\share" passes and
  // "\\\x" does not; "C:" alone or "C:file" fails both tests, since the third character must be a
  // slash.
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}

RunResult RunProgram(const std::wstring& program, const std::wstring& parameters, const RunOptions& options) {
  RunResult result;
  if (options.fullPathOnly) {
    if (!IsFullPath(program)) return result;
    const DWORD attr = GetFileAttributesW(program.c_str());
    // A missing path or a folder is refused here, and the result stays NotStarted with exit code
    // 0.
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return result;
  }

  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // No-async: the build threads call this and may end right after it.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpFile = program.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = options.hidden ? SW_HIDE : SW_SHOW;
  // A start that gives no process handle counts as NotStarted, just like a shell failure.
  if (!ShellExecuteExW(&info) || info.hProcess == nullptr) return result;

  // Wake now and then only when there is a cancel check to ask.
  constexpr DWORD kSlice = 100;
  const bool limited = options.timeoutMs != kNoTimeLimit;
  const ULONGLONG start = GetTickCount64();
  result.outcome = RunOutcome::Finished;
  for (;;) {
    // With no cancel check and no limit, this is one single INFINITE wait.
    DWORD wait = options.cancelled ? kSlice : INFINITE;
    if (limited) {
      const ULONGLONG spent = GetTickCount64() - start;
      const ULONGLONG left = spent >= options.timeoutMs ? 0 : options.timeoutMs - spent;
      // The wait is cut to the time left, so with a 250 ms limit and a cancel check the waits are
      // 100, 100 and then 50; with no cancel check it waits exactly the remaining time.
      wait = static_cast<DWORD>(std::min<ULONGLONG>(wait, left));
    }
    // Any answer other than WAIT_TIMEOUT leaves the loop with the outcome still Finished.
    if (WaitForSingleObject(info.hProcess, wait) != WAIT_TIMEOUT) break;
    if (options.cancelled && options.cancelled()) {
      result.outcome = RunOutcome::Cancelled;
      break;
    }
    // The cancel check is asked first, so when both happen in the same slice the outcome is
    // Cancelled.
    if (limited && GetTickCount64() - start >= options.timeoutMs) {
      result.outcome = RunOutcome::TimedOut;
      break;
    }
  }
  if (result.outcome == RunOutcome::Finished) {
    DWORD code = 0;
    if (GetExitCodeProcess(info.hProcess, &code)) result.exitCode = code;
  } else {
    // The exit code stays 0 for an ended run, and the wait of up to five seconds lets the
    // termination finish before the handle closes.
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, 5000);
  }
  CloseHandle(info.hProcess);
  return result;
}
