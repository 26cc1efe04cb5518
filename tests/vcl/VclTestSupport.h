// Small helpers shared by the class layer's tests: scratch files and
// finding the dialog windows a test answers.
#pragma once

#include <windows.h>

#include <functional>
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

// A text as the bytes of a UTF-16LE file with its mark.
inline std::string Utf16LE(const std::wstring& text) {
  std::string out = "\xFF\xFE";
  for (wchar_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>((c >> 8) & 0xFF);
  }
  return out;
}

// The first visible dialog window (class "#32770") of the thread whose
// caption passes `match`; null when there is none.
inline HWND FindThreadDialog(DWORD threadId, const std::function<bool(const std::wstring&)>& match) {
  struct Search {
    const std::function<bool(const std::wstring&)>* match;
    HWND found;
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM lp) {
      auto* self = reinterpret_cast<Search*>(lp);
      wchar_t cls[64] = {}, text[256] = {};
      GetClassNameW(hwnd, cls, 64);
      GetWindowTextW(hwnd, text, 256);
      if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(hwnd) || !(*self->match)(text)) return TRUE;
      self->found = hwnd;
      return FALSE;
    }
  } search{&match, nullptr};
  EnumThreadWindows(threadId, &Search::Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace vcltest

// A byte string from a literal that may hold NULs.
#define VCLTEST_BYTES(literal) std::string(literal, sizeof(literal) - 1)
