// Extracting a password-protected 7z archive through the 7-Zip library
// ("7z.dll", loaded at run time by full path).
#pragma once

#include <string>

enum class ExtractResult {
  Ok,
  LibraryMissing,  // the library cannot be loaded or lacks CreateObject
  OpenFailed,      // not a 7z archive, damaged, or (with encrypted names) a wrong password
  UnsafeEntry,     // an entry would land outside the target folder: nothing was extracted
  ExtractFailed,   // an entry could not be written, or its data failed its check
};

// Extracts every entry of `archive` into `targetFolder` (which must exist).
// Every entry name is checked before anything is written.
ExtractResult ExtractArchive(const std::wstring& sevenZipDll, const std::wstring& archive,
                             const std::wstring& password, const std::wstring& targetFolder);
