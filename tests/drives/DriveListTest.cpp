#include "DriveList.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "../support/TestPaths.h"
#include "Blanker.h"
#include "Helpers.h"

namespace {

using testsupport::WinPath;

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
  for (const auto& c : cases) EXPECT_EQ(DriveKind(c.read, c.write).kind, c.kind) << c.read << " / " << c.write;
  EXPECT_STREQ(DriveKind(L"CD-R,DVD-R,", L"CD-RW,DVD-RW,").text, L"CD/DVD Recorder");
}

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

TEST(DriveRules, DeviceNameAndListText) {
  std::wstring maker, firmware;
  EXPECT_TRUE(ParseDeviceName(L"ACME , Writer 24x, 1.02    ", maker, firmware));
  EXPECT_EQ(maker, L"ACME");
  EXPECT_EQ(firmware, L"1.02");
  EXPECT_TRUE(ParseDeviceName(L"ACME,Writer    ", maker, firmware));
  EXPECT_EQ(maker, L"ACME");
  EXPECT_EQ(firmware, L"");
  EXPECT_FALSE(ParseDeviceName(L"No commas here    ", maker, firmware));

  const std::wstring text = DriveDisplayText('e', "VIRTBURNDVD-RW WRITER 241.00");
  EXPECT_EQ(text.size(), 35u);
  EXPECT_EQ(text, L"E:  --VIRTBURNDVD-RW WRITER 24 1.00");
}

// The libraries themselves, loaded from a folder of their own with a
// description of virtual drives beside them.
class VirtualDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = WinPath(SF_TEST_TMP) + L"drives\\" +
              Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name()) + L"\\";
    DeleteFolderTree(folder_);
    ASSERT_TRUE(ForceDirectoryChecked(folder_));
    const std::wstring dist = WinPath(SF_DIST_DIR);
    ASSERT_TRUE(CopyFileW((dist + L"Burndeck.dll").c_str(), (folder_ + L"Burndeck.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((dist + L"Blanker.dll").c_str(), (folder_ + L"Blanker.dll").c_str(), FALSE));
  }
  void TearDown() override {
    for (HMODULE m : modules_) FreeLibrary(m);
    DeleteFolderTree(folder_);
  }

  void Describe(const std::string& ini) {
    std::ofstream out((folder_ + L"VirtualDrives.ini").c_str(), std::ios::binary);
    out << ini;
  }

  BurndeckCalls Load() {
    HMODULE m = LoadLibraryW((folder_ + L"Burndeck.dll").c_str());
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
    HMODULE m = GetModuleHandleW((folder_ + dll).c_str());
    if (m == nullptr) {
      m = LoadLibraryW((folder_ + dll).c_str());
      modules_.push_back(m);
    }
    return reinterpret_cast<F>(GetProcAddress(m, name));
  }

  std::wstring folder_;
  std::vector<HMODULE> modules_;
};

const char kThreeDrives[] =
    "[Drives]\r\nLetters=GEF\r\n"
    "[E]\r\nIdentification=VIRTBURNDVD-RW WRITER 241.00\r\nDeviceName=Virtual Burn,DVD-RW Writer,1.00\r\n"
    "Read=CD-R,CD-RW,DVD-R,DVD-RW,\r\nWrite=CD-R,CD-RW,DVD-R,DVD-RW,\r\nBufferKB=2048\r\nRegion=ALL\r\n"
    "UserChanges=5\r\nMakerChanges=4\r\nSimulation=1\r\nDisc=1\r\nBlank=0\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n"
    "[F]\r\nIdentification=OLDDRIVECD-RW            0.9A\r\nRead=CD-R,CD-RW,\r\nWrite=CD-R,CD-RW,\r\n"
    "BufferKB=1023\r\nRegion=NONE\r\n"
    "[G]\r\nIdentification=READONLYDVD-ROM          2.00\r\nRead=DVD-R,\r\nWrite=\r\n";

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
  EXPECT_TRUE(isKind(info.nMediumKind, 1024));
  EXPECT_FALSE(isKind(info.nMediumKind, 520));

  // An open tray shows no disc; closing it brings the disc back.
  openDoor('E');
  ASSERT_NE(discInfo('E', &info), 0);
  EXPECT_EQ(info.nDiscPresent, 0u);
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

TEST_F(VirtualDrives, WithoutDescriptionTheSystemDrivesAreAsked) {
  // No description file: the real drives of this computer (under Wine: none
  // are optical, and the fixed drives are never reported).
  TUserAllDevice table;
  InitDriveList(Load(), table);
  for (int i = 0; i < table.nCount; ++i)
    EXPECT_EQ(GetDriveTypeA((std::string(1, table.DeviceType[i].szLetter) + ":\\").c_str()),
              static_cast<UINT>(DRIVE_CDROM));
  EXPECT_EQ(Function<decltype(&BD_IsCDDevice)>(L"Burndeck.dll", "BD_IsCDDevice")('c'), 0);
}

}  // namespace
