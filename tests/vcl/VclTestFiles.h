// Small file helpers shared by the class layer's tests.
#pragma once

#include <windows.h>

#include <string>

namespace vcltest {

// A path in the build's scratch folder (created when missing).
inline std::wstring TmpPath(const std::wstring& name) {
  CreateDirectoryW(L"" SF_TEST_TMP, nullptr);
  return std::wstring(L"" SF_TEST_TMP) + L"\\" + name;
}

// Replaces the file's content; false when it cannot be written.
inline bool PutBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(h);
  return ok && put == bytes.size();
}

// The whole file; empty when it cannot be read.
inline std::string FileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(h);
  return bytes;
}

}  // namespace vcltest

// A byte string from a literal that may hold NULs.
#define VCLTEST_BYTES(literal) std::string(literal, sizeof(literal) - 1)
