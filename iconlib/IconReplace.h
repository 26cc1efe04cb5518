// The work behind Glyphwright's exports, in a static library so the tests can
// run it in process and see its debugger-output lines (DebugTrace sink).
#pragma once

#include <cstdint>

// ChangeIcon: 1 when images were replaced and the executable swapped for its
// patched copy, else 0 with the executable untouched.
int32_t ReplaceIconImages(const wchar_t* iconPath, const wchar_t* exePath);

// ChangeExeIcon: true when the resource update was committed and the
// executable swapped for the updated copy.
bool UpdateIconResource(const wchar_t* iconPath, const wchar_t* exePath);
