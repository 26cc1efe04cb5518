// Writing a file whole, shared by the stand-ins: through a side file that is
// moved into place, so a reader never sees half a file under the final name.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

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
