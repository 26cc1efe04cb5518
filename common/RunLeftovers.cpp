#include "RunLeftovers.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <map>

#include "Helpers.h"

namespace {

constexpr wchar_t kTagStart[] = L"~sf-";
constexpr size_t kTagStartLength = std::size(kTagStart) - 1;
constexpr size_t kStartDigits = 16;
// The short tag of a partial name where the path has no room for the whole
// one: "~sf" and eight base-32 digits, the process id and eight bits of the
// start time.
constexpr wchar_t kShortTagStart[] = L"~sf";
constexpr size_t kShortTagStartLength = std::size(kShortTagStart) - 1;
constexpr size_t kShortDigits = 8;
constexpr wchar_t kBase32[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr wchar_t kPartialEnd[] = L".part";
constexpr size_t kPartialEndLength = std::size(kPartialEnd) - 1;
constexpr wchar_t kMarkEnd[] = L".run";
// Files are opened without the "\\?\" prefix: a path holds at most
// MAX_PATH - 1 characters, and one name in it at most 255.
constexpr size_t kMaxPathChars = MAX_PATH - 1;
constexpr size_t kMaxNameChars = 255;

uint64_t FileTimeValue(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

uint64_t ProcessStart(HANDLE process) {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  return FileTimeValue(created);
}

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'); }

// The length of a well-formed tag starting at `at`, or 0; its process id and
// start time when wanted.
size_t TagLengthAt(const std::wstring& name, size_t at, DWORD* pid = nullptr, uint64_t* start = nullptr) {
  if (name.compare(at, kTagStartLength, kTagStart) != 0) return 0;
  size_t i = at + kTagStartLength;
  uint64_t id = 0;
  const size_t idFrom = i;
  while (i < name.size() && name[i] >= L'0' && name[i] <= L'9' && i - idFrom < 10) id = id * 10 + (name[i++] - L'0');
  if (i == idFrom || id > 0xFFFFFFFFull || i >= name.size() || name[i] != L'-') return 0;
  ++i;
  uint64_t time = 0;
  for (size_t n = 0; n < kStartDigits; ++n, ++i) {
    if (i >= name.size() || !IsHexDigit(name[i])) return 0;
    time = time * 16 + static_cast<uint64_t>(name[i] <= L'9' ? name[i] - L'0' : name[i] - L'A' + 10);
  }
  if (pid) *pid = static_cast<DWORD>(id);
  if (start) *start = time;
  return i - at;
}

// Eight bits of a start time that tell two processes of one id apart.
uint8_t StartCheck(uint64_t start) { return static_cast<uint8_t>((start * 0x9E3779B97F4A7C15ull) >> 56); }

// The length of a well-formed short tag starting at `at`, or 0; its process
// id and start check when wanted.
size_t ShortTagLengthAt(const std::wstring& name, size_t at, DWORD* pid = nullptr, uint8_t* check = nullptr) {
  if (name.compare(at, kShortTagStartLength, kShortTagStart) != 0) return 0;
  uint64_t value = 0;
  size_t i = at + kShortTagStartLength;
  for (size_t n = 0; n < kShortDigits; ++n, ++i) {
    const wchar_t* digit = i < name.size() && name[i] != L'\0' ? wcschr(kBase32, name[i]) : nullptr;
    if (!digit) return 0;
    value = value * 32 + static_cast<uint64_t>(digit - kBase32);
  }
  if (pid) *pid = static_cast<DWORD>(value >> 8);
  if (check) *check = static_cast<uint8_t>(value);
  return i - at;
}

std::wstring ShortTagOf(DWORD pid, uint64_t start) {
  const uint64_t value = (static_cast<uint64_t>(pid) << 8) | StartCheck(start);
  std::wstring tag = kShortTagStart;
  for (size_t n = kShortDigits; n-- > 0;) tag += kBase32[(value >> (5 * n)) & 31];
  return tag;
}

const std::wstring& ThisShortTag() {
  static const std::wstring tag = ShortRunTag(ThisRunTag());
  return tag;
}

bool EndsWithAt(const std::wstring& name, size_t at, const wchar_t* end) {
  return name.compare(at, std::wstring::npos, end) == 0;
}

// Whether ".part" follows at `at`, ending the name or followed by ".".
bool PartialEndAt(const std::wstring& name, size_t at) {
  if (name.compare(at, kPartialEndLength, kPartialEnd) != 0) return false;
  return at + kPartialEndLength == name.size() || name[at + kPartialEndLength] == L'.';
}

// The tag of a partial file's name: "<name>.<tag>.part", or with the short
// tag also "~sf<digits>.part" alone, possibly followed by "." and what a
// writer adds for its own temporary file.
std::wstring PartialTagOf(const std::wstring& name) {
  for (size_t dot = name.rfind(std::wstring(L".") + kTagStart); dot != std::wstring::npos && dot > 0;
       dot = name.rfind(std::wstring(L".") + kTagStart, dot - 1)) {
    const size_t length = TagLengthAt(name, dot + 1);
    if (length > 0 && PartialEndAt(name, dot + 1 + length)) return name.substr(dot + 1, length);
  }
  for (size_t at = name.rfind(kShortTagStart); at != std::wstring::npos;
       at = at > 0 ? name.rfind(kShortTagStart, at - 1) : std::wstring::npos) {
    if (at != 0 && (at < 2 || name[at - 1] != L'.')) continue;
    const size_t length = ShortTagLengthAt(name, at);
    if (length > 0 && PartialEndAt(name, at + length)) return name.substr(at, length);
  }
  return L"";
}

// Liveness looked up once per tag in one clean-up pass.
class TEndedRuns {
 public:
  bool Ended(const std::wstring& tag) {
    auto found = m_known.find(tag);
    if (found == m_known.end()) found = m_known.emplace(tag, !RunTagAlive(tag)).first;
    return found->second;
  }

 private:
  std::map<std::wstring, bool> m_known;
};

// Calls `each` with the name and attributes of every entry of `folder`
// matching `pattern`.
template <typename Each>
void ForEachEntry(const std::wstring& folder, const std::wstring& pattern, Each each) {
  if (folder.empty()) return;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileExW((IncludeTrailingBackslash(folder) + pattern).c_str(), FindExInfoBasic, &data,
                              FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") each(name, data.dwFileAttributes);
  } while (FindNextFileW(h, &data));
  FindClose(h);
}

bool IsPlainFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

std::wstring RunTagOf(void* process) {
  wchar_t text[64];
  swprintf(text, 64, L"%ls%lu-%016llX", kTagStart, static_cast<unsigned long>(GetProcessId(process)),
           static_cast<unsigned long long>(ProcessStart(process)));
  return text;
}

const std::wstring& ThisRunTag() {
  static const std::wstring tag = RunTagOf(GetCurrentProcess());
  return tag;
}

std::wstring ShortRunTag(const std::wstring& tag) {
  DWORD pid = 0;
  uint64_t start = 0;
  if (TagLengthAt(tag, 0, &pid, &start) != tag.size()) return L"";
  return ShortTagOf(pid, start);
}

bool RunTagAlive(const std::wstring& tag) {
  DWORD pid = 0;
  uint64_t start = 0;
  uint8_t check = 0;
  const bool whole = TagLengthAt(tag, 0, &pid, &start) == tag.size();
  if (!whole && ShortTagLengthAt(tag, 0, &pid, &check) != tag.size()) return true;
  if (pid == GetCurrentProcessId()) return tag == (whole ? ThisRunTag() : ThisShortTag());
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
  // A process id is used again once its process has gone: the start time
  // tells the two apart (the short tag's eight bits of it nearly always).
  bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  if (alive) {
    const uint64_t actual = ProcessStart(process);
    if (actual != 0 && (whole ? actual != start : StartCheck(actual) != check)) alive = false;
  }
  CloseHandle(process);
  return alive;
}

std::wstring RunTagOfName(const std::wstring& name) {
  const size_t length = TagLengthAt(name, 0);
  if (length > 0 && (length == name.size() || EndsWithAt(name, length, kMarkEnd))) return name.substr(0, length);
  return PartialTagOf(name);
}

std::wstring PartialPathOf(const std::wstring& finalPath, size_t writerAdds) {
  const size_t nameAt = finalPath.find_last_of(L"\\/:") + 1;  // 0 without a folder
  const std::wstring folder = finalPath.substr(0, nameAt);
  const std::wstring name = finalPath.substr(nameAt);
  const std::wstring whole = name + L"." + ThisRunTag() + kPartialEnd;
  // What the partial name may take so that it, and what its writer adds,
  // fit wherever the final name did.
  const size_t limit = std::min(kMaxNameChars, kMaxPathChars - std::min(kMaxPathChars, folder.size()));
  const size_t room = limit > writerAdds ? limit - writerAdds : 0;
  if (whole.size() <= room || name.size() > room) return folder + whole;
  // The short tag, after as much of the final name as still fits.
  const std::wstring shortEnd = ThisShortTag() + kPartialEnd;
  if (room < shortEnd.size()) return finalPath;  // no room for any partial name: written as it is
  size_t keep = room > shortEnd.size() + 1 ? std::min(name.size(), room - shortEnd.size() - 1) : 0;
  if (keep > 0 && IS_HIGH_SURROGATE(name[keep - 1])) --keep;
  return folder + (keep > 0 ? name.substr(0, keep) + L"." : std::wstring()) + shortEnd;
}

bool GiveFinalName(const std::wstring& partial, const std::wstring& finalPath, bool replace) {
  if (partial == finalPath) return true;  // written under its final name
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  // A virus scanner or an indexer often opens a new file for a moment just
  // as it is finished; a rename refused for that is tried again for a while
  // before the result counts as failed.
  constexpr int kAttempts = 40;
  constexpr DWORD kPauseMs = 50;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(partial.c_str(), finalPath.c_str(), flags)) return true;
    const DWORD error = GetLastError();
    if (attempt == kAttempts || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) return false;
    Sleep(kPauseMs);
  }
}

std::wstring RunFolderIn(const std::wstring& parent) { return IncludeTrailingBackslash(parent) + ThisRunTag() + L"\\"; }

void RemoveRunFolder(const std::wstring& folder) {
  if (folder.empty()) return;
  DeleteFolderTree(folder);
  const std::wstring path = ExcludeTrailingBackslash(folder);
  const size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return;
  const std::wstring name = path.substr(slash + 1);
  if (!name.empty() && TagLengthAt(name, 0) == name.size()) RemoveDirectoryW(path.substr(0, slash).c_str());
}

void MarkRunFolder(const std::wstring& folder) {
  if (folder.empty()) return;
  const std::wstring mark = IncludeTrailingBackslash(folder) + ThisRunTag() + kMarkEnd;
  HANDLE h = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

void RemoveEndedPartials(const std::wstring& folder) {
  TEndedRuns runs;
  ForEachEntry(folder, std::wstring(L"*") + kShortTagStart + L"*", [&](const std::wstring& name, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
    const std::wstring tag = PartialTagOf(name);
    if (!tag.empty() && runs.Ended(tag)) DeleteFileW((IncludeTrailingBackslash(folder) + name).c_str());
  });
}

void RemoveEndedRunFolders(const std::wstring& parent) {
  TEndedRuns runs;
  ForEachEntry(parent, std::wstring(kTagStart) + L"*", [&](const std::wstring& name, DWORD attributes) {
    if (!IsPlainFolder(attributes) || TagLengthAt(name, 0) != name.size()) return;
    if (runs.Ended(name)) DeleteFolderTree(IncludeTrailingBackslash(parent) + name);
  });
}

void RemoveEndedMarkedFolders(const std::wstring& parent, const std::wstring& pattern) {
  TEndedRuns runs;
  ForEachEntry(parent, pattern, [&](const std::wstring& name, DWORD attributes) {
    if (!IsPlainFolder(attributes)) return;
    const std::wstring folder = IncludeTrailingBackslash(parent) + name;
    std::wstring tag;
    ForEachEntry(folder, std::wstring(kTagStart) + L"*" + kMarkEnd, [&](const std::wstring& mark, DWORD markAttributes) {
      const size_t length = TagLengthAt(mark, 0);
      if (!(markAttributes & FILE_ATTRIBUTE_DIRECTORY) && length > 0 && EndsWithAt(mark, length, kMarkEnd))
        tag = mark.substr(0, length);
    });
    if (!tag.empty() && runs.Ended(tag)) DeleteFolderTree(folder);
  });
}
