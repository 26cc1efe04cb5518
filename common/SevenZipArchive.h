// Extracting an archive through the 7-Zip library ("7z.dll", loaded at run
// time by full path): the password-protected 7z archive of the document
// converter, and the zip containers of e-books.
#pragma once

#include <cstdint>
#include <string>

enum class ExtractResult {
  Ok,
  LibraryMissing,  // the library cannot be loaded or lacks CreateObject
  OpenFailed,      // not an archive of the format, damaged, or (with encrypted names) a wrong password
  UnsafeEntry,     // an entry would land outside the target folder: nothing was extracted
  ExtractFailed,   // an entry could not be written, or its data failed its check
  TooLarge,        // more entries or bytes than allowed (declared or as unpacked): stopped
};

enum class ArchiveFormat { SevenZip, Zip };

// What an extraction may write at most; 0 means no limit.
struct ExtractLimits {
  uint64_t maxTotalBytes = 0;  // all entries together, as declared and as actually unpacked
  uint32_t maxEntries = 0;
};

// Extracts every entry of `archive` into `targetFolder` (which must exist).
// Every entry name, and the declared sizes against `limits`, are checked
// before anything is written; the bytes actually unpacked are counted too, so
// an archive that understates its sizes stops at the limit.
ExtractResult ExtractArchive(const std::wstring& sevenZipDll, const std::wstring& archive,
                             const std::wstring& password, const std::wstring& targetFolder,
                             ArchiveFormat format = ArchiveFormat::SevenZip, const ExtractLimits& limits = {});
