// Small helpers shared by the window half's tests.
#pragma once

#include <windows.h>

#include <functional>

#include "Forms.h"
#include "../support/WindowPump.h"

namespace vcltest {

using testsupport::PumpUntil;

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

inline LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace vcltest
