// The small drive of the full-disk tests: a size-limited file system that
// tools/wine-session mounts and names in SF_FULL_DRIVE (SF_FULL_DRIVE_MISSING
// says why there is none). A filler file leaves a chosen number of bytes
// free on it. Tests that use it share the CTest resource lock "full_drive".
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Helpers.h"

namespace testsupport {

class FullDrive {
 public:
  // A fresh folder of the test's own on the drive (when there is one).
  explicit FullDrive(const std::wstring& name) {
    wchar_t value[64] = {};
    const DWORD n = GetEnvironmentVariableW(L"SF_FULL_DRIVE", value, 64);
    if (n == 0 || n >= 64) {
      wchar_t why[512] = {};
      const DWORD w = GetEnvironmentVariableW(L"SF_FULL_DRIVE_MISSING", why, 512);
      m_missing = "no small drive for the full-disk tests: " +
                  (w > 0 && w < 512 ? WideToUtf8(why) : std::string("run the tests through tools/wine-session"));
      return;
    }
    m_root = IncludeTrailingBackslash(value);
    m_filler = m_root + L"filler.bin";
    DeleteFileW(m_filler.c_str());
    m_folder = m_root + name + L"\\";
    DeleteFolderTree(m_folder);
    if (!CreateDirectoryW(ExcludeTrailingBackslash(m_folder).c_str(), nullptr)) {
      m_missing = "the small drive " + WideToUtf8(m_root) + " cannot be written";
      m_root.clear();
    }
  }
  ~FullDrive() {
    if (m_root.empty()) return;
    Free();
    DeleteFolderTree(m_folder);
  }
  FullDrive(const FullDrive&) = delete;
  FullDrive& operator=(const FullDrive&) = delete;

  bool Available() const { return !m_root.empty(); }
  const std::string& Missing() const { return m_missing; }
  // The test's folder on the drive, with a trailing backslash.
  const std::wstring& Folder() const { return m_folder; }

  uint64_t FreeBytes() const {
    ULARGE_INTEGER free{};
    GetDiskFreeSpaceExW(m_root.c_str(), &free, nullptr, nullptr);
    return free.QuadPart;
  }

  // Writes the filler so that `bytes` (rounded down to the drive's pages)
  // stay free. The bytes are really written: a file extended without them
  // would take no room on this file system.
  bool LeaveFree(uint64_t bytes) {
    Free();
    const uint64_t free = FreeBytes();
    if (free < bytes) return false;
    uint64_t left = (free - bytes) / 4096 * 4096;
    HANDLE f = CreateFileW(m_filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const std::vector<char> block(1 << 20, '\0');
    bool ok = true;
    while (ok && left > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<uint64_t>(left, block.size()));
      DWORD put = 0;
      ok = WriteFile(f, block.data(), chunk, &put, nullptr) && put == chunk;
      left -= put;
    }
    CloseHandle(f);
    return ok && FreeBytes() <= bytes + 4096;
  }

  // Removes the filler: the drive has its room back.
  void Free() { DeleteFileW(m_filler.c_str()); }

  // Every file and folder on the drive other than the filler, as paths
  // relative to its root (folders end in a backslash), sorted.
  std::vector<std::wstring> Contents() const {
    std::vector<std::wstring> out;
    Walk(m_root, L"", out);
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  void Walk(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& out) const {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      if (relative.empty() && name == L"filler.bin") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        out.push_back(relative + name + L"\\");
        Walk(folder + name + L"\\", relative + name + L"\\", out);
      } else {
        out.push_back(relative + name);
      }
    } while (FindNextFileW(h, &data));
    FindClose(h);
  }

  std::wstring m_root;
  std::wstring m_filler;
  std::wstring m_folder;
  std::string m_missing;
};

}  // namespace testsupport

// Skips the calling test when the session gave no small drive, saying why.
#define SF_REQUIRE_FULL_DRIVE(drive) \
  if (!(drive).Available()) GTEST_SKIP() << (drive).Missing()
