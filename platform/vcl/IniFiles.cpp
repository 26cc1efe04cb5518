#include "IniFiles.h"

#include <vector>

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
    if (n + 2 < buf.size() || buf.size() >= (1u << 24)) return std::wstring(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
}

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
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::PrepareForWrite() {
  // Only a file named with a folder is created here; a bare name belongs to
  // the Windows folder, where the profile functions create it themselves.
  if (m_fileName.find_first_of(L"\\/") == std::wstring::npos) return true;
  WIN32_FILE_ATTRIBUTE_DATA info;
  const bool exists = GetFileAttributesExW(m_fileName.c_str(), GetFileExInfoStandard, &info) != FALSE;
  if (exists && (info.nFileSizeHigh != 0 || info.nFileSizeLow != 0)) return true;
  // A new or empty file carries no encoding yet: give it the UTF-16LE mark.
  THandleOwner file(CreateFileW(m_fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                exists ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return !exists && GetLastError() == ERROR_FILE_EXISTS;  // made by someone else meanwhile
  DWORD put = 0;
  return WriteFile(file.Get(), "\xFF\xFE", 2, &put, nullptr) && put == 2;
}

bool TIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  if (!PrepareForWrite()) return false;
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), m_fileName.c_str()) != FALSE;
}

bool TIniFile::WriteInteger(const std::wstring& section, const std::wstring& key, int32_t value) {
  return WriteString(section, key, IntToStr(value));
}

bool TIniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) {
  return WriteString(section, key, value ? L"1" : L"0");
}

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
  return keys.IndexOf(key) >= 0;
}

bool TIniFile::EraseSection(const std::wstring& section) {
  return WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, m_fileName.c_str()) != FALSE;
}

bool TIniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, m_fileName.c_str()) != FALSE;
}

bool TIniFile::UpdateFile() {
  return WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_fileName.c_str()) != FALSE;
}

}  // namespace vcl
