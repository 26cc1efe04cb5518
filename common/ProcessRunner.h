// Starting an outside program hidden and waiting for it with a time limit and
// a way to give up early (RunAndWait waits without limit).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class RunOutcome {
  Finished,    // the program ended by itself
  NotStarted,  // no program at that full path, or the shell could not start it
  TimedOut,    // still running at the time limit: it was ended
  Cancelled,   // the caller gave up: it was ended
};

// True once the caller wants to stop waiting; polled several times a second.
using CancelCheck = std::function<bool()>;

// Starts `program` (a full path; a bare or relative name is refused) through
// the shell, hidden, with `parameters`, and waits until it ends, `timeoutMs`
// passes or `cancelled` answers true. A program still running at a time limit
// or cancel is ended, so it cannot write into the caller's folders later.
RunOutcome RunHiddenAndWaitLimited(const std::wstring& program, const std::wstring& parameters,
                                   uint32_t timeoutMs, const CancelCheck& cancelled);

// Whether `path` is a full path: a drive letter with a backslash, or a UNC path.
bool IsFullPath(const std::wstring& path);
