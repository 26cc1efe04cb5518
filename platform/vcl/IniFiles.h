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
#include <vector>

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

// The whole file in memory: read once through the profile functions (so it
// reads as TIniFile reads it), written only by UpdateFile. UpdateFile writes
// the whole file beside it and then puts it in the file's place, so a write
// that fails part way (a full disk) leaves the file as it was; the profile
// functions themselves rewrite a file in place and report success even then.
class TMemIniFile {
 public:
  explicit TMemIniFile(const std::wstring& fileName);

  const std::wstring& FileName() const { return m_fileName; }

  std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const;
  void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  void WriteInteger(const std::wstring& section, const std::wstring& key, int32_t value);
  void WriteBool(const std::wstring& section, const std::wstring& key, bool value);  // "1" / "0"

  // Writes the file (UTF-16LE with its mark); false, and the file on disk
  // unchanged, when it cannot be written whole.
  bool UpdateFile() const;

 private:
  struct TLine {
    std::wstring key;
    std::wstring value;
    bool hasValue = true;  // a line without "=" is kept as it stands
  };
  struct TSection {
    std::wstring name;
    std::vector<TLine> lines;
  };
  TSection& SectionNamed(const std::wstring& name);

  std::wstring m_fileName;
  std::vector<TSection> m_sections;
};

}  // namespace vcl
