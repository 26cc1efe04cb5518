// Writes a disc image of about 1 GB of files through Discmint.dll and copies
// the same files plainly (CopyFileW, and a loop in the make's chunk size) in
// the same run, alternately, several rounds; prints the best time of each,
// the throughput ratio image/copy and the process's peak working set.
//   discmint_bench WORKDIR [MEGABYTES] [FILES] [ROUNDS]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Discmint.h"

namespace {

double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

bool WriteRandomFile(const std::wstring& path, uint64_t size, uint64_t seed) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<uint64_t> block(1 << 17);
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (uint64_t done = 0; done < size;) {
    for (auto& v : block) {
      x ^= x << 13; x ^= x >> 7; x ^= x << 17;
      v = x;
    }
    const DWORD n = static_cast<DWORD>(std::min<uint64_t>(block.size() * 8, size - done));
    DWORD written = 0;
    if (!WriteFile(h, block.data(), n, &written, nullptr) || written != n) {
      CloseHandle(h);
      return false;
    }
    done += n;
  }
  CloseHandle(h);
  return true;
}

// A copy in the make's own chunk size (32,768 bytes), to tell the cost of
// the chunk size from the cost of the image.
bool CopyInChunks(const std::wstring& from, const std::wstring& to) {
  HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE;
  static char buffer[0x8000];
  DWORD got = 0, written = 0;
  while (ok && ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0)
    ok = WriteFile(out, buffer, got, &written, nullptr) && written == got;
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: discmint_bench WORKDIR [MEGABYTES] [FILES] [ROUNDS]\n");
    return 2;
  }
  const std::wstring work = argv[1];
  const uint64_t megabytes = argc > 2 ? _wtoi(argv[2]) : 1024;
  const int files = argc > 3 ? _wtoi(argv[3]) : 16;
  const int rounds = argc > 4 ? _wtoi(argv[4]) : 5;
  const std::wstring tree = work + L"\\tree", copies = work + L"\\copy", image = work + L"\\bench.iso";
  CreateDirectoryW(work.c_str(), nullptr);
  CreateDirectoryW(tree.c_str(), nullptr);
  CreateDirectoryW(copies.c_str(), nullptr);

  std::vector<std::wstring> names;
  const uint64_t each = (megabytes << 20) / files;
  for (int i = 0; i < files; ++i) {
    // Sizes that are not whole blocks, as real files are.
    names.push_back(L"file" + std::to_wstring(i) + L".bin");
    if (!WriteRandomFile(tree + L"\\" + names.back(), each - 1000 * i, i + 1)) {
      fprintf(stderr, "cannot write the source tree\n");
      return 1;
    }
  }
  uint64_t total = 0;
  for (int i = 0; i < files; ++i) total += each - 1000 * i;

  double bestCopy = 1e30, bestChunked = 1e30, bestImage = 1e30;
  uint64_t imageBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    double t0 = Seconds();
    for (const auto& n : names) {
      if (!CopyFileW((tree + L"\\" + n).c_str(), (copies + L"\\" + n).c_str(), FALSE)) {
        fprintf(stderr, "copy failed\n");
        return 1;
      }
    }
    bestCopy = std::min(bestCopy, Seconds() - t0);
    for (const auto& n : names) DeleteFileW((copies + L"\\" + n).c_str());

    t0 = Seconds();
    for (const auto& n : names) {
      if (!CopyInChunks(tree + L"\\" + n, copies + L"\\" + n)) {
        fprintf(stderr, "chunked copy failed\n");
        return 1;
      }
    }
    bestChunked = std::min(bestChunked, Seconds() - t0);
    for (const auto& n : names) DeleteFileW((copies + L"\\" + n).c_str());

    DeleteFileW(image.c_str());
    t0 = Seconds();
    ISOMaker* maker = apiISOMakerCreate();
    for (const auto& n : names) apiISOMakerAddFile(maker, (tree + L"\\" + n).c_str(), n.c_str());
    apiISOMakerSetOutput(maker, image.c_str());
    const int32_t result = apiISOMakerMake(maker);
    apiISOMakerClose(maker);
    bestImage = std::min(bestImage, Seconds() - t0);
    if (result != 0) {
      fprintf(stderr, "make failed\n");
      return 1;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExW(image.c_str(), GetFileExInfoStandard, &data);
    imageBytes = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    DeleteFileW(image.c_str());
  }
  RemoveDirectoryW(copies.c_str());

  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  const double mb = double(total) / 1048576.0;
  printf("files: %d, %.1f MiB of data, image %.1f MiB, best of %d rounds\n", files, mb,
         double(imageBytes) / 1048576.0, rounds);
  printf("plain copy: %.2f s, %.0f MiB/s\n", bestCopy, mb / bestCopy);
  printf("copy in 32 KiB chunks: %.2f s, %.0f MiB/s\n", bestChunked, mb / bestChunked);
  printf("disc image: %.2f s, %.0f MiB/s\n", bestImage, mb / bestImage);
  printf("throughput ratio image/copy: %.2f\n", bestCopy / bestImage);
  printf("peak working set: %.1f MiB\n", double(counters.PeakWorkingSetSize) / 1048576.0);
  return 0;
}
