// One large package through Sealcore.dll, a case per process so that the peak
// working set printed is that case's own:
//   sealcore_scale_bench files WORKDIR COUNT   COUNT small files of 1 to 64 KiB
//   sealcore_scale_bench file WORKDIR PATH     one file as it stands (a big sparse one)
// The small files are made in WORKDIR once and kept for later runs. The
// package goes to WORKDIR and is deleted once it has been opened again and
// its file list checked (outside the timing). bench/sealcore/run prints the
// growth between cases.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KernelCalls.h"
#include "PackageReader.h"

namespace {

// Sizes spread over 1 to 64 KiB, the same for every count, so that a larger
// count means proportionally more bytes too.
uint64_t SmallFileSize(size_t i) { return 1024 + (uint64_t{i} * 2654435761u) % (63 * 1024); }

bool MakeSmallFiles(const std::wstring& folder, size_t count, std::vector<std::wstring>& files) {
  CreateDirectoryW(folder.c_str(), nullptr);
  for (size_t i = 0; i < count; ++i) {
    files.push_back(folder + L"\\clip" + std::to_wstring(i) + L".mp4");
    const uint64_t size = SmallFileSize(i);
    if (GetFileSize64(files.back()) != size && !bench::WriteRandomFile(files.back(), size, i + 1)) return false;
  }
  return true;
}

// The package opens with its password and lists every file at its size.
bool ListsAllFiles(const std::wstring& package, const std::vector<std::wstring>& files) {
  sealcore::PackageReader reader;
  if (reader.Open(package) != sealcore::ReadStatus::Ok ||
      reader.Unlock("benchmark password") != sealcore::ReadStatus::Ok) {
    return false;
  }
  const auto& listed = reader.Files();
  if (listed.size() != files.size()) return false;
  for (size_t i = 0; i < files.size(); ++i) {
    if (listed[i].name != "file" + std::to_string(i) + ".mp4" || listed[i].size != GetFileSize64(files[i])) return false;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: sealcore_scale_bench files WORKDIR COUNT | file WORKDIR PATH\n");
    return 2;
  }
  const std::wstring mode = argv[1], work = argv[2];
  CreateDirectoryW(work.c_str(), nullptr);
  TKernelBinding k;
  if (!bench::LoadKernel(L"" SF_DIST_DIR, k)) return 1;

  std::vector<std::wstring> files;
  if (mode == L"files") {
    const size_t count = static_cast<size_t>(_wtoi64(argv[3]));
    if (!MakeSmallFiles(work + L"\\small" + std::to_wstring(count), count, files)) {
      std::printf("cannot make the source files\n");
      return 1;
    }
  } else if (mode == L"file" && FileExists(argv[3])) {
    files.push_back(argv[3]);
  } else {
    std::printf("no such source\n");
    return 2;
  }
  uint64_t bytes = 0;
  for (const auto& f : files) bytes += GetFileSize64(f);

  // The fixed cost of any build (the key derivation), seen on a tiny package:
  // the median of three, as the machine is shared.
  const std::wstring tiny = work + L"\\tiny.bin", tinyPackage = work + L"\\tiny.vlp";
  if (!bench::WriteRandomFile(tiny, 1)) return 1;
  std::vector<double> tinyTimes;
  for (int i = 0; i < 3; ++i) {
    const double start = bench::Seconds();
    if (!bench::BuildPackage(k, {tiny}, tinyPackage)) return 1;
    tinyTimes.push_back(bench::Seconds() - start);
  }
  std::sort(tinyTimes.begin(), tinyTimes.end());
  const double fixed = tinyTimes[1];
  DeleteFileW(tinyPackage.c_str());
  DeleteFileW(tiny.c_str());

  const std::wstring package = work + L"\\scale.vlp";
  bench::BuildTimes times;
  if (!bench::BuildPackage(k, files, package, &times)) return 1;
  const double peak = bench::PeakWorkingSetMiB();
  const uint64_t packageBytes = GetFileSize64(package);
  const bool listed = ListsAllFiles(package, files);
  DeleteFileW(package.c_str());
  if (!listed) {
    std::printf("the package does not list its files\n");
    return 1;
  }
  // The slowest tenth of the data against the fastest (the first tenth also
  // holds the key derivation, so it is left out).
  double slowest = 0, fastest = 1e30;
  for (size_t i = 1; i < times.tenths.size(); ++i) {
    slowest = std::max(slowest, times.tenths[i] - times.tenths[i - 1]);
    fastest = std::min(fastest, times.tenths[i] - times.tenths[i - 1]);
  }
  std::printf("files=%zu bytes=%llu package=%llu fixed=%.3f add=%.3f build=%.3f peak=%.1f tenths=%.3f/%.3f\n",
              files.size(), static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(packageBytes),
              fixed, times.adding, times.building, peak, fastest, slowest);
  return 0;
}
