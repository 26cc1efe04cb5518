// Shared by the benchmarks: a monotonic clock in seconds, a file of
// pseudo-random bytes (nothing a file system could compress or skip) and the
// process's memory figures (link psapi to use them).
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

inline bool WriteRandomFile(const std::wstring& path, uint64_t size, uint64_t seed = 0) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // 1 MiB at a time; small files only fill what they use.
  std::vector<uint64_t> block(static_cast<size_t>(std::min<uint64_t>(1 << 17, size / 8 + 1)));
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (uint64_t done = 0; done < size;) {
    for (auto& v : block) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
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

inline PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

// The most memory this process has held at once, in MiB.
inline double PeakWorkingSetMiB() { return double(MemoryCounters().PeakWorkingSetSize) / 1048576.0; }
inline double WorkingSetMiB() { return double(MemoryCounters().WorkingSetSize) / 1048576.0; }

}  // namespace bench
