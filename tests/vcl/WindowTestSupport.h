// Small helpers shared by the window half's tests.
#pragma once

#include <windows.h>

#include <functional>

#include "Forms.h"

namespace vcltest {

// Runs the application's message handling until `done` or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    vcl::Application->ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

inline LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace vcltest
