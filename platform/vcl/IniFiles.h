// Ini files through the Windows private-profile functions, with the class
// library's reading rules: a missing file, section or key gives the default,
// a value that is no integer gives the integer default, a boolean is any
// integer other than 0. Section and key names match in either case.
//
// Unicode: the profile functions keep a file's text in the encoding its byte
// order mark names, so a file that this class creates is started as UTF-16LE
// with its mark; texts in any script then survive on any code page. Files
// that exist already are left in their own encoding.
#pragma once

#include <cstdint>
#include <string>

#include "Classes.h"

namespace vcl {

class TIniFile {
 public:
  // A bare name without folder names a file of the Windows folder, as the
  // profile functions take it.
  explicit TIniFile(const std::wstring& fileName);

  const std::wstring& FileName() const { return m_fileName; }

  std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const;
  // Decimal, or hexadecimal written "0x..." or "$...".
  int32_t ReadInteger(const std::wstring& section, const std::wstring& key, int32_t def) const;
  bool ReadBool(const std::wstring& section, const std::wstring& key, bool def) const;

  // Writes go to the file at once; false when the file cannot be written
  // (the library raises an error there; callers here decide themselves).
  bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  bool WriteInteger(const std::wstring& section, const std::wstring& key, int32_t value);
  bool WriteBool(const std::wstring& section, const std::wstring& key, bool value);  // "1" / "0"

  // Keys of a section / names of all sections, in file order, replacing the list's content.
  void ReadSection(const std::wstring& section, TStrings& keys) const;
  void ReadSections(TStrings& sections) const;
  // A section counts as present when it holds at least one key.
  bool SectionExists(const std::wstring& section) const;
  bool ValueExists(const std::wstring& section, const std::wstring& key) const;
  bool EraseSection(const std::wstring& section);
  bool DeleteKey(const std::wstring& section, const std::wstring& key);
  // Flushes the profile cache to the file.
  bool UpdateFile();

 private:
  bool PrepareForWrite();
  std::wstring ReadList(const wchar_t* section) const;

  std::wstring m_fileName;
};

}  // namespace vcl
