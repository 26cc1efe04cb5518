// Builds whose target drive fills part way, on the session's small drive:
// each kind of result ends with the failure the author is shown, leaves no
// file on the drive (neither under the final name nor a temporary one), and
// the next build, once there is room again, succeeds.
#include <gtest/gtest.h>

#include "../support/FullDrive.h"
#include "BuildTestSupport.h"
#include "BuildThreads.h"
#include "OutputPlacement.h"
#include "SysUtils.h"

namespace {

using namespace buildtest;
using testsupport::FullDrive;
using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

constexpr size_t kSourceBytes = 600000;  // random, so the package is at least this large

// Room an executable takes before its package: its padding may be sparse, so
// the template and the home page block.
uint64_t ExecutableStartBytes() { return GetFileSize64(Dist() + L"Sealview.exe") + 8192; }

// Files (not folders) on the drive.
std::vector<std::wstring> FilesOn(const FullDrive& drive) {
  std::vector<std::wstring> files;
  for (const auto& entry : drive.Contents())
    if (entry.back() != L'\\') files.push_back(entry);
  return files;
}

TEST(FullDisk, EveryKindOfResultFailsCleanlyAndTheNextBuildSucceeds) {
  FullDrive drive(L"build");
  SF_REQUIRE_FULL_DRIVE(drive);
  const uint64_t executableStart = ExecutableStartBytes();
  ASSERT_GT(executableStart, 8192u);

  enum class On { Output, Temporary };
  struct Case {
    const wchar_t* name;
    bool vlp, usb, disc, separate;
    On on;           // which folder lies on the small drive
    uint64_t free;   // bytes left free there
    std::wstring message;  // how the message begins
    std::vector<std::wstring> kept;  // finished files the failure keeps
  };
  const std::wstring codeText = L"The package could not be made (error code ";
  const Case cases[] = {
      // The kernel cannot finish the package at its final place.
      {L"folder package", true, false, false, false, On::Output, kSourceBytes / 2,
       codeText + L"106)", {}},
      // The first file's package fits, the second's does not.
      {L"package per file", true, false, false, true, On::Output, kSourceBytes / 3,
       L"1 of 2 files failed, last error 106", {L"PID-a.vlp"}},
      {L"folder executable", false, false, false, false, On::Output, executableStart + kSourceBytes / 2,
       codeText + L"2)", {}},
      {L"USB package copy", true, true, false, false, On::Output, kSourceBytes / 2, codeText + L"2)", {}},
      {L"USB executable", false, true, false, false, On::Output, executableStart + kSourceBytes / 2,
       codeText + L"2)", {}},
      // The temporary package fits on the temporary drive, its image does not.
      {L"disc image of a package", true, false, true, false, On::Temporary, kSourceBytes * 3 / 2,
       L"The disc image cannot be made", {}},
      {L"disc image of an executable", false, false, true, false, On::Temporary,
       executableStart + kSourceBytes * 5 / 2, L"The disc image cannot be made", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    TRig rig(L"full-disk");
    auto& [e, s, shared] = rig;
    for (const wchar_t* sub : {L"out\\", L"tmp\\"}) DeleteFolderTree(drive.Folder() + sub);
    const std::wstring folder = drive.Folder() + (c.on == On::Output ? L"out\\" : L"tmp\\");
    ASSERT_TRUE(ForceDirectoryChecked(folder));
    if (c.on == On::Output) {
      s.edOutput = folder;
    } else {
      shared.m_strTmpRootDir = folder;
    }
    s.cbVlp = c.vlp;
    s.rdUSB = c.usb;
    s.rdCDROM = c.disc;
    s.cmbOutputType = c.usb ? 2 : (c.disc ? 3 : 1);
    s.rdEncryptSeparate = c.separate;
    shared.m_chBurnDriver = 'E';
    Files files;
    if (c.separate) files.push_back({"a.bin", AddSource(e, s, L"a.bin", kSourceBytes / 6, 31)});
    files.push_back({"b.bin", AddSource(e, s, L"b.bin", kSourceBytes, 32)});

    ASSERT_TRUE(drive.LeaveFree(c.free));
    const TOutcome failed = Build(shared, s);
    ASSERT_FALSE(failed.timedOut);
    EXPECT_EQ(failed.result, 0u);
    EXPECT_EQ(failed.resultCount, 1);
    EXPECT_EQ(shared.FailureMessage().find(c.message), 0u) << Narrow(shared.FailureMessage());
    std::vector<std::wstring> expected;
    for (const auto& name : c.kept) expected.push_back(L"build\\out\\" + name);
    EXPECT_EQ(FilesOn(drive), expected);
    EXPECT_TRUE(Listing(shared.m_strTmpRootDir).empty());

    // Room again: the same program builds the same result.
    drive.Free();
    const TOutcome again = Build(shared, s);
    ASSERT_EQ(again.result, 1u) << Narrow(shared.FailureMessage());
    if (c.disc) {
      EXPECT_EQ(sealtest::ReadBytes(e.disc + L"player.iso"), sealtest::ReadBytes(shared.m_strTmpISOFile));
    } else if (!c.separate) {
      ExpectPackageHolds(shared.m_strOutFile, "secret", files);
    }
  }
}

// Another copy onto a USB disk that fills part way: code 2, no partial copy,
// and the kept package still serves the next copy once there is room.
TEST(FullDisk, AnotherUsbCopyFailsCleanlyAndTheNextOneSucceeds) {
  FullDrive drive(L"again");
  SF_REQUIRE_FULL_DRIVE(drive);
  for (bool vlp : {true, false}) {
    SCOPED_TRACE(vlp ? "package file" : "executable");
    TRig rig(L"full-again");
    auto& [e, s, shared] = rig;
    s.cbVlp = vlp;
    s.rdUSB = true;
    s.cmbOutputType = 2;
    const Files files{{"b.bin", AddSource(e, s, L"b.bin", kSourceBytes, 33)}};
    ASSERT_EQ(Build(shared, s).result, 1u);

    const std::wstring second = drive.Folder() + L"usb2\\";
    DeleteFolderTree(second);
    ASSERT_TRUE(ForceDirectoryChecked(second));
    s.edOutput = second;
    ASSERT_TRUE(drive.LeaveFree((vlp ? 0 : ExecutableStartBytes()) + kSourceBytes / 2));
    const TOutcome failed = MakeAgain(shared, s);
    EXPECT_EQ(failed.result, 0u);
    EXPECT_EQ(shared.FailureMessage(), L"The package could not be made (error code 2)");
    EXPECT_TRUE(FilesOn(drive).empty());

    drive.Free();
    ASSERT_EQ(MakeAgain(shared, s).result, 1u) << Narrow(shared.FailureMessage());
    EXPECT_EQ(vcl::ExtractFilePath(shared.m_strOutFile), second);
    ExpectPackageHolds(shared.m_strOutFile, "secret", files);
  }
}

}  // namespace
