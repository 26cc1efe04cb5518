// What a run leaves while it works and what a later start removes: names
// that carry a run's tag, whether that run still runs (a live child, an
// ended one, a process id with another start time), and the clean-up that
// removes only ended runs' partial files and folders.
#include "RunLeftovers.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Helpers.h"
#include "../support/LeftoverFiles.h"
#include "../support/OwnTestFolder.h"

namespace {

using testsupport::FolderWithFile;
using testsupport::Touch;

constexpr wchar_t kTag[] = L"~sf-1234-01DB5E6F708192A3";

TEST(RunLeftovers, TagsAreReadOnlyFromTheProgramsOwnNames) {
  struct Case {
    const wchar_t* name;
    const wchar_t* tag;
  };
  const std::wstring tag = kTag;
  const Case cases[] = {
      {kTag, kTag},                                                  // a build folder
      {L"~sf-1234-01DB5E6F708192A3.run", kTag},                      // the mark of a unique temporary folder
      {L"Project.vlp.~sf-1234-01DB5E6F708192A3.part", kTag},         // a partial result
      {L"a.b.vlp.~sf-1234-01DB5E6F708192A3.part.0a1b2c3d.sealtmp", kTag},  // a writer's own file beside it
      {L"Project.vlp", L""},
      {L"movie.part", L""},
      {L"Project.vlp.~sf-1234-01DB5E6F708192A3.partial", L""},
      {L"Project.vlp.~sf-1234-01db5e6f708192a3.part", L""},           // not our digits
      {L"Project.vlp.~sf-1234-01DB5E6F7081.part", L""},               // too short
      {L"Project.vlp.~sf--01DB5E6F708192A3.part", L""},               // no process id
      {L"Project.vlp.~sf-99999999999-01DB5E6F708192A3.part", L""},    // no process id of ours
      {L"~sf-1234-01DB5E6F708192A3.txt", L""},
      {L"~sf-1234-01DB5E6F708192A3x", L""},
      {L"my ~sf-1234-01DB5E6F708192A3.part", L""},                   // no dot before the tag
  };
  for (const Case& c : cases) EXPECT_EQ(RunTagOfName(c.name), c.tag) << WideToUtf8(c.name);

  // This run's partial names carry this run's tag, beside the final name.
  const std::wstring partial = PartialPathOf(L"C:\\out\\Project.vlp");
  EXPECT_EQ(partial.rfind(L"C:\\out\\Project.vlp.", 0), 0u) << WideToUtf8(partial);
  EXPECT_EQ(RunTagOfName(partial.substr(7)), ThisRunTag());
  EXPECT_EQ(RunFolderIn(L"D:\\tmp_file_dir"), L"D:\\tmp_file_dir\\" + ThisRunTag() + L"\\");
}

// A second copy of this test program, held before its first instruction.
class Child {
 public:
  Child() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                              &si, &pi_) != FALSE;
  }
  ~Child() {
    if (!started_) return;
    End();
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  bool Started() const { return started_; }
  std::wstring Tag() const { return RunTagOf(pi_.hProcess); }
  void End() {
    TerminateProcess(pi_.hProcess, 9);
    WaitForSingleObject(pi_.hProcess, 30000);
  }

 private:
  PROCESS_INFORMATION pi_ = {};
  bool started_ = false;
};

// The same process id with another start time: the run that had the id ended.
std::wstring WithOtherStart(const std::wstring& tag) {
  std::wstring other = tag;
  wchar_t& last = other.back();
  last = last == L'0' ? L'1' : L'0';
  return other;
}

TEST(RunLeftovers, OnlyARunThatStillRunsCountsAsAlive) {
  EXPECT_TRUE(RunTagAlive(ThisRunTag()));
  EXPECT_FALSE(RunTagAlive(WithOtherStart(ThisRunTag())));
  Child child;
  ASSERT_TRUE(child.Started());
  const std::wstring tag = child.Tag();
  ASSERT_EQ(RunTagOfName(tag), tag);
  EXPECT_TRUE(RunTagAlive(tag));
  EXPECT_FALSE(RunTagAlive(WithOtherStart(tag)));
  child.End();
  EXPECT_FALSE(RunTagAlive(tag));
  // A name that is no tag is never taken for an ended run.
  EXPECT_TRUE(RunTagAlive(L"~sf-x"));
}

class RunLeftoversCleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::OwnTestFolder(L"leftovers");
    DeleteFolderTree(root_);
    ASSERT_TRUE(ForceDirectoryChecked(root_));
  }
  void TearDown() override { DeleteFolderTree(root_); }

  std::wstring root_;
};

TEST_F(RunLeftoversCleanup, RemovesWhatEndedRunsLeftAndKeepsTheRest) {
  Child ended;
  Child running;
  ASSERT_TRUE(ended.Started() && running.Started());
  const std::wstring dead = ended.Tag();
  const std::wstring live = running.Tag();
  ended.End();

  // Partial results beside the author's files.
  const std::wstring out = root_ + L"out\\";
  ForceDirectoryChecked(out);
  const std::wstring deadPartial = Touch(out + L"Project.vlp." + dead + L".part");
  const std::wstring deadWriterFile = Touch(out + L"Project.vlp." + dead + L".part.0a1b2c3d.sealtmp");
  const std::wstring livePartial = Touch(out + L"Other.exe." + live + L".part");
  const std::wstring ownPartial = Touch(PartialPathOf(out + L"Mine.vlp"));
  const std::wstring authorFiles[] = {Touch(out + L"Project.vlp"), Touch(out + L"movie.part"),
                                      Touch(out + L"notes." + dead + L".txt"),
                                      Touch(out + L"x.vlp.~sf-" + dead.substr(4, 3) + L".part")};
  const std::wstring folderWithPartialName = FolderWithFile(out + L"album.vlp." + dead + L".part\\");

  // Build folders below the shared temporary root.
  const std::wstring tmpRoot = root_ + L"tmp_file_dir\\";
  const std::wstring deadBuild = FolderWithFile(tmpRoot + dead + L"\\");
  const std::wstring liveBuild = FolderWithFile(tmpRoot + live + L"\\");
  const std::wstring oldStyle = Touch(tmpRoot + L"20260101120000000.vlp");
  const std::wstring similar = FolderWithFile(tmpRoot + dead + L"-copy\\");

  // Unique temporary folders: marked ones of ended runs go.
  const std::wstring temp = root_ + L"temp\\";
  const std::wstring deadTemp = FolderWithFile(temp + L"kv_1A.tmp\\");
  Touch(deadTemp + dead + L".run");
  const std::wstring liveTemp = FolderWithFile(temp + L"kv_2B.tmp\\");
  Touch(liveTemp + live + L".run");
  const std::wstring unmarked = FolderWithFile(temp + L"kv_3C.tmp\\");
  const std::wstring images = FolderWithFile(temp + L"kv_encrypt_video\\");
  const std::wstring otherProgram = FolderWithFile(temp + L"other_4D.tmp\\");
  Touch(otherProgram + dead + L".run");

  RemoveEndedPartials(out);
  RemoveEndedRunFolders(tmpRoot);
  RemoveEndedMarkedFolders(temp, L"kv_*");

  for (const std::wstring& gone : {deadPartial, deadWriterFile}) EXPECT_FALSE(FileExists(gone)) << WideToUtf8(gone);
  for (const std::wstring& gone : {deadBuild, deadTemp})
    EXPECT_FALSE(DirectoryExists(gone)) << WideToUtf8(gone);
  for (const std::wstring& kept : {livePartial, ownPartial, oldStyle}) EXPECT_TRUE(FileExists(kept)) << WideToUtf8(kept);
  for (const std::wstring& kept : authorFiles) EXPECT_TRUE(FileExists(kept)) << WideToUtf8(kept);
  for (const std::wstring& kept : {folderWithPartialName, liveBuild, similar, liveTemp, unmarked, images, otherProgram})
    EXPECT_TRUE(FileExists(kept + L"inside.bin")) << WideToUtf8(kept);
}

TEST_F(RunLeftoversCleanup, ClosingRemovesTheRunFolderAndAnEmptySharedRoot) {
  const std::wstring shared = root_ + L"tmp_file_dir\\";
  const std::wstring mine = FolderWithFile(RunFolderIn(shared));
  RemoveRunFolder(mine);
  EXPECT_FALSE(DirectoryExists(shared));

  // Another run's folder keeps the shared root.
  const std::wstring other = FolderWithFile(shared + kTag + L"\\");
  const std::wstring again = FolderWithFile(RunFolderIn(shared));
  RemoveRunFolder(again);
  EXPECT_FALSE(DirectoryExists(again));
  EXPECT_TRUE(FileExists(other + L"inside.bin"));
}

// The final rename waits out another program that has the finished file open
// for a moment (a scanner), and gives up on one that keeps it open.
TEST_F(RunLeftoversCleanup, FinalNameWaitsOutABriefHolderOnly) {
  const std::wstring finalPath = root_ + L"result.exe";
  const std::wstring partial = Touch(PartialPathOf(finalPath));
  const auto holdPartial = [&] {
    return CreateFileW(partial.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  };

  HANDLE kept = holdPartial();
  ASSERT_NE(kept, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(GiveFinalName(partial, finalPath, true));
  EXPECT_TRUE(FileExists(partial));
  EXPECT_FALSE(FileExists(finalPath));
  CloseHandle(kept);

  HANDLE brief = holdPartial();
  ASSERT_NE(brief, INVALID_HANDLE_VALUE);
  std::thread scanner([brief] {
    Sleep(300);
    CloseHandle(brief);
  });
  EXPECT_TRUE(GiveFinalName(partial, finalPath, true));
  scanner.join();
  EXPECT_FALSE(FileExists(partial));
  EXPECT_TRUE(FileExists(finalPath));
}

}  // namespace
