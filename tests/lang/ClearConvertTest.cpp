// "/clearconvert": matched exactly, and only the converter folder goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../support/TestProgramFolder.h"
#include "Helpers.h"
#include "ProgramEntry.h"

namespace {

// A run clears only when the word after the program name matches exactly and case for case; more
// arguments behind it do not matter, while the same word in a later position, with another prefix,
// or with a trailing blank does not count.
TEST(ClearConvert, FirstArgumentMatchedExactly) {
  struct Case {
    std::vector<const wchar_t*> args;
    bool clear;
  };
  const Case cases[] = {
      {{L"Sealforge.exe", L"/clearconvert"}, true},
      {{L"Sealforge.exe", L"/clearconvert", L"more"}, true},
      {{L"Sealforge.exe", L"/CLEARCONVERT"}, false},
      {{L"Sealforge.exe", L"-clearconvert"}, false},
      {{L"Sealforge.exe", L"//clearconvert"}, false},
      {{L"Sealforge.exe", L"/clearconvert "}, false},
      {{L"Sealforge.exe", L"x", L"/clearconvert"}, false},
      {{L"Sealforge.exe"}, false},
  };
  for (const Case& c : cases) {
    // The argument count comes from the vector, so the function sees exactly the listed entries,
    // the program name included.
    EXPECT_EQ(IsClearConvertRun(static_cast<int>(c.args.size()), c.args.data()), c.clear)
        << WideToUtf8(c.args.back());
  }
}

// Creates or empties the file and closes it at once. The ASSERT inside a void helper ends only
// this helper on failure, not the calling test.
void Touch(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST(ClearConvert, DeletesOnlyTheConverterFolder) {
  const auto program = testsupport::MakeProgramFolder(L"clearconvert", L"", L"", false);
  // With the language file placed in the temporary program folder, the configuration folder is
  // expected to be that folder's own, as the assert below requires, so no real configuration is
  // touched.
  g_langIniPath = program.folder + L"Lang\\Sealforge_English.ini";
  const std::wstring config = GetConfigFolder();
  ASSERT_EQ(config, program.ConfigFolder());
  const std::wstring converter = config + L"Docpress\\";
  CreateDirectoryW(converter.c_str(), nullptr);
  CreateDirectoryW((converter + L"bin").c_str(), nullptr);
  Touch(converter + L"bin\\Pressrun.exe");
  Touch(converter + L"readme.txt");
  // A sibling whose name only begins with the converter's name, and a loose file beside it, both
  // have to survive the clear.
  CreateDirectoryW((config + L"Docpress2").c_str(), nullptr);
  Touch(config + L"clearconvert_keep.txt");

  // Cleared before the call, so the deletion gets only the program folder handed to it to go on.
  g_langIniPath.clear();
  ClearUnpackedConverter(program.folder);
  EXPECT_FALSE(DirectoryExists(converter));
  EXPECT_TRUE(DirectoryExists(config + L"Docpress2"));
  EXPECT_TRUE(FileExists(config + L"clearconvert_keep.txt"));

  // Nothing to delete: still fine.
  ClearUnpackedConverter(program.folder);
  EXPECT_FALSE(DirectoryExists(converter));

  // Removes the whole temporary configuration folder, the kept sibling and file included.
  DeleteFolderTree(config);
}

}  // namespace
