// Builds a package from about 1 GB of files through Sealcore.dll and compares
// the time with a plain copy of the same files, in the same run.
//   sealcore_bench [folder] [megabytes]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KernelCalls.h"

namespace {

uint64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return 0;
  return (uint64_t{a.nFileSizeHigh} << 32) | a.nFileSizeLow;
}

// Incompressible content, made once and kept for later runs.
bool MakeSource(const std::wstring& path, uint64_t size) {
  return FileSize(path) == size || bench::WriteRandomFile(path, size, size);
}

// A plain copy with large blocks, the fastest simple copy.
bool CopyPlain(const std::wstring& from, const std::wstring& to) {
  HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  HANDLE out = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  bool ok = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE;
  static std::vector<char> buffer(4u << 20);
  while (ok) {
    DWORD got = 0, written = 0;
    ok = ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
    if (!ok || got == 0) break;
    ok = WriteFile(out, buffer.data(), got, &written, nullptr) && written == got;
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring dir = argc > 1 ? argv[1] : std::wstring(L"" SF_BENCH_TMP);
  const uint64_t megabytes = argc > 2 ? _wtoi64(argv[2]) : 1024;
  CreateDirectoryW(dir.c_str(), nullptr);
  TKernelBinding k;
  if (!bench::LoadKernel(L"" SF_DIST_DIR, k)) return 1;

  // Four files of a quarter each: about 1 GB by default.
  std::vector<std::wstring> files;
  const uint64_t each = megabytes * (1u << 20) / 4;
  for (int i = 0; i < 4; ++i) {
    files.push_back(dir + L"\\source" + std::to_wstring(i) + L".bin");
    if (!MakeSource(files.back(), each)) {
      std::printf("cannot make the source files\n");
      return 1;
    }
  }
  const double total = static_cast<double>(each * 4) / (1 << 20);
  const std::wstring target = dir + L"\\bench.vlp";

  // The fixed cost of a build: the key derivation, seen on a tiny package.
  const std::wstring tiny = dir + L"\\tiny.bin";
  MakeSource(tiny, 1);
  double t = bench::Seconds();
  if (!bench::BuildPackage(k, {tiny}, dir + L"\\tiny.vlp")) return 1;
  const double fixed = bench::Seconds() - t;

  // Copy and build in turn, so that both see the same machine load; the
  // ratio of each pair, and their median, is what to quote.
  const double before = bench::WorkingSetMiB();
  std::vector<double> ratios, ratiosWithoutKdf;
  auto runCopy = [&]() {
    const double start = bench::Seconds();
    for (size_t i = 0; i < files.size(); ++i) {
      if (!CopyPlain(files[i], dir + L"\\copy" + std::to_wstring(i) + L".bin")) return -1.0;
    }
    return bench::Seconds() - start;
  };
  auto runBuild = [&]() {
    const double start = bench::Seconds();
    return bench::BuildPackage(k, files, target) ? bench::Seconds() - start : -1.0;
  };
  for (int round = 0; round < 6; ++round) {
    // Alternating which goes first: the second writer of a round meets the
    // first one's dirty pages being written back.
    double copy, build;
    if (round % 2 == 0) {
      copy = runCopy();
      build = runBuild();
    } else {
      build = runBuild();
      copy = runCopy();
    }
    if (copy < 0 || build < 0) return 1;
    ratios.push_back(copy / build);
    ratiosWithoutKdf.push_back(copy / (build > fixed ? build - fixed : build));
    std::printf("round %d: copy %.2f s (%.0f MiB/s), build %.2f s (%.0f MiB/s), ratio %.2f\n", round + 1, copy,
                total / copy, build, total / build, ratios.back());
    for (size_t i = 0; i < files.size(); ++i) DeleteFileW((dir + L"\\copy" + std::to_wstring(i) + L".bin").c_str());
    DeleteFileW(target.c_str());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  std::printf("data: %.0f MiB in 4 files\n", total);
  std::printf("key derivation and set-up per build (tiny package): %.2f s\n", fixed);
  std::printf("median ratio build/copy throughput: %.2f (%.2f without the fixed key derivation)\n", median(ratios),
              median(ratiosWithoutKdf));
  std::printf("working set before the builds: %.1f MiB, peak: %.1f MiB\n", before, bench::PeakWorkingSetMiB());
  return 0;
}
