/*
 * Exercises TIniFile on real files, each test in a fresh folder of its own. It reads UTF-16LE
 * files that carry a byte-order mark. It starts new or empty files as UTF-16LE so that non-ASCII
 * values survive writing. It parses integers and booleans and falls back to defaults, and it
 * lists, checks and deletes sections and keys. Section and key names match in any case. SetUp must
 * run before Path, since Path joins names onto the folder that SetUp makes.
 */
#include "IniFiles.h"

#include <gtest/gtest.h>

#include "SysUtils.h"
#include "VclTestSupport.h"

using namespace vcl;

namespace {

using vcltest::FileBytes;
using vcltest::PutBytes;
using vcltest::Utf16LE;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The empty L"" prefix joins the macro's narrow literal into a wide one; the folder name
    // carries the test's name, so tests do not share files.
    folder_ = std::wstring(L"" SF_TEST_TMP) + L"\\ini-" + Utf8ToWide(info->name());
    // The parent is made first because CreateDirectoryW creates one level only; failing because it
    // already exists is ignored.
    CreateDirectoryW(L"" SF_TEST_TMP, nullptr);
    // Removes whatever an earlier run left, so the assert below can demand a fresh creation.
    DeleteFolderTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }

  std::wstring folder_;
};

TEST_F(IniFileTest, ReadsChineseFromUtf16LanguageFile) {
  const std::wstring path = Path(L"Sealforge_Chinese.ini");
  ASSERT_TRUE(PutBytes(path, Utf16LE(L"[Language]\r\nName=\u7b80\u4f53\u4e2d\u6587\r\n"
                         L"[Main]\r\nbtnNav1=\u6dfb\u52a0\u6587\u4ef6\r\nHit1=\u9519\u8bef %d\r\n")));
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString(L"Language", L"Name", L"error"), L"\u7b80\u4f53\u4e2d\u6587");
  EXPECT_EQ(ini.ReadString(L"main", L"BTNNAV1", L"error"), L"\u6dfb\u52a0\u6587\u4ef6");  // any case
  EXPECT_EQ(ini.ReadString(L"Main", L"Hit1", L"error"), L"\u9519\u8bef %d");
  EXPECT_EQ(ini.ReadString(L"Main", L"Missing", L"error"), L"error");
  // The file stays as it was.
  EXPECT_EQ(FileBytes(path).substr(0, 2), "\xFF\xFE");
}

TEST_F(IniFileTest, NewFileKeepsUnicodeThroughWrites) {
  const std::wstring path = Path(L"VideoReelguard.cfg");
  {
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString(L"Common", L"SavePath", L"D:\\\u89c6\u9891\\\u8f93\u51fa\\"));
    ASSERT_TRUE(ini.WriteInteger(L"PlayConfig", L"lbDemoClr", 16711680));
    ASSERT_TRUE(ini.WriteBool(L"EncryptSet", L"cbVlp", true));
    ASSERT_TRUE(ini.WriteString(L"Common", L"OpenPath", L"C:\\caf\u00e9\\\u65e5\u672c\\"));
    // The values are read back through a second TIniFile after this one is gone, so they must be
    // on disk by then.
    ini.UpdateFile();
  }
  const std::string bytes = FileBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the UTF-16 little-endian byte-order mark, which the newly made file must begin with.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  TIniFile again(path);
  EXPECT_EQ(again.ReadString(L"Common", L"SavePath", L""), L"D:\\\u89c6\u9891\\\u8f93\u51fa\\");
  EXPECT_EQ(again.ReadString(L"Common", L"OpenPath", L""), L"C:\\caf\u00e9\\\u65e5\u672c\\");
  EXPECT_EQ(again.ReadInteger(L"PlayConfig", L"lbDemoClr", 0), 16711680);
  EXPECT_TRUE(again.ReadBool(L"EncryptSet", L"cbVlp", false));
  // WriteBool stored true as the text 1.
  EXPECT_EQ(again.ReadString(L"EncryptSet", L"cbVlp", L""), L"1");
}

TEST_F(IniFileTest, EmptyExistingFileIsStartedAsUnicodeToo) {
  const std::wstring path = Path(L"Lang.ini");
  // A zero-length file gets the mark on its first write, just as a missing one does.
  ASSERT_TRUE(PutBytes(path, ""));
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteString(L"Language", L"Selected", L"Sealforge_\u4e2d\u6587.ini"));
  EXPECT_EQ(FileBytes(path).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(ini.ReadString(L"Language", L"Selected", L""), L"Sealforge_\u4e2d\u6587.ini");
}

TEST_F(IniFileTest, DefaultsForMissingAndMalformedValues) {
  const std::wstring path = Path(L"values.ini");
  ASSERT_TRUE(PutBytes(path, "[S]\r\nnum=42\r\nneg= -7\r\nhex=0x1F\r\ndollar=$10\r\ntext=abc\r\nempty=\r\n"
                 "frac=1.5\r\nzero=0\r\nfive=5\r\ntrue=true\r\n"));
  TIniFile ini(path);
  struct Case {
    const wchar_t* key;
    int32_t expected;
  } ints[] = {{L"num", 42}, {L"neg", -7}, {L"hex", 31}, {L"dollar", 16}, {L"text", -1},
              {L"empty", -1}, {L"frac", -1}, {L"missing", -1}};
  // hex=0x1F reads 31 and dollar=$10 reads 16, both hexadecimal; " -7" with a leading space still
  // parses; "abc", empty and "1.5" give the -1 default.
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger(L"S", c.key, -1), c.expected) << WideToUtf8(c.key);
  EXPECT_EQ(ini.ReadInteger(L"NoSection", L"num", 3), 3);
  // ReadBool reads an integer: 0 is false, any other number such as 5 is true, and text falls back
  // to the default.
  EXPECT_FALSE(ini.ReadBool(L"S", L"zero", true));
  EXPECT_TRUE(ini.ReadBool(L"S", L"five", false));
  EXPECT_TRUE(ini.ReadBool(L"S", L"true", true));    // not an integer: the default
  EXPECT_FALSE(ini.ReadBool(L"S", L"true", false));
  EXPECT_TRUE(ini.ReadBool(L"S", L"missing", true));
  EXPECT_EQ(ini.ReadString(L"S", L"empty", L"error"), L"");  // present but empty
  // A file that does not exist yields defaults and no sections, without failing.
  TIniFile missing(Path(L"does-not-exist.ini"));
  EXPECT_EQ(missing.ReadString(L"S", L"num", L"error"), L"error");
  EXPECT_EQ(missing.ReadInteger(L"S", L"num", 9), 9);
  EXPECT_FALSE(missing.SectionExists(L"S"));
}

TEST_F(IniFileTest, LongValuesAreReadWhole) {
  const std::wstring path = Path(L"long.ini");
  // 10001 characters, the last one non-ASCII, must come back complete.
  std::wstring value(10000, L'x');
  value += L"\u4e2d";
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteString(L"S", L"long", value));
  EXPECT_EQ(ini.ReadString(L"S", L"long", L""), value);
}

TEST_F(IniFileTest, SectionsKeysAndErasing) {
  const std::wstring path = Path(L"sections.ini");
  ASSERT_TRUE(PutBytes(path, "[Common]\r\nOpenPath=a\r\nSavePath=b\r\n[Empty]\r\n[PlayConfig]\r\nFixCorner=2\r\n"));
  TIniFile ini(path);
  TStringList list;
  // The stale entry checks that ReadSections clears the list before filling it.
  list.Add(L"stale");
  ini.ReadSections(list);
  EXPECT_EQ(list.ToVector(), (std::vector<std::wstring>{L"Common", L"Empty", L"PlayConfig"}));
  // The section is found under another case, and the list's previous contents are replaced.
  ini.ReadSection(L"common", list);
  EXPECT_EQ(list.ToVector(), (std::vector<std::wstring>{L"OpenPath", L"SavePath"}));
  EXPECT_TRUE(ini.SectionExists(L"PlayConfig"));
  // Empty has a header but no keys, and SectionExists reports only sections that hold keys.
  EXPECT_FALSE(ini.SectionExists(L"Empty"));  // no keys
  EXPECT_FALSE(ini.SectionExists(L"Nothing"));
  EXPECT_TRUE(ini.ValueExists(L"Common", L"savepath"));
  EXPECT_FALSE(ini.ValueExists(L"Common", L"Other"));
  EXPECT_TRUE(ini.DeleteKey(L"Common", L"OpenPath"));
  EXPECT_FALSE(ini.ValueExists(L"Common", L"OpenPath"));
  EXPECT_EQ(ini.ReadString(L"Common", L"SavePath", L""), L"b");
  EXPECT_TRUE(ini.EraseSection(L"PlayConfig"));
  EXPECT_FALSE(ini.SectionExists(L"PlayConfig"));
  // After EraseSection its keys are gone too, so the default comes back.
  EXPECT_EQ(ini.ReadInteger(L"PlayConfig", L"FixCorner", 0), 0);
}

}  // namespace
