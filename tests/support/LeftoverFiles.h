// Small stand-ins for what a run leaves behind: a one-byte file, and a folder
// holding one ("inside.bin"), for tests of what a clean-up removes or keeps.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <string>

#include "Helpers.h"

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

}  // namespace testsupport
