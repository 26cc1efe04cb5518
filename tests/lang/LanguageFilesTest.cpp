// The shipped language files: UTF-16 with BOM, the same keys in every
// language, read correctly by the profile functions, and the remembered choice
// written and read back through the configuration folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/TestProgramFolder.h"
#include "Helpers.h"
#include "LanguageRules.h"

namespace {

// SF_DIST_DIR is the folder of the shipped files, turned into a Windows path.
std::wstring DistFolder() { return testsupport::WinPath(SF_DIST_DIR); }

// With a null section or key, GetPrivateProfileStringW fills the buffer with all section or key
// names, each ended by a null character and the list by one more; n counts the characters copied
// without that last one. The loop steps name by name and stops at n or at an empty name. A list
// longer than 65536 characters would come back cut short.
std::vector<std::wstring> ProfileList(const std::wstring& file, const wchar_t* section) {
  std::vector<wchar_t> buf(65536);
  const DWORD n = GetPrivateProfileStringW(section, nullptr, L"", buf.data(), static_cast<DWORD>(buf.size()),
                                           file.c_str());
  std::vector<std::wstring> out;
  for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1) out.push_back(p);
  return out;
}

// Encoding is judged by the byte order mark alone: 0xFF then 0xFE marks UTF-16 little-endian. The
// first listed language gives the reference section list, and each other file must have the same
// sections and, section by section, the same keys in the same order.
TEST(LanguageFiles, ListedFilesAreUtf16WithTheSameKeys) {
  const std::wstring folder = LanguageFolder(DistFolder());
  // The default "error" comes back when the key is missing; it parses to no tags, so the equality
  // check fails instead of the loop silently doing nothing.
  const auto tags = ParseLanguageList(ReadIniString(folder + L"index.ini", L"Language", L"Language", L"error"));
  ASSERT_EQ(tags, (std::vector<std::wstring>{L"English", L"Chinese"}));
  std::vector<std::wstring> firstSections;
  for (const std::wstring& tag : tags) {
    const std::wstring file = folder + LanguageFileName(tag);
    std::ifstream in(file.c_str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);

    const auto sections = ProfileList(file, nullptr);
    if (firstSections.empty()) firstSections = sections;
    EXPECT_EQ(sections, firstSections) << WideToUtf8(tag);
    for (const std::wstring& section : sections) {
      // Vectors compare in order, so a key merely moved to another line in one language also
      // fails.
      const auto keys = ProfileList(folder + LanguageFileName(tags[0]), section.c_str());
      EXPECT_EQ(ProfileList(file, section.c_str()), keys) << WideToUtf8(tag) << " " << WideToUtf8(section);
    }
  }
}

TEST(LanguageFiles, TextsReadAsWritten) {
  const std::wstring folder = LanguageFolder(DistFolder());
  const std::wstring en = folder + L"Sealforge_English.ini";
  const std::wstring zh = folder + L"Sealforge_Chinese.ini";
  // Compared by code point, so the read only passes if the profile functions decode the UTF-16
  // file correctly.
  EXPECT_EQ(ReadIniString(zh, L"Language", L"Name", L"error"), L"\u7b80\u4f53\u4e2d\u6587");
  EXPECT_EQ(ReadIniString(en, L"main", L"btNext", L"error"), L"Next");  // sections match in any case
  EXPECT_EQ(ReadIniString(en, L"Main", L"strTime", L"error"), L"Duration: ");
  // A key present with an empty value must give the empty string, not the default, unlike the
  // missing key on the next line.
  EXPECT_EQ(ReadIniString(en, L"Product", L"UpdateUrl", L"error"), L"");
  EXPECT_EQ(ReadIniString(en, L"Main", L"noSuchKey", L"error"), L"error");
  // The step captions: indented in Chinese only.
  EXPECT_TRUE(NeedsNavIndent(ReadIniString(zh, L"Main", L"btnNav1", L"error")));
  EXPECT_FALSE(NeedsNavIndent(ReadIniString(en, L"Main", L"btnNav1", L"error")));
  // Both languages keep one configuration folder, so the choice is found again.
  EXPECT_EQ(ReadIniString(zh, L"Main", L"strConfigPath", L"error"),
            ReadIniString(en, L"Main", L"strConfigPath", L"error"));
}

// g_langIniPath is process-wide and read by other tests, so it is saved here and put back at the
// end.
TEST(LanguageFiles, RememberedChoiceRoundTrip) {
  const std::wstring saved = g_langIniPath;
  const auto program = testsupport::MakeProgramFolder(L"remembered", L"", L"", false);
  const LanguageSources sources = SystemLanguageSources(program.folder);
  g_langIniPath = LanguageFolder(program.folder) + L"Sealforge_English.ini";
  const std::wstring langIni = program.ConfigFolder() + L"Lang.ini";
  // Confirms that Lang.ini will be written under the temporary program folder and not into a real
  // configuration folder.
  ASSERT_EQ(GetConfigFolder(), program.ConfigFolder());

  // With nothing remembered yet, the first listed language is chosen.
  EXPECT_EQ(ChooseLanguage(sources).selectedLang, L"Sealforge_English.ini");
  RememberLanguage(L"Sealforge_Chinese.ini");
  LanguageChoice choice = ChooseLanguage(sources);
  EXPECT_EQ(choice.selectedLang, L"Sealforge_Chinese.ini");
  // One check flag per listed language in list order, English first, so only Chinese is ticked.
  EXPECT_EQ(choice.checked, (std::vector<bool>{false, true}));

  // A remembered file that is gone falls back to the first language.
  RememberLanguage(L"Sealforge_Gone.ini");
  EXPECT_EQ(ChooseLanguage(sources).selectedLang, L"Sealforge_English.ini");

  // Removes the written Lang.ini with its folder, so a later run starts with nothing remembered.
  DeleteFolderTree(program.ConfigFolder());
  g_langIniPath = saved;
}

}  // namespace
