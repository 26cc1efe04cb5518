/*
 * Tests the shared helpers: DPI scaling, time and byte-size texts, file-name checks, folder
 * creation and deletion, temporary and configuration folders, INI reading, running a program,
 * UTF-8 conversion and the debug trace sink. Tests that touch the disk derive from ScratchFolder,
 * which gives each test an empty folder named after the test under the build's temporary root and
 * removes it afterwards. Tests that change the globals g_dpiScale or g_langIniPath put them back
 * at the end, so later tests see the defaults again.
 */
#include "Helpers.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A scratch folder under the build tree, emptied for each test.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = Utf8ToWide(SF_TEST_TMP) + L"\\helpers\\" + Utf8ToWide(info->name()) + L"\\";
    // Turns the forward slashes the build path may hold into backslashes, so the path's separators
    // are uniform.
    for (auto& c : root_)
      if (c == L'/') c = L'\\';
    // Deleting first means files left by an earlier, aborted run cannot change the results.
    DeleteFolderTree(root_);
    ASSERT_TRUE(ForceDirectoryChecked(root_));
  }
  void TearDown() override { DeleteFolderTree(root_); }

  // Writes `bytes` 'x' characters in binary mode, so the file's size is exactly `bytes`. The
  // stream closes on return, before the caller uses the path.
  std::wstring WriteFile(const std::wstring& name, size_t bytes) {
    const std::wstring path = root_ + name;
    std::ofstream out(path.c_str(), std::ios::binary);
    out << std::string(bytes, 'x');
    return path;
  }

  std::wstring root_;
};

struct ScaleCase {
  double scale;
  int value;
  int expected;
};

// 1.25 × 15 = 18.75 gives 19, 1.5 × 15 = 22.5 gives 23 and -22.5 gives -23, 1.25 × 2 = 2.5 gives
// 3. A scale of 0.75 leaves 15 unchanged, so nothing is scaled below 1.0.
TEST(ScaleForDpi, RoundsHalfAwayFromZeroAboveNinetySixDpi) {
  const ScaleCase cases[] = {
      {1.25, 15, 19},  {1.0, 15, 15},  {0.75, 15, 15},  {1.5, 15, 23},  {1.5, -15, -23},
      {1.25, -15, -19}, {1.5, 3, 5},    {1.5, 0, 0},     {2.0, 600, 1200}, {1.25, 2, 3},
  };
  for (const auto& c : cases) {
    g_dpiScale = c.scale;
    EXPECT_EQ(ScaleForDpi(c.value), c.expected) << "scale " << c.scale << " value " << c.value;
  }
  // Restores the default so later tests are not scaled.
  g_dpiScale = 1.0;
}

TEST(TimeText, SecondsToTextAndBack) {
  const struct {
    int seconds;
    const wchar_t* text;
  } cases[] = {
      {0, L"00:00:00"}, {-5, L"00:00:00"}, {3661, L"01:01:01"}, {59, L"00:00:59"},
      {86399, L"23:59:59"}, {360000, L"100:00:00"},
  };
  // Negative seconds become zero, and hours do not wrap at 24: 360000 s gives "100:00:00".
  for (const auto& c : cases) EXPECT_EQ(SecondsToTimeText(c.seconds), c.text) << c.seconds;
  const struct {
    const wchar_t* text;
    int seconds;
  } back[] = {
      {L"01:01:01", 3661}, {L"  01:01:01 ", 3661}, {L"--", 0}, {L"0", 0}, {L"1:01:01", 0},
      {L"100:00:00", 0}, {L"", 0}, {L"ab:cd:ef", 0}, {L"23:59:59", 86399},
  };
  // Surrounding spaces are trimmed, but the hours must have two digits, so "1:01:01" and even
  // "100:00:00" read as 0.
  for (const auto& c : back) EXPECT_EQ(TimeTextToSeconds(c.text), c.seconds) << c.text;
}

TEST(FormatByteSize, PicksFirstUnitNotStartingWithZero) {
  const struct {
    int64_t bytes;
    wchar_t sep;
    const wchar_t* text;
  } cases[] = {
      {1610612736LL, L'.', L"1.5 GB"}, {536870912LL, L'.', L"512 MB"}, {1023, L'.', L"1 KB"},
      {5, L'.', L"5 B"},               {0, L'.', L"0 B"},              {1610612736LL, L',', L"1,5 GB"},
      {1073741824LL, L'.', L"1 GB"},   {2048, L'.', L"2 KB"},          {1536, L'.', L"1.5 KB"},
      {4LL * 1024 * 1024 * 1024 + 1, L'.', L"4 GB"},
      // 0.005 MiB rounds to the even neighbour 0 (a text beginning with "0"), so KB is used.
      {5243, L'.', L"5.12 KB"},
  };
  // Units step by 1024: 1610612736 = 1.5 × 1024³ gives "1.5 GB" and 1536 gives "1.5 KB". The
  // second argument only replaces the decimal point.
  for (const auto& c : cases) EXPECT_EQ(FormatByteSizeWith(c.bytes, c.sep), c.text) << c.bytes;
}

TEST(FormatFileSizeText, UsesLocaleSeparatorsAndUnitThresholds) {
  const struct {
    int64_t size;
    const wchar_t* thousand;
    const wchar_t* decimal;
    const wchar_t* text;
  } cases[] = {
      {-1, L",", L".", L"-1 B"},
      {0, L",", L".", L"0 B"},
      {1024, L",", L".", L"1,024 B"},
      {1025, L",", L".", L"1 KB"},
      {1048576, L",", L".", L"1,024 KB"},
      {1048577, L",", L".", L"1.00 MB"},
      {1073741824LL, L",", L".", L"1,024.00 MB"},
      {1073741825LL, L",", L".", L"1.00 GB"},
      {5LL * 1024 * 1024 * 1024 * 1024, L".", L",", L"5.120,00 GB"},
      {1610612736LL, L" ", L",", L"1,50 GB"},
      {15 * 1024 + 600, L",", L".", L"16 KB"},
  };
  // Sizes up to 1024 are shown in bytes, up to 1024 KB in whole KB, then in MB and then in GB with
  // two decimals. For example, 15 × 1024 + 600 = 15960 bytes is 15.59 KB, shown as "16 KB". 5 TiB
  // is 5120 GB, grouped with the given thousands separator.
  for (const auto& c : cases) EXPECT_EQ(FormatFileSizeText(c.size, c.thousand, c.decimal), c.text) << c.size;
}

TEST_F(ScratchFolder, FormatFileSizeOfRealFiles) {
  EXPECT_EQ(FormatFileSize(WriteFile(L"empty.bin", 0)), L"0 B");
  EXPECT_EQ(FormatFileSize(WriteFile(L"kilo.bin", 1025)), L"1 KB");
  // A missing file, a folder and a drive root all give "-1 B".
  EXPECT_EQ(FormatFileSize(root_ + L"missing.bin"), L"-1 B");
  EXPECT_EQ(FormatFileSize(root_), L"-1 B");
  EXPECT_EQ(FormatFileSize(L"C:\\"), L"-1 B");
  EXPECT_EQ(FormatFileSize(L"C:"), L"-1 B");
}

TEST(FileNames, BaseNameAndImageExtensions) {
  // Only the last dot of the file name counts; dots in folder names are ignored.
  EXPECT_EQ(ExtractFileBaseName(L"C:\\a.b\\clip.final.mp4"), L"clip.final");
  EXPECT_EQ(ExtractFileBaseName(L"C:\\a.b\\readme"), L"readme");
  EXPECT_EQ(FileNameWithoutExt(L"D:\\video.mp4"), L"video");
  EXPECT_EQ(ExtractFileBaseName(L"noext"), L"noext");
  EXPECT_EQ(LowerCaseText(L"C:\\\u00c9T\u00c9.MP4"), L"c:\\\u00e9t\u00e9.mp4");  // letters outside ASCII too

  const struct {
    const wchar_t* path;
    bool image;
  } cases[] = {
      {L"photo.jpeg", true}, {L"scan.TIFF", true}, {L"scan.tif", false}, {L"logo.webp", false},
      {L"C:\\x\\a.Png", true}, {L"a.tga", true}, {L"noext", false}, {L"C:\\pics.jpg\\readme", false},
  };
  // Decided by extension, ignoring case: .jpeg, .TIFF, .Png and .tga count, while .tif and .webp
  // do not. A folder named like a picture does not make its file one.
  for (const auto& c : cases) EXPECT_EQ(IsImageFile(c.path), c.image) << c.path;
}

TEST_F(ScratchFolder, ForceDirectoryCheckedRefusesAndCreates) {
  // Refused: a dot in a folder name, UNC and relative paths, an empty path part, and the
  // characters * ? / : after the drive. Nested folders are created, with or without a trailing
  // backslash.
  const struct {
    std::wstring path;
    bool result;
  } cases[] = {
      {L"C:\\My.Folder\\", false},
      {L"\\\\server\\share", false},
      {L"relative\\folder", false},
      {L"C:\\a\\\\b\\", false},
      {L"C:\\a*b", false},
      {L"C:\\a?b", false},
      {L"C:\\a/b", false},
      {L"C:\\a:b", false},
      {root_ + L"new\\deeper\\leaf\\", true},
      {root_ + L"no trailing slash", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ForceDirectoryChecked(c.path), c.result) << WideToUtf8(c.path);
    if (c.result) {
      EXPECT_TRUE(DirectoryExists(c.path));
    }
  }
  // An existing folder is accepted as it is; a file in the way is not a folder.
  EXPECT_TRUE(ForceDirectoryChecked(root_ + L"new"));
  WriteFile(L"afile", 3);
  // A path leading through an existing file fails instead of being created.
  EXPECT_FALSE(ForceDirectoryChecked(root_ + L"afile\\sub"));
}

TEST_F(ScratchFolder, DeleteFolderTreeRemovesHiddenAndNestedEntries) {
  ASSERT_TRUE(ForceDirectoryChecked(root_ + L"tree\\sub\\subsub"));
  WriteFile(L"tree\\a.txt", 10);
  const std::wstring hidden = WriteFile(L"tree\\sub\\hidden.txt", 10);
  // Hidden and system attributes must not stop the deletion.
  SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  WriteFile(L"tree\\sub\\subsub\\deep.bin", 100);
  DeleteFolderTree(root_ + L"tree");
  EXPECT_FALSE(DirectoryExists(root_ + L"tree"));
  DeleteFolderTree(L"");                    // nothing happens
  DeleteFolderTree(root_ + L"not-there");  // nothing happens
}

TEST_F(ScratchFolder, GetFileSize64FindsFilesOnly) {
  EXPECT_EQ(GetFileSize64(WriteFile(L"seven.bin", 7)), 7u);
  // A missing file gives 0, unlike FormatFileSize's -1.
  EXPECT_EQ(GetFileSize64(root_ + L"missing"), 0u);
}

TEST(Folders, UniqueTempFolderIsNewAndUnderTemp) {
  // Each call makes a new folder that ends in a backslash and lies below GetTempPathW but is not
  // that folder itself.
  const std::wstring a = CreateUniqueTempFolder();
  const std::wstring b = CreateUniqueTempFolder();
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(DirectoryExists(a));
  EXPECT_EQ(a.back(), L'\\');
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  EXPECT_NE(a, std::wstring(temp));
  EXPECT_EQ(a.compare(0, wcslen(temp), temp), 0);
  DeleteFolderTree(a);
  DeleteFolderTree(b);
  EXPECT_FALSE(DirectoryExists(a));
}

TEST(Folders, ConfigAndImageFoldersExistWithTrailingBackslash) {
  // A language file that does not exist makes GetConfigFolder use its default folder.
  g_langIniPath = L"no-such-language-file.ini";
  const std::wstring config = GetConfigFolder();
  EXPECT_TRUE(DirectoryExists(config));
  EXPECT_NE(config.find(L"\\Kestrova\\Video Reelguard\\"), std::wstring::npos);
  const std::wstring images = GetImageTempFolder();
  EXPECT_TRUE(DirectoryExists(images));
  EXPECT_NE(images.find(L"\\kv_encrypt_video\\"), std::wstring::npos);
  EXPECT_EQ(GetDocumentsFolder().back(), L'\\');
}

// The configuration folder named by a language file stays below the roaming
// application data; a damaged or hostile name gives the default folder.
TEST_F(ScratchFolder, ConfigFolderFromTheLanguageFile) {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  // The trailing backslash is removed so that base plus an expected name starting with a backslash
  // joins with exactly one.
  const std::wstring base = ExcludeTrailingBackslash(appData);
  const std::wstring fallback = L"\\Kestrova\\Video Reelguard\\";
  // An accepted name must start with a single backslash and gets a trailing one added. An empty
  // name, a missing leading backslash, any "..", a drive, a UNC start or forward slashes give the
  // default.
  const struct {
    const char* value;
    std::wstring expected;
  } cases[] = {
      {"\\Kestrova\\Helper Test Config\\", L"\\Kestrova\\Helper Test Config\\"},
      {"\\Kestrova\\Helper Test Config", L"\\Kestrova\\Helper Test Config\\"},
      {"", fallback},
      {"Kestrova\\Helper Test Config\\", fallback},
      {"\\..\\..\\Helper Test Config\\", fallback},
      {"\\Kestrova\\..", fallback},
      {"\\C:\\Helper Test Config\\", fallback},
      {"\\\\server\\share\\", fallback},
      {"/Kestrova/Helper Test Config/", fallback},
  };
  const std::wstring ini = root_ + L"config-lang.ini";
  for (const auto& c : cases) {
    {
      std::ofstream out(ini.c_str(), std::ios::binary | std::ios::trunc);
      out << "[Main]\r\nstrConfigPath=" << c.value << "\r\n";
    }
    g_langIniPath = ini;
    EXPECT_EQ(GetConfigFolder(), base + c.expected) << c.value;
  }
  g_langIniPath.clear();
  // GetConfigFolder created the accepted folder under the real application data folder, so it is
  // removed here.
  RemoveDirectoryW((base + L"\\Kestrova\\Helper Test Config").c_str());
}

TEST_F(ScratchFolder, ReadIniStringFallsBackToDefault) {
  const std::wstring ini = root_ + L"lang.ini";
  {
    std::ofstream out(ini.c_str(), std::ios::binary);
    out << "[Main]\r\nbtnNext=Next\r\nstrConfigPath=\\Sealforge Test\\\r\n";
  }
  // A missing key, section or file, and an empty file path, all give the default text.
  EXPECT_EQ(ReadIniString(ini, L"Main", L"btnNext", L"error"), L"Next");
  EXPECT_EQ(ReadIniString(ini, L"Main", L"missing", L"error"), L"error");
  EXPECT_EQ(ReadIniString(ini, L"Nope", L"btnNext", L"error"), L"error");
  EXPECT_EQ(ReadIniString(root_ + L"absent.ini", L"Main", L"btnNext", L"error"), L"error");
  EXPECT_EQ(ReadIniString(L"", L"Main", L"btnNext", L"error"), L"error");

  // The configuration folder follows the language file's text.
  g_langIniPath = ini;
  const std::wstring config = GetConfigFolder();
  // The last 16 characters are the folder named by strConfigPath, with a trailing backslash.
  EXPECT_EQ(config.substr(config.size() - 16), L"\\Sealforge Test\\");
  DeleteFolderTree(config);
  g_langIniPath.clear();
}

TEST(RunAndWait, MissingProgramReturnsZeroAndExitCodeIsPassedBack) {
  // A program that cannot start gives 0; otherwise the program's exit code comes back, e.g. 7 from
  // "exit 7".
  EXPECT_EQ(RunAndWait(L"C:\\definitely\\not\\here.exe", L""), 0u);
  EXPECT_EQ(RunAndWait(L"C:\\windows\\system32\\cmd.exe", L"/c exit 7"), 7u);
}

TEST(Utf8, SizesAndBuffers) {
  // Sizes count the terminating zero: "abc" needs 4 bytes, and two CJK characters of 3 bytes each
  // need 7. A null pointer gives 0.
  EXPECT_EQ(CalcSizeWideToUtf8(L""), 1);
  EXPECT_EQ(CalcSizeWideToUtf8(L"abc"), 4);
  EXPECT_EQ(CalcSizeWideToUtf8(L"\u6587\u4ef6"), 7);
  EXPECT_EQ(CalcSizeWideToUtf8(nullptr), 0);
  // Returns an owning buffer, empty for a null input.
  auto buf = AllocUTF8(L"\u00e9t\u00e9");
  ASSERT_TRUE(buf);
  EXPECT_STREQ(buf.get(), "\xc3\xa9t\xc3\xa9");
  EXPECT_FALSE(AllocUTF8(nullptr));
}

TEST(DebugTrace, LinesReachTheSinkUnchanged) {
  std::wstring seen;
  SetDebugTraceSink([&](const std::wstring& line) { seen = line; });
  DebugTrace(L"Disc image \u6587\u4ef6 ready");
  // Clearing the sink keeps later traces from writing into `seen` after this test's frame is gone.
  SetDebugTraceSink(nullptr);
  EXPECT_EQ(seen, L"Disc image \u6587\u4ef6 ready");
}

}  // namespace
