// Chinese text in window tests: font links for the windows' faces, which a
// Wine process reads only when it starts, so such a test runs again in a
// child process of its own executable.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// Wine finds Chinese glyphs for the window's faces only through font links,
// which a process reads when it starts: the links are registered here and the
// window test runs in a child process of this executable.
inline void LinkChineseFonts() {
  const wchar_t link[] = L"wqy-microhei.ttc,WenQuanYi Micro Hei\0";
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink", 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    for (const wchar_t* face : {L"Tahoma", L"Tahoma Bold", L"Microsoft Sans Serif"}) {
      RegSetValueExW(key, face, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(link), sizeof link);
    }
    RegCloseKey(key);
  }
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) == ERROR_SUCCESS) {
    const wchar_t face[] = L"WenQuanYi Micro Hei";
    RegSetValueExW(key, L"\u5fae\u8f6f\u96c5\u9ed1", 0, REG_SZ, reinterpret_cast<const BYTE*>(face), sizeof face);
    RegCloseKey(key);
  }
}

inline DWORD RunSelfAsChild(const wchar_t* filter) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + filter;
  SetEnvironmentVariableW(L"SF_WINDOW_TEST_CHILD", L"1");
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 1000;
  WaitForSingleObject(pi.hProcess, 120000);
  DWORD code = 1001;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  SetEnvironmentVariableW(L"SF_WINDOW_TEST_CHILD", nullptr);
  return code;
}

inline bool IsChild() { return GetEnvironmentVariableW(L"SF_WINDOW_TEST_CHILD", nullptr, 0) > 0; }

}  // namespace testsupport
