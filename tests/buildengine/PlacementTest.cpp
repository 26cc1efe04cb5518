// Output placement's pieces on their own: result names, the executable's
// layout, the copy loop's progress and write failures, the disc image and
// the burning command.
#include <gtest/gtest.h>

#include <algorithm>

#include "BuildTestSupport.h"
#include "OutputPlacement.h"
#include "SysUtils.h"

namespace {

using namespace buildtest;

TEST(OutputPath, NumbersTakenNamesAndUsesTheSourcesFolder) {
  const std::wstring dir = Scratch(L"names");
  TBuildSettings s;
  s.edOutput = dir.substr(0, dir.size() - 1);  // no trailing backslash
  EXPECT_EQ(GetOutputFilePath(s, L"Project", L"vlp", L""), dir + L"Project.vlp");
  sealtest::WriteBytes(dir + L"Project.vlp", {1});
  sealtest::WriteBytes(dir + L"Project(1).vlp", {1});
  EXPECT_EQ(GetOutputFilePath(s, L"Project", L"vlp", L""), dir + L"Project(2).vlp");
  // A folder of that name is taken as well.
  CreateDirectoryW((dir + L"Project(2).vlp").c_str(), nullptr);
  EXPECT_EQ(GetOutputFilePath(s, L"Project", L"vlp", L""), dir + L"Project(3).vlp");
  EXPECT_EQ(GetOutputFilePath(s, L"Project", L"exe", L""), dir + L"Project.exe");

  // One package per file: next to the source it names.
  s.rdEncryptSeparate = true;
  EXPECT_EQ(GetOutputFilePath(s, L"PID-a", L"vlp", L"C:\\media\\a.mp4"), L"C:\\media\\PID-a.vlp");
  EXPECT_EQ(GetOutputFilePath(s, L"PID-a", L"vlp", L""), dir + L"PID-a.vlp");
}

TEST(OutputPath, ProjectIdentifierAsFileName) {
  EXPECT_EQ(FileNameOfProject(L"a/b\\c:d*e?f\"g<h>i|j\tk"), L"a_b_c_d_e_f_g_h_i_j_k");
  EXPECT_EQ(FileNameOfProject(L"Kurs 2026 \u00e9t\u00e9"), L"Kurs 2026 \u00e9t\u00e9");
}

// Checks the executable's layout around a template of `templateSize` bytes.
void ExpectExecutableLayout(const std::wstring& exe, const std::vector<uint8_t>& templ, const std::string& home) {
  const std::vector<uint8_t> bytes = sealtest::ReadBytes(exe);
  ASSERT_EQ(bytes.size(), kPackageOffset);
  EXPECT_TRUE(std::equal(templ.begin(), templ.end(), bytes.begin()));
  for (size_t i = templ.size(); i < kTemplateMaxBytes; ++i) {
    if (bytes[i] != 0) {
      ADD_FAILURE() << "padding byte " << i << " is not zero";
      break;
    }
  }
  std::string block(reinterpret_cast<const char*>(bytes.data() + kTemplateMaxBytes), kHomePageBytes);
  EXPECT_EQ(block.substr(0, home.size()), home);
  EXPECT_EQ(block.find_first_not_of('\0', home.size()), std::string::npos);
}

TEST(PlayerTemplate, LayoutWithAndWithoutHomePage) {
  const std::wstring dir = Scratch(L"template");
  const std::vector<uint8_t> templ = sealtest::RandomBytes(1000000, 7);
  sealtest::WriteBytes(dir + L"Sealview.exe", templ);
  ASSERT_TRUE(CopyPlayerTemplate(dir + L"Sealview.exe", dir + L"a.exe", L"http://www.ex.com/1"));
  ExpectExecutableLayout(dir + L"a.exe", templ, "http://www.ex.com/1");
  // An existing target is replaced.
  ASSERT_TRUE(CopyPlayerTemplate(dir + L"Sealview.exe", dir + L"a.exe", L""));
  ExpectExecutableLayout(dir + L"a.exe", templ, "");
  // A home page beyond the block keeps its NUL.
  ASSERT_TRUE(CopyPlayerTemplate(dir + L"Sealview.exe", dir + L"b.exe", std::wstring(1500, L'h')));
  ExpectExecutableLayout(dir + L"b.exe", templ, std::string(1023, 'h'));
}

TEST(PlayerTemplate, MissingOrOversizedTemplateLeavesNothing) {
  const std::wstring dir = Scratch(L"template-bad");
  EXPECT_FALSE(CopyPlayerTemplate(dir + L"Sealview.exe", dir + L"a.exe", L""));
  EXPECT_FALSE(FileExists(dir + L"a.exe"));
  sealtest::MakeSparseFile(dir + L"Sealview.exe", kTemplateMaxBytes + 1, {});
  EXPECT_FALSE(CopyPlayerTemplate(dir + L"Sealview.exe", dir + L"a.exe", L""));
  EXPECT_FALSE(FileExists(dir + L"a.exe"));
  // Exactly the largest size fits.
  sealtest::MakeSparseFile(dir + L"Sealview.exe", kTemplateMaxBytes, {});
  EXPECT_TRUE(CopyPlayerTemplate(dir + L"Sealview.exe", dir + L"a.exe", L""));
  EXPECT_EQ(GetFileSize64(dir + L"a.exe"), kPackageOffset);
}

TEST(CopyLoop, ProgressOfAOnePackageAppend) {
  TBuildShared shared(Kernel());
  const std::wstring dir = Scratch(L"copy");
  const auto package = sealtest::RandomBytes(200000, 3);
  sealtest::WriteBytes(dir + L"p.vlp", package);
  sealtest::WriteBytes(dir + L"a.exe", {9, 9});
  std::vector<double> seen;
  const TCopyProgress progress = [&](uint64_t copied, uint64_t size) {
    const double p = OnePackageCopyPercent(copied, size);
    seen.push_back(p);
    return p;
  };
  ASSERT_EQ(AppendFile(shared, dir + L"p.vlp", dir + L"a.exe", false, progress), TCopyStatus::Ok);
  EXPECT_EQ(seen, (std::vector<double>{86, 93, 99, 100}));
  auto bytes = sealtest::ReadBytes(dir + L"a.exe");
  ASSERT_EQ(bytes.size(), 200002u);
  EXPECT_TRUE(std::equal(package.begin(), package.end(), bytes.begin() + 2));

  // An empty source ends its range without dividing by its size.
  sealtest::WriteBytes(dir + L"empty.vlp", {});
  seen.clear();
  ASSERT_EQ(AppendFile(shared, dir + L"empty.vlp", dir + L"b.vlp", true, progress), TCopyStatus::Ok);
  EXPECT_EQ(seen, (std::vector<double>{100}));
  EXPECT_EQ(MakeAgainCopyPercent(65536, 200000), 32);

  // A stop is seen before the next block.
  shared.m_bStop = true;
  EXPECT_EQ(AppendFile(shared, dir + L"p.vlp", dir + L"c.vlp", true, progress), TCopyStatus::Stopped);
  shared.m_bStop = false;
  EXPECT_EQ(AppendFile(shared, dir + L"missing.vlp", dir + L"d.vlp", true, progress), TCopyStatus::SourceFailed);
  EXPECT_EQ(AppendFile(shared, dir + L"p.vlp", dir + L"no\\such\\e.vlp", true, progress),
            TCopyStatus::DestinationFailed);
}

// A result is written beside its final name and takes that name only when
// whole; what an existing file of that name meets depends on the result.
TEST(PartialName, FinalNameOnlyForAWholeResult) {
  struct Case {
    const char* name;
    bool existing;
    bool replace;
    TCopyStatus written;
    TCopyStatus expected;
    std::vector<uint8_t> finalBytes;  // empty: no final file
  };
  const Case cases[] = {
      {"whole", false, false, TCopyStatus::Ok, TCopyStatus::Ok, {1, 2, 3}},
      {"write failed", false, false, TCopyStatus::WriteFailed, TCopyStatus::WriteFailed, {}},
      {"stopped", false, true, TCopyStatus::Stopped, TCopyStatus::Stopped, {}},
      {"replaces", true, true, TCopyStatus::Ok, TCopyStatus::Ok, {1, 2, 3}},
      {"never replaces", true, false, TCopyStatus::Ok, TCopyStatus::DestinationFailed, {7}},
      {"failure keeps the old", true, true, TCopyStatus::WriteFailed, TCopyStatus::WriteFailed, {7}},
  };
  const std::wstring dir = Scratch(L"partial");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring result = dir + L"Project.vlp";
    DeleteFileW(result.c_str());
    if (c.existing) sealtest::WriteBytes(result, {7});
    std::wstring partial;
    const TCopyStatus status = WriteUnderPartialName(result, c.replace, [&](const std::wstring& path) {
      partial = path;
      sealtest::WriteBytes(path, {1, 2, 3});
      // While it is written, the final name holds nothing new.
      EXPECT_EQ(FileExists(result), c.existing);
      return c.written;
    });
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(vcl::ExtractFilePath(partial), dir);
    EXPECT_NE(partial, result);
    EXPECT_FALSE(FileExists(partial)) << "the partial file stayed";
    if (c.finalBytes.empty())
      EXPECT_FALSE(FileExists(result));
    else
      EXPECT_EQ(sealtest::ReadBytes(result), c.finalBytes);
  }
}

// A folder as long as a folder may be (248 characters with its backslash)
// leaves a name no room for a partial one: the result is written under its
// final name, and a file there that it may not replace stays untouched.
TEST(PartialName, NoRoomForOneWritesUnderTheFinalName) {
  std::wstring folder = Scratch(L"partial-deep");
  while (folder.size() < 248) folder += std::wstring(std::min<size_t>(100, 248 - folder.size() - 1), L'd') + L"\\";
  ASSERT_EQ(folder.size(), 248u);
  ASSERT_TRUE(ForceDirectoryChecked(folder));
  const std::wstring result = folder + L"P.vlp";
  int writes = 0;
  const auto write = [&](TCopyStatus status) {
    return [&, status](const std::wstring& path) {
      ++writes;
      EXPECT_EQ(path, result);
      sealtest::WriteBytes(path, {1, 2, 3});
      return status;
    };
  };
  EXPECT_EQ(WriteUnderPartialName(result, false, write(TCopyStatus::WriteFailed)), TCopyStatus::WriteFailed);
  EXPECT_FALSE(FileExists(result));
  EXPECT_EQ(WriteUnderPartialName(result, false, write(TCopyStatus::Ok)), TCopyStatus::Ok);
  EXPECT_EQ(sealtest::ReadBytes(result), (std::vector<uint8_t>{1, 2, 3}));
  sealtest::WriteBytes(result, {7});
  EXPECT_EQ(WriteUnderPartialName(result, false, write(TCopyStatus::Ok)), TCopyStatus::DestinationFailed);
  EXPECT_EQ(sealtest::ReadBytes(result), (std::vector<uint8_t>{7}));
  EXPECT_EQ(writes, 2);
}

// A destination that takes no bytes (a full disk): the first write fails.
TEST(CopyLoop, FullDiskIsAWriteFailure) {
  TBuildShared shared(Kernel());
  const std::wstring dir = Scratch(L"full");
  sealtest::WriteBytes(dir + L"p.vlp", sealtest::RandomBytes(100000, 4));
  HANDLE full = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no /dev/full";
  HANDLE src = CreateFileW((dir + L"p.vlp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(AppendHandle(shared, src, full, 100000, OnePackageCopyPercent), TCopyStatus::WriteFailed);
  CloseHandle(src);
  CloseHandle(full);
}

TEST(DiscImage, NamesAndBurningCommand) {
  const std::wstring dir = Scratch(L"disc-names");
  EXPECT_EQ(DiscImagePath(dir), dir + L"player.iso");
  sealtest::WriteBytes(dir + L"player.iso", {1});
  const std::wstring next = DiscImagePath(dir.substr(0, dir.size() - 1));
  EXPECT_EQ(next.substr(0, dir.size() + 6), dir + L"player");
  EXPECT_EQ(next.size(), dir.size() + 6 + 17 + 4);
  EXPECT_EQ(next.substr(next.size() - 4), L".iso");
  EXPECT_EQ(BurnParameters('E', L"C:\\tmp dir\\player.iso"), L"/q E: \"C:\\tmp dir\\player.iso\"");
  EXPECT_EQ(BurnerRoot('E'), L"E:\\");
}

// An executable and its package that both exceed what one disc holds fail
// with a message instead of a disc without the package.
TEST(DiscImage, FilesBeyondOneDiscFailWithAText) {
  const TEnvironment e = MakeEnvironment(L"disc-large");
  TBuildShared shared(Kernel());
  shared.m_settings = BaseSettings(e);
  const uint64_t big = 4284481537ull + kPackageOffset;
  sealtest::MakeSparseFile(e.root + L"player.exe", big, {});
  sealtest::MakeSparseFile(e.root + L"p.vlp", 4284481537ull, {});
  g_buildErrorText.clear();
  EXPECT_FALSE(MakeDiscImage(shared, {{e.root + L"player.exe", L"player.exe"}, {e.root + L"p.vlp", L"player.vlp"}},
                             e.root + L"player.iso"));
  EXPECT_EQ(g_buildErrorText, L"The files do not fit on one disc");
  EXPECT_FALSE(FileExists(e.root + L"player.iso"));
  DeleteFileW((e.root + L"player.exe").c_str());
  DeleteFileW((e.root + L"p.vlp").c_str());

  // A file the image maker cannot open fails too; no image is left.
  g_buildErrorText.clear();
  EXPECT_FALSE(MakeDiscImage(shared, {{e.root + L"missing.exe", L"player.exe"}}, e.root + L"player.iso"));
  EXPECT_EQ(g_buildErrorText, L"The disc image cannot be made");
  EXPECT_FALSE(FileExists(e.root + L"player.iso"));
}

// A stop confirmed after another copy was started but before its thread
// first ran is kept: the copy stops and leaves nothing. (The thread runs here
// on the test's own thread, so the stop surely comes first.)
TEST(MakeAgainThread, StopBeforeTheFirstStepIsKept) {
  const TEnvironment e = MakeEnvironment(L"again-early-stop");
  TKernelBinding unbound;
  TBuildShared shared(unbound);
  shared.m_settings = BaseSettings(e);
  shared.m_settings.rdUSB = true;
  shared.m_settings.NotifyThreadId = GetCurrentThreadId();
  shared.m_strTmpVlpFile = e.root + L"kept.vlp";
  sealtest::WriteBytes(shared.m_strTmpVlpFile, sealtest::RandomBytes(1000, 5));
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists
  while (PeekMessageW(&msg, nullptr, WMSETPROGRESS, WMSHOWRESULT, PM_REMOVE)) {
  }

  shared.m_bStop = true;
  EXPECT_EQ(MakeAgainThread(&shared), 0u);
  EXPECT_TRUE(Listing(e.output).empty());
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WMSHOWRESULT, WMSHOWRESULT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_FALSE(shared.m_bBuilding);
}

}  // namespace
