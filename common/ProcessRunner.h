// Starting an outside program through the shell and waiting for it: shown or
// hidden, with or without a time limit and a way to give up early, with or
// without insisting on a full path. RunAndWait (Helpers.h) is the plain form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class RunOutcome {
  Finished,    // the program ended by itself
  NotStarted,  // refused (see RunOptions), or the shell could not start it
  TimedOut,    // still running at the time limit: it was ended
  Cancelled,   // the caller gave up: it was ended
};

// True once the caller wants to stop waiting; polled several times a second.
using CancelCheck = std::function<bool()>;

// Waiting without a time limit.
inline constexpr uint32_t kNoTimeLimit = 0xFFFFFFFFu;

struct RunOptions {
  bool hidden = false;
  uint32_t timeoutMs = kNoTimeLimit;
  CancelCheck cancelled;  // may be empty
  // Refuse a bare or relative name (it would be looked up along the search
  // path) and anything that is not an existing file.
  bool fullPathOnly = false;
};

struct RunResult {
  RunOutcome outcome = RunOutcome::NotStarted;
  // The program's own exit code when it Finished, else 0.
  uint32_t exitCode = 0;
};

// Starts `program` with `parameters` (may be empty) and waits until it ends,
// the time limit passes or `cancelled` answers true. A program still running
// at a time limit or cancel is ended, so it cannot write into the caller's
// folders later.
RunResult RunProgram(const std::wstring& program, const std::wstring& parameters, const RunOptions& options);

// Whether `path` is a full path: a drive letter with a backslash, or a UNC path.
bool IsFullPath(const std::wstring& path);
