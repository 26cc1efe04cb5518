// The packaging kernel as the build engine drives it: Sealcore.dll bound by
// the program's own binding, a package built from a list of files with a
// password.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Helpers.h"
#include "KernelBinding.h"

namespace bench {

// The program's own binding, from the program folder `folder`; false (with a
// line saying why) when it does not bind.
inline bool LoadKernel(const std::wstring& folder, TKernelBinding& k) {
  k.m_strLibraryFolder = folder;
  const int code = k.LoadKernelFunction();
  if (code != 0) std::printf("Sealcore.dll does not bind (%d)\n", code);
  return code == 0;
}

// Seconds spent adding the files and building, when the caller wants them
// apart, and when the build's progress passed each tenth (by bytes): equal
// steps mean the cost stays flat as the package grows.
struct BuildTimes {
  double adding = 0;
  double building = 0;
  double start = 0;
  std::vector<double> tenths;
};

inline int32_t WINAPI RecordProgress(double percent, void* param) {
  auto* times = static_cast<BuildTimes*>(param);
  if (!times) return 1;
  while (times->tenths.size() < 9 && percent >= 10.0 * double(times->tenths.size() + 1))
    times->tenths.push_back(Seconds() - times->start);
  return 1;
}

// One package of `files` (named file0.mp4, file1.mp4, ... inside) at `target`.
inline bool BuildPackage(const TKernelBinding& k, const std::vector<std::wstring>& files, const std::wstring& target,
                         BuildTimes* times = nullptr) {
  double start = Seconds();
  void* obj = k.m_pfNDF_CreateWriteObject();
  if (!obj) return false;
  k.m_pfNDF_SetPassword(obj, "benchmark password", 18);
  void* root = k.m_pfNDF_CreateRootDirectory(obj, 0, 1);
  bool ok = root != nullptr;
  for (size_t i = 0; ok && i < files.size(); ++i) {
    const std::string name = "file" + std::to_string(i) + ".mp4";
    ok = k.m_pfNDF_AddFile(obj, root, name.c_str(), WideToUtf8(files[i]).c_str(), 1, 0, 1) == 0;
  }
  if (times) times->adding = Seconds() - start;
  start = Seconds();
  if (times) times->start = start;
  ok = ok && k.m_pfNDF_BuildFile(obj, WideToUtf8(target).c_str(), RecordProgress, times) == 0;
  if (times) times->building = Seconds() - start;
  if (!ok) std::printf("kernel error %u\n", k.m_pfNDF_GetLastError());
  k.m_pfNDF_CloseWriteObject(obj);
  return ok;
}

}  // namespace bench
