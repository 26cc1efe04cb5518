// A program folder of its own for a window test: the program (when asked),
// the language files with a configuration folder of their own, and a kernel.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "TestPaths.h"

namespace testsupport {


inline std::wstring Dist() { return WinPath(SF_DIST_DIR); }
#ifdef SF_FAKE_DIR
inline std::wstring Fakes() { return WinPath(SF_FAKE_DIR); }
#else
inline std::wstring Fakes() { return std::wstring(); }
#endif

struct ProgramFolder {
  std::wstring folder;      // with trailing backslash
  std::wstring configName;  // the configuration folder below the roaming application data
  std::wstring temp;        // TEMP of a started program

  std::wstring ConfigFolder() const {
    wchar_t appData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
    return IncludeTrailingBackslash(appData) + L"Kestrova\\" + configName + L"\\";
  }
};

inline bool Copy(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE); }

// kernel: a file in the fake folder ("fake_kernel_complete.dll"), "real" for
// the shipped kernel, or empty for none; update: a fake update library or empty.
inline ProgramFolder MakeProgramFolder(const std::wstring& name, const std::wstring& kernel,
                                       const std::wstring& update, bool withProgram,
                                       const std::wstring& updateUrl = L"") {
  ProgramFolder p;
  p.folder = WinPath(SF_TEST_TMP) + L"programs\\" + name + L"\\";
  p.configName = L"SealforgeTest_" + name;
  p.temp = p.folder + L"temp\\";
  DeleteFolderTree(p.folder);
  DeleteFolderTree(p.ConfigFolder());
  SHCreateDirectoryExW(nullptr, (p.folder + L"Lang").c_str(), nullptr);
  SHCreateDirectoryExW(nullptr, p.temp.c_str(), nullptr);
  for (const wchar_t* file : {L"index.ini", L"Sealforge_English.ini", L"Sealforge_Chinese.ini"}) {
    Copy(Dist() + L"Lang\\" + file, p.folder + L"Lang\\" + file);
  }
  for (const wchar_t* file : {L"Sealforge_English.ini", L"Sealforge_Chinese.ini"}) {
    const std::wstring ini = p.folder + L"Lang\\" + file;
    WritePrivateProfileStringW(L"Main", L"strConfigPath", (L"\\Kestrova\\" + p.configName + L"\\").c_str(),
                               ini.c_str());
    WritePrivateProfileStringW(L"Product", L"UpdateUrl", updateUrl.c_str(), ini.c_str());
  }
  if (kernel == L"real")
    Copy(Dist() + L"Sealcore.dll", p.folder + L"Sealcore.dll");
  else if (!kernel.empty())
    Copy(Fakes() + kernel, p.folder + L"Sealcore.dll");
  if (!update.empty()) Copy(Fakes() + update, p.folder + L"kvUpgrade.dll");
  if (withProgram) {
    // The picture, disc image, optical drive, disc erasing and icon libraries are
    // linked when the program loads.
    Copy(Dist() + L"Sealforge.exe", p.folder + L"Sealforge.exe");
    for (const wchar_t* dll : {L"Pixmill.dll", L"Discmint.dll", L"Burndeck.dll", L"Blanker.dll", L"Glyphwright.dll"})
      Copy(Dist() + dll, p.folder + dll);
  }
  return p;
}

// Entries of a folder other than "." and "..".
inline int CountEntries(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0) ++n;
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return n;
}

}  // namespace testsupport
