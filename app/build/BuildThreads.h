// The build threads: one package for all listed files, or one package per
// file. Each drives the packaging kernel through one write object per
// package, maps the kernel's progress into m_fProg, places the result and
// posts exactly one WMSHOWRESULT. Their parameter is the TBuildShared whose
// settings snapshot they read (TBuildShared::StartBuild starts them).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Paths handed to the kernel: at most this many UTF-8 bytes with the NUL.
inline constexpr int kKernelPathBytes = 260;
// The package path: at most 1,023 UTF-8 bytes and the NUL.
inline constexpr int kPackagePathBytes = 1024;
// The kernel writes a package as "<path>.<8 hex digits>.sealtmp" and renames
// it at the end: the characters that name adds to the path it is given.
inline constexpr size_t kKernelTemporaryChars = 17;

DWORD WINAPI BuildPackageThread(LPVOID parameter);
DWORD WINAPI BuildSeparatePackagesThread(LPVOID parameter);

// The kernel's progress (0 to 100) of the package in work, as the build's
// percent: 0 to 80 for one package; for file i of n, i × 100 / n plus 0.8 of
// its share. pCbParam is the TBuildShared. Returns 1.
int32_t WINAPI BuildProgressCallback(double progress, void* pCbParam);

// "PID-" + the caption without its extension.
std::wstring SeparateProjectId(const std::wstring& caption);
// A new GUID as text in braces (38 characters).
std::wstring NewBatchIdentity();
