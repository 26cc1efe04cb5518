// The make page of the real main window: the make button's checks in their
// order and at their boundaries (with the drives' free space set by the test
// and scripted message boxes), the output list and browse, the burner list
// and the disc conversation against virtual burners, the progress bar, and
// builds through the shipped kernel with cancel, close and the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "ChineseFonts.h"
#include "Graphics.h"
#include "MainWindowRun.h"
#include "OutputChecks.h"
#include "ScriptedBoxes.h"
#include "PackageReader.h"
#include "RunLeftovers.h"
#include "TestFiles.h"
#include "TextFormat.h"

namespace {

using namespace windowtest;
using vcl::ModalAnswer;
using vcl::ModalKind;
using vcl::ModalRecord;
using vcl::ModalScript;

constexpr int64_t kGiB = 1024LL * 1024 * 1024;
constexpr int64_t kMiB = 1024LL * 1024;

// Free bytes per drive root while it lives; drives it does not name answer
// as the system does.
class FreeSpace {
 public:
  FreeSpace() {
    g_driveFreeBytes = [this](const std::wstring& root) {
      const auto it = free_.find(root);
      return it == free_.end() ? QueryDriveFreeBytes(root) : it->second;
    };
  }
  ~FreeSpace() { g_driveFreeBytes = QueryDriveFreeBytes; }
  void Set(const std::wstring& root, int64_t bytes) { free_[root] = bytes; }

 private:
  std::map<std::wstring, int64_t> free_;
};

void Answer(int result, ModalKind kind = ModalKind::MessageBox) {
  ModalAnswer a;
  a.kind = kind;
  a.result = result;
  ModalScript::Push(a);
}

using testsupport::BoxTexts;

void ChooseOutput(int index) {
  frmMain->cmbOutputType->ItemIndex = index;
  frmMain->cmbOutputTypeSelect(frmMain->cmbOutputType);
}

std::wstring Main(const wchar_t* key) { return frmMain->MainText(key); }

// The failure line of the receiving drive.
std::wstring SpaceFailure(int64_t freeBytes, int64_t need) {
  return Main(L"P3_13") + GigabyteText(freeBytes) + L"  " + Main(L"P3_14") + GigabyteText(need) + L"  " +
         Main(L"P3_15");
}

// A file with these bytes in the scratch folder, listed as a row whose added
// file is `source` (the listed file itself when empty).
std::wstring AddFileRow(MainWindowRun& run, const std::wstring& name, const std::vector<uint8_t>& bytes,
                        const std::wstring& source = L"") {
  const std::wstring path = run.files() + name;
  sealtest::WriteBytes(path, bytes);
  TfrmMain::TAddFileRow row;
  row.sourcePath = source.empty() ? path : source;
  row.listedPath = path;
  row.size = static_cast<int64_t>(bytes.size());
  frmMain->AddFileRow(row);
  frmMain->FinishAdding();
  return path;
}

// ---------------------------------------------------------------------------
// The make button's checks, in order. None of these rows reaches the build
// thread, except the last, whose start fails on the test's drive-less
// temporary root and so shows that thread's own message.

struct CheckCase {
  const char* name;
  bool withFile;
  bool packageFile;        // cbVlp ticked
  const wchar_t* password; // nullptr: the mode without password
  int64_t total;           // m_nTotalSize
  int outputIndex;         // of the four entries
  std::function<std::wstring(const MainWindowRun&)> folder;  // edOutput
  int64_t outputFree;      // bytes free on the output drive (the scratch folder's), -1: not set
  int64_t tempFree;        // bytes free on the temporary drive ("T:\")
  std::function<std::vector<std::wstring>()> boxes;  // expected box texts, in order
  std::function<std::wstring()> outputHit;           // expected lbOutputHit, nullptr: not checked
  bool started;
};

std::wstring Scratch(const MainWindowRun& run) { return run.files() + L"out\\"; }

// The root ("W:\\") of the drive that holds a run's files.
std::wstring DriveOfFiles(const MainWindowRun& run) { return run.files().substr(0, 3); }

TEST(MakeButton, ChecksInOrderAndAtTheirBoundaries) {
  const int64_t small = 3 * kMiB;
  const auto boxes = [](std::initializer_list<const wchar_t*> keys) {
    return [keys = std::vector<const wchar_t*>(keys)] {
      std::vector<std::wstring> out;
      for (const wchar_t* k : keys) out.push_back(Main(k));
      return out;
    };
  };
  const auto none = [] { return std::vector<std::wstring>{}; };
  const CheckCase cases[] = {
      {"no file", false, true, L"pw", 0, 1, Scratch, -1, -1, boxes({L"strAddFileTip"}), nullptr, false},
      {"blank password", true, true, L"   ", small, 1, Scratch, -1, -1, boxes({L"strNoPw"}), nullptr, false},
      {"executable of 4 GiB + 1 KiB", true, false, L"pw", 4 * kGiB + 1024, 1, Scratch, -1, -1,
       boxes({L"strMoreThan4GB"}), nullptr, false},
      {"executable of 4 GiB + 1023 bytes passes the size check", true, false, L"pw", 4 * kGiB + 1023, 1,
       [](const MainWindowRun&) { return std::wstring(); }, -1, -1, boxes({L"Hit8"}), nullptr, false},
      {"no output folder", true, true, nullptr, small, 1, [](const MainWindowRun&) { return std::wstring(); }, -1, -1,
       boxes({L"Hit8"}), nullptr, false},
      {"the folder placeholder text", true, true, L"pw", small, 1,
       [](const MainWindowRun&) { return Main(L"P3_10"); }, -1, -1, boxes({L"P3_10"}), nullptr, false},
      {"a folder that cannot be made", true, true, L"pw", small, 1,
       [](const MainWindowRun&) { return std::wstring(L"Q:\\no drive\\out\\"); }, -1, -1, boxes({L"Hit9"}), nullptr,
       false},
      {"output free space exactly the need and margin", true, true, L"pw", small, 1, Scratch, small + kSpaceMargin,
       -1, none, [] { return SpaceFailure(3 * kMiB + kSpaceMargin, 3 * kMiB); }, false},
      {"an executable needs twice its files", true, false, L"pw", small, 1, Scratch, 2 * small + kSpaceMargin, -1,
       none, [] { return SpaceFailure(2 * 3 * kMiB + kSpaceMargin, 2 * 3 * kMiB); }, false},
      {"temporary drive one byte short", true, true, L"pw", small, 1, Scratch, small + kSpaceMargin + 1,
       small + kSpaceMargin - 1,
       [] {
         return std::vector<std::wstring>{
             FormatText(Main(L"strTempDiskNoEnough"), {std::wstring(L"13"), std::wstring(L"T:\\")})};
       },
       [] { return Main(L"P3_13") + GigabyteText(3 * kMiB + kSpaceMargin + 1); }, false},
      {"temporary drive exactly enough: the build starts", true, true, L"pw", small, 1, Scratch,
       small + kSpaceMargin + 1, small + kSpaceMargin, boxes({L"strCreateDirFailed"}), nullptr, true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindowRun run(L"make_checks");
    FreeSpace space;
    frmMain->m_strTmpRootDir = L"T:\\tmp_file_dir\\";
    if (c.outputFree >= 0) space.Set(DriveOfFiles(run), c.outputFree);
    if (c.tempFree >= 0) space.Set(L"T:\\", c.tempFree);
    if (c.withFile) AddFileRow(run, L"clip.mp4", std::vector<uint8_t>(16, 1));
    frmMain->btnNav5Click(frmMain->btnNav5);
    frmMain->cbVlp->Checked = c.packageFile;
    if (c.password) {
      frmMain->rdSamePw->Checked = true;
      frmMain->edPw1->Text = std::wstring(c.password);
    } else {
      frmMain->rdNoPw->Checked = true;
    }
    ChooseOutput(c.outputIndex);
    frmMain->edOutput->Text = c.folder(run);
    frmMain->m_nTotalSize = c.total;

    ModalScript::Begin();
    frmMain->btnMakeFileClick(frmMain->btnMakeFile);
    EXPECT_EQ(frmMain->m_build->HasBuildThread(), c.started);
    if (c.started) {
      EXPECT_FALSE(frmMain->btnMakeFile->Visible);
      EXPECT_TRUE(frmMain->btnCancel->Visible);
      EXPECT_FALSE(frmMain->cmbOutputType->Enabled);
      EXPECT_FALSE(frmMain->btnNav1->Enabled);
      Pump([] { return !frmMain->m_build->HasBuildThread(); }, 20000);
    }
    EXPECT_EQ(BoxTexts(), c.boxes());
    for (const ModalRecord& r : ModalScript::Asked()) EXPECT_EQ(r.caption, frmMain->m_strCaption);
    if (c.outputHit) {
      EXPECT_EQ(frmMain->lbOutputHit->GetCaption(), c.outputHit());
    }
    // Every failed check leaves the page idle.
    EXPECT_TRUE(frmMain->btnMakeFile->Visible);
    EXPECT_TRUE(frmMain->btnMakeFile->Enabled);
    EXPECT_FALSE(frmMain->btnCancel->Visible);
    if (std::string(c.name) == "blank password") {
      EXPECT_EQ(frmMain->m_nStep, 2);
    }
    ModalScript::End();
  }
}

TEST(MakeButton, FreeSpaceLinesAndTheTemporaryRoot) {
  MainWindowRun run(L"make_space");
  FreeSpace space;
  AddFileRow(run, L"clip.mp4", std::vector<uint8_t>(16, 1));
  frmMain->cbVlp->Checked = true;
  ChooseOutput(1);

  // A folder without a drive colon has no free-space figure and no box.
  frmMain->edOutput->Text = std::wstring(L"\\\\server\\share\\out\\");
  ModalScript::Begin();
  EXPECT_FALSE(frmMain->CheckDiskSpace());
  EXPECT_EQ(frmMain->lbOutputHit->GetCaption(), Main(L"P3_13") + L" N/A");
  EXPECT_TRUE(ModalScript::Asked().empty());
  ModalScript::End();

  // The line shows the drive's room with one decimal.
  space.Set(DriveOfFiles(run), 5 * kGiB + kGiB / 2);
  frmMain->edOutput->Text = run.files();
  EXPECT_TRUE(frmMain->CheckDiskSpace());
  EXPECT_EQ(frmMain->lbOutputHit->GetCaption(), Main(L"P3_13") + FormatText(L"%.1f GB", {5.5}));
  EXPECT_EQ(frmMain->m_nFreeSize, 5 * kGiB + kGiB / 2);

  // An executable above 4 GiB minus 10 MiB also puts the package on a disc.
  frmMain->cbVlp->Checked = false;
  frmMain->m_nTotalSize = kExeUseVlpThreshold + 1;
  frmMain->CheckDiskSpace();
  EXPECT_TRUE(frmMain->m_build->m_bExeUseVlp);
  frmMain->m_nTotalSize = kExeUseVlpThreshold;
  frmMain->CheckDiskSpace();
  EXPECT_FALSE(frmMain->m_build->m_bExeUseVlp);

  // An empty temporary root is derived again from the fixed drives: this
  // run's own folder in the shared root.
  frmMain->m_strTmpRootDir.clear();
  frmMain->CheckDiskSpace();
  EXPECT_EQ(frmMain->m_strTmpRootDir, RunFolderIn(GetMaxFreeSizeDisk() + L":\\tmp_file_dir\\"));
  EXPECT_NE(GetMaxFreeSizeDisk(), L"0");
}

TEST(OutputList, SourceFolderUsbAndBrowse) {
  MainWindowRun run(L"make_output");
  // The listed file is a converted copy; the author's file lies elsewhere.
  const std::wstring authors = run.files() + L"author\\";
  ForceDirectoryChecked(authors);
  sealtest::WriteBytes(authors + L"letter.docx", {1, 2, 3});
  AddFileRow(run, L"letter.pdf", std::vector<uint8_t>(8, 2), authors + L"letter.docx");
  frmMain->btnNav5Click(frmMain->btnNav5);
  ASSERT_EQ(frmMain->cmbOutputType->Items->Count(), 4);

  ChooseOutput(0);
  EXPECT_EQ(frmMain->edOutput->GetText(), authors);
  EXPECT_FALSE(frmMain->edOutput->Enabled);
  EXPECT_FALSE(frmMain->btnBrowse->Enabled);
  EXPECT_TRUE(frmMain->PlOutputHard->Visible);
  EXPECT_FALSE(frmMain->rdUSB->Checked);

  // A USB disk: a folder on a fixed disk is not kept, and browse refuses one.
  ChooseOutput(2);
  EXPECT_TRUE(frmMain->rdUSB->Checked);
  EXPECT_EQ(frmMain->edOutput->GetText(), L"");
  EXPECT_TRUE(frmMain->btnBrowse->Enabled);
  ModalScript::Begin();
  ModalAnswer folder;
  folder.kind = ModalKind::FolderDialog;
  folder.result = 1;
  folder.files = {run.files()};
  ModalScript::Push(folder);
  frmMain->btnBrowseClick(frmMain->btnBrowse);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Main(L"strNotUSB")});
  EXPECT_EQ(frmMain->edOutput->GetText(), L"");
  EXPECT_EQ(ExcludeTrailingBackslash(g_savePath), ExcludeTrailingBackslash(run.files()));
  ModalScript::End();

  // A local folder: browse takes it and shows its room.
  ChooseOutput(1);
  ModalScript::Begin();
  ModalScript::Push(folder);
  frmMain->btnBrowseClick(frmMain->btnBrowse);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(ExcludeTrailingBackslash(frmMain->edOutput->GetText()), ExcludeTrailingBackslash(run.files()));
  EXPECT_EQ(frmMain->lbOutputHit->GetCaption().rfind(Main(L"P3_13"), 0), 0u);
  ModalScript::End();

  ChooseOutput(3);
  EXPECT_TRUE(frmMain->rdCDROM->Checked);
  EXPECT_FALSE(frmMain->rdUSB->Checked);
  EXPECT_TRUE(frmMain->PlOutputDisc->Visible);
  EXPECT_FALSE(frmMain->PlOutputHard->Visible);
}

// Virtual burners beside the drive library (this test's folder holds its own
// copy). The tests that write the description take turns (CTest resource lock).
const char kBurners[] =
    "[Drives]\r\nLetters=GEF\r\n"
    "[E]\r\nIdentification=VIRTBURNDVD-RW WRITER 241.00\r\nRead=CD-R,CD-RW,DVD-R,DVD-RW,\r\n"
    "Write=CD-R,CD-RW,DVD-R,DVD-RW,\r\nDisc=1\r\nBlank=0\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n"
    "[F]\r\nIdentification=OLDDRIVECD-RW            0.9A\r\nRead=CD-R,CD-RW,\r\nWrite=CD-R,CD-RW,\r\n"
    "[G]\r\nIdentification=READONLYDVD-ROM          2.00\r\nRead=DVD-R,\r\nWrite=\r\n";

std::wstring TestFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

class VirtualBurners {
 public:
  explicit VirtualBurners(const char* description) {
    std::ofstream(file().c_str(), std::ios::binary) << description;
    ForceDirectoryChecked(TestFolder() + L"DiscE\\");
    sealtest::WriteBytes(TestFolder() + L"DiscE\\old.txt", {1});
  }
  ~VirtualBurners() {
    DeleteFileW(file().c_str());
    DeleteFolderTree(TestFolder() + L"DiscE\\");
  }
  static std::wstring file() { return TestFolder() + L"VirtualDrives.ini"; }
};

TEST(DiscOutput, BurnerListAndTheDiscConversation) {
  MainWindowRun run(L"make_disc");
  FreeSpace space;
  frmMain->m_strTmpRootDir = L"T:\\tmp_file_dir\\";
  AddFileRow(run, L"clip.mp4", std::vector<uint8_t>(16, 1));
  frmMain->btnNav5Click(frmMain->btnNav5);
  frmMain->cbVlp->Checked = true;
  frmMain->rdSamePw->Checked = true;
  frmMain->edPw1->Text = std::wstring(L"pw");
  ChooseOutput(3);
  frmMain->m_nTotalSize = 100 * kMiB;

  {
    // No burner: the group says so, and so does the make button (no icon).
    frmMain->TimerInitDrivesTimer(frmMain->TimerInitDrives);
    EXPECT_EQ(frmMain->cbCDRom->Items->Count(), 0);
    EXPECT_TRUE(frmMain->lbOutputDiscHit->Visible);
    EXPECT_EQ(frmMain->lbOutputDiscHit->GetCaption(), Main(L"strNoDevice"));
    ModalScript::Begin();
    frmMain->btnMakeFileClick(frmMain->btnMakeFile);
    ASSERT_EQ(ModalScript::Asked().size(), 1u);
    EXPECT_EQ(ModalScript::Asked()[0].text, Main(L"strNoDevice"));
    EXPECT_EQ(ModalScript::Asked()[0].flags, static_cast<unsigned>(MB_OK));
    ModalScript::End();
  }

  VirtualBurners burners(kBurners);
  frmMain->btnRefreshDiscClick(frmMain->btnRefreshDisc);
  Pump([] { return frmMain->cbCDRom->Items->Count() > 0; }, 3000);
  // Only the drive that writes CDs and DVDs is offered.
  ASSERT_EQ(frmMain->cbCDRom->Items->Count(), 1);
  EXPECT_EQ(frmMain->cbCDRom->GetText().substr(0, 2), L"E:");
  EXPECT_FALSE(frmMain->lbOutputDiscHit->Visible);

  // The temporary drive is the disc's staging place: exactly the need and
  // margin passes for a disc.
  space.Set(L"T:\\", 100 * kMiB + kSpaceMargin - 1);
  ModalScript::Begin();
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  EXPECT_TRUE(ModalScript::Asked().empty());
  EXPECT_EQ(frmMain->lbOutputDiscHit->GetCaption(), SpaceFailure(100 * kMiB + kSpaceMargin - 1, 100 * kMiB));
  EXPECT_TRUE(frmMain->lbOutputDiscHit->Visible);
  ModalScript::End();

  // A rewritable disc with data: erasing declined, then the author gives up.
  space.Set(L"T:\\", 100 * kMiB + kSpaceMargin);
  ModalScript::Begin();
  Answer(IDNO);
  Answer(IDCANCEL);
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{Main(L"strCheckDisc6"), Main(L"strCheckDisc9")}));
  EXPECT_EQ(frmMain->m_build->m_chBurnDriver, 'E');
  EXPECT_FALSE(frmMain->m_build->HasBuildThread());
  EXPECT_EQ(ReadIniString(VirtualBurners::file(), L"E", L"TrayOpen", L""), L"1");
  ModalScript::End();

  // The tray was left open: no disc until it is closed. Then erasing is
  // accepted: the disc is erased, taken, and the build starts (and fails on
  // the test's drive-less temporary root with that message).
  ModalScript::Begin();
  for (int a : {IDRETRY, IDYES, IDYES, IDYES, IDOK}) Answer(a);
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  EXPECT_TRUE(frmMain->m_build->HasBuildThread());
  Pump([] { return !frmMain->m_build->HasBuildThread(); }, 20000);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{Main(L"strCheckDisc2"), Main(L"strCheckDisc6"),
                                                   Main(L"strCheckDisc7"), Main(L"strCheckDisc8"),
                                                   Main(L"strCreateDirFailed")}));
  for (const ModalRecord& r : ModalScript::Asked())
    if (r.text != Main(L"strCreateDirFailed")) {
      EXPECT_TRUE(r.flags & MB_ICONINFORMATION);
    }
  EXPECT_EQ(ReadIniString(VirtualBurners::file(), L"E", L"Blank", L""), L"1");
  EXPECT_FALSE(sealtest::Exists(TestFolder() + L"DiscE\\old.txt"));
  ModalScript::End();
}

// One rewritable burner E whose disc is blank or written.
std::string OneBurner(bool blank) {
  return std::string("[Drives]\r\nLetters=E\r\n"
                     "[E]\r\nIdentification=VIRTBURNDVD-RW WRITER 241.00\r\nRead=CD-R,CD-RW,DVD-R,DVD-RW,\r\n"
                     "Write=CD-R,CD-RW,DVD-R,DVD-RW,\r\nDisc=1\r\nBlank=") +
         (blank ? "1" : "0") + "\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n";
}

// A build of one package per file asks the window for a blank disc before
// each disc after the first: the window holds the disc conversation of the
// make button, from the build thread's request, and asks nothing while the
// build is being stopped.
TEST(DiscOutput, NextBlankDiscOfAPerFileBuild) {
  MainWindowRun run(L"make_next_disc");
  VirtualBurners burners(OneBurner(false).c_str());
  AddFileRow(run, L"clip.mp4", std::vector<uint8_t>(16, 1));
  frmMain->btnNav5Click(frmMain->btnNav5);
  frmMain->btnRefreshDiscClick(frmMain->btnRefreshDisc);
  Pump([] { return frmMain->cbCDRom->Items->Count() > 0; }, 3000);
  ChooseOutput(3);
  // Asked from another thread, as the build thread asks, while this one runs the window.
  const auto ask = [] {
    const TBuildSettings s = frmMain->SnapshotBuildSettings();
    std::atomic<int> answer{-1};
    std::thread thread([&] { answer = s.NextBlankDisc() ? 1 : 0; });
    Pump([&] { return answer >= 0; }, 20000);
    thread.join();
    return answer.load();
  };

  ModalScript::Begin();
  frmMain->m_build->m_bStop = true;
  EXPECT_EQ(ask(), 0);
  EXPECT_TRUE(ModalScript::Asked().empty());
  frmMain->m_build->m_bStop = false;

  // The written disc is erased, taken out and put back: ready.
  for (int a : {IDYES, IDYES, IDYES}) Answer(a);
  EXPECT_EQ(ask(), 1);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::wstring>{Main(L"strCheckDisc6"), Main(L"strCheckDisc7"), Main(L"strCheckDisc8")}));
  EXPECT_EQ(ReadIniString(VirtualBurners::file(), L"E", L"Blank", L""), L"1");
  ModalScript::End();

  // Written again; the author declines erasing and gives up.
  WritePrivateProfileStringW(L"E", L"Blank", L"0", VirtualBurners::file().c_str());
  ModalScript::Begin();
  Answer(IDNO);
  Answer(IDCANCEL);
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{Main(L"strCheckDisc6"), Main(L"strCheckDisc9")}));
  ModalScript::End();
}

// ---------------------------------------------------------------------------
// The progress bar and the result's messages.

TEST(Progress, BarAndPercentText) {
  MainWindowRun run(L"make_progress");
  struct Case {
    double percent;
    int width;
    const wchar_t* text;
  };
  const int track = frmMain->ShapeProg1->GetWidth();
  ASSERT_EQ(track, ScaleForDpi(470));
  const Case cases[] = {{120, track, L"100.0"}, {-5, 0, L"0.0"}, {50, track / 2, L"50.0"}, {0.25, 1, nullptr},
                        {100, track, L"100.0"}, {0, 0, L"0.0"}};
  for (const Case& c : cases) {
    frmMain->SetProgress(c.percent);
    EXPECT_EQ(frmMain->ShapeProg2->GetWidth(), c.width) << c.percent;
    if (c.text) {
      EXPECT_EQ(frmMain->lbProgress->GetCaption(), FormatText(c.text, {}) + L"%") << c.percent;
    }
  }
}

TEST(Result, FailureMessages) {
  MainWindowRun run(L"make_result");
  struct Case {
    bool stopped;
    std::wstring errorText;
    int32_t code;
    std::function<std::wstring()> shown;
  };
  const Case cases[] = {
      {true, L"ignored", 5, [] { return Main(L"strOperationCancel"); }},
      {false, L"The disc image cannot be made", 5, [] { return std::wstring(L"The disc image cannot be made"); }},
      {false, L"", 3, [] { return FormatText(Main(L"strMakeVideoFailed"), {3}); }},
  };
  for (const Case& c : cases) {
    frmMain->m_build->m_bStop = c.stopped;
    g_buildErrorText = c.errorText;
    g_buildErrorCode = c.code;
    frmMain->btnMakeFile->Visible = false;
    frmMain->btnCancel->Visible = true;
    ModalScript::Begin();
    SendMessageW(frmMain->Handle, WMSHOWRESULT, 0, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{c.shown()});
    EXPECT_TRUE(frmMain->btnMakeFile->Visible);
    EXPECT_FALSE(frmMain->btnCancel->Visible);
    EXPECT_EQ(frmMain->ShapeProg2->GetWidth(), 0);
    ModalScript::End();
  }
  frmMain->m_build->m_bStop = false;
  g_buildErrorText.clear();
  g_buildErrorCode = 0;
}

// ---------------------------------------------------------------------------
// Builds through the shipped kernel.

class RealBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<MainWindowRun>(
        Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name()), nullptr, L"real");
    out_ = run_->files() + L"out\\";
    ForceDirectoryChecked(out_);
    frmMain->m_strTmpRootDir = run_->files() + L"tmp_file_dir\\";
  }
  void TearDown() override {
    ModalScript::End();
    run_.reset();
  }

  // Lists files, sets a password, a package-file result into out_.
  void Prepare(const std::vector<std::pair<std::wstring, size_t>>& files, bool separate) {
    uint32_t seed = 7;
    for (const auto& [name, size] : files) {
      bytes_[name] = sealtest::RandomBytes(size, seed++);
      AddFileRow(*run_, name, bytes_[name]);
    }
    frmMain->btnNav5Click(frmMain->btnNav5);
    frmMain->rdSamePw->Checked = true;
    frmMain->edPw1->Text = std::wstring(L"secret");
    frmMain->cbVlp->Checked = true;
    if (separate) frmMain->rdEncryptSeparate->Checked = true;
    ChooseOutput(frmMain->cmbOutputType->Items->Count() == 4 ? 1 : 0);
    frmMain->edOutput->Text = out_;
  }

  // Pumps until the result has been handled, sampling the bar.
  void WaitForResult(const std::function<void()>& whileBuilding = {}) {
    Pump(
        [&] {
          widths_.push_back(frmMain->ShapeProg2->GetWidth());
          if (whileBuilding) whileBuilding();
          return !frmMain->m_build->HasBuildThread();
        },
        120000);
    ASSERT_FALSE(frmMain->m_build->HasBuildThread());
  }

  void ExpectPackage(const std::wstring& path, const std::vector<std::wstring>& names) {
    sealcore::PackageReader reader;
    ASSERT_EQ(reader.Open(path), sealcore::ReadStatus::Ok) << WideToUtf8(path);
    ASSERT_EQ(reader.Unlock("secret"), sealcore::ReadStatus::Ok);
    ASSERT_EQ(reader.Files().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      std::vector<uint8_t> got;
      ASSERT_EQ(reader.ReadAll(i, [&](const uint8_t* d, size_t n) {
        got.insert(got.end(), d, d + n);
        return true;
      }),
                sealcore::ReadStatus::Ok);
      EXPECT_EQ(got, bytes_[names[i]]) << WideToUtf8(names[i]);
    }
  }

  bool ResultDialogShown() const {
    for (const ModalRecord& r : ModalScript::Asked())
      if (r.kind == ModalKind::Form && r.caption == L"frmResult") return true;
    return false;
  }

  std::unique_ptr<MainWindowRun> run_;
  std::wstring out_;
  std::map<std::wstring, std::vector<uint8_t>> bytes_;
  std::vector<int> widths_;
};

TEST_F(RealBuild, OnePackageIntoAFolderWithRisingProgress) {
  Prepare({{L"one.mp4", 3 * 1024 * 1024 + 17}, {L"two.mp3", 1}, {L"three.png", 0}}, false);
  ModalScript::Begin();
  Answer(vcl::mrOk, ModalKind::Form);
  bool shot = false;
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  ASSERT_TRUE(frmMain->m_build->HasBuildThread());
  WaitForResult([&] {
    const int w = frmMain->ShapeProg2->GetWidth();
    if (!shot && w > 0 && w < frmMain->ShapeProg1->GetWidth()) {
      shot = vcl::SaveWindowImage(frmMain->Handle, ScreenshotFolder() + L"makepage_building.png");
    }
  });
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(ResultDialogShown());
  // The bar never went back and ended full.
  for (size_t i = 1; i < widths_.size(); ++i) ASSERT_GE(widths_[i], widths_[i - 1]) << i;
  EXPECT_EQ(frmMain->ShapeProg2->GetWidth(), frmMain->ShapeProg1->GetWidth());
  EXPECT_EQ(frmMain->lbProgress->GetCaption(), FormatText(L"100.0", {}) + L"%");
  EXPECT_TRUE(frmMain->btnMakeFile->Visible);
  EXPECT_TRUE(frmMain->cmbOutputType->Enabled);

  const std::wstring package = frmMain->m_build->m_strOutFile;
  EXPECT_EQ(package.rfind(out_, 0), 0u) << WideToUtf8(package);
  ExpectPackage(package, {L"one.mp4", L"two.mp3", L"three.png"});
  EXPECT_EQ(sealtest::ListFolder(out_).size(), 1u);
  Settle(300);
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, ScreenshotFolder() + L"makepage_done.png"));
}

// A first start (no settings file): the watermark floats along the edges in
// the size and colour the page shows, and the package carries just that.
TEST_F(RealBuild, FirstStartStoresTheWatermarkThePageShows) {
  ASSERT_FALSE(FileExists(TfrmMain::SettingsFilePath()));
  EXPECT_TRUE(frmMain->rdLogoAutoPos->Checked);
  EXPECT_EQ(frmMain->PlWatermarkSample->Font->Size, 10);
  Prepare({{L"clip.mp4", 4096}}, false);
  ModalScript::Begin();
  Answer(vcl::mrOk, ModalKind::Form);
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  WaitForResult();
  ASSERT_TRUE(ResultDialogShown());

  sealcore::PackageReader reader;
  ASSERT_EQ(reader.Open(frmMain->m_build->m_strOutFile), sealcore::ReadStatus::Ok);
  ASSERT_EQ(reader.Unlock("secret"), sealcore::ReadStatus::Ok);
  const VIDEO_PLAYER_CONFIG& cfg = reader.PlayerConfig();
  EXPECT_EQ(cfg.nWatermarkRandom, 1);  // floating along the edges
  EXPECT_EQ(cfg.nWatermarkFreq, 10);
  EXPECT_EQ(cfg.nWatermarkFontSize, 10);
  EXPECT_EQ(cfg.nWatermarkClr, 0xFF0000u);
}

// The hint under the progress bar, in each language: shown from the start of
// a build to its result, hidden otherwise. A change of language also leaves
// no free-space figure in the old language until the checks measure again.
// Chinese glyphs need font links, which a process reads when it starts: the
// test runs again in a child process.
class RealBuildWithChineseFonts : public RealBuild {
 protected:
  void SetUp() override {
    if (testsupport::IsChild()) RealBuild::SetUp();
  }
};

TEST_F(RealBuildWithChineseFonts, ProgressHintWhileBuilding) {
  if (!testsupport::IsChild()) {
    testsupport::LinkChineseFonts();
    EXPECT_EQ(testsupport::RunSelfAsChild(L"RealBuildWithChineseFonts.ProgressHintWhileBuilding"), 0u);
    return;
  }
  Prepare({{L"clip.mp4", 2 * 1024 * 1024}}, false);
  EXPECT_FALSE(frmMain->lbProgHit->Visible);
  const struct {
    const wchar_t* file;
    const wchar_t* hint;
    const wchar_t* screenshot;
  } languages[] = {
      {L"Sealforge_Chinese.ini", L"\u6b63\u5728\u751f\u6210\u52a0\u5bc6\u5305\uff0c\u8bf7\u7a0d\u5019\u2026\u2026",
       L"makepage_hint_chinese.png"},
      {L"Sealforge_English.ini", L"Building the package, please wait...", L"makepage_hint_english.png"},
  };
  ModalScript::Begin();
  for (const auto& language : languages) {
    SCOPED_TRACE(WideToUtf8(language.file));
    ASSERT_TRUE(ChooseLanguageFile(language.file));
    EXPECT_EQ(frmMain->lbProgHit->GetCaption(), language.hint);
    EXPECT_FALSE(frmMain->lbProgHit->Visible);
    EXPECT_EQ(frmMain->lbOutputHit->GetCaption(), Main(L"P3_13") + L" N/A");

    Answer(vcl::mrOk, ModalKind::Form);
    frmMain->btnMakeFileClick(frmMain->btnMakeFile);
    ASSERT_TRUE(frmMain->m_build->HasBuildThread());
    EXPECT_TRUE(frmMain->lbProgHit->Visible);
    // The output checks wrote the drive's figure again.
    EXPECT_EQ(frmMain->lbOutputHit->GetCaption().rfind(Main(L"P3_13"), 0), 0u);
    EXPECT_NE(frmMain->lbOutputHit->GetCaption(), Main(L"P3_13") + L" N/A");
    EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, ScreenshotFolder() + language.screenshot));
    WaitForResult();
    EXPECT_TRUE(ResultDialogShown());
    EXPECT_FALSE(frmMain->lbProgHit->Visible);
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(RealBuild, OnePackagePerFile) {
  Prepare({{L"first.mp4", 200000}, {L"second.mp4", 1234}}, true);
  ModalScript::Begin();
  Answer(vcl::mrOk, ModalKind::Form);
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  WaitForResult();
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(ResultDialogShown());
  std::vector<std::wstring> made = sealtest::ListFolder(out_);
  std::sort(made.begin(), made.end());
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0], L"PID-first.vlp");
  EXPECT_EQ(made[1], L"PID-second.vlp");
  ExpectPackage(out_ + made[0], {L"first.mp4"});
  ExpectPackage(out_ + made[1], {L"second.mp4"});
}

// A start or end page address longer than its field in the play settings
// record is refused by the make button, naming the field, before anything is
// written (the output folder is not made, the last build's leftovers stay) and
// with the page as it was. One that fits to the last byte reaches the package
// together with every setting after it.
TEST_F(RealBuild, PageAddressesFitTheRecordOrTheBuildIsRefused) {
  Prepare({{L"clip.mp4", 5000}}, false);
  const std::wstring han1023(341, L'\u4e2d');                                 // 3 bytes each
  const std::wstring emoji1023 = std::wstring(1019, L'a') + L"\U0001F600";  // 4 bytes at the end
  const wchar_t* const kStart = L"When playing starts";
  const wchar_t* const kEnd = L"When playing ends";
  const struct {
    const char* name;
    bool startTicked;
    std::wstring start;
    bool endTicked;
    std::optional<std::wstring> end;  // none: the placeholder
    const wchar_t* refused;           // the field named, nullptr: built
  } cases[] = {
      {"both of 1,023 bytes", true, han1023, true, emoji1023, nullptr},
      {"start of 1,024 bytes", true, han1023 + L"a", true, L"https://end.example/", kStart},
      {"end of 1,024 bytes", true, L"https://start.example/", true, std::wstring(1022, L'a') + L"\u00e9", kEnd},
      {"end of 1,024 bytes ending in a pair", false, L"", true, std::wstring(1020, L'a') + L"\U0001F600", kEnd},
      {"both too long", true, std::wstring(1024, L's'), true, std::wstring(1024, L'e'), kStart},
      {"a long address not ticked, a ticked placeholder", false, std::wstring(2000, L's'), true, std::nullopt,
       nullptr},
  };
  frmMain->rdAspect169->Checked = true;
  frmMain->cbFullScreen->Checked = true;
  frmMain->rdLogoFixPos->Checked = true;
  frmMain->cmbFixCorner->ItemIndex = 2;
  frmMain->edLogoTop->Text = std::wstring(L"15");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring folder = out_ + L"case" + std::to_wstring(++n) + L"\\";
    const std::wstring end = c.end ? *c.end : frmMain->edEndPlayUrl->Hint;
    frmMain->cbStartPlayUrl->Checked = c.startTicked;
    frmMain->edStartPlayUrl->Text = c.start;
    frmMain->cbEndPlayUrl->Checked = c.endTicked;
    frmMain->edEndPlayUrl->Text = end;
    frmMain->edProjectID->Text = std::wstring(L"PID-page");
    frmMain->edOutput->Text = folder;
    const std::wstring leftover = run_->files() + L"leftover.vlp";
    sealtest::WriteBytes(leftover, {1});
    frmMain->m_build->m_strTmpVlpFile = leftover;

    ModalScript::Begin();
    if (!c.refused) Answer(vcl::mrOk, ModalKind::Form);
    frmMain->btnMakeFileClick(frmMain->btnMakeFile);
    if (c.refused) {
      EXPECT_FALSE(frmMain->m_build->HasBuildThread());
      EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{FormatText(Main(L"strPageUrlTooLong"), {c.refused})});
      EXPECT_FALSE(DirectoryExists(folder));
      EXPECT_TRUE(sealtest::Exists(leftover));
      EXPECT_EQ(frmMain->m_nStep, 5);
      EXPECT_EQ(frmMain->edStartPlayUrl->GetText(), c.start);
      EXPECT_EQ(frmMain->edEndPlayUrl->GetText(), end);
      EXPECT_TRUE(frmMain->btnMakeFile->Visible);
      EXPECT_TRUE(frmMain->btnMakeFile->Enabled);
      ModalScript::End();
      continue;
    }
    ASSERT_TRUE(frmMain->m_build->HasBuildThread());
    WaitForResult();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(ResultDialogShown());
    ModalScript::End();
    const std::wstring package = frmMain->m_build->m_strOutFile;
    EXPECT_EQ(package.rfind(folder, 0), 0u) << WideToUtf8(package);
    sealcore::PackageReader reader;
    ASSERT_EQ(reader.Open(package), sealcore::ReadStatus::Ok) << WideToUtf8(package);
    ASSERT_EQ(reader.Unlock("secret"), sealcore::ReadStatus::Ok);
    const VIDEO_PLAYER_CONFIG& cfg = reader.PlayerConfig();
    EXPECT_EQ(std::string(cfg.szStartPlayUrl), c.startTicked ? WideToUtf8(c.start) : std::string());
    EXPECT_EQ(std::string(cfg.szEndPlayUrl), c.end ? WideToUtf8(end) : std::string());
    EXPECT_EQ(cfg.szStartPlayUrl[1023], 0);
    EXPECT_EQ(cfg.szEndPlayUrl[1023], 0);
    EXPECT_EQ(cfg.dwApsectType, 2u);
    EXPECT_EQ(cfg.nAutoFullScreen, 1);
    EXPECT_EQ(cfg.nWatermarkRandom, 4);
    EXPECT_EQ(cfg.nWatermarkTop, 15);
    EXPECT_EQ(std::string(cfg.szProjectID), "PID-page");
  }
}

TEST_F(RealBuild, CancelStopsTheBuildAndRefusesASecondStart) {
  Prepare({{L"big.mp4", 48 * 1024 * 1024}}, false);
  ModalScript::Begin();
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  ASSERT_TRUE(frmMain->m_build->HasBuildThread());
  HANDLE thread = frmMain->m_build->m_hMake;

  // No: the build goes on untouched.
  Answer(IDNO);
  frmMain->btnCancelClick(frmMain->btnCancel);
  EXPECT_TRUE(frmMain->btnCancel->Visible);
  EXPECT_FALSE(frmMain->m_build->m_bStop);

  // Yes once the kernel works: the make button is back at once, but cannot
  // start a second build until the stopped one has reported.
  Pump([] { return frmMain->m_build->m_bBuilding.load(); }, 10000);
  Answer(IDYES);
  frmMain->btnCancelClick(frmMain->btnCancel);
  EXPECT_TRUE(frmMain->m_build->m_bStop);
  EXPECT_TRUE(frmMain->btnMakeFile->Visible);
  EXPECT_FALSE(frmMain->btnCancel->Visible);
  const size_t asked = ModalScript::Asked().size();
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  EXPECT_EQ(ModalScript::Asked().size(), asked);
  EXPECT_EQ(frmMain->m_build->m_hMake, thread);

  Answer(IDOK);
  WaitForResult();
  const std::vector<std::wstring> boxes = BoxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), Main(L"strOperationCancel"));
  EXPECT_FALSE(ResultDialogShown());
  EXPECT_TRUE(sealtest::ListFolder(out_).empty());
  EXPECT_EQ(frmMain->ShapeProg2->GetWidth(), 0);
  EXPECT_TRUE(frmMain->btnMakeFile->Enabled);
}

TEST_F(RealBuild, CloseDuringABuildClosesWhenItHasStopped) {
  Prepare({{L"big.mp4", 48 * 1024 * 1024}}, false);
  ModalScript::Begin();
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  ASSERT_TRUE(frmMain->m_build->HasBuildThread());
  // A close from the system asks the same question; No keeps the build.
  Answer(IDNO);
  frmMain->Close();
  EXPECT_TRUE(frmMain->Visible);
  EXPECT_FALSE(frmMain->m_build->m_bStop);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Main(L"P4_3")});

  Answer(IDYES);
  frmMain->btnCloseClick(frmMain->btnClose);
  EXPECT_TRUE(frmMain->Visible);  // not before the thread has ended
  Pump([] { return vcl::Application->Terminated(); }, 60000);
  EXPECT_TRUE(vcl::Application->Terminated());
  EXPECT_FALSE(frmMain->m_build->HasBuildThread());
  EXPECT_FALSE(ResultDialogShown());
  EXPECT_TRUE(sealtest::ListFolder(out_).empty());
}

// A close confirmed while the disc image is written lets the image finish;
// then the stopped build ends, nothing is burnt and the window closes.
TEST_F(RealBuild, CloseDuringTheDiscImageWaitsForTheImage) {
  VirtualBurners burners(OneBurner(true).c_str());
  const size_t size = 48 * 1024 * 1024;
  Prepare({{L"big.mp4", size}}, false);
  frmMain->btnRefreshDiscClick(frmMain->btnRefreshDisc);
  Pump([] { return frmMain->cbCDRom->Items->Count() > 0; }, 3000);
  ChooseOutput(3);
  const std::wstring tmpRoot = frmMain->m_strTmpRootDir;
  ModalScript::Begin();
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  ASSERT_TRUE(frmMain->m_build->HasBuildThread());

  // The image being written, held open so that its size can still be read
  // once the stopped build has deleted it. The close follows at once, with
  // no message handled between: handling them could let the image end and
  // the build go on to the burn first.
  HANDLE image = INVALID_HANDLE_VALUE;
  testsupport::PumpUntil(
      [&] {
        double percent = 0;
        if (!frmMain->m_build->ImageProgress(percent) || percent >= 100) return false;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((tmpRoot + L"player.iso.*.part").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return false;
        FindClose(find);
        image = CreateFileW((tmpRoot + found.cFileName).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
        return image != INVALID_HANDLE_VALUE;
      },
      120000);
  ASSERT_NE(image, INVALID_HANDLE_VALUE);

  Answer(IDYES);
  frmMain->btnCloseClick(frmMain->btnClose);
  bool goneWhileWriting = false;
  Pump(
      [&] {
        double percent = 0;
        const bool ended = vcl::Application->Terminated();
        if (ended && frmMain->m_build->ImageProgress(percent)) goneWhileWriting = true;
        return ended;
      },
      120000);
  ASSERT_TRUE(vcl::Application->Terminated());
  EXPECT_FALSE(goneWhileWriting);
  // The whole image was written: the package alone is larger than the part
  // a stop would have left.
  LARGE_INTEGER written{};
  EXPECT_TRUE(GetFileSizeEx(image, &written));
  CloseHandle(image);
  EXPECT_GT(static_cast<uint64_t>(written.QuadPart), size);
  EXPECT_FALSE(frmMain->m_build->HasBuildThread());
  EXPECT_EQ(frmMain->m_build->m_hMakeISO, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Main(L"P4_3")});
  EXPECT_FALSE(ResultDialogShown());
  // Nothing was burnt, and the build's files are gone.
  EXPECT_EQ(sealtest::ListFolder(TestFolder() + L"DiscE\\"), std::vector<std::wstring>{L"old.txt"});
  EXPECT_EQ(ReadIniString(VirtualBurners::file(), L"E", L"Blank", L""), L"1");
  EXPECT_TRUE(sealtest::ListFolder(tmpRoot).empty());
}

}  // namespace
