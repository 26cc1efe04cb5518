// Unpacking the converter archive through the 7-Zip library.
#include <gtest/gtest.h>

#include "ArchiveEntryPath.h"
#include "SevenZipArchive.h"
#include "TestSupport.h"

using namespace convert_test;

namespace {

// Checks that unpacking the password-protected converter archive ends in one of two states: a
// ready converter, or no converter folder at all. Each parameterised case starts from fresh
// program and config folders. It may copy the 7-Zip library and a fixture archive in, and it
// plants an empty converter where extraction will run. It then compares ReleaseAsposeDLL and
// ConverterReady with the case. Further tests unpack the archive the build ships, call
// ExtractArchive directly on archives with unsafe entry names, and check IsSafeArchiveEntryPath
// against a table of names.
struct UnpackCase {
  const char* name;
  const wchar_t* archive;   // fixture copied as "Docpress.dll"; null: none
  bool withSevenZip;        // "7z.dll" in the program folder
  bool released;            // ReleaseAsposeDLL's answer
};

class ConverterUnpack : public testing::TestWithParam<UnpackCase> {};

TEST_P(ConverterUnpack, LeavesConverterOrNoFolder) {
  const UnpackCase& c = GetParam();
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  if (c.withSevenZip) {
    ASSERT_TRUE(CopyFileW((DistFolder() + L"7z.dll").c_str(), (context.programFolder + L"7z.dll").c_str(), FALSE));
  }
  if (c.archive) {
    ASSERT_TRUE(CopyFileW((FixtureFolder() + c.archive).c_str(), (context.programFolder + L"Docpress.dll").c_str(),
                          FALSE));
  }
  EXPECT_EQ(ConverterArchiveExists(context), c.archive != nullptr);
  // A stale, empty converter from an earlier unpack is replaced or removed.
  const bool unpacks = c.withSevenZip && c.archive;
  // Only cases that reach extraction get the zero-byte Pressrun.exe. The next check shows that an
  // empty program file does not count as a ready converter. The later checks show that this file
  // is replaced on success and that its folder is removed on failure.
  if (unpacks) {
    SHCreateDirectoryExW(nullptr, (context.configFolder + L"Docpress").c_str(), nullptr);
    WriteBytes(context.configFolder + L"Docpress\\Pressrun.exe", "");
  }
  EXPECT_FALSE(ConverterReady(context));

  // The release result and ConverterReady must agree afterwards. Both are true only for good.7z
  // with 7z.dll present.
  EXPECT_EQ(ReleaseAsposeDLL(context), c.released);
  EXPECT_EQ(ConverterReady(context), c.released);
  if (c.released) {
    EXPECT_EQ(ReadBytes(context.configFolder + L"Docpress\\data\\readme.txt"), "read me\n");
  } else {
    EXPECT_FALSE(DirectoryExists(context.configFolder + L"Docpress")) << "a failed unpack leaves no folder";
  }
  // Nothing lands beside or above the target folder.
  EXPECT_FALSE(FileExists(context.configFolder + L"evil.txt"));
  // The dotdot, absolute and drive fixtures are checked for files escaping into both the config
  // folder and the test root.
  EXPECT_FALSE(FileExists(root + L"evil.txt"));
}

// The lambda names each instance after its case, so a failure reads as, for example,
// Archives/ConverterUnpack.LeavesConverterOrNoFolder/DotDotEntry.
INSTANTIATE_TEST_SUITE_P(
    Archives, ConverterUnpack,
    testing::Values(UnpackCase{"RightPassword", L"good.7z", true, true},
                    UnpackCase{"WrongPassword", L"wrong-password.7z", true, false},
                    UnpackCase{"WrongPasswordOpenNames", L"wrong-password-open-names.7z", true, false},
                    UnpackCase{"Damaged", L"damaged.7z", true, false},
                    UnpackCase{"NoConverterInside", L"no-converter.7z", true, false},
                    UnpackCase{"DotDotEntry", L"dotdot.7z", true, false},
                    UnpackCase{"AbsoluteEntry", L"absolute.7z", true, false},
                    UnpackCase{"DriveEntry", L"drive.7z", true, false},
                    UnpackCase{"NoSevenZipLibrary", L"good.7z", false, false},
                    UnpackCase{"NoArchive", nullptr, true, false}),
    [](const testing::TestParamInfo<UnpackCase>& p) { return std::string(p.param.name); });

// The shipped archive, as the build made it, opens with the build's password
// and holds a working converter.
TEST(ConverterUnpackShipped, BuiltArchiveReleasesConverter) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  ASSERT_TRUE(InstallShippedArchive(context));
  ASSERT_TRUE(ReleaseAsposeDLL(context));
  // More than 10000 bytes tells the real program apart from the empty file the parameterised test
  // plants.
  EXPECT_GT(GetFileSize64(context.configFolder + L"Docpress\\Pressrun.exe"), 10000u);
}

// Unsafe names are refused before anything is written, whatever the order of
// entries, and the library reports them as such.
TEST(ConverterUnpackEntries, UnsafeNamesStopExtractionBeforeWriting) {
  const std::wstring root = FreshFolder();
  for (const wchar_t* archive : {L"dotdot.7z", L"absolute.7z", L"drive.7z"}) {
    // Each archive gets its own target folder named after it, so a file written by one archive
    // cannot be mistaken for another's.
    const std::wstring target = root + L"target-" + archive + L"\\";
    SHCreateDirectoryExW(nullptr, ExcludeTrailingBackslash(target).c_str(), nullptr);
    // L"" followed by the password macro concatenates into a wide literal. With the right
    // password, only the entry names can lead to UnsafeEntry.
    EXPECT_EQ(ExtractArchive(DistFolder() + L"7z.dll", FixtureFolder() + archive, L"" SF_CONVERTER_ARCHIVE_PASSWORD,
                             target),
              ExtractResult::UnsafeEntry)
        << WideToUtf8(archive);
    EXPECT_FALSE(FileExists(target + L"Pressrun.exe")) << WideToUtf8(archive);
  }
  EXPECT_FALSE(FileExists(root + L"evil.txt"));
}

TEST(ConverterUnpackEntries, EntryNameRule) {
  const struct {
    const wchar_t* name;
    bool safe;
  } cases[] = {
      {L"Pressrun.exe", true},     {L"data\\readme.txt", true}, {L"data/readme.txt", true},
      {L"a..b\\c", true},          {L".hidden", true},          {L"", false},
      {L"..", false},              {L"..\\x", false},           {L"a\\..\\..\\x", false},
      {L"a/../x", false},          {L"\\x", false},             {L"/x", false},
      {L"\\\\server\\share\\x", false}, {L"C:\\x", false},      {L"C:x", false},
      {L"x:stream", false},        {L"a\\\\b", false},          {L"a\\", false},
      {L"...\\x", false},          {L".", false},               {L"a\\.\\b", false},
      {L"a\x01" L"b", false},
  };
  // The table shows the rule. Both slash kinds separate parts, and every part must be non-empty
  // and not made only of dots, so "a..b" and ".hidden" pass while ".", ".." and "..." fail. A
  // leading separator, any colon, a doubled or trailing separator, or a control character rejects
  // the name.
  for (const auto& c : cases) EXPECT_EQ(IsSafeArchiveEntryPath(c.name), c.safe) << WideToUtf8(c.name);
}

}  // namespace
