/*
 * General helpers for paths and folders, INI values, time and byte-size text in the user's locale,
 * UTF-8 conversion and debug tracing. Three pieces of state are shared: g_dpiScale, read by
 * ScaleForDpi; g_langIniPath, read by GetConfigFolder; and the trace sink, which a mutex guards
 * between SetDebugTraceSink and DebugTrace. The folder helpers build on one another.
 * CreateUniqueTempFolder and GetImageTempFolder start from SystemTempFolder, and GetConfigFolder
 * reads its subfolder through ReadIniString.
 */
#include "Helpers.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <vector>

#include "ProcessRunner.h"

// A factor of 1.0 or less, or NaN, leaves every value passed to ScaleForDpi unchanged.
double g_dpiScale = 1.0;
// When empty, ReadIniString returns its default "error", which fails GetConfigFolder's check, so
// the built-in subfolder is used.
std::wstring g_langIniPath;

namespace {

// Reads at most 16 characters for the user's default locale; a failed call or an empty value gives
// the fallback.
std::wstring LocaleInfo(LCTYPE type, const wchar_t* fallback) {
  wchar_t buf[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 16) > 0 && buf[0] != 0) return buf;
  return fallback;
}

// Inserts `sep` between groups of three digits of a plain digit string.
std::wstring GroupThousands(const std::wstring& digits, const std::wstring& sep) {
  // Example: "1234567" with "," puts a separator after '1' (six digits left) and after '4' (three
  // left), giving "1,234,567"; none follows the last digit.
  std::wstring out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    const size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return out;
}

std::wstring ShellFolder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  // CSIDL_FLAG_CREATE makes the folder if it is missing; any failure gives an empty string.
  if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buf) != S_OK)
    return L"";
  return buf;
}

// Held only while the sink is copied or replaced, never while it runs.
std::mutex g_traceMutex;
DebugTraceSink g_traceSink;

}  // namespace

std::wstring IncludeTrailingBackslash(const std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') return path;
  return path + L'\\';
}

std::wstring ExcludeTrailingBackslash(const std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') return path.substr(0, path.size() - 1);
  return path;
}

bool DirectoryExists(const std::wstring& path) {
  const DWORD attr = GetFileAttributesW(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path) {
  const DWORD attr = GetFileAttributesW(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring GetProgramFolder() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    // GetModuleFileNameW returns the buffer size when it cuts the path, so the buffer doubles
    // until n is smaller. The result keeps its trailing backslash.
    if (n == 0) return L"";
    if (n < buf.size()) break;
    buf.resize(buf.size() * 2);
  }
  std::wstring path(buf.data());
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring ReadIniString(const std::wstring& file, const std::wstring& section,
                           const std::wstring& key, const std::wstring& def) {
  std::wstring path = file;
  // A name not found as given is tried in the program folder; an empty or still missing name
  // returns def.
  if (!FileExists(path)) {
    path = GetProgramFolder() + file;
    if (file.empty() || !FileExists(path)) return def;
  }
  // The profile functions look in the Windows folder for a bare name: pass a full path.
  wchar_t full[MAX_PATH * 4] = {};
  if (GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr) != 0) path = full;
  std::vector<wchar_t> buf(2048);
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buf.data(),
                                             static_cast<DWORD>(buf.size()), path.c_str());
    // A count within two of the buffer size may mean a cut value, so the buffer grows fourfold
    // (2048, 8192, ...); once it holds 1 << 20 characters or more, whatever was read is returned.
    if (n + 2 < buf.size() || buf.size() >= 1 << 20) return std::wstring(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
}

int ScaleForDpi(int value) {
  if (!(g_dpiScale > 1.0)) return value;
  // Example: at 1.5, 15 becomes 22.5, which rounds to 23.
  return static_cast<int>(std::round(value * g_dpiScale));  // halves away from zero
}

std::wstring SecondsToTimeText(int seconds) {
  // Zero and negative input both give "00:00:00"; 3725 gives "01:02:05", and hours above 99 print
  // more digits.
  if (seconds <= 0) return L"00:00:00";
  const int hours = seconds / 3600;
  const int minutes = (seconds - 3600 * hours) / 60;
  const int rest = seconds - 3600 * hours - 60 * minutes;
  wchar_t buf[32];
  swprintf(buf, 32, L"%02d:%02d:%02d", hours, minutes, rest);
  return buf;
}

int TimeTextToSeconds(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return 0;
  const std::wstring t = text.substr(first, text.find_last_not_of(L" \t") - first + 1);
  // Only the exact eight-character form "hh:mm:ss" after trimming counts. The characters at
  // positions 2 and 5 are not examined, and fields have no range check, so "00:75:00" gives 4500.
  if (t == L"0" || t.size() != 8) return 0;
  auto number = [&](size_t at) {
    int v = 0;
    for (size_t i = at; i < at + 2; ++i) {
      if (t[i] < L'0' || t[i] > L'9') return -1;
      v = v * 10 + (t[i] - L'0');
    }
    return v;
  };
  const int h = number(0), m = number(3), s = number(6);
  if (h < 0 || m < 0 || s < 0) return 0;
  return 3600 * h + 60 * m + s;
}

std::wstring FormatByteSizeWith(int64_t bytes, wchar_t decimalSep) {
  // Each unit rounded to two decimals (halves to even), in its shortest form.
  auto text = [&](double value) {
    // The caller's rounding mode is saved and restored, so nearbyint rounds halves to even here
    // without changing it: 2.125 becomes 212.5 hundredths, then 212, then "2.12".
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double hundredths = std::nearbyint(value * 100.0);
    std::fesetround(saved);
    wchar_t buf[64];
    swprintf(buf, 64, L"%.2f", hundredths / 100.0);
    std::wstring s = buf;
    while (!s.empty() && s.back() == L'0') s.pop_back();
    if (!s.empty() && s.back() == L'.') s.pop_back();
    for (auto& c : s)
      if (c == L'.') c = decimalSep;
    return s;
  };
  const double n = static_cast<double>(bytes);
  const struct { double value; const wchar_t* unit; } units[] = {
      {n / (1024.0 * 1024.0 * 1024.0), L" GB"}, {n / (1024.0 * 1024.0), L" MB"}, {n / 1024.0, L" KB"}};
  // The first unit whose rounded text does not start with '0' wins. For 1536 bytes, GB and MB
  // round to "0", and KB gives "1.5 KB". For 900 bytes, KB gives "0.88", so "900 B" is returned.
  for (const auto& u : units) {
    const std::wstring t = text(u.value);
    if (!t.empty() && t[0] != L'0') return t + u.unit;
  }
  return std::to_wstring(bytes) + L" B";
}

std::wstring FormatByteSize(int64_t bytes) {
  const std::wstring sep = LocaleInfo(LOCALE_SDECIMAL, L".");
  // Only the first character of the locale's decimal separator is used.
  return FormatByteSizeWith(bytes, sep[0]);
}

std::wstring FormatFileSizeText(int64_t size, const std::wstring& thousandSep,
                                const std::wstring& decimalSep) {
  // Two decimals rounded half away from zero, digits grouped by three.
  auto fixed2 = [&](double value, const wchar_t* unit) {
    const long long hundredths = std::llround(value * 100.0);
    const std::wstring whole = GroupThousands(std::to_wstring(hundredths / 100), thousandSep);
    wchar_t frac[8];
    swprintf(frac, 8, L"%02lld", hundredths % 100);
    return whole + decimalSep + frac + unit;
  };
  // The thresholds are strict, so exactly 1024 bytes prints "1,024 B". 1610612736 bytes is 150
  // hundredths of a GB, giving "1" + separator + "50 GB". KB is shown as a whole number: 1536
  // gives "2 KB".
  if (size > 1073741824LL) return fixed2(size / 1073741824.0, L" GB");
  if (size > 1048576LL) return fixed2(size / 1048576.0, L" MB");
  if (size > 1024LL) return GroupThousands(std::to_wstring(std::llround(size / 1024.0)), thousandSep) + L" KB";
  // FormatFileSize passes -1 for anything without a size, which prints "-1 B".
  if (size < 0) return L"-" + GroupThousands(std::to_wstring(-size), thousandSep) + L" B";
  return GroupThousands(std::to_wstring(size), thousandSep) + L" B";
}

std::wstring FormatFileSize(const std::wstring& path) {
  int64_t size = -1;
  // Drive roots such as "C:" or "C:\", directories and missing paths all keep size -1.
  const bool driveOnly = (path.size() >= 1 && path.back() == L':') ||
                         (path.size() >= 2 && path.compare(path.size() - 2, 2, L":\\") == 0);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!driveOnly && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  return FormatFileSizeText(size, LocaleInfo(LOCALE_STHOUSAND, L","), LocaleInfo(LOCALE_SDECIMAL, L"."));
}

std::wstring TrimBlanks(const std::wstring& text) {
  size_t a = 0, b = text.size();
  while (a < b && text[a] <= L' ') ++a;
  while (b > a && text[b - 1] <= L' ') --b;
  return text.substr(a, b - a);
}

std::wstring LowerCaseText(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring ExtractFileBaseName(const std::wstring& path) {
  // The colon lets a drive prefix go too. Only the last dot ends the base name: "a.b.c" gives
  // "a.b", and ".ini" gives an empty name.
  const size_t slash = path.find_last_of(L"\\/:");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring FileNameWithoutExt(const std::wstring& path) { return ExtractFileBaseName(path); }

uint64_t GetFileSize64(const std::wstring& path) {
  WIN32_FIND_DATAW fd;
  // A missing path gives 0, the same as an empty file; for a wildcard pattern, the first match's
  // size is returned.
  HANDLE h = FindFirstFileW(path.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  return (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
}

bool IsImageFile(const std::wstring& path) {
  // The dot is looked for in the whole path, not only the file name; the match ignores case.
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  std::wstring ext = path.substr(dot);
  CharUpperBuffW(ext.data(), static_cast<DWORD>(ext.size()));
  for (const wchar_t* known : {L".BMP", L".JPG", L".JPEG", L".PNG", L".GIF", L".TIFF", L".TGA"})
    if (ext == known) return true;
  return false;
}

std::wstring LowerFileExtension(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/:");
  // Returns the extension with its dot, or empty when the last dot lies in a folder name.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return L"";
  return LowerCaseText(path.substr(dot));
}

bool ExtensionInList(const std::wstring& extension, const std::wstring& list) {
  // The extension needs a dot and at least one character after it. List entries are split at ';'
  // or '|', trimmed of blanks and stripped of one leading '*'. ".MP4" matches "*.mp4; *.avi".
  if (extension.size() < 2 || extension[0] != L'.') return false;
  const std::wstring wanted = LowerCaseText(extension);
  size_t start = 0;
  // The condition admits an empty last entry after a trailing separator; end + 1 then passes the
  // size and ends the loop.
  while (start <= list.size()) {
    size_t end = list.find_first_of(L";|", start);
    if (end == std::wstring::npos) end = list.size();
    size_t a = start, b = end;
    while (a < b && (list[a] == L' ' || list[a] == L'\t')) ++a;
    while (b > a && (list[b - 1] == L' ' || list[b - 1] == L'\t')) --b;
    if (a < b && list[a] == L'*') ++a;
    if (b - a == wanted.size() && LowerCaseText(list.substr(a, b - a)) == wanted) return true;
    start = end + 1;
  }
  return false;
}

bool ForceDirectoryChecked(const std::wstring& path) {
  // Requires a drive-letter path. From the third character to the next-to-last, it rejects '.',
  // '*', '?', '/', ':' and a doubled backslash, as the ANSI code page renders them; characters
  // with no ANSI form count as '?' and fail.
  if (path.size() < 2 || path[1] != L':') return false;
  // Characters from the third to the next-to-last, as the ANSI code page sees them.
  bool prevBackslash = false;
  for (size_t i = 2; i + 1 < path.size(); ++i) {
    char ansi[8] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &path[i], 1, ansi, sizeof ansi, "?", &usedDefault);
    const char c = (n <= 0 || usedDefault) ? '?' : ansi[0];
    if (c == '.' || c == '*' || c == '?' || c == '/' || c == ':') return false;
    if (c == '\\' && prevBackslash) return false;
    prevBackslash = (c == '\\');
  }
  if (DirectoryExists(path)) return true;
  // Create each missing level from the drive down.
  std::wstring partial;
  for (size_t i = 0; i < path.size(); ++i) {
    partial += path[i];
    // i > 2 skips the backslash right after "C:". The last character makes the full path when it
    // has no trailing backslash.
    if ((path[i] == L'\\' && i > 2) || i + 1 == path.size()) {
      if (!DirectoryExists(partial) && !CreateDirectoryW(partial.c_str(), nullptr) &&
          GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    }
  }
  return DirectoryExists(path);
}

void DeleteFolderTree(const std::wstring& path) {
  // Deletes depth-first and ignores failures; whatever could not be removed stays.
  if (path.empty() || !DirectoryExists(path)) return;
  const std::wstring dir = IncludeTrailingBackslash(path);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = dir + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or symbolic link is removed, never followed.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
          RemoveDirectoryW(full.c_str());
        else
          DeleteFolderTree(full);
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  // The folder itself goes last, once its entries are gone.
  RemoveDirectoryW(ExcludeTrailingBackslash(dir).c_str());
}

namespace {
bool CreateFolderWithParents(const std::wstring& folder) {
  // SHCreateDirectoryExW makes every missing level. An existing name succeeds only if it is a
  // directory, so a file of that name fails.
  const int rc = SHCreateDirectoryExW(nullptr, ExcludeTrailingBackslash(folder).c_str(), nullptr);
  return rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS
             ? DirectoryExists(folder)
             : false;
}

}  // namespace

std::wstring SystemTempFolder() {
  wchar_t buf[MAX_PATH + 2] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  // GetTempPathW returns the needed length when the buffer is too small, so anything above
  // MAX_PATH counts as failure.
  if (n == 0 || n > MAX_PATH) return L"";
  return IncludeTrailingBackslash(buf);
}

std::wstring CreateUniqueTempFolder() {
  const std::wstring temp = SystemTempFolder();
  if (temp.empty()) return L"";
  wchar_t name[MAX_PATH] = {};
  // GetTempFileNameW creates an empty file under a unique name; it is deleted and a folder of the
  // same name takes its place.
  if (GetTempFileNameW(temp.c_str(), L"kv_", 0, name) != 0) {
    DeleteFileW(name);
    const std::wstring folder = IncludeTrailingBackslash(name);
    if (CreateFolderWithParents(folder)) return folder;
  }
  // No unique name from the system: make one ourselves. Never hand back the
  // temporary folder itself, since the result is deleted with its content.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    wchar_t buf[64];
    // The name mixes the tick count and process id with the attempt number. CreateDirectoryW fails
    // on an existing name, so no folder already there is handed back.
    swprintf(buf, 64, L"kv_%08lx%04x\\", static_cast<unsigned long>(GetTickCount() ^ GetCurrentProcessId()),
             attempt);
    const std::wstring folder = temp + buf;
    if (CreateDirectoryW(ExcludeTrailingBackslash(folder).c_str(), nullptr)) return folder;
  }
  return L"";
}

std::wstring GetConfigFolder() {
  std::wstring folder = ExcludeTrailingBackslash(ShellFolder(CSIDL_APPDATA));
  std::wstring sub = ReadIniString(g_langIniPath, L"Main", L"strConfigPath", L"error");
  // The language file names a folder below the roaming application data; a
  // damaged value (empty, not starting with "\", a drive, or "..") never
  // moves the settings elsewhere.
  const std::wstring wrapped = sub + L"\\";
  // A value that passes, such as "\Foo\Bar", gives the roaming folder + "\Foo\Bar\".
  if (sub.size() < 2 || sub[0] != L'\\' || sub.find_first_of(L":/") != std::wstring::npos ||
      wrapped.find(L"\\..\\") != std::wstring::npos || wrapped.find(L"\\.\\") != std::wstring::npos ||
      sub.find(L"\\\\") != std::wstring::npos)
    sub = L"\\Kestrova\\Video Reelguard\\";
  folder += IncludeTrailingBackslash(sub);
  // A failed creation is not reported; the path is returned either way.
  if (!DirectoryExists(folder)) CreateFolderWithParents(folder);
  return folder;
}

std::wstring GetImageTempFolder() {
  const std::wstring folder = SystemTempFolder() + L"kv_encrypt_video\\";
  if (!DirectoryExists(folder)) CreateFolderWithParents(folder);
  return folder;
}

std::wstring GetDocumentsFolder() {
  return IncludeTrailingBackslash(ShellFolder(CSIDL_COMMON_DOCUMENTS));
}

uint32_t RunAndWait(const std::wstring& program, const std::wstring& parameters) {
  // Only the exit code is kept from the run's result.
  return RunProgram(program, parameters, RunOptions{}).exitCode;
}

void DebugTrace(const std::wstring& text) {
  OutputDebugStringW(text.c_str());
  DebugTraceSink sink;
  {
    std::lock_guard<std::mutex> lock(g_traceMutex);
    // The sink is copied under the lock and called outside it, so a sink may itself call
    // SetDebugTraceSink without deadlock.
    sink = g_traceSink;
  }
  if (sink) sink(text);
}

void SetDebugTraceSink(DebugTraceSink sink) {
  std::lock_guard<std::mutex> lock(g_traceMutex);
  g_traceSink = std::move(sink);
}

int CalcSizeWideToUtf8(const wchar_t* text) {
  if (text == nullptr) return 0;
  // Length -1 makes the count include the terminating null.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  return n > 0 ? n : 0;
}

std::unique_ptr<char[]> AllocUTF8(const wchar_t* text) {
  const int size = CalcSizeWideToUtf8(text);
  if (size <= 0) return nullptr;
  // A nothrow allocation: null comes back on out of memory as well as on null input. An empty
  // string gives a one-byte buffer holding the null.
  std::unique_ptr<char[]> buf(new (std::nothrow) char[size]());
  if (buf) WideCharToMultiByte(CP_UTF8, 0, text, -1, buf.get(), size, nullptr, nullptr);
  return buf;
}

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  // With an explicit length, the result carries no terminating null of its own.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Utf8CutAtCharacter(const std::wstring& text, size_t maxBytes) {
  std::string utf8 = WideToUtf8(text);
  if (utf8.size() <= maxBytes) return utf8;
  size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  utf8.resize(end);
  return utf8;
}

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}
