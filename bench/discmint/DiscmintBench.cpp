// Writes a disc image of about 1 GB of files through Discmint.dll and copies
// the same files plainly (CopyFileW, and a loop in the make's chunk size) in
// the same run, alternately, several rounds; prints the best time of each,
// the throughput ratio image/copy and the process's peak working set. With
// PERFOLDER the files go PERFOLDER to a folder, three levels deep
// (set0\part0\group0\file0.bin), in the tree and in the image alike.
// The last round's image is left in WORKDIR as bench.iso for a check.
//   discmint_bench WORKDIR [MEGABYTES] [FILES] [ROUNDS] [PERFOLDER]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Discmint.h"

namespace {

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

// The folder of file `i` (empty: the root) and its parents, outermost first.
std::vector<std::wstring> FoldersOf(int i, int perFolder) {
  if (perFolder <= 0) return {};
  const int k = i / perFolder;
  const std::wstring set = L"set" + std::to_wstring(k / 100);
  const std::wstring part = set + L"\\part" + std::to_wstring(k / 10 % 10);
  return {set, part, part + L"\\group" + std::to_wstring(k % 10)};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: discmint_bench WORKDIR [MEGABYTES] [FILES] [ROUNDS] [PERFOLDER]\n");
    return 2;
  }
  const std::wstring work = argv[1];
  const uint64_t megabytes = argc > 2 ? _wtoi(argv[2]) : 1024;
  const int files = argc > 3 ? _wtoi(argv[3]) : 16;
  const int rounds = argc > 4 ? _wtoi(argv[4]) : 5;
  const int perFolder = argc > 5 ? _wtoi(argv[5]) : 0;
  const std::wstring tree = work + L"\\tree", copies = work + L"\\copy", image = work + L"\\bench.iso";
  CreateDirectoryW(work.c_str(), nullptr);
  CreateDirectoryW(tree.c_str(), nullptr);
  CreateDirectoryW(copies.c_str(), nullptr);

  std::vector<std::wstring> names;
  std::vector<std::wstring> folders;  // parents before children
  std::set<std::wstring> seen;
  const uint64_t each = (megabytes << 20) / files;
  // Sizes that are not whole blocks, as real files are, spread a little
  // without running below zero for many small files.
  auto sizeOf = [&](int i) { return each - std::min<uint64_t>(each / 2, 1000 * uint64_t(i % 16)); };
  for (int i = 0; i < files; ++i) {
    std::wstring prefix;
    for (const std::wstring& folder : FoldersOf(i, perFolder)) {
      if (seen.insert(folder).second) {
        folders.push_back(folder);
        CreateDirectoryW((tree + L"\\" + folder).c_str(), nullptr);
        CreateDirectoryW((copies + L"\\" + folder).c_str(), nullptr);
      }
      prefix = folder + L"\\";
    }
    names.push_back(prefix + L"file" + std::to_wstring(i) + L".bin");
    if (!bench::WriteRandomFile(tree + L"\\" + names.back(), sizeOf(i), i + 1)) {
      fprintf(stderr, "cannot write the source tree\n");
      return 1;
    }
  }
  uint64_t total = 0;
  for (int i = 0; i < files; ++i) total += sizeOf(i);

  double bestCopy = 1e30, bestChunked = 1e30, bestImage = 1e30, bestAdd = 1e30;
  uint64_t imageBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    double t0 = bench::Seconds();
    for (const auto& n : names) {
      if (!CopyFileW((tree + L"\\" + n).c_str(), (copies + L"\\" + n).c_str(), FALSE)) {
        fprintf(stderr, "copy failed\n");
        return 1;
      }
    }
    bestCopy = std::min(bestCopy, bench::Seconds() - t0);
    for (const auto& n : names) DeleteFileW((copies + L"\\" + n).c_str());

    t0 = bench::Seconds();
    for (const auto& n : names) {
      if (!CopyInChunks(tree + L"\\" + n, copies + L"\\" + n)) {
        fprintf(stderr, "chunked copy failed\n");
        return 1;
      }
    }
    bestChunked = std::min(bestChunked, bench::Seconds() - t0);
    for (const auto& n : names) DeleteFileW((copies + L"\\" + n).c_str());

    DeleteFileW(image.c_str());
    t0 = bench::Seconds();
    ISOMaker* maker = apiISOMakerCreate();
    bool added = maker != nullptr;
    for (const auto& f : folders) added = added && apiISOMakerAddDirectory(maker, f.c_str()) == 0;
    for (const auto& n : names) added = added && apiISOMakerAddFile(maker, (tree + L"\\" + n).c_str(), n.c_str()) == 0;
    bestAdd = std::min(bestAdd, bench::Seconds() - t0);
    apiISOMakerSetOutput(maker, image.c_str());
    const int32_t result = added ? apiISOMakerMake(maker) : 1;
    apiISOMakerClose(maker);
    bestImage = std::min(bestImage, bench::Seconds() - t0);
    if (result != 0) {
      fprintf(stderr, "make failed\n");
      return 1;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExW(image.c_str(), GetFileExInfoStandard, &data);
    imageBytes = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  for (auto f = folders.rbegin(); f != folders.rend(); ++f) RemoveDirectoryW((copies + L"\\" + *f).c_str());
  RemoveDirectoryW(copies.c_str());

  const double peak = bench::PeakWorkingSetMiB();
  const double mb = double(total) / 1048576.0;
  printf("files: %d in %zu folders, %.1f MiB of data, image %.1f MiB, best of %d rounds\n", files,
         folders.size(), mb, double(imageBytes) / 1048576.0, rounds);
  printf("plain copy: %.2f s, %.0f MiB/s\n", bestCopy, mb / bestCopy);
  printf("copy in 32 KiB chunks: %.2f s, %.0f MiB/s\n", bestChunked, mb / bestChunked);
  printf("disc image: %.2f s (%.2f s of it adding the files), %.0f MiB/s\n", bestImage, bestAdd, mb / bestImage);
  printf("throughput ratio image/copy: %.2f\n", bestCopy / bestImage);
  printf("peak working set: %.1f MiB\n", peak);
  printf("figures: files=%d folders=%zu bytes=%llu copy=%.3f add=%.3f image=%.3f peak=%.1f\n", files, folders.size(),
         static_cast<unsigned long long>(total), bestCopy, bestAdd, bestImage, peak);
  return 0;
}
