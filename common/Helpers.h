// Free helpers shared by the program's windows and threads: text forms of
// sizes and times, file names and sizes, folders, starting programs, debugger
// output and the UTF-8 buffers handed to outside libraries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Screen pixels per inch / 96; set by the main window, 1.0 until then.
extern double g_dpiScale;

// The language text lookup: a missing file, section or key gives `def`.
// A path that names no file is taken relative to the program's folder.
std::wstring ReadIniString(const std::wstring& file, const std::wstring& section,
                           const std::wstring& key, const std::wstring& def);

// Design pixels scaled by g_dpiScale, rounded half away from zero; unchanged
// at 96 pixels per inch or less.
int ScaleForDpi(int value);

// "HH:MM:SS" (hours not limited), and back; anything not of that form gives 0.
std::wstring SecondsToTimeText(int seconds);
int TimeTextToSeconds(const std::wstring& text);

// "1.5 GB", "512 MB", "1 KB", "5 B": two decimals at most, locale decimal sign.
std::wstring FormatByteSize(int64_t bytes);
std::wstring FormatByteSizeWith(int64_t bytes, wchar_t decimalSep);

// The file list's size text ("1,024.00 MB", "1 KB", "-1 B" for a missing file).
std::wstring FormatFileSize(const std::wstring& path);
std::wstring FormatFileSizeText(int64_t size, const std::wstring& thousandSep,
                                const std::wstring& decimalSep);

// The text without leading and trailing blanks and control characters.
std::wstring TrimBlanks(const std::wstring& text);
// Every letter lower-cased by the system's case mapping.
std::wstring LowerCaseText(std::wstring text);

std::wstring ExtractFileBaseName(const std::wstring& path);
std::wstring FileNameWithoutExt(const std::wstring& path);
uint64_t GetFileSize64(const std::wstring& path);
bool IsImageFile(const std::wstring& path);

// The extension of the file name with its dot, lower-cased; empty without one.
std::wstring LowerFileExtension(const std::wstring& path);
// Whether an extension list holds the extension as one whole entry, letter
// case ignored. The list may be ".a;.b", "*.a;*.b" or a dialog filter
// ("Text|*.a;*.b|..."): entries are split at ";" and "|" and a leading "*"
// is dropped, so ".do" never matches ".doc". An empty extension never matches.
bool ExtensionInList(const std::wstring& extension, const std::wstring& list);

// Creates the folder and its parents; refuses paths without a drive letter and
// paths holding ".", "*", "?", "/", ":" or "\\\\" after the drive.
bool ForceDirectoryChecked(const std::wstring& path);
void DeleteFolderTree(const std::wstring& path);
// The system temporary folder with a trailing backslash; empty when unknown.
std::wstring SystemTempFolder();
// A new folder "kv_*" in the system temporary folder (never that folder itself).
std::wstring CreateUniqueTempFolder();
std::wstring GetConfigFolder();
std::wstring GetImageTempFolder();
std::wstring GetDocumentsFolder();

// The program's own folder with a trailing backslash.
std::wstring GetProgramFolder();

// Starts a program through the shell, shown, and waits for it without a limit;
// its exit code, or 0 when nothing could be started (RunProgram in
// ProcessRunner.h for the other ways).
uint32_t RunAndWait(const std::wstring& program, const std::wstring& parameters);

// One line to the debugger output. Tests can also see the lines directly,
// since a debugger receives non-ASCII text only as ANSI.
void DebugTrace(const std::wstring& text);
using DebugTraceSink = std::function<void(const std::wstring&)>;
void SetDebugTraceSink(DebugTraceSink sink);

// UTF-8 size of a NUL-terminated wide text including its NUL (0 on failure),
// and a zero-filled buffer holding it (null for an empty size).
int CalcSizeWideToUtf8(const wchar_t* text);
std::unique_ptr<char[]> AllocUTF8(const wchar_t* text);

// Conversions used throughout.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);
// The UTF-8 form of a text, cut to at most `maxBytes` bytes at a character
// boundary, so a fixed field never ends in half a character.
std::string Utf8CutAtCharacter(const std::wstring& text, size_t maxBytes);
std::wstring IncludeTrailingBackslash(const std::wstring& path);
std::wstring ExcludeTrailingBackslash(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
bool FileExists(const std::wstring& path);

// The language file selected by the main window (used by GetConfigFolder).
extern std::wstring g_langIniPath;
