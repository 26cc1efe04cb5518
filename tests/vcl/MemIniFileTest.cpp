// The in-memory ini file: what it writes reads back through the profile
// functions with every other section kept, and a save that the disk cannot
// take whole (on the session's small drive) leaves the old file intact.
#include <gtest/gtest.h>

#include "../support/FullDrive.h"
#include "IniFiles.h"
#include "SysUtils.h"
#include "VclTestSupport.h"

using namespace vcl;

namespace {

using vcltest::FileBytes;
using vcltest::PutBytes;
using vcltest::Utf16LE;

TEST(MemIniFile, WritesWholeAndKeepsWhatItDidNotChange) {
  const std::wstring folder = std::wstring(L"" SF_TEST_TMP) + L"\\memini";
  DeleteFolderTree(folder);
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring path = folder + L"\\VideoReelguard.cfg";
  ASSERT_TRUE(PutBytes(path, Utf16LE(L"[Common]\r\nSavePath=C:\\old\\\r\nOutputType=2\r\n"
                                     L"[CreatePlayer]\r\nName=\u64ad\u653e\u5668\r\nSaveDir=D:\\p\\\r\n")));
  // Read once through the profile functions first: what they keep of the
  // file must not hide the replaced one.
  EXPECT_EQ(TIniFile(path).ReadString(L"Common", L"SavePath", L""), L"C:\\old\\");

  TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString(L"common", L"OUTPUTTYPE", L"x"), L"2");
  ini.WriteString(L"Common", L"savepath", L"C:\\\u65b0\\");
  ini.WriteBool(L"EncryptSet", L"cbVlp", true);
  ini.WriteInteger(L"PlayConfig", L"lbDemoClr", 16711680);
  ASSERT_TRUE(ini.UpdateFile());

  const TIniFile back(path);
  const struct {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  } expected[] = {{L"Common", L"SavePath", L"C:\\\u65b0\\"}, {L"Common", L"OutputType", L"2"},
                  {L"CreatePlayer", L"Name", L"\u64ad\u653e\u5668"}, {L"CreatePlayer", L"SaveDir", L"D:\\p\\"},
                  {L"EncryptSet", L"cbVlp", L"1"},                  {L"PlayConfig", L"lbDemoClr", L"16711680"}};
  for (const auto& e : expected)
    EXPECT_EQ(back.ReadString(e.section, e.key, L"missing"), e.value) << WideToUtf8(e.key);
  EXPECT_EQ(FileBytes(path).substr(0, 2), "\xFF\xFE");
  EXPECT_FALSE(FileExists(path + L".saving"));
}

TEST(MemIniFile, FullDiskKeepsTheOldFile) {
  testsupport::FullDrive drive(L"settings");
  SF_REQUIRE_FULL_DRIVE(drive);
  const std::wstring path = drive.Folder() + L"VideoReelguard.cfg";
  {
    TMemIniFile ini(path);
    ini.WriteString(L"Common", L"SavePath", L"C:\\old\\");
    ini.WriteString(L"CreatePlayer", L"Name", L"Player");
    ASSERT_TRUE(ini.UpdateFile());
  }
  const std::string before = FileBytes(path);

  // The new file is larger than the room left: its write fails part way.
  TMemIniFile ini(path);
  ini.WriteString(L"Common", L"SavePath", L"C:\\new\\");
  ini.WriteString(L"ADSet", L"edStartPlayUrl", std::wstring(20000, L'x'));
  ASSERT_TRUE(drive.LeaveFree(8192));
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(drive.Contents(), (std::vector<std::wstring>{L"settings\\", L"settings\\VideoReelguard.cfg"}));

  drive.Free();
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(TIniFile(path).ReadString(L"Common", L"SavePath", L""), L"C:\\new\\");
  EXPECT_EQ(TIniFile(path).ReadString(L"CreatePlayer", L"Name", L""), L"Player");
}

}  // namespace
