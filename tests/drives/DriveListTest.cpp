/*
 * Tests how the drive list is built from the two drive libraries: first the plain rules for drive
 * kind, buffer, region and disc-type texts and device names, then real loads of Burndeck.dll and
 * Blanker.dll. The fixture copies both libraries into a folder named after the current test,
 * writes a VirtualDrives.ini description beside them, loads them by full path and looks up their
 * exports by name. Each test writes its description before the first library call reads it.
 * TearDown frees every module the fixture loaded and then deletes the folder.
 */
#include "DriveList.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "../support/TestPaths.h"
#include "Blanker.h"
#include "Helpers.h"
#include "OpticalCommon.h"

namespace {

using testsupport::WinPath;

// Only a readable "CD-R," entry gives a nonzero kind. CD-R readable alone gives 1, with DVD-R
// readable 2, with CD-RW writable 3, with both writable 4, and DVD-R readable plus CD-RW writable
// 5. "CD-RW" without its trailing comma, or only DVD-RW writable, still gives 0.
TEST(DriveRules, KindFromReadableAndWritableTypes) {
  const struct {
    const wchar_t* read;
    const wchar_t* write;
    int kind;
  } cases[] = {
      {L"CD-R,DVD-R,", L"CD-RW,DVD-RW,", 4},
      {L"CD-R,", L"CD-RW,", 3},
      {L"CD-R,", L"", 1},
      {L"CD-R,DVD-R,", L"", 2},
      {L"CD-R,DVD-R,", L"CD-RW,", 5},
      {L"DVD-R,", L"CD-RW,DVD-RW,", 0},  // no "CD-R," readable: kind 0 whatever else
      {L"CD-ROM,", L"CD-RW", 0},
      {L"", L"", 0},
      {L"CD-R,", L"DVD-RW,", 0},
  };
  // The streamed pair names the failing row.
  for (const auto& c : cases) EXPECT_EQ(DriveKind(c.read, c.write).kind, c.kind) << c.read << " / " << c.write;
  EXPECT_STREQ(DriveKind(L"CD-R,DVD-R,", L"CD-RW,DVD-RW,").text, L"CD/DVD Recorder");
}

// Sizes of 1024 KB or more are shown in whole megabytes, rounded down, so 1536 KB shows as "1 MB".
// Disc types are trimmed and uppercased, CD-ROM is added after a CD-R and DVD-ROM after a DVD-R,
// and a DVD+R gets nothing added.
TEST(DriveRules, BufferRegionAndTypeTexts) {
  EXPECT_EQ(BufferSizeText(2048), L"2 MB");
  EXPECT_EQ(BufferSizeText(1023), L"1023 KB");
  EXPECT_EQ(BufferSizeText(1536), L"1 MB");
  EXPECT_EQ(BufferSizeText(0), L"0 KB");

  EXPECT_EQ(RegionCodeText(L"ALL"), L"0");
  EXPECT_EQ(RegionName(RegionCodeText(L"ALL")), L"All countries");
  EXPECT_EQ(RegionCodeText(L"NONE"), L"None");
  EXPECT_EQ(RegionName(RegionCodeText(L"NONE")), L"Unknown");
  EXPECT_EQ(RegionCodeText(L"2a"), L"2A");
  EXPECT_EQ(RegionName(L"2A"), L"Europe");
  EXPECT_EQ(RegionName(L"6"), L"China");
  EXPECT_EQ(RegionName(L"7"), L"Unknown");
  EXPECT_EQ(RegionName(L""), L"Unknown");

  EXPECT_EQ(DiscTypesText(L" cd-r,cd-rw, "), L"CD-R,CD-RW,CD-ROM,");
  EXPECT_EQ(DiscTypesText(L"DVD-R,"), L"DVD-R,DVD-ROM,");
  EXPECT_EQ(DiscTypesText(L"CD-R,DVD-R,"), L"CD-R,DVD-R,CD-ROM,");
  EXPECT_EQ(DiscTypesText(L"DVD+R,"), L"DVD+R,");
}

// The maker is the first comma field, trimmed, and the firmware is the third with its trailing
// spaces dropped. Two fields give empty firmware, and no comma makes the parse fail.
TEST(DriveRules, DeviceNameAndListText) {
  std::wstring maker, firmware;
  EXPECT_TRUE(ParseDeviceName(L"ACME , Writer 24x, 1.02    ", maker, firmware));
  EXPECT_EQ(maker, L"ACME");
  EXPECT_EQ(firmware, L"1.02");
  EXPECT_TRUE(ParseDeviceName(L"ACME,Writer    ", maker, firmware));
  EXPECT_EQ(maker, L"ACME");
  EXPECT_EQ(firmware, L"");
  EXPECT_FALSE(ParseDeviceName(L"No commas here    ", maker, firmware));

  // The identification's first 24 characters end at "24" and get a space before the firmware
  // "1.00". That makes 6 for "E:  --", plus 24, plus 1, plus 4, which is 35.
  const std::wstring text = DriveDisplayText('e', "VIRTBURNDVD-RW WRITER 241.00");
  EXPECT_EQ(text.size(), 35u);
  EXPECT_EQ(text, L"E:  --VIRTBURNDVD-RW WRITER 24 1.00");
}

// The libraries themselves, loaded from a folder of their own with a
// description of virtual drives beside them.
class VirtualDrives : public ::testing::Test {
 protected:
  // Each test gets its own folder, and it is deleted first so nothing from an earlier run remains.
  // CopyFileW with FALSE overwrites existing copies.
  void SetUp() override {
    folder_ = WinPath(SF_TEST_TMP) + L"drives\\" +
              Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name()) + L"\\";
    DeleteFolderTree(folder_);
    ASSERT_TRUE(ForceDirectoryChecked(folder_));
    const std::wstring dist = WinPath(SF_DIST_DIR);
    ASSERT_TRUE(CopyFileW((dist + L"Burndeck.dll").c_str(), (folder_ + L"Burndeck.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((dist + L"Blanker.dll").c_str(), (folder_ + L"Blanker.dll").c_str(), FALSE));
  }
  // Freeing the modules first matters because a loaded library's file cannot be deleted.
  void TearDown() override {
    for (HMODULE m : modules_) FreeLibrary(m);
    DeleteFolderTree(folder_);
  }

  void Describe(const std::string& ini) { Describe(folder_, ini); }

  // A folder of its own with copies of the libraries: the system keeps what it
  // read of a description file by its name, so each description gets its own.
  std::wstring CaseFolder(size_t index) {
    // Copies come from folder_, so SetUp must already have run. Each index gives a distinct
    // folder, and so a distinct description file name.
    const std::wstring folder = folder_ + L"case" + std::to_wstring(index) + L"\\";
    EXPECT_TRUE(ForceDirectoryChecked(folder));
    for (const wchar_t* dll : {L"Burndeck.dll", L"Blanker.dll"})
      EXPECT_TRUE(CopyFileW((folder_ + dll).c_str(), (folder + dll).c_str(), FALSE));
    return folder;
  }

  // The file is written in binary so "\r\n", NUL bytes and UTF-16 bytes reach the file unchanged.
  // An existing file is truncated.
  void Describe(const std::wstring& folder, const std::string& ini) {
    std::ofstream out((folder + L"VirtualDrives.ini").c_str(), std::ios::binary);
    out << ini;
  }

  BurndeckCalls Load() { return Load(folder_); }
  // The handle is recorded for TearDown even when loading failed. A missing export leaves its
  // pointer null and fails the expectation, but the calls are still returned.
  BurndeckCalls Load(const std::wstring& folder) {
    HMODULE m = LoadLibraryW((folder + L"Burndeck.dll").c_str());
    EXPECT_NE(m, nullptr);
    modules_.push_back(m);
    BurndeckCalls calls;
    calls.IsCDDevice = reinterpret_cast<decltype(calls.IsCDDevice)>(GetProcAddress(m, "BD_IsCDDevice"));
    calls.GetDeviceBaseInformation = reinterpret_cast<decltype(calls.GetDeviceBaseInformation)>(
        GetProcAddress(m, "BD_GetDeviceBaseInformation"));
    calls.GetCDROMDeviceName =
        reinterpret_cast<decltype(calls.GetCDROMDeviceName)>(GetProcAddress(m, "BD_GetCDROMDeviceName"));
    calls.IsDriveSupportSimulation = reinterpret_cast<decltype(calls.IsDriveSupportSimulation)>(
        GetProcAddress(m, "BD_IsDriveSupportSimulation"));
    EXPECT_TRUE(calls.IsCDDevice && calls.GetDeviceBaseInformation && calls.GetCDROMDeviceName &&
                calls.IsDriveSupportSimulation);
    return calls;
  }

  template <typename F>
  F Function(const wchar_t* dll, const char* name) {
    return Function<F>(folder_, dll, name);
  }
  // A library already loaded from this exact path is reused rather than loaded again. Callers
  // assert that the returned pointer is non-null.
  template <typename F>
  F Function(const std::wstring& folder, const wchar_t* dll, const char* name) {
    HMODULE m = GetModuleHandleW((folder + dll).c_str());
    if (m == nullptr) {
      m = LoadLibraryW((folder + dll).c_str());
      modules_.push_back(m);
    }
    return reinterpret_cast<F>(GetProcAddress(m, name));
  }

  // It ends in a backslash, so file names are appended directly.
  std::wstring folder_;
  // Every handle the fixture loaded, freed in TearDown.
  std::vector<HMODULE> modules_;
};

// The letters are listed as "GEF", yet the list is expected in order E, F, G. F has no DeviceName,
// and G can write nothing.
const char kThreeDrives[] =
    "[Drives]\r\nLetters=GEF\r\n"
    "[E]\r\nIdentification=VIRTBURNDVD-RW WRITER 241.00\r\nDeviceName=Virtual Burn,DVD-RW Writer,1.00\r\n"
    "Read=CD-R,CD-RW,DVD-R,DVD-RW,\r\nWrite=CD-R,CD-RW,DVD-R,DVD-RW,\r\nBufferKB=2048\r\nRegion=ALL\r\n"
    "UserChanges=5\r\nMakerChanges=4\r\nSimulation=1\r\nDisc=1\r\nBlank=0\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n"
    "[F]\r\nIdentification=OLDDRIVECD-RW            0.9A\r\nRead=CD-R,CD-RW,\r\nWrite=CD-R,CD-RW,\r\n"
    "BufferKB=1023\r\nRegion=NONE\r\n"
    "[G]\r\nIdentification=READONLYDVD-ROM          2.00\r\nRead=DVD-R,\r\nWrite=\r\n";

// Letters come back lowercase. F is kind 3 from CD-R readable and CD-RW writable, while G is kind
// 0 because it has no CD-R readable. A zero letter after the last drive marks the end.
TEST_F(VirtualDrives, EnumeratesDescribedDrivesInLetterOrder) {
  Describe(kThreeDrives);
  TUserAllDevice table;
  InitDriveList(Load(), table);
  ASSERT_EQ(table.nCount, 3);
  const _DriveType& e = table.DeviceType[0];
  EXPECT_EQ(e.szLetter, 'e');
  EXPECT_EQ(e.nType, kBurnerDriveKind);
  EXPECT_EQ(e.sType, L"CD/DVD Recorder");
  EXPECT_EQ(e.sChangJia, L"Virtual Burn");
  EXPECT_EQ(e.sGuJian, L"1.00");
  EXPECT_EQ(e.sBufferSize, L"2 MB");
  EXPECT_EQ(e.sDVDQuMa, L"0");
  EXPECT_EQ(e.sDVDDiQu, L"All countries");
  EXPECT_EQ(e.sDVDKeepUser, L"5");
  EXPECT_EQ(e.sDisplay, L"E:  --VIRTBURNDVD-RW WRITER 24 1.00");
  EXPECT_TRUE(e.bWriteTest);
  EXPECT_FALSE(e.bIsOurCD);
  EXPECT_EQ(e.sReadSpeedList[99], L"--");

  const _DriveType& f = table.DeviceType[1];
  EXPECT_EQ(f.szLetter, 'f');
  EXPECT_EQ(f.nType, 3);
  EXPECT_EQ(f.sChangJia, L"OLDDRIVECD-RW");  // no name: maker from the identification
  EXPECT_EQ(f.sGuJian, L"");
  EXPECT_EQ(f.sBufferSize, L"1023 KB");
  EXPECT_EQ(f.sDVDQuMa, L"None");

  EXPECT_EQ(table.DeviceType[2].szLetter, 'g');
  EXPECT_EQ(table.DeviceType[2].nType, 0);
  EXPECT_EQ(table.DeviceType[3].szLetter, 0);
}

TEST_F(VirtualDrives, DiscStateTrayAndErase) {
  Describe(kThreeDrives);
  // All five exports are taken from the libraries in the fixture folder, the same ones the
  // description sits beside.
  auto discInfo = Function<decltype(&BD_GetBurningDiscInfo)>(L"Burndeck.dll", "BD_GetBurningDiscInfo");
  auto openDoor = Function<decltype(&BD_OpenCDDeviceDoor)>(L"Burndeck.dll", "BD_OpenCDDeviceDoor");
  auto closeDoor = Function<decltype(&BD_CloseCDDeviceDoor)>(L"Burndeck.dll", "BD_CloseCDDeviceDoor");
  auto isKind = Function<decltype(&apiIsKindOfMediumType)>(L"Blanker.dll", "apiIsKindOfMediumType");
  auto erase = Function<decltype(&ImplementBlanker)>(L"Blanker.dll", "ImplementBlanker");
  ASSERT_TRUE(discInfo && openDoor && closeDoor && isKind && erase);

  BURNING_DISC_INFO info;
  ASSERT_NE(discInfo('E', &info), 0);
  EXPECT_EQ(info.nDiscPresent, 1u);
  EXPECT_EQ(info.nDiscBlank, 0u);
  // The described MediumKind 1024 matches kind 1024 but not 520.
  EXPECT_TRUE(isKind(info.nMediumKind, 1024));
  EXPECT_FALSE(isKind(info.nMediumKind, 520));

  // An open tray shows no disc; closing it brings the disc back.
  openDoor('E');
  ASSERT_NE(discInfo('E', &info), 0);
  EXPECT_EQ(info.nDiscPresent, 0u);
  // The blanker takes a zero-based drive index, 'E' - 'A' = 4, not a letter. With the tray open it
  // fails and returns 0.
  EXPECT_EQ(erase('E' - 'A', 0, 1, 2), 0);
  closeDoor('E');

  // Erasing empties the virtual disc and marks it blank.
  ASSERT_TRUE(ForceDirectoryChecked(folder_ + L"DiscE"));
  std::ofstream((folder_ + L"DiscE\\player.exe").c_str()) << "old";
  EXPECT_NE(erase('E' - 'A', 0, 1, 2), 0);
  EXPECT_FALSE(FileExists(folder_ + L"DiscE\\player.exe"));
  ASSERT_NE(discInfo('E', &info), 0);
  EXPECT_EQ(info.nDiscBlank, 1u);

  // A drive without a disc, and a letter that is no drive.
  ASSERT_NE(discInfo('F', &info), 0);
  EXPECT_EQ(info.nDiscPresent, 0u);
  EXPECT_EQ(erase('F' - 'A', 0, 1, 2), 0);
  EXPECT_EQ(discInfo('Q', &info), 0);
  EXPECT_EQ(erase(-1, 0, 1, 2), 0);
}

// Damaged or absurd descriptions: the libraries never crash or hang, keep
// every text inside its record, and read what is sound.
TEST_F(VirtualDrives, DamagedDescriptionsAreReadSafely) {
  const std::string mega(1 << 20, 'x');
  std::string noise(4096, '\0');
  // The fixed seed makes the noise the same on every run.
  std::mt19937 rng(23);
  for (char& c : noise) c = static_cast<char>(rng());
  // The three drives in UTF-16 with its byte order mark, cut inside a character.
  std::string utf16 = "\xFF\xFE";
  // Each ASCII byte becomes a UTF-16LE character with a zero high byte.
  for (char c : std::string(kThreeDrives)) utf16 += std::string{c, '\0'};
  // Dropping 7 bytes removes "\n", "\r", "=" and the high byte of the "e" in G's last "Write=".
  // Only that line is cut, so all three drives are still expected.
  utf16.resize(utf16.size() - 7);

  // A single described drive that the numeric cases extend.
  const std::string drive = "[Drives]\r\nLetters=E\r\n[E]\r\nRead=CD-R,CD-RW,DVD-R,DVD-RW,\r\n";
  struct Case {
    const char* what;
    std::string ini;
    int count;
    // Run on the first listed drive and its disc info, when not null.
    std::function<void(const _DriveType&, const BURNING_DISC_INFO&)> check;  // of the first drive
  };
  const Case cases[] = {
      {"random bytes", noise, 0, nullptr},
      {"UTF-16 cut inside a character", utf16, 3,
       [](const _DriveType& e, const BURNING_DISC_INFO&) { EXPECT_EQ(e.sChangJia, L"Virtual Burn"); }},
      {"negative numbers",
       drive + "BufferKB=-2048\r\nSimulation=-1\r\nDisc=1\r\nBlank=-1\r\nMediumKind=-520\r\n", 1,
       [](const _DriveType& e, const BURNING_DISC_INFO& info) {
         // Negative values read as zero: size "0 KB", no simulation, not blank, medium kind 0.
         // Disc=1 stays sound.
         EXPECT_EQ(e.sBufferSize, L"0 KB");
         EXPECT_FALSE(e.bWriteTest);
         EXPECT_EQ(info.nDiscPresent, 1u);
         EXPECT_EQ(info.nDiscBlank, 0u);
         EXPECT_EQ(info.nMediumKind, 0u);
       }},
      {"numbers beyond 32 bits",
       drive + "BufferKB=99999999999999999999\r\nDisc=4294967297\r\nMediumKind=4294967296\r\n", 1,
       [](const _DriveType& e, const BURNING_DISC_INFO& info) {
         // The size stops at the 32-bit maximum. 4294967295 KB / 1024 rounds down to 4194303 MB.
         // Disc=4294967297 is not taken as 1, which a wrap to 32 bits would give.
         EXPECT_EQ(e.sBufferSize, L"4194303 MB");
         EXPECT_EQ(info.nDiscPresent, 0u);
       }},
      {"numbers with a note after them", drive + "BufferKB=2048   ; two\r\nDisc=1 ; yes\r\nMediumKind=1024\r\n", 1,
       [](const _DriveType& e, const BURNING_DISC_INFO& info) {
         // Text after the number, such as "; two", is ignored.
         EXPECT_EQ(e.sBufferSize, L"2 MB");
         EXPECT_EQ(info.nMediumKind, 1024u);
       }},
      {"megabyte-long values",
       "[Drives]\r\nLetters=E" + std::string(1 << 20, '7') + "\r\n[E]\r\nIdentification=" + mega + "\r\nDeviceName=" + mega +
           "\r\nRead=CD-R,CD-RW,DVD-R,DVD-RW," + mega + "\r\nWrite=" + mega + "\r\nRegion=" + mega +
           "\r\nUserChanges=" + mega + "\r\nMakerChanges=" + mega + "\r\nBufferKB=" + mega + "\r\nDiscFolder=" +
           mega + "\r\nDisc=1\r\nMediumKind=1024\r\n",
       1,
       [](const _DriveType& e, const BURNING_DISC_INFO& info) {
         // Every text stays within a fixed length, whatever the value's length. The buffer value
         // of x's is no number and reads as 0.
         EXPECT_EQ(e.sDisplay.size(), 35u);
         EXPECT_EQ(e.sChangJia, L"");  // neither the name's 49 characters nor the identification part it
         EXPECT_LT(e.sSupportReadDiscType.size(), 520u);
         EXPECT_EQ(e.sDVDKeepUser.size(), 63u);
         EXPECT_EQ(e.sDVDQuMa.size(), 63u);
         EXPECT_EQ(e.sBufferSize, L"0 KB");
         EXPECT_EQ(info.nDiscPresent, 1u);
       }},
      {"letters that are no drive letters, and a small one",
       "[Drives]\r\nLetters=1?*:\\\xC3\xA9 e\r\n[1]\r\nRead=CD-R,\r\n[?]\r\nRead=CD-R,\r\n[e]\r\nRead=CD-R,\r\n", 1,
       [](const _DriveType& e, const BURNING_DISC_INFO&) {
         // Only "e" is a drive letter here, accepted lowercase, with kind 1 from CD-R readable
         // alone.
         EXPECT_EQ(e.szLetter, 'e');
         EXPECT_EQ(e.nType, 1);
       }},
      {"lines without sections or equals signs", "Letters=E\r\n[E\r\nRead\r\n==\r\n[Drives]\r\n[]\r\n=E\r\n", 0,
       nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Each case has its own folder because the description is kept by its file name once read.
    const std::wstring folder = CaseFolder(i);
    Describe(folder, c.ini);
    TUserAllDevice table;
    InitDriveList(Load(folder), table);
    ASSERT_EQ(table.nCount, c.count);
    auto discInfo = Function<decltype(&BD_GetBurningDiscInfo)>(folder, L"Burndeck.dll", "BD_GetBurningDiscInfo");
    auto erase = Function<decltype(&ImplementBlanker)>(folder, L"Blanker.dll", "ImplementBlanker");
    ASSERT_TRUE(discInfo && erase);
    BURNING_DISC_INFO info{};
    if (c.check) {
      // The first drive's letter must give disc info before its check runs.
      ASSERT_NE(discInfo(table.DeviceType[0].szLetter, &info), 0);
      c.check(table.DeviceType[0], info);
    }
    // Every letter, listed or not, answers without harm.
    for (int letter : {0, int{'1'}, int{'?'}, int{'A'}, int{'Z'}, int{'z'}, 0xE9, -1}) discInfo(letter, &info);
    // -1 and 26 lie one past each end of the indexes 0 to 25 for A to Z.
    for (int index = -1; index <= 26; ++index) erase(index, 0, 1, 2);
    // The library file is still there, so no erase emptied the folder that holds it.
    EXPECT_TRUE(FileExists(folder + L"Burndeck.dll"));
  }
}

// The folder of a virtual disc is emptied by every erase and burn: one that
// holds the description (and the libraries), or a drive's root, is refused.
TEST(VirtualDiscFolder, FoldersThatMustNotBeEmptiedAreRefused) {
  // Relative values resolve against home, "/" becomes "\", and a trailing backslash is added.
  // Refused are home itself in any letter case, any parent of it, drive roots, drive-relative
  // "E:disc", "\\.\" and "\\?\" device paths, and a bare share root. "test2" passes because it
  // only shares a prefix with home.
  const std::wstring home = L"C:\\drives\\test\\";
  const struct {
    const wchar_t* value;
    const wchar_t* folder;  // "" refused
  } cases[] = {
      {L"DiscE", L"C:\\drives\\test\\DiscE\\"},
      {L"DiscE\\", L"C:\\drives\\test\\DiscE\\"},
      {L"..\\discs\\E", L"C:\\drives\\discs\\E\\"},
      {L"D:\\discs/E", L"D:\\discs\\E\\"},
      {L"C:\\drives\\test2", L"C:\\drives\\test2\\"},
      {L"\\\\server\\share\\disc", L"\\\\server\\share\\disc\\"},
      {L".", L""},
      {L"..", L""},
      {L"DiscE\\..", L""},
      {L"..\\..\\..\\..", L""},
      {L"C:\\drives\\TEST", L""},
      {L"C:\\", L""},
      {L"c:/", L""},
      {L"D:\\", L""},
      {L"\\", L""},
      {L"E:", L""},
      {L"E:disc", L""},
      {L"\\\\.\\D:\\", L""},
      {L"\\\\?\\D:\\", L""},
      {L"\\\\server\\share", L""},
  };
  // Refused values resolve to an empty string.
  for (const auto& c : cases) EXPECT_EQ(optical::ResolveDiscFolder(c.value, home), c.folder) << c.value;
}

TEST_F(VirtualDrives, EraseNeverEmptiesTheDescriptionsFolder) {
  // Relative forms of the description's folder, and its full path (empty here).
  const std::wstring values[] = {L".", L"DiscE\\..", L"DiscE\\..\\.\\", L""};
  for (size_t i = 0; i < std::size(values); ++i) {
    const std::wstring folder = CaseFolder(i);
    // An empty value means the case folder's full path.
    const std::wstring disc = values[i].empty() ? folder : values[i];
    SCOPED_TRACE(WideToUtf8(disc));
    Describe(folder, "[Drives]\r\nLetters=E\r\n[E]\r\nDisc=1\r\nBlank=0\r\nMediumKind=1024\r\nDiscFolder=" +
                         WideToUtf8(disc) + "\r\n");
    // A file the erase must leave in place.
    std::ofstream((folder + L"keep.txt").c_str()) << "keep";
    auto erase = Function<decltype(&ImplementBlanker)>(folder, L"Blanker.dll", "ImplementBlanker");
    ASSERT_TRUE(erase);
    // Erasing is refused, and both the kept file and the description survive.
    EXPECT_EQ(erase('E' - 'A', 0, 1, 2), 0);
    EXPECT_TRUE(FileExists(folder + L"keep.txt"));
    EXPECT_TRUE(FileExists(folder + L"VirtualDrives.ini"));
  }
}

TEST_F(VirtualDrives, WithoutDescriptionTheSystemDrivesAreAsked) {
  // No description file: the real drives of this computer (under Wine: none
  // are optical, and the fixed drives are never reported).
  TUserAllDevice table;
  InitDriveList(Load(), table);
  // Any drive reported must be one the system calls a CD-ROM drive.
  for (int i = 0; i < table.nCount; ++i)
    EXPECT_EQ(GetDriveTypeA((std::string(1, table.DeviceType[i].szLetter) + ":\\").c_str()),
              static_cast<UINT>(DRIVE_CDROM));
  // Drive C is not reported as a CD device.
  EXPECT_EQ(Function<decltype(&BD_IsCDDevice)>(L"Burndeck.dll", "BD_IsCDDevice")('c'), 0);
}

}  // namespace
