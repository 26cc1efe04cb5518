/*
 * Splits the name at every backslash or forward slash and rejects it as soon as one part breaks a
 * rule; the name passes only once its last part has passed.
 */
#include "ArchiveEntryPath.h"

bool IsSafeArchiveEntryPath(const std::wstring& name) {
  if (name.empty()) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of(L"\\/", start);
    const std::wstring part = name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (part.empty()) return false;  // leading, doubled or trailing separator
    if (part.find(L':') != std::wstring::npos) return false;
    if (part.find_first_not_of(L'.') == std::wstring::npos) return false;
    // Control characters below 32, such as tab or newline, fail the name too.
    for (wchar_t c : part)
      if (c < 32) return false;
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}
