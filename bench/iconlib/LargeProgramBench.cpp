// ChangeIcon on a large self-contained program: a fixture program followed
// by gigabytes of appended data (sparse on the host), marked at both ends.
//   iconlib_bench WORKDIR PROGRAM ICON [GIB]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchSupport.h"
#include "Glyphwright.h"

namespace {

// Written just after the copied program and in the last bytes of the file; reading them back after
// ChangeIcon shows whether the appended data survived.
const char kHeadMark[] = "payload-head-mark";
const char kTailMark[] = "payload-tail-mark";

// Seeks to an absolute offset and writes all size bytes; false on a failed seek, a failed write or
// a short write.
bool WriteAt(HANDLE file, uint64_t offset, const void* data, DWORD size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  DWORD put = 0;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && WriteFile(file, data, size, &put, nullptr) && put == size;
}

bool ReadAt(HANDLE file, uint64_t offset, void* data, DWORD size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  DWORD got = 0;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, data, size, &got, nullptr) && got == size;
}

// Returns 0 when the attributes cannot be read, so a missing file fails the later size check.
uint64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: iconlib_bench WORKDIR PROGRAM ICON [GIB]\n");
    return 2;
  }
  const std::wstring exe = std::wstring(argv[1]) + L"\\large.exe";
  const double gib = argc > 4 ? _wtof(argv[4]) : 4.5;
  // With the default 4.5, total is 4.5 x 2^30 = 4,831,838,208 bytes.
  const uint64_t total = static_cast<uint64_t>(gib * 1024 * 1024 * 1024);
  if (!CopyFileW(argv[2], exe.c_str(), FALSE)) return 1;
  const uint64_t programSize = SizeOf(exe);

  HANDLE file = CreateFileW(exe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(total);
  // Setting the end at total leaves the span between the head mark and the tail unwritten, so only
  // the program and the two marks are real data; the tail mark ends exactly at total.
  bool ok = WriteAt(file, programSize, kHeadMark, sizeof kHeadMark) && SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
            SetEndOfFile(file) && WriteAt(file, total - sizeof kTailMark, kTailMark, sizeof kTailMark);
  CloseHandle(file);
  if (!ok) return 1;

  const double start = bench::Seconds();
  // Only the ChangeIcon call is timed; the peak working set is read right after it.
  const int32_t result = ChangeIcon(argv[3], exe.c_str());
  const double seconds = bench::Seconds() - start;

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);

  char head[sizeof kHeadMark] = {}, tail[sizeof kTailMark] = {};
  file = CreateFileW(exe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ok = file != INVALID_HANDLE_VALUE && ReadAt(file, programSize, head, sizeof head) &&
       ReadAt(file, total - sizeof tail, tail, sizeof tail);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // Intact needs both marks unchanged at their offsets and the file still exactly total bytes
  // long.
  const bool intact = ok && std::memcmp(head, kHeadMark, sizeof head) == 0 &&
                      std::memcmp(tail, kTailMark, sizeof tail) == 0 && SizeOf(exe) == total;
  std::printf("program of %.2f GiB: ChangeIcon result %d in %.2f s (%.0f MiB/s), peak working set %.1f MiB, "
              "size and appended data %s\n",
              static_cast<double>(total) / (1u << 30), result, seconds,
              static_cast<double>(total) / (1 << 20) / seconds,
              static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20), intact ? "intact" : "DAMAGED");
  DeleteFileW(exe.c_str());
  // Success needs ChangeIcon to return 1 and the file to be intact; the large copy is deleted
  // either way.
  return result == 1 && intact ? 0 : 1;
}
