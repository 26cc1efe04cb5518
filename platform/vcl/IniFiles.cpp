/*
 * Reads and writes ini files through the Windows private-profile functions, and also keeps a whole
 * file in memory for TMemIniFile. Every read of a value or a list goes through ReadGrowing, which
 * retries with a larger buffer until the result fits. Lists of keys and section names come back
 * NUL-separated and SplitNulList splits them. TIniFile writes first call PrepareForWrite, which
 * starts a new or empty file with a byte order mark, and then hand the value to the profile
 * function. TMemIniFile loads every section once in its constructor and edits its own vectors;
 * only UpdateFile puts them on disk, through a side file that then takes the real file's name.
 */
#include "IniFiles.h"

#include <vector>

#include "RunLeftovers.h"
#include "SysUtils.h"

namespace vcl {

TIniFile::TIniFile(const std::wstring& fileName) : m_fileName(fileName) {}

namespace {
// A value longer than the buffer comes back cut to buffer - 1 (or - 2 for
// lists); grow until it fits.
template <typename Read>
std::wstring ReadGrowing(Read read) {
  std::vector<wchar_t> buf(2048);
  for (;;) {
    const DWORD n = read(buf.data(), static_cast<DWORD>(buf.size()));
    // Truncation is detected by length: a cut value returns size - 1 and a cut list returns size -
    // 2, so n + 2 < size proves the whole text came back. From 2048 the buffer grows to 8192,
    // 32768 and on up to 33,554,432 characters, the first size at or above 1 << 24; at that size
    // the text is returned even if it was cut. The wstring takes n characters, so the NULs inside
    // a list are kept.
    if (n + 2 < buf.size() || buf.size() >= (1u << 24)) return std::wstring(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
}

// Replaces out's content with the pieces of a NUL-separated list, between BeginUpdate and
// EndUpdate. Empty pieces are skipped, so the list's closing NULs add no items: a, NUL, b, NUL
// gives the two items a and b.
void SplitNulList(const std::wstring& list, TStrings& out) {
  out.BeginUpdate();
  out.Clear();
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = list.find(L'\0', start);
    const size_t stop = end == std::wstring::npos ? list.size() : end;
    if (stop > start) out.Add(list.substr(start, stop - start));
    start = stop + 1;
  }
  out.EndUpdate();
}
}  // namespace

std::wstring TIniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& def) const {
  return ReadGrowing(
      [&](wchar_t* buf, DWORD size) {
        return GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buf, size, m_fileName.c_str());
      });
}

int32_t TIniFile::ReadInteger(const std::wstring& section, const std::wstring& key, int32_t def) const {
  return StrToIntDef(ReadString(section, key, L""), def);  // reads "0x" as hexadecimal too
}

bool TIniFile::ReadBool(const std::wstring& section, const std::wstring& key, bool def) const {
  // The default goes in as 1 or 0, so a missing or non-integer value yields def. Any other
  // integer, such as "2" or "-1", reads as true.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::PrepareForWrite() {
  // Only a file named with a folder is created here; a bare name belongs to
  // the Windows folder, where the profile functions create it themselves.
  if (m_fileName.find_first_of(L"\\/") == std::wstring::npos) return true;
  WIN32_FILE_ATTRIBUTE_DATA info;
  const bool exists = GetFileAttributesExW(m_fileName.c_str(), GetFileExInfoStandard, &info) != FALSE;
  // An existing file with any bytes is left in its own encoding; only a missing or zero-length
  // file gets the mark.
  if (exists && (info.nFileSizeHigh != 0 || info.nFileSizeLow != 0)) return true;
  // A new or empty file carries no encoding yet: give it the UTF-16LE mark.
  THandleOwner file(CreateFileW(m_fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                exists ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Any other failure to open or create returns false, including an existing empty file that
  // cannot be opened, and WriteString then writes nothing.
  if (!file) return !exists && GetLastError() == ERROR_FILE_EXISTS;  // made by someone else meanwhile
  DWORD put = 0;
  // True only when both bytes were written.
  return WriteFile(file.Get(), "\xFF\xFE", 2, &put, nullptr) && put == 2;
}

bool TIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  // On false nothing is written, so a file that cannot get its mark gets no text either.
  if (!PrepareForWrite()) return false;
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), m_fileName.c_str()) != FALSE;
}

bool TIniFile::WriteInteger(const std::wstring& section, const std::wstring& key, int32_t value) {
  return WriteString(section, key, IntToStr(value));
}

bool TIniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) {
  return WriteString(section, key, value ? L"1" : L"0");
}

// With a section, the null key asks for that section's key names; with null, it asks for all
// section names. Both come back NUL-separated and are cut at size - 2, a case that ReadGrowing's
// test covers.
std::wstring TIniFile::ReadList(const wchar_t* section) const {
  return ReadGrowing(
      [&](wchar_t* buf, DWORD size) {
        return section ? GetPrivateProfileStringW(section, nullptr, L"", buf, size, m_fileName.c_str())
                       : GetPrivateProfileSectionNamesW(buf, size, m_fileName.c_str());
      });
}

void TIniFile::ReadSection(const std::wstring& section, TStrings& keys) const {
  SplitNulList(ReadList(section.c_str()), keys);
}

void TIniFile::ReadSections(TStrings& sections) const { SplitNulList(ReadList(nullptr), sections); }

bool TIniFile::SectionExists(const std::wstring& section) const {
  TStringList keys;
  ReadSection(section, keys);
  return keys.Count() > 0;
}

bool TIniFile::ValueExists(const std::wstring& section, const std::wstring& key) const {
  TStringList keys;
  ReadSection(section, keys);
  // Looks the key up among the section's key names rather than reading its value, so a key with an
  // empty value still counts.
  return keys.IndexOf(key) >= 0;
}

bool TIniFile::EraseSection(const std::wstring& section) {
  // A null key removes the whole section together with its keys.
  return WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, m_fileName.c_str()) != FALSE;
}

bool TIniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
  // A null value removes just this key.
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, m_fileName.c_str()) != FALSE;
}

bool TIniFile::UpdateFile() {
  return WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_fileName.c_str()) != FALSE;
}

// Reads through the profile functions, so names, keys and values come back as TIniFile would see
// them. Each section's full text is fetched once and parsed into lines.
TMemIniFile::TMemIniFile(const std::wstring& fileName) : m_fileName(fileName) {
  TIniFile file(fileName);
  TStringList names;
  file.ReadSections(names);
  for (int i = 0; i < names.Count(); ++i) {
    TSection section{names.Strings(i), {}};
    const std::wstring list = ReadGrowing([&](wchar_t* buf, DWORD size) {
      return GetPrivateProfileSectionW(section.name.c_str(), buf, size, fileName.c_str());
    });
    TStringList lines;
    SplitNulList(list, lines);
    for (int j = 0; j < lines.Count(); ++j) {
      const std::wstring line = lines.Strings(j);
      // Splits at the first "=": the key is trimmed but the value keeps its spaces, so "a = b"
      // gives key "a" and value " b". A line with no "=" is kept as a key-only line, which
      // ReadString and WriteString pass over.
      const size_t eq = line.find(L'=');
      if (eq == std::wstring::npos)
        section.lines.push_back({line, L"", false});
      else
        section.lines.push_back({Trim(line.substr(0, eq)), line.substr(eq + 1), true});
    }
    m_sections.push_back(std::move(section));
  }
}

// Finds a section regardless of case, or appends a new empty one at the end. The reference points
// into m_sections, so it must not be held across another call that may append a section.
TMemIniFile::TSection& TMemIniFile::SectionNamed(const std::wstring& name) {
  for (auto& section : m_sections)
    if (SameText(section.name, name)) return section;
  m_sections.push_back({name, {}});
  return m_sections.back();
}

std::wstring TMemIniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& def) const {
  // Every section with the name is searched in order, so a key in a later section of the same name
  // is still found; the first match wins.
  for (const auto& s : m_sections) {
    if (!SameText(s.name, section)) continue;
    for (const auto& line : s.lines)
      if (line.hasValue && SameText(line.key, key)) return line.value;
  }
  return def;
}

void TMemIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  TSection& s = SectionNamed(section);
  // Only the first matching key is changed. A new key is appended at the end of its section, just
  // as a new section goes at the end of the file.
  for (auto& line : s.lines) {
    if (line.hasValue && SameText(line.key, key)) {
      line.value = value;
      return;
    }
  }
  s.lines.push_back({key, value, true});
}

void TMemIniFile::WriteInteger(const std::wstring& section, const std::wstring& key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) {
  WriteString(section, key, value ? L"1" : L"0");
}

bool TMemIniFile::UpdateFile() const {
  TStringList lines;
  // Rebuilds the file from memory: each section becomes "[name]" followed by its lines, and a
  // key-only line is written as its key alone.
  for (const auto& section : m_sections) {
    lines.Add(L"[" + section.name + L"]");
    for (const auto& line : section.lines) lines.Add(line.hasValue ? line.key + L"=" + line.value : line.key);
  }
  // The text goes to a side file first, for example "a.ini.saving" beside "a.ini", and only a
  // complete save is moved into place. On any failure the side file is deleted, so nothing
  // half-written is left.
  const std::wstring side = m_fileName + L".saving";
  if (lines.SaveToFile(side, TEncoding::Unicode) && GiveFinalName(side, m_fileName, true)) return true;
  DeleteFileW(side.c_str());
  return false;
}

}  // namespace vcl
