// Shared set-up of the conversion tests: scratch folders, files and a
// conversion context pointing at them.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Conversion.h"
#include "Helpers.h"
#include "TestPaths.h"

namespace convert_test {

using testsupport::WinPath;

// A fresh, empty folder of the running test's own (trailing backslash).
inline std::wstring FreshFolder(const std::wstring& leaf = L"") {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = Utf8ToWide(info->test_suite_name()) + L"." + Utf8ToWide(info->name());
  for (auto& c : name)
    if (c == L'/' || c == L'\\' || c == L':') c = L'_';
  std::wstring folder = WinPath(SF_TEST_TMP) + L"convert\\" + name + L"\\";
  if (!leaf.empty()) folder += leaf + L"\\";
  DeleteFolderTree(folder);
  SHCreateDirectoryExW(nullptr, ExcludeTrailingBackslash(folder).c_str(), nullptr);
  return folder;
}

inline std::wstring DistFolder() { return WinPath(SF_DIST_DIR); }
inline std::wstring FixtureFolder() { return WinPath(SF_CONVERT_FIXTURES); }
inline std::wstring TestBinFolder() {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  std::wstring path = buf;
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(f);
  return ok;
}

inline std::string ReadBytes(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(f);
  return out;
}

// The arguments an ArgsRecorder copy at `exe` recorded (UTF-8), or "" if it never ran.
inline std::wstring RecordedArgs(const std::wstring& exe) { return Utf8ToWide(ReadBytes(exe + L".args")); }

// A context whose folders all lie inside `root`.
inline ConversionContext ContextIn(const std::wstring& root) {
  ConversionContext context;
  context.programFolder = root + L"prog\\";
  context.configFolder = root + L"config\\";
  context.tempDir = root + L"temp\\";
  context.imageTempFolder = root + L"images\\";
  for (const auto* folder : {&context.programFolder, &context.configFolder, &context.tempDir,
                             &context.imageTempFolder})
    SHCreateDirectoryExW(nullptr, ExcludeTrailingBackslash(*folder).c_str(), nullptr);
  context.archivePassword = L"" SF_CONVERTER_ARCHIVE_PASSWORD;
  return context;
}

// The program folder's 7-Zip library and the shipped converter archive, as
// the build made them, copied into the context's program folder.
inline bool InstallShippedArchive(const ConversionContext& context) {
  return CopyFileW((DistFolder() + L"7z.dll").c_str(), (context.programFolder + L"7z.dll").c_str(), FALSE) &&
         CopyFileW((DistFolder() + L"Docpress.dll").c_str(), (context.programFolder + L"Docpress.dll").c_str(),
                   FALSE);
}

}  // namespace convert_test
