// Rules of the encryption and play settings and of the settings file that
// need no window: the watermark font size, the output list's entries, and
// the protected password value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The watermark font size typed into its edit. Empty (after removing blanks)
// or not a whole number: nothing changes. Otherwise the text is kept within
// 1 to 100 (`text` is set when it must change) and `size` is the size.
struct FontSizeDecision {
  std::optional<std::wstring> text;
  std::optional<int> size;
};
FontSizeDecision FontSizeRule(const std::wstring& text);

// The output list after the packaging choice: its number of entries (4 with
// the source folder entry first, else 3) and the index to select again.
struct OutputListState {
  int count = 3;
  int index = 0;
};
OutputListState OutputListAfterPackaging(bool separatePackages, bool sourcesInOneFolder, int index, int count);

// The largest password the password edit takes.
constexpr size_t kPasswordMaxLength = 24;

// The longest text the settings file may give one setting: more than any
// path or address the program writes there. A longer value is damage and is
// read as absent (the default stays), since putting a megabyte of text into
// the window's edits keeps it from starting for minutes.
constexpr size_t kLongestSettingValue = 32767;

// The stored form of the password: protected for the current user and
// written as Base64. An empty password is an empty value. No value when
// protecting failed: then nothing may be written, never the clear text.
std::optional<std::wstring> ProtectPassword(const std::wstring& password);

// The password of a stored value. A value that cannot be unprotected is taken
// as a password stored in clear text only when it is no protected blob and
// fits the password edit; otherwise the password is empty.
std::wstring UnprotectPassword(const std::wstring& stored);

// Base64 of bytes and back (standard alphabet with padding). Decoding fails
// on any other character or a wrong length.
std::wstring Base64Encode(const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> Base64Decode(const std::wstring& text);
// Whether the bytes begin as a blob of the Windows data protection functions.
bool LooksLikeProtectedBlob(const std::vector<uint8_t>& bytes);
