// Reading and writing files whole, shared by the stand-ins.
#pragma once

#include <windows.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace standin {

// Reads the file's first `limit` bytes (all of a smaller file) into `out`.
// With `whole`, a file larger than `limit` is refused instead. False when the
// file cannot be opened or read, or its bytes do not fit into memory.
inline bool ReadFileStart(const wchar_t* path, uint64_t limit, std::vector<uint8_t>& out, bool whole) {
  out.clear();
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(f, &size) != 0;
  if (ok) {
    const uint64_t n = static_cast<uint64_t>(size.QuadPart);
    if (whole && n > limit) ok = false;
    const uint64_t want = n < limit ? n : limit;
    if (ok && want > SIZE_MAX) ok = false;
    if (ok) {
      try {
        out.resize(static_cast<size_t>(want));
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    size_t done = 0;
    while (ok && done < out.size()) {
      DWORD got = 0;
      const DWORD chunk = static_cast<DWORD>(out.size() - done > (1u << 24) ? (1u << 24) : out.size() - done);
      if (!ReadFile(f, out.data() + done, chunk, &got, nullptr) || got == 0) ok = false;
      done += got;
    }
  }
  CloseHandle(f);
  if (!ok) out.clear();
  return ok;
}
inline bool ReadFileStart(const std::wstring& path, uint64_t limit, std::vector<uint8_t>& out, bool whole) {
  return ReadFileStart(path.c_str(), limit, out, whole);
}

// Writes through a side file that is moved into place, so a reader never sees
// half a file under the final name.
inline bool WriteWholeFile(const std::wstring& path, const void* data, size_t size) {
  const std::wstring part = path + L".part";
  HANDLE f = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = size <= 0xFFFFFFFFu && WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr) &&
                  written == size;
  CloseHandle(f);
  if (ok && MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(part.c_str());
  return false;
}

}  // namespace standin
