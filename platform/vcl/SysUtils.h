// Text, number, date-time and file-name utilities with the class library's
// names and rules. The UTF-8/UTF-16 conversions and the file tests of the
// shared helpers are used as they are (Helpers.h); this adds what they lack.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "Helpers.h"

namespace vcl {

// --- Conversions ------------------------------------------------------------
// UTF-8 <-> UTF-16: ::WideToUtf8 / ::Utf8ToWide of Helpers.h.
using ::Utf8ToWide;
using ::WideToUtf8;
// The system's ANSI code page (CP_ACP); characters it lacks become '?'.
std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);

// --- Integers ----------------------------------------------------------------
// The library's integer reading: leading spaces are skipped, then an optional
// sign, then decimal digits, or hexadecimal after "$", "x" or "0x". Anything
// else (trailing blanks included), no digits or a value out of range fails.
// Hexadecimal takes the full unsigned bit pattern ("$FFFFFFFF" is -1).
bool TryStrToInt(const std::wstring& text, int32_t& value);
bool TryStrToInt64(const std::wstring& text, int64_t& value);
int32_t StrToIntDef(const std::wstring& text, int32_t def);
int64_t StrToInt64Def(const std::wstring& text, int64_t def);
std::wstring IntToStr(int32_t value);
std::wstring IntToStr(int64_t value);

// --- Texts ---------------------------------------------------------------------
// Trim* remove characters up to and including the blank (controls, tabs, CR/LF).
std::wstring Trim(const std::wstring& text);
std::wstring TrimLeft(const std::wstring& text);
std::wstring TrimRight(const std::wstring& text);
// ASCII letters only, as the library's UpperCase/LowerCase.
std::wstring UpperCase(const std::wstring& text);
std::wstring LowerCase(const std::wstring& text);
// Every letter by the system's case mapping.
std::wstring AnsiUpperCase(const std::wstring& text);
std::wstring AnsiLowerCase(const std::wstring& text);
// Ordinal comparison with letters of either case equal: <0, 0, >0.
int CompareText(const std::wstring& a, const std::wstring& b);
bool SameText(const std::wstring& a, const std::wstring& b);

// --- File names ---------------------------------------------------------------
// Delimiters are "\" and ":" (a drive), as the library's functions take them.
std::wstring ExtractFilePath(const std::wstring& path);     // up to and including the last delimiter
std::wstring ExtractFileDir(const std::wstring& path);      // the same without a trailing "\" (a root keeps it)
std::wstring ExtractFileName(const std::wstring& path);     // after the last delimiter
std::wstring ExtractFileExt(const std::wstring& path);      // from the name's last "." ("" without one)
std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext);
std::wstring IncludeTrailingPathDelimiter(const std::wstring& path);
std::wstring ExcludeTrailingPathDelimiter(const std::wstring& path);
using ::DirectoryExists;
using ::FileExists;
// The whole file's bytes (at most 2 GiB - 1); false when it cannot be read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// --- Date and time ----------------------------------------------------------------
// FormatDateTime with the format letters (any case): yyyy/yy year, m/mm month
// (minutes when it follows an hour), d/dd day, h/hh hour 0-23, n/nn minutes,
// s/ss seconds, z/zzz milliseconds; text in double or single quotes is copied;
// every other character is copied as it is.
std::wstring FormatDateTime(const std::wstring& format, const SYSTEMTIME& time);
SYSTEMTIME Now();  // local time
// "YYYYMMDDHHMMSSZZZ": the 17-digit time stamp of generated names.
std::wstring TimeStamp17(const SYSTEMTIME& time);
std::wstring TimeStamp17();
// "HHMMSSZZZ": nine digits of the time of day.
std::wstring TimeOfDay9(const SYSTEMTIME& time);
std::wstring TimeOfDay9();

}  // namespace vcl
