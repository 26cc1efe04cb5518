// Small stand-ins for what a run leaves behind: a one-byte file, and a folder
// holding one ("inside.bin"), for tests of what a clean-up removes or keeps;
// and whether a name is one of a run's.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <string>

#include "Helpers.h"
#include "RunLeftovers.h"

namespace testsupport {

inline std::wstring Touch(const std::wstring& path) {
  std::ofstream(path.c_str(), std::ios::binary) << "x";
  return path;
}

// The folder (with its parents) holding "inside.bin"; returns the folder.
inline std::wstring FolderWithFile(const std::wstring& path) {
  SHCreateDirectoryExW(nullptr, ExcludeTrailingBackslash(path).c_str(), nullptr);
  Touch(path + L"inside.bin");
  return path;
}

// Whether a name carries the run's tag, whole or in its short form.
inline bool CarriesTag(const std::wstring& name, const std::wstring& tag) {
  const std::wstring carried = RunTagOfName(name);
  return !carried.empty() && (carried == tag || carried == ShortRunTag(tag));
}

}  // namespace testsupport
