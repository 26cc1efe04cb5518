// The program entry's decision before any window exists.
#pragma once

#include <string>

// True when the first argument is exactly "/clearconvert" (case counts).
bool IsClearConvertRun(int argc, const wchar_t* const* argv);

// Deletes the unpacked document converter ("Docpress\" in the configuration
// folder named by the English language file beside the program).
void ClearUnpackedConverter(const std::wstring& programFolder);
