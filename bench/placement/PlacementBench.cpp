// Places a self-contained executable as a build does (the player template,
// its padding and home page block, then the package appended in 64 KiB
// blocks, under a partial name renamed once whole) and, in the
// same run and alternately, copies a file of the result's size plainly
// (CopyFileW); several rounds. Prints the best time of each and the
// throughput ratio placement/copy (1.0 = as fast as a plain copy).
//   placement_bench WORKDIR PROGRAM_FOLDER [PACKAGE_MEGABYTES] [ROUNDS]
// (PROGRAM_FOLDER holds the player template.)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "BuildShared.h"
#include "OutputPlacement.h"


int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: placement_bench WORKDIR PROGRAM_FOLDER [PACKAGE_MEGABYTES] [ROUNDS]\n");
    return 2;
  }
  const std::wstring work = std::wstring(argv[1]) + L"\\";
  const uint64_t megabytes = argc > 3 ? _wtoi(argv[3]) : 512;
  const int rounds = argc > 4 ? _wtoi(argv[4]) : 5;

  const std::wstring package = work + L"package.vlp";
  const std::wstring reference = work + L"reference.bin";
  if (!bench::WriteRandomFile(package, megabytes << 20) || !bench::WriteRandomFile(reference, (megabytes << 20) + kPackageOffset)) {
    fprintf(stderr, "cannot write the input files\n");
    return 1;
  }
  TKernelBinding kernel;
  TBuildShared shared(kernel);
  shared.m_settings.ProgramFolder = argv[2];
  double bestPlace = 1e9, bestCopy = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const std::wstring exe = work + L"result.exe";
    const std::wstring copy = work + L"copy.bin";
    DeleteFileW(exe.c_str());
    DeleteFileW(copy.c_str());

    double t0 = bench::Seconds();
    if (WriteExecutable(shared, package, exe, 0, OnePackageCopyPercent, false) != TCopyStatus::Ok) {
      fprintf(stderr, "placement failed\n");
      return 1;
    }
    bestPlace = std::min(bestPlace, bench::Seconds() - t0);

    t0 = bench::Seconds();
    if (!CopyFileW(reference.c_str(), copy.c_str(), FALSE)) {
      fprintf(stderr, "copy failed\n");
      return 1;
    }
    bestCopy = std::min(bestCopy, bench::Seconds() - t0);
  }
  const double mib = double((megabytes << 20) + kPackageOffset) / (1 << 20);
  printf("result of %.0f MiB (package %llu MiB), best of %d rounds\n", mib,
         static_cast<unsigned long long>(megabytes), rounds);
  printf("executable placement: %.3f s, %.0f MiB/s\n", bestPlace, mib / bestPlace);
  printf("plain copy:           %.3f s, %.0f MiB/s\n", bestCopy, mib / bestCopy);
  printf("throughput ratio placement/copy: %.2f\n", bestCopy / bestPlace);
  return 0;
}
