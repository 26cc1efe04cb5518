// Runs the application's message handling in a window test.
#pragma once

#include <windows.h>

#include <functional>

#include "Forms.h"

namespace testsupport {

// Until `done` or the time is up; false on time-out.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    vcl::Application->ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

// As PumpUntil, then once more for what the last step posted.
inline void Pump(const std::function<bool()>& done, DWORD timeoutMs) {
  PumpUntil(done, timeoutMs);
  vcl::Application->ProcessMessages();
}

}  // namespace testsupport
