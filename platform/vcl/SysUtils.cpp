/*
 * Win32-backed text, number, file-name, date-time and file helpers, each a free function with no
 * shared state. The code-page conversions size their output with a first API call and fill it with
 * a second. The integer readers all go through one parser that returns an unsigned magnitude, and
 * the signed wrappers apply the sign by unsigned wrap-around. The file-name functions split at the
 * last delimiter found by LastDelimiter, and the time-stamp helpers pass fixed formats to
 * FormatDateTime.
 */
#include "SysUtils.h"

#include "Helpers.h"
#include "SyncObjs.h"

#include <cwchar>
#include <limits>

namespace vcl {

std::string WideToAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call, with a null buffer, returns the byte count needed, and the second fills a
  // string of exactly that size. No terminator is counted because an explicit length is passed.
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  // Uses the same two-pass sizing as WideToAnsi, counting UTF-16 units instead of bytes.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

namespace {

// Reads the text as the library's integer reader does into an unsigned
// magnitude; `hexBits` receives whether it was hexadecimal.
bool ParseInteger(const std::wstring& text, uint64_t limitDecimalPositive, uint64_t limitDecimalNegative,
                  uint64_t limitHex, bool& negative, bool& hex, uint64_t& magnitude) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == L' ') ++i;
  // Only the plain space is skipped above, so a leading tab reaches the digit loop and fails.
  negative = false;
  if (i < n && (text[i] == L'+' || text[i] == L'-')) {
    negative = text[i] == L'-';
    ++i;
  }
  hex = false;
  if (i < n && text[i] == L'$') {
    hex = true;
    ++i;
  } else if (i < n && (text[i] == L'x' || text[i] == L'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
    hex = true;
    i += 2;
  }
  // Empty text, or a sign or prefix with nothing after it, has no digits and fails here.
  if (i >= n) return false;
  // A negative decimal may reach one past the positive maximum, e.g. 2147483648 for -2147483648.
  // Hex gets the full unsigned width so its bit pattern can later be reinterpreted as signed.
  const uint64_t limit = hex ? limitHex : (negative ? limitDecimalNegative : limitDecimalPositive);
  const unsigned base = hex ? 16 : 10;
  uint64_t v = 0;
  for (; i < n; ++i) {
    const wchar_t c = text[i];
    unsigned d;
    if (c >= L'0' && c <= L'9') d = static_cast<unsigned>(c - L'0');
    else if (hex && c >= L'a' && c <= L'f') d = static_cast<unsigned>(c - L'a' + 10);
    else if (hex && c >= L'A' && c <= L'F') d = static_cast<unsigned>(c - L'A' + 10);
    else return false;
    // Tests for overflow without overflowing, since v*base+d <= limit exactly when v <=
    // (limit-d)/base. With limit 2147483647, reading 2147483648 leaves v=214748364 and d=8, and
    // (2147483647-8)/10 is 214748363, so it fails. With the negative limit 2147483648 the bound is
    // 214748364, so it passes.
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  magnitude = v;
  return true;
}

}  // namespace

bool TryStrToInt(const std::wstring& text, int32_t& value) {
  bool negative = false, hex = false;
  uint64_t m = 0;
  if (!ParseInteger(text, 0x7FFFFFFFull, 0x80000000ull, 0xFFFFFFFFull, negative, hex, m)) return false;
  const uint32_t bits = static_cast<uint32_t>(m);
  // Negating by unsigned wrap-around avoids signed overflow: magnitude 0x80000000 stays
  // 0x80000000, which is INT32_MIN, and "-$1" gives 0xFFFFFFFF, which is -1.
  const uint32_t result = negative ? (0u - bits) : bits;
  value = static_cast<int32_t>(result);
  return true;
}

bool TryStrToInt64(const std::wstring& text, int64_t& value) {
  bool negative = false, hex = false;
  uint64_t m = 0;
  if (!ParseInteger(text, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, negative,
                    hex, m))
    return false;
  // Applies the same wrap-around negation as TryStrToInt, at 64 bits.
  const uint64_t result = negative ? (0ull - m) : m;
  value = static_cast<int64_t>(result);
  return true;
}

int32_t StrToIntDef(const std::wstring& text, int32_t def) {
  int32_t v;
  return TryStrToInt(text, v) ? v : def;
}

int64_t StrToInt64Def(const std::wstring& text, int64_t def) {
  int64_t v;
  return TryStrToInt64(text, v) ? v : def;
}

std::wstring IntToStr(int32_t value) { return std::to_wstring(value); }
std::wstring IntToStr(int64_t value) { return std::to_wstring(value); }

std::wstring TrimLeft(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && text[i] <= L' ') ++i;
  return text.substr(i);
}

std::wstring TrimRight(const std::wstring& text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] <= L' ') --n;
  return text.substr(0, n);
}

std::wstring Trim(const std::wstring& text) { return TrimBlanks(text); }

std::wstring UpperCase(const std::wstring& text) {
  std::wstring out = text;
  for (auto& c : out)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return out;
}

std::wstring LowerCase(const std::wstring& text) {
  std::wstring out = text;
  for (auto& c : out)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return out;
}

std::wstring AnsiUpperCase(const std::wstring& text) {
  std::wstring out = text;
  // Empty text is skipped so a zero length is never passed; the mapping runs in place on the copy.
  if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

std::wstring AnsiLowerCase(const std::wstring& text) {
  std::wstring out = text;
  if (!out.empty()) CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

int CompareText(const std::wstring& a, const std::wstring& b) {
  // With TRUE the comparison ignores case and returns CSTR_LESS_THAN, CSTR_EQUAL or
  // CSTR_GREATER_THAN (1, 2, 3), so subtracting CSTR_EQUAL maps them to -1, 0 and 1. It returns 0
  // on failure, and the fallback then compares case-sensitively.
  const int r = CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                     TRUE);
  return r == 0 ? (a < b ? -1 : (a == b ? 0 : 1)) : r - CSTR_EQUAL;
}

bool SameText(const std::wstring& a, const std::wstring& b) { return CompareText(a, b) == 0; }

namespace {
// Returns the position of the last character from the set, or npos; callers check the character
// found there to tell a '.' from a separator.
size_t LastDelimiter(const std::wstring& path, const wchar_t* delimiters) {
  return path.find_last_of(delimiters);
}
}  // namespace

std::wstring ExtractFilePath(const std::wstring& path) {
  const size_t i = LastDelimiter(path, L"\\:");
  return i == std::wstring::npos ? std::wstring() : path.substr(0, i + 1);
}

std::wstring ExtractFileDir(const std::wstring& path) {
  size_t i = LastDelimiter(path, L"\\:");
  if (i == std::wstring::npos) return {};
  // The trailing backslash is dropped only when the character before it is neither a backslash nor
  // ':'. So C:\dir\f.txt gives C:\dir, while C:\f.txt keeps the root C:\.
  if (i > 0 && path[i] == L'\\' && path[i - 1] != L'\\' && path[i - 1] != L':') return path.substr(0, i);
  return path.substr(0, i + 1);
}

std::wstring ExtractFileName(const std::wstring& path) {
  const size_t i = LastDelimiter(path, L"\\:");
  return i == std::wstring::npos ? path : path.substr(i + 1);
}

std::wstring ExtractFileExt(const std::wstring& path) {
  // Putting the separators in the set means a dot in a directory name is never taken: for
  // C:\a.b\file the last hit is the backslash, so the result is empty.
  const size_t i = LastDelimiter(path, L".\\:");
  if (i == std::wstring::npos || path[i] != L'.') return {};
  return path.substr(i);
}

std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext) {
  const size_t i = LastDelimiter(path, L".\\:");
  // Without an extension the new one is appended, so "name" with ".txt" gives "name.txt".
  if (i == std::wstring::npos || path[i] != L'.') return path + ext;
  return path.substr(0, i) + ext;
}

std::wstring IncludeTrailingPathDelimiter(const std::wstring& path) { return IncludeTrailingBackslash(path); }
std::wstring ExcludeTrailingPathDelimiter(const std::wstring& path) { return ExcludeTrailingBackslash(path); }

std::wstring FormatDateTime(const std::wstring& format, const SYSTEMTIME& t) {
  std::wstring out;
  bool afterHour = false;  // "m" right after an hour means minutes
  // Prints the value zero-padded to at least width digits. Width 1 means no padding, and a longer
  // value is printed whole.
  auto put = [&](unsigned value, size_t width) {
    wchar_t buf[16];
    swprintf(buf, 16, L"%0*u", static_cast<int>(width), value);
    out += buf;
  };
  const size_t n = format.size();
  size_t i = 0;
  while (i < n) {
    const wchar_t c = format[i];
    // Quoted text is copied without its quotes; an unclosed quote copies the rest of the format.
    if (c == L'"' || c == L'\'') {
      const size_t end = format.find(c, i + 1);
      const size_t stop = end == std::wstring::npos ? n : end;
      out.append(format, i + 1, stop - i - 1);
      i = stop == n ? n : stop + 1;
      continue;
    }
    const wchar_t u = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    // A run groups the same letter in either case, so "yyYY" is one four-letter year run.
    size_t run = 1;
    while (i + run < n && (format[i + run] == c || format[i + run] == u ||
                           format[i + run] == static_cast<wchar_t>(u - L'A' + L'a')))
      ++run;
    const size_t two = run >= 2 ? 2 : 1;  // longer runs print two digits
    switch (u) {
      case L'Y':
        // Three or more y's give the full year: "yyy" prints 2024, and "yy" prints 24.
        if (run >= 3) put(t.wYear, 4);
        else put(t.wYear % 100u, 2);
        afterHour = false;
        break;
      case L'M':
        put(afterHour ? t.wMinute : t.wMonth, two);
        afterHour = false;
        break;
      case L'D':
        put(t.wDay, two);
        afterHour = false;
        break;
      case L'H':
        put(t.wHour, two);
        afterHour = true;
        break;
      case L'N':
        put(t.wMinute, two);
        afterHour = false;
        break;
      case L'S':
        put(t.wSecond, two);
        afterHour = false;
        break;
      case L'Z':
        // Only runs of three or more pad milliseconds to three digits; "z" and "zz" print them
        // unpadded.
        put(t.wMilliseconds, run >= 3 ? 3 : 1);
        afterHour = false;
        break;
      // This branch leaves afterHour alone. So in "hh:mm" the colon keeps it set and "mm" prints
      // minutes, while in "hh dd mm" the day clears it and "mm" prints the month.
      default:
        out.append(format, i, run);
        break;
    }
    i += run;
  }
  return out;
}

SYSTEMTIME Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t;
}

// Every field here is zero-padded. The first MM is the month because no hour precedes it, and the
// second is minutes because it follows HH.
std::wstring TimeStamp17(const SYSTEMTIME& time) { return FormatDateTime(L"YYYYMMDDHHMMSSZZZ", time); }
std::wstring TimeStamp17() { return TimeStamp17(Now()); }
std::wstring TimeOfDay9(const SYSTEMTIME& time) { return FormatDateTime(L"HHMMSSZZZ", time); }
std::wstring TimeOfDay9() { return TimeOfDay9(Now()); }

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  // Sharing read and write lets the file be read while another handle has it open for writing.
  THandleOwner file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size;
  // The 0x7FFFFFFF cap keeps every remaining length within the DWORD that ReadFile takes.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  // ReadFile may return fewer bytes than asked, so reading repeats. A zero-byte read ends the loop
  // early, and the string is cut to the bytes that arrived.
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
      return false;
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return true;
}

}  // namespace vcl
