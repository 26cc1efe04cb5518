// Whole builds through the shipped kernel, player template, disc image
// library and burning program (virtual burner), read back with the package
// reader; their posts, progress, results and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "BuildTestSupport.h"
#include "BuildThreads.h"
#include "OutputPlacement.h"
#include "SysUtils.h"

namespace {

using namespace buildtest;
using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Where each output kind leaves its result, and where the image cases keep
// their copy for the Linux-side check.
std::wstring ImageCheckFolder(const std::wstring& name) {
  const std::wstring folder = WinPath(SF_TEST_TMP) + L"buildengine\\images\\" + name + L"\\";
  DeleteFolderTree(folder);
  ForceDirectoryChecked(folder);
  return folder;
}

TEST(BuildPackage, ThreeFilesIntoOneFolderPackage) {
  TRig rig(L"one-folder");
  auto& [e, s, shared] = rig;
  Files files;
  files.push_back({"a.mp4", AddSource(e, s, L"a.mp4", 300000, 1)});
  files.push_back({"b \u00e9.pdf", AddSource(e, s, L"b \u00e9.pdf", 0, 2)});
  files.push_back({"c.jpg", AddSource(e, s, L"c.jpg", 70000, 3)});
  sealtest::WriteBytes(e.output + L"Project.vlp", {1});  // the name is taken

  const TOutcome out = Build(shared, s);
  ASSERT_FALSE(out.timedOut);
  EXPECT_EQ(out.result, 1u);
  EXPECT_EQ(out.resultCount, 1);
  EXPECT_EQ(out.setProgressCount, 1);
  EXPECT_TRUE(out.ProgressNeverFalls());
  EXPECT_EQ(out.progress.back(), 100);
  EXPECT_FALSE(shared.m_bBuilding);
  EXPECT_EQ(shared.m_strOutFile, e.output + L"Project(1).vlp");
  EXPECT_TRUE(shared.m_strTmpVlpFile.empty());
  ExpectPackageHolds(shared.m_strOutFile, "secret", files);

  sealcore::PackageReader reader;
  ASSERT_EQ(reader.Open(shared.m_strOutFile), sealcore::ReadStatus::Ok);
  ASSERT_EQ(reader.Unlock("secret"), sealcore::ReadStatus::Ok);
  EXPECT_STREQ(reader.PlayerConfig().szProjectID, "Project");
  EXPECT_EQ(reader.PlayerConfig().dwCPFileType, 2u);
}

TEST(BuildPackage, TimeStampNameAndIdentifierKeptAsTyped) {
  TRig rig(L"one-names");
  auto& [e, s, shared] = rig;
  s.rdSamePw = false;
  s.rdNoPw = true;
  const Files files{{"a.bin", AddSource(e, s, L"a.bin", 1000, 4)}};

  s.edProjectID.Text = L"  ";
  ASSERT_EQ(Build(shared, s).result, 1u);
  const std::wstring name = vcl::ExtractFileName(shared.m_strOutFile);
  EXPECT_EQ(name.size(), 17u + 4u) << Narrow(name);
  EXPECT_EQ(name.find_first_not_of(L"0123456789"), 17u);
  sealcore::PackageReader reader;
  ASSERT_EQ(reader.Open(shared.m_strOutFile), sealcore::ReadStatus::Ok);
  ASSERT_EQ(reader.Unlock(""), sealcore::ReadStatus::Ok);
  EXPECT_STREQ(reader.PlayerConfig().szProjectID, "");
  reader.Close();

  s.edProjectID.Text = L"Course: 1/2?";
  ASSERT_EQ(Build(shared, s).result, 1u);
  EXPECT_EQ(shared.m_strOutFile, e.output + L"Course_ 1_2_.vlp");
  ASSERT_EQ(reader.Open(shared.m_strOutFile), sealcore::ReadStatus::Ok);
  ASSERT_EQ(reader.Unlock(""), sealcore::ReadStatus::Ok);
  EXPECT_STREQ(reader.PlayerConfig().szProjectID, "Course: 1/2?");
}

TEST(BuildPackage, BuildOwnership) {
  TRig rig(L"ownership");
  auto& [e, s, shared] = rig;
  AddSource(e, s, L"a.bin", 1000, 5);
  s.NotifyThreadId = GetCurrentThreadId();
  ASSERT_TRUE(shared.StartBuild(s));
  EXPECT_TRUE(shared.HasBuildThread());
  EXPECT_FALSE(shared.StartBuild(s));  // refused while the first one's result is unhandled
  EXPECT_FALSE(shared.StartMakeAgain(s));
  WaitForSingleObject(shared.m_hMake, 60000);
  EXPECT_TRUE(shared.HasBuildThread());  // until the result is handled
  shared.ResultHandled();
  EXPECT_FALSE(shared.HasBuildThread());
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WMSETPROGRESS, WMSHOWRESULT, PM_REMOVE)) {
  }
}

// Output kind by result kind: every result opens with the package reader
// and holds the files; a disc's image is also read by 7-Zip on Linux.
TEST(BuildPackage, OutputKindsByResultKinds) {
  struct Case {
    const wchar_t* name;
    bool vlp;
    bool usb;
    bool disc;
    bool exeUseVlp;
  };
  const Case cases[] = {
      {L"folder-vlp", true, false, false, false}, {L"folder-exe", false, false, false, false},
      {L"usb-vlp", true, true, false, false},     {L"usb-exe", false, true, false, false},
      {L"disc-vlp", true, false, true, false},    {L"disc-exe", false, false, true, false},
      {L"disc-exe-vlp", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    TRig rig(std::wstring(L"kinds-") + c.name);
    auto& [e, s, shared] = rig;
    s.cbVlp = c.vlp;
    s.rdUSB = c.usb;
    s.rdCDROM = c.disc;
    s.cmbOutputType = c.usb ? 2 : (c.disc ? 3 : 1);
    s.chkSetHomePage = true;
    s.edHomePage.Text = L"  http://home.example/  ";
    Files files{{"a.mp4", AddSource(e, s, L"a.mp4", 150000, 6)}, {"b.mp3", AddSource(e, s, L"b.mp3", 5000, 7)}};
    shared.m_chBurnDriver = 'E';
    shared.m_bExeUseVlp = c.exeUseVlp;
    const TOutcome out = Build(shared, s);
    ASSERT_EQ(out.result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
    EXPECT_EQ(out.resultCount, 1);
    EXPECT_TRUE(out.ProgressNeverFalls());
    EXPECT_EQ(out.progress.back(), 100);

    const std::wstring ext = c.vlp ? L"vlp" : L"exe";
    if (!c.disc) {
      EXPECT_EQ(shared.m_strOutFile, e.output + L"Project." + ext);
      ExpectPackageHolds(shared.m_strOutFile, "secret", files);
      EXPECT_EQ(Listing(e.output), (std::vector<std::wstring>{L"Project." + ext}));
      if (!c.vlp) {
        sealcore::PackageReader reader;
        ASSERT_EQ(reader.Open(shared.m_strOutFile), sealcore::ReadStatus::Ok);
        EXPECT_TRUE(reader.IsExecutable());
        EXPECT_EQ(reader.HomePage(), L"http://home.example/");
      }
      // A USB result keeps its temporary package for another copy; a
      // folder result keeps nothing.
      if (c.usb) {
        EXPECT_TRUE(FileExists(shared.m_strTmpVlpFile));
        ExpectPackageHolds(shared.m_strTmpVlpFile, "secret", files);
      } else {
        EXPECT_TRUE(Listing(e.tmpRoot).empty());
      }
      continue;
    }
    EXPECT_EQ(shared.m_strOutFile, L"E:\\");
    EXPECT_EQ(shared.m_strTmpISOFile, e.tmpRoot + L"player.iso");
    EXPECT_TRUE(FileExists(shared.m_strTmpVlpFile));
    // The burnt disc holds the image byte for byte.
    EXPECT_EQ(sealtest::ReadBytes(e.disc + L"player.iso"), sealtest::ReadBytes(shared.m_strTmpISOFile));
    const std::wstring check = ImageCheckFolder(c.name);
    CopyFileW(shared.m_strTmpISOFile.c_str(), (check + L"player.iso").c_str(), FALSE);
    std::ofstream((check + L"expected.txt").c_str(), std::ios::binary)
        << (c.vlp ? "Project.vlp\n" : (c.exeUseVlp ? "player.exe\nplayer.vlp\n" : "player.exe\n"));
    // The image's items are the results themselves.
    const std::wstring exeInTmp = [&] {
      for (const auto& n : Listing(e.tmpRoot))
        if (n.size() > 4 && n.substr(n.size() - 4) == L".exe") return e.tmpRoot + n;
      return std::wstring();
    }();
    if (c.vlp) {
      ExpectPackageHolds(shared.m_strTmpVlpFile, "secret", files);
    } else {
      ExpectPackageHolds(exeInTmp, "secret", files);
    }
  }
}

// A result whose path reaches the limit (MAX_PATH - 1 characters, less the
// kernel's temporary name for a package it builds in place) is still
// written, under a shorter partial name, and nothing else stays beside it.
// A short folder brings the names near the 255 characters a name may hold,
// a limit that Wine keeps too.
TEST(BuildPackage, ResultsAtThePathLimit) {
  struct Case {
    const wchar_t* name;
    bool vlp;
    bool usb;
    size_t writerAdds;
  };
  const Case cases[] = {
      {L"folder-vlp", true, false, kKernelTemporaryChars},
      {L"folder-exe", false, false, 0},
      {L"usb-vlp", true, true, 0},
  };
  const std::wstring root = L"C:\\sf-limit\\";
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    TRig rig(std::wstring(L"limit-") + c.name);
    auto& [e, s, shared] = rig;
    const std::wstring folder = root + c.name + L"\\";
    DeleteFolderTree(folder);
    ASSERT_TRUE(ForceDirectoryChecked(folder));
    const std::wstring ext = c.vlp ? L".vlp" : L".exe";
    const std::wstring name = L"Limit" + std::wstring(MAX_PATH - 1 - c.writerAdds - folder.size() - 5 - ext.size(), L'x');
    s.edOutput = folder;
    s.edProjectID.Text = name;
    s.cbVlp = c.vlp;
    s.rdUSB = c.usb;
    s.cmbOutputType = c.usb ? 2 : 1;
    Files files{{"a.mp4", AddSource(e, s, L"a.mp4", 100000, 8)}};

    const TOutcome out = Build(shared, s);
    ASSERT_EQ(out.result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
    EXPECT_EQ(shared.m_strOutFile, folder + name + ext);
    EXPECT_EQ(shared.m_strOutFile.size() + c.writerAdds, MAX_PATH - 1u);
    ExpectPackageHolds(shared.m_strOutFile, "secret", files);
    EXPECT_EQ(Listing(folder), (std::vector<std::wstring>{name + ext}));
    DeleteFolderTree(folder);
  }
  RemoveDirectoryW(ExcludeTrailingBackslash(root).c_str());
}

TEST(BuildPackage, ExecutableListsItsFilesWithThePassword) {
  TRig rig(L"exe-list");
  auto& [e, s, shared] = rig;
  s.cbVlp = false;
  AddSource(e, s, L"clip one.mp4", 4000, 8);
  AddSource(e, s, L"notes.pdf", 3000, 9);
  ASSERT_EQ(Build(shared, s).result, 1u);
  const std::wstring listing = e.root + L"listing.txt";
  EXPECT_EQ(RunAndWait(shared.m_strOutFile, L"/list secret \"" + listing + L"\""), 0u);
  std::ifstream in(listing.c_str(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("4000\tclip one.mp4"), std::string::npos) << text;
  EXPECT_NE(text.find("3000\tnotes.pdf"), std::string::npos) << text;
  EXPECT_EQ(RunAndWait(shared.m_strOutFile, L"/list wrong \"" + e.root + L"x.txt\""), 17u);
}

TEST(BuildSeparate, OnePackagePerFileNextToTheAddedFiles) {
  TRig rig(L"separate");
  auto& [e, s, shared] = rig;
  s.rdEncryptSeparate = true;
  s.cmbOutputType = 0;  // the sources' own folder
  // The second file was converted: its listed copy lies in a temporary
  // folder, the author's file elsewhere; the result goes beside the latter.
  const std::wstring converted = e.root + L"converted\\";
  const std::wstring added = e.root + L"added\\";
  ForceDirectoryChecked(converted);
  ForceDirectoryChecked(added);
  Files a{{"a.mp4", AddSource(e, s, L"a.mp4", 20000, 10)}};
  const auto pdf = sealtest::RandomBytes(30000, 11);
  sealtest::WriteBytes(converted + L"report.pdf", pdf);
  sealtest::WriteBytes(added + L"report.docx", {1, 2, 3});
  s.Files.push_back({converted + L"report.pdf", L"report.docx", added + L"report.docx"});
  Files c{{"c.mp3", AddSource(e, s, L"c.mp3", 40000, 12)}};

  const TOutcome out = Build(shared, s);
  ASSERT_EQ(out.result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
  EXPECT_EQ(out.resultCount, 1);
  EXPECT_EQ(out.setProgressCount, 3);
  EXPECT_TRUE(out.ProgressNeverFalls());
  EXPECT_EQ(out.progress.back(), 100);
  ExpectPackageHolds(e.sources + L"PID-a.vlp", "secret", a);
  ExpectPackageHolds(added + L"PID-report.vlp", "secret", {{"report.pdf", pdf}});
  ExpectPackageHolds(e.sources + L"PID-c.vlp", "secret", c);
  EXPECT_TRUE(Listing(converted) == std::vector<std::wstring>{L"report.pdf"});

  // Every package carries the same batch identity behind its identifier.
  std::string batch;
  for (const wchar_t* p : {L"PID-a.vlp", L"PID-c.vlp"}) {
    sealcore::PackageReader reader;
    ASSERT_EQ(reader.Open(e.sources + p), sealcore::ReadStatus::Ok);
    ASSERT_EQ(reader.Unlock("secret"), sealcore::ReadStatus::Ok);
    const char* field = reader.PlayerConfig().szProjectID;
    EXPECT_EQ(std::string(field), "PID-" + Narrow(std::wstring(p).substr(4, 1)));
    EXPECT_EQ(field[984], 0);
    EXPECT_EQ(field[1023], 0);
    const std::string id(field + 985, 38);
    EXPECT_EQ(id.front(), '{');
    EXPECT_EQ(id.back(), '}');
    if (batch.empty()) batch = id;
    EXPECT_EQ(id, batch);
  }
}

// One package per file on every output: each result where it belongs, one
// disc image and one burn per file (a new blank disc asked for before each
// disc after the first), and nothing left in the temporary root, since no
// further copy follows such a build.
TEST(BuildSeparate, EveryOutputKindLeavesNoTemporaries) {
  struct Case {
    const wchar_t* name;
    bool vlp;
    bool usb;
    bool disc;
  };
  const Case cases[] = {
      {L"exe-beside-sources", false, false, false}, {L"usb-vlp", true, true, false}, {L"usb-exe", false, true, false},
      {L"disc-vlp", true, false, true},             {L"disc-exe", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    TRig rig(std::wstring(L"separate-") + c.name);
    auto& [e, s, shared] = rig;
    s.rdEncryptSeparate = true;
    s.cbVlp = c.vlp;
    s.rdUSB = c.usb;
    s.rdCDROM = c.disc;
    s.cmbOutputType = c.usb ? 2 : (c.disc ? 3 : 0);
    const std::vector<std::wstring> names{L"a", L"b", L"c"};
    std::vector<Files> files;
    for (size_t i = 0; i < names.size(); ++i)
      files.push_back({{Narrow(names[i]) + ".mp4", AddSource(e, s, names[i] + L".mp4", 40000 + i, 30 + i)}});
    shared.m_chBurnDriver = 'E';
    // The author puts in a blank disc whenever asked; each burnt disc is kept.
    std::vector<std::vector<uint8_t>> discs;
    const auto takeDisc = [&] {
      discs.push_back(sealtest::ReadBytes(e.disc + L"player.iso"));
      DeleteFolderTree(e.disc);
      WritePrivateProfileStringW(L"E", L"Blank", L"1", (e.program + L"VirtualDrives.ini").c_str());
    };
    s.NextBlankDisc = [&] {
      takeDisc();
      return true;
    };

    const TOutcome out = Build(shared, s);
    ASSERT_EQ(out.result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
    EXPECT_EQ(out.resultCount, 1);
    EXPECT_EQ(out.setProgressCount, 3);
    EXPECT_TRUE(out.ProgressNeverFalls());
    EXPECT_EQ(out.progress.back(), 100);
    EXPECT_TRUE(Listing(e.tmpRoot).empty());
    EXPECT_TRUE(shared.m_strTmpVlpFile.empty());
    EXPECT_TRUE(shared.m_strTmpISOFile.empty());

    const std::wstring ext = c.vlp ? L".vlp" : L".exe";
    if (!c.disc) {
      const std::wstring folder = c.usb ? e.output : e.sources;
      for (size_t i = 0; i < names.size(); ++i)
        ExpectPackageHolds(folder + L"PID-" + names[i] + ext, "secret", files[i]);
      if (c.usb) {
        EXPECT_EQ(Listing(e.output).size(), names.size());
      }
      continue;
    }
    EXPECT_EQ(shared.m_strOutFile, L"E:\\");
    takeDisc();
    ASSERT_EQ(discs.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_FALSE(discs[i].empty());
      if (i > 0) {
        EXPECT_NE(discs[i], discs[i - 1]) << i;
      }
      // Each image read by 7-Zip on Linux: the one file of its own.
      const std::wstring check = ImageCheckFolder(std::wstring(L"separate-") + c.name + L"-" + names[i]);
      sealtest::WriteBytes(check + L"player.iso", discs[i]);
      std::ofstream((check + L"expected.txt").c_str(), std::ios::binary)
          << (c.vlp ? "PID-" + Narrow(names[i]) + ".vlp\n" : std::string("player.exe\n"));
    }
  }
}

// An author who gives up on the next blank disc stops the build as a cancel
// does: the first disc stays written, nothing is left behind.
TEST(BuildSeparate, GivingUpTheNextDiscStopsTheBuild) {
  TRig rig(L"separate-disc-give-up");
  auto& [e, s, shared] = rig;
  s.rdEncryptSeparate = true;
  s.rdCDROM = true;
  s.cmbOutputType = 3;
  AddSource(e, s, L"a.bin", 1000, 40);
  AddSource(e, s, L"b.bin", 1000, 41);
  AddSource(e, s, L"c.bin", 1000, 42);
  shared.m_chBurnDriver = 'E';
  int asked = 0;
  s.NextBlankDisc = [&] {
    ++asked;
    return false;
  };
  const TOutcome out = Build(shared, s);
  EXPECT_EQ(out.result, 0u);
  EXPECT_EQ(out.resultCount, 1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(shared.m_bStop);
  EXPECT_EQ(shared.FailureMessage(), L"Cancelled");
  EXPECT_EQ(Listing(e.disc), std::vector<std::wstring>{L"player.iso"});
  EXPECT_TRUE(Listing(e.tmpRoot).empty());
}

// The build's percent at the kernel's steps, through stand-ins that record
// it and call the shipped kernel: where each package starts, each report of
// the kernel's own progress, and where each built package is closed (before
// its placement).
struct TProgressProbe {
  TBuildShared* shared = nullptr;
  TKernelBinding real;
  CB_NDFProgress report = nullptr;
  std::vector<double> starts;
  std::vector<double> closes;
  struct Report {
    size_t file;
    double kernel;
    double build;
  };
  std::vector<Report> reports;
};
TProgressProbe g_probe;

void* WINAPI ProbeCreateWriteObject() {
  g_probe.starts.push_back(g_probe.shared->m_fProg);
  return g_probe.real.m_pfNDF_CreateWriteObject();
}
void WINAPI ProbeCloseWriteObject(void* object) {
  g_probe.closes.push_back(g_probe.shared->m_fProg);
  g_probe.real.m_pfNDF_CloseWriteObject(object);
}
int32_t WINAPI ProbeReport(double progress, void* parameter) {
  const int32_t result = g_probe.report(progress, parameter);
  g_probe.reports.push_back({g_probe.starts.size() - 1, progress, g_probe.shared->m_fProg});
  return result;
}
int32_t WINAPI ProbeBuildFile(void* object, const char* file, CB_NDFProgress report, void* parameter) {
  g_probe.report = report;
  return g_probe.real.m_pfNDF_BuildFile(object, file, ProbeReport, parameter);
}

TEST(Progress, SharesOfTheKernelAndThePlacement) {
  struct Case {
    const char* name;
    size_t files;
    bool separate;
    bool usb;
    std::vector<double> starts;  // each package's start
    std::vector<double> closes;  // each package built, before its placement
  };
  const double third = 100.0 / 3;
  const Case cases[] = {
      // One package: the kernel takes 0 to 80, the copy to the USB disk the rest.
      {"one package", 3, false, true, {0}, {80}},
      // One package per file: each file its share, 0.8 of it the kernel's.
      {"file 1 of 3 on a USB disk", 3, true, true, {0, third, 2 * third}, {0.8 * third, 1.8 * third, 2.8 * third}},
      {"four files in a folder", 4, true, false, {0, 25, 50, 75}, {20, 45, 70, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRig rig(L"progress");
    auto& [e, s, shared] = rig;
    s.rdEncryptSeparate = c.separate;
    s.rdUSB = c.usb;
    s.cmbOutputType = c.usb ? 2 : 1;
    for (size_t i = 0; i < c.files; ++i)
      AddSource(e, s, L"f" + std::to_wstring(i) + L".bin", 300000, static_cast<uint32_t>(50 + i));
    g_probe = TProgressProbe{};
    g_probe.real = Kernel();
    TKernelBinding kernel = Kernel();
    kernel.m_pfNDF_CreateWriteObject = ProbeCreateWriteObject;
    kernel.m_pfNDF_CloseWriteObject = ProbeCloseWriteObject;
    kernel.m_pfNDF_BuildFile = ProbeBuildFile;
    TBuildShared probed(kernel);
    probed.m_strTmpRootDir = e.tmpRoot;
    g_probe.shared = &probed;

    const TOutcome out = Build(probed, s);
    ASSERT_EQ(out.result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
    EXPECT_EQ(out.progress.back(), 100);
    ASSERT_EQ(g_probe.starts.size(), c.starts.size());
    ASSERT_EQ(g_probe.closes.size(), c.closes.size());
    for (size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_NEAR(g_probe.starts[i], c.starts[i], 1e-9) << "start of package " << i;
      EXPECT_NEAR(g_probe.closes[i], c.closes[i], 1e-9) << "package " << i << " built";
    }
    // Every report of the kernel maps into its package's share; the last of
    // each package is the kernel's 100.
    ASSERT_FALSE(g_probe.reports.empty());
    const double share = c.separate ? 100.0 / static_cast<double>(c.files) : 100.0;
    for (const auto& r : g_probe.reports)
      EXPECT_NEAR(r.build, c.starts[r.file] + 0.8 * share * r.kernel / 100, 1e-9) << r.kernel << " of package " << r.file;
    EXPECT_EQ(g_probe.reports.back().kernel, 100);
    EXPECT_EQ(g_probe.reports.back().file, c.starts.size() - 1);
    g_probe.shared = nullptr;
  }
}

// A stop while the kernel builds: nothing at the target, WParam 0.
TEST(Stop, OnePackageLeavesNothing) {
  for (bool vlp : {true, false}) {
    TRig rig(vlp ? L"stop-vlp" : L"stop-exe");
    auto& [e, s, shared] = rig;
    s.cbVlp = vlp;
    AddSource(e, s, L"a.bin", 3000000, 13);
    const TOutcome out = Build(shared, s, [&](int) { shared.StopBuild(); });
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(out.resultCount, 1);
    EXPECT_TRUE(Listing(e.output).empty());
    EXPECT_TRUE(Listing(e.tmpRoot).empty());
    EXPECT_EQ(shared.m_hNDFWrite, nullptr);
  }
}

TEST(Stop, PerFileBuildReportsTheStopAndKeepsFinishedFiles) {
  TRig rig(L"stop-separate");
  auto& [e, s, shared] = rig;
  s.rdEncryptSeparate = true;
  const Files a{{"a.bin", AddSource(e, s, L"a.bin", 1000, 14)}};
  AddSource(e, s, L"b.bin", 3000000, 15);
  AddSource(e, s, L"c.bin", 1000, 16);
  const TOutcome out = Build(shared, s, [&](int n) {
    if (n == 2) shared.StopBuild();
  });
  EXPECT_EQ(out.result, 0u);
  EXPECT_EQ(out.resultCount, 1);
  EXPECT_EQ(out.setProgressCount, 2);
  EXPECT_EQ(Listing(e.output), (std::vector<std::wstring>{L"PID-a.vlp"}));
  ExpectPackageHolds(e.output + L"PID-a.vlp", "secret", a);
}

TEST(Failures, PathBeyondTheKernelsLimitNamesTheFile) {
  for (bool separate : {false, true}) {
    TRig rig(separate ? L"long-separate" : L"long-one");
    auto& [e, s, shared] = rig;
    s.rdEncryptSeparate = separate;
    const Files a{{"a.bin", AddSource(e, s, L"a.bin", 1000, 17)}};
    // Three bytes per character: short in characters, long in UTF-8.
    const std::wstring longName = std::wstring(80, L'\u6587') + L".bin";
    AddSource(e, s, longName, 1000, 18);
    ASSERT_GT(CalcSizeWideToUtf8(s.Files.back().Path.c_str()), 260);
    const TOutcome out = Build(shared, s);
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(out.resultCount, 1);
    EXPECT_NE(g_buildErrorText.find(L"The path of this file is too long: " + longName), std::wstring::npos)
        << Narrow(g_buildErrorText);
    if (separate) {
      EXPECT_NE(g_buildErrorText.find(L"1 of 2 files failed"), std::wstring::npos) << Narrow(g_buildErrorText);
      EXPECT_EQ(Listing(e.output), (std::vector<std::wstring>{L"PID-a.vlp"}));
    } else {
      EXPECT_TRUE(Listing(e.output).empty());
    }
  }
}

// Kernel calls that fail, through stand-ins of single kernel functions.
uint32_t g_fakeError = 0;
uint32_t WINAPI FakeGetLastError() { return g_fakeError; }
int32_t WINAPI FakeSetPasswordFails(void*, const char*, int32_t) {
  g_fakeError = 100;
  return 100;
}
int32_t WINAPI FakeBuildFails(void*, const char* szFile, CB_NDFProgress progress, void* param) {
  std::ofstream(szFile, std::ios::binary) << "half a package";
  progress(40, param);
  g_fakeError = 7;
  return 7;
}

TEST(Failures, KernelRefusalsFailTheBuild) {
  struct Case {
    const char* name;
    PFN_NDF_SetPassword setPassword;
    PFN_NDF_BuildFile build;
    int32_t code;
  };
  const Case cases[] = {{"password refused", FakeSetPasswordFails, nullptr, 100},
                        {"build fails with 7", nullptr, FakeBuildFails, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TEnvironment e = MakeEnvironment(L"kernel-fails");
    TBuildSettings s = BaseSettings(e);
    AddSource(e, s, L"a.bin", 1000, 19);
    TKernelBinding kernel = Kernel();
    kernel.m_pfNDF_GetLastError = FakeGetLastError;
    if (c.setPassword) kernel.m_pfNDF_SetPassword = c.setPassword;
    if (c.build) kernel.m_pfNDF_BuildFile = c.build;
    TBuildShared shared(kernel);
    shared.m_strTmpRootDir = e.tmpRoot;
    const TOutcome out = Build(shared, s);
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(g_buildErrorCode, c.code);
    EXPECT_TRUE(g_buildErrorText.empty());
    EXPECT_TRUE(Listing(e.output).empty());  // the half-written package is gone
    EXPECT_EQ(shared.m_hNDFWrite, nullptr);
  }
}

// A missing player template fails an executable build (folder and USB) with
// code 2 and leaves neither a partial executable nor its package behind.
TEST(Failures, MissingTemplateFailsWithCode2AndLeavesNothing) {
  for (bool usb : {false, true}) {
    SCOPED_TRACE(usb ? "USB" : "folder");
    const TEnvironment e = MakeEnvironment(usb ? L"no-template-usb" : L"no-template");
    DeleteFileW((e.program + L"Sealview.exe").c_str());
    TBuildSettings s = BaseSettings(e);
    s.cbVlp = false;
    s.rdUSB = usb;
    AddSource(e, s, L"a.bin", 1000, 20);
    TBuildShared shared(Kernel());
    shared.m_strTmpRootDir = e.tmpRoot;
    const TOutcome out = Build(shared, s);
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(g_buildErrorCode, 2);
    EXPECT_TRUE(Listing(e.output).empty());
    EXPECT_TRUE(Listing(e.tmpRoot).empty());
  }
}

TEST(Failures, UnwritableTemporaryRoot) {
  const TEnvironment e = MakeEnvironment(L"no-tmp");
  TBuildSettings s = BaseSettings(e);
  AddSource(e, s, L"a.bin", 1000, 21);
  AddSource(e, s, L"b.bin", 1000, 22);
  for (bool separate : {false, true}) {
    s.rdEncryptSeparate = separate;
    TBuildShared shared(Kernel());
    shared.m_strTmpRootDir = e.root + L"a?b\\";
    const TOutcome out = Build(shared, s);
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(g_buildErrorText, L"Cannot create the temporary folder");
  }
}

TEST(Failures, BurnerWithoutABlankDiscFailsAndKeepsNoImage) {
  TRig rig(L"no-blank", false);
  auto& [e, s, shared] = rig;
  s.rdCDROM = true;
  AddSource(e, s, L"a.bin", 1000, 23);
  shared.m_chBurnDriver = 'E';
  const TOutcome out = Build(shared, s);
  EXPECT_EQ(out.result, 0u);
  EXPECT_EQ(g_buildErrorText, L"Burning failed (4)");
  EXPECT_TRUE(Listing(e.tmpRoot).empty());
}

// A burner that cannot be started is reported as such (-1), never as an
// exit code of its own.
TEST(Failures, MissingBurnerIsReportedAsNotStarted) {
  TRig rig(L"no-burner");
  auto& [e, s, shared] = rig;
  s.rdCDROM = true;
  AddSource(e, s, L"a.bin", 1000, 24);
  shared.m_chBurnDriver = 'E';
  ASSERT_TRUE(DeleteFileW((e.program + L"Discflow.exe").c_str()));
  const TOutcome out = Build(shared, s);
  EXPECT_EQ(out.result, 0u);
  EXPECT_EQ(g_buildErrorText, L"Burning failed (-1)");
  EXPECT_TRUE(Listing(e.tmpRoot).empty());
}

TEST(MakeAgain, UsbCopiesAndDiscBurnsFromTheKeptFiles) {
  for (bool vlp : {true, false}) {
    SCOPED_TRACE(vlp ? "package file" : "executable");
    TRig rig(vlp ? L"again-vlp" : L"again-exe");
    auto& [e, s, shared] = rig;
    s.cbVlp = vlp;
    s.rdUSB = true;
    const Files files{{"a.bin", AddSource(e, s, L"a.bin", 100000, 24)}};
    ASSERT_EQ(Build(shared, s).result, 1u);
    const std::wstring first = shared.m_strOutFile;

    const std::wstring second = e.root + L"usb2\\";
    ForceDirectoryChecked(second);
    s.edOutput = second;
    const TOutcome out = MakeAgain(shared, s);
    ASSERT_EQ(out.result, 1u) << g_buildErrorCode;
    EXPECT_EQ(out.setProgressCount, 1);
    EXPECT_TRUE(out.ProgressNeverFalls());
    EXPECT_EQ(shared.m_strOutFile, second + (vlp ? L"Project.vlp" : L"Project.exe"));
    ExpectPackageHolds(shared.m_strOutFile, "secret", files);
    EXPECT_EQ(sealtest::ReadBytes(first), sealtest::ReadBytes(shared.m_strOutFile));

    // The kept package gone: code 3 and no partial copy.
    DeleteFileW(shared.m_strTmpVlpFile.c_str());
    const TOutcome failed = MakeAgain(shared, s);
    EXPECT_EQ(failed.result, 0u);
    EXPECT_EQ(g_buildErrorCode, 3);
    EXPECT_EQ(Listing(second), (std::vector<std::wstring>{vlp ? L"Project.vlp" : L"Project.exe"}));
  }

  TRig rig(L"again-disc");
  auto& [e, s, shared] = rig;
  s.rdCDROM = true;
  AddSource(e, s, L"a.bin", 1000, 25);
  shared.m_chBurnDriver = 'E';
  ASSERT_EQ(Build(shared, s).result, 1u);
  // A new blank disc in the burner, then another copy.
  WritePrivateProfileStringW(L"E", L"Blank", L"1", (e.program + L"VirtualDrives.ini").c_str());
  DeleteFolderTree(e.disc);
  const TOutcome out = MakeAgain(shared, s);
  EXPECT_EQ(out.result, 1u) << Narrow(g_buildErrorText);
  EXPECT_EQ(shared.m_strOutFile, L"E:\\");
  EXPECT_EQ(sealtest::ReadBytes(e.disc + L"player.iso"), sealtest::ReadBytes(shared.m_strTmpISOFile));
}

}  // namespace
