// Paths that the build hands to the tests (SF_DIST_DIR, SF_TEST_TMP, ...),
// as Windows paths with backslashes.
#pragma once

#include <string>

#include "Helpers.h"

namespace testsupport {

// A build path such as "Z:/work/build/dist" as "Z:\work\build\dist\".
inline std::wstring WinPath(const char* text) {
  std::wstring path = Utf8ToWide(text);
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  return IncludeTrailingBackslash(path);
}

}  // namespace testsupport
