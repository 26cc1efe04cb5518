// What a run leaves while it works and what a later start removes: names
// that carry a run's tag, whether that run still runs (a live child, an
// ended one, a process id with another start time), and the clean-up that
// removes only ended runs' partial files and folders.
#include "RunLeftovers.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "Helpers.h"
#include "../support/LeftoverFiles.h"
#include "../support/OwnTestFolder.h"

namespace {

using testsupport::FolderWithFile;
using testsupport::Touch;

constexpr wchar_t kTag[] = L"~sf-1234-01DB5E6F708192A3";
constexpr wchar_t kShortTag[] = L"~sf00009KL3";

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
      // The short tag of a path short of room: process 1234, start check A3.
      {L"Project.vlp.~sf00009KL3.part", kShortTag},
      {L"Project.v.~sf00009KL3.part.0a1b2c3d.sealtmp", kShortTag},    // the name cut, a writer's file
      {L"~sf00009KL3.part", kShortTag},                               // no room for any of the name
      {L"~sf00009KL3.vlp", L""},                                      // a result named so
      {L"~sf00009KL3", L""},
      {L"Project~sf00009KL3.part", L""},
      {L"Project.vlp.~sf00009kl3.part", L""},
      {L"Project.vlp.~sf00009KL.part", L""},
      {L"Project.vlp.~sf00009KL3W.part", L""},
      {L"Project.vlp.~sf00009KLW.part", L""},                         // W is no digit of base 32
  };
  for (const Case& c : cases) EXPECT_EQ(RunTagOfName(c.name), c.tag) << WideToUtf8(c.name);
  EXPECT_EQ(ShortRunTag(kTag).substr(0, 10), L"~sf00009KL");  // the process id; then the start check
  EXPECT_EQ(ShortRunTag(kTag).size(), 11u);
  EXPECT_EQ(ShortRunTag(kShortTag), L"");

  // This run's partial names carry this run's tag, beside the final name.
  const std::wstring partial = PartialPathOf(L"C:\\out\\Project.vlp");
  EXPECT_EQ(partial.rfind(L"C:\\out\\Project.vlp.", 0), 0u) << WideToUtf8(partial);
  EXPECT_EQ(RunTagOfName(partial.substr(7)), ThisRunTag());
  EXPECT_EQ(RunFolderIn(L"D:\\tmp_file_dir"), L"D:\\tmp_file_dir\\" + ThisRunTag() + L"\\");
}

// Paths are opened without the "\\?\" prefix: at most MAX_PATH - 1
// characters, 255 of them for the name. Every final path within those limits
// (each less what the writer appends to the partial name) gets a partial
// path within them, in the same folder, carrying this run's tag: the whole
// form while it fits, else the short one after as much of the name as fits;
// the final path itself only where the folder leaves no room for
// "~sf<8 digits>.part".
TEST(RunLeftovers, PartialNamesFitWhereverTheFinalNameFits) {
  const std::wstring whole = L"." + ThisRunTag() + L".part";
  const std::wstring shortEnd = ShortRunTag(ThisRunTag()) + L".part";
  ASSERT_EQ(shortEnd.size(), 16u);
  const auto check = [&](const std::wstring& folder, const std::wstring& name, size_t adds) {
    const std::wstring finalPath = folder + name;
    const std::wstring partial = PartialPathOf(finalPath, adds);
    const std::string shown = WideToUtf8(finalPath) + " (+" + std::to_string(adds) + ") -> " + WideToUtf8(partial);
    if (partial.compare(0, folder.size(), folder) != 0 || partial.find(L'\\', folder.size()) != std::wstring::npos)
      return ::testing::AssertionFailure() << "another folder: " << shown;
    const std::wstring partialName = partial.substr(folder.size());
    if (partial.size() + adds > MAX_PATH - 1 || partialName.size() + adds > 255)
      return ::testing::AssertionFailure() << "too long: " << shown;
    const size_t room = std::min<size_t>(255, MAX_PATH - 1 - folder.size()) - adds;
    if (name.size() + whole.size() <= room) {
      if (partialName != name + whole) return ::testing::AssertionFailure() << "not the whole form: " << shown;
    } else if (room < shortEnd.size()) {
      if (partial != finalPath) return ::testing::AssertionFailure() << "not the final path: " << shown;
    } else {
      // "~sf<digits>.part" alone, or after the start of the name and a dot.
      const size_t kept = partialName.size() > shortEnd.size() ? partialName.size() - shortEnd.size() - 1 : 0;
      const bool form = partialName == shortEnd || (kept > 0 && partialName == name.substr(0, kept) + L"." + shortEnd);
      if (!form || !testsupport::CarriesTag(partialName, ThisRunTag()))
        return ::testing::AssertionFailure() << "not the short form: " << shown;
    }
    return ::testing::AssertionSuccess();
  };
  // Every folder and name length up to the limits, for a writer that adds
  // nothing and for the kernel's temporary name.
  for (const size_t adds : {size_t{0}, size_t{17}}) {
    for (size_t folderLength = 4; folderLength + 5 + adds <= MAX_PATH - 1; ++folderLength) {
      const std::wstring folder = L"C:\\" + std::wstring(folderLength - 4, L'f') + L"\\";
      for (size_t nameLength = 5; folderLength + nameLength + adds <= MAX_PATH - 1 && nameLength + adds <= 255;
           ++nameLength) {
        ASSERT_TRUE(check(folder, std::wstring(nameLength - 4, L'n') + L".vlp", adds));
      }
    }
  }
  // A cut never splits a character outside the basic plane.
  std::wstring clapperboards;
  for (int i = 0; i < 40; ++i) clapperboards += L"\xD83C\xDFAC";
  for (size_t folderLength = 160; folderLength < 164; ++folderLength) {
    const std::wstring folder = L"C:\\" + std::wstring(folderLength - 4, L'f') + L"\\";
    const std::wstring partial = PartialPathOf(folder + clapperboards + L".exe");
    EXPECT_TRUE(check(folder, clapperboards + L".exe", 0));
    EXPECT_FALSE(IS_HIGH_SURROGATE(partial[partial.size() - shortEnd.size() - 2])) << WideToUtf8(partial);
  }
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
  for (const std::wstring& own : {ThisRunTag(), ShortRunTag(ThisRunTag())}) EXPECT_TRUE(RunTagAlive(own));
  EXPECT_FALSE(RunTagAlive(WithOtherStart(ThisRunTag())));
  EXPECT_FALSE(RunTagAlive(ShortRunTag(WithOtherStart(ThisRunTag()))));
  Child child;
  ASSERT_TRUE(child.Started());
  const std::wstring tag = child.Tag();
  ASSERT_EQ(RunTagOfName(tag), tag);
  // Whole and short, the tag names the child while it runs and that process only.
  for (const std::wstring& form : {tag, ShortRunTag(tag)}) EXPECT_TRUE(RunTagAlive(form)) << WideToUtf8(form);
  for (const std::wstring& other : {WithOtherStart(tag), ShortRunTag(WithOtherStart(tag))})
    EXPECT_FALSE(RunTagAlive(other)) << WideToUtf8(other);
  child.End();
  for (const std::wstring& form : {tag, ShortRunTag(tag)}) EXPECT_FALSE(RunTagAlive(form)) << WideToUtf8(form);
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
  // The same under the short tag of a path short of room.
  const std::wstring deadShort = ShortRunTag(dead), liveShort = ShortRunTag(live);
  const std::wstring deadShortPartials[] = {Touch(out + L"Proj." + deadShort + L".part"),
                                            Touch(out + deadShort + L".part"),
                                            Touch(out + L"Proj." + deadShort + L".part.0a1b2c3d.sealtmp")};
  const std::wstring liveShortPartial = Touch(out + L"Oth." + liveShort + L".part");
  const std::wstring ownShortPartial = Touch(out + L"Mi." + ShortRunTag(ThisRunTag()) + L".part");
  const std::wstring authorFiles[] = {Touch(out + L"Project.vlp"), Touch(out + L"movie.part"),
                                      Touch(out + L"notes." + dead + L".txt"),
                                      Touch(out + L"x.vlp.~sf-" + dead.substr(4, 3) + L".part"),
                                      Touch(out + deadShort + L".vlp"), Touch(out + L"x" + deadShort + L".part")};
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
  // A converted picture's copy, in the folder of its own that keeps its name.
  const std::wstring imageCopy = FolderWithFile(images + L"0123456789ab\\");
  const std::wstring otherProgram = FolderWithFile(temp + L"other_4D.tmp\\");
  Touch(otherProgram + dead + L".run");

  RemoveEndedPartials(out);
  RemoveEndedRunFolders(tmpRoot);
  RemoveEndedMarkedFolders(temp, L"kv_*");

  for (const std::wstring& gone : {deadPartial, deadWriterFile}) EXPECT_FALSE(FileExists(gone)) << WideToUtf8(gone);
  for (const std::wstring& gone : deadShortPartials) EXPECT_FALSE(FileExists(gone)) << WideToUtf8(gone);
  for (const std::wstring& kept : {liveShortPartial, ownShortPartial}) EXPECT_TRUE(FileExists(kept)) << WideToUtf8(kept);
  for (const std::wstring& gone : {deadBuild, deadTemp})
    EXPECT_FALSE(DirectoryExists(gone)) << WideToUtf8(gone);
  for (const std::wstring& kept : {livePartial, ownPartial, oldStyle}) EXPECT_TRUE(FileExists(kept)) << WideToUtf8(kept);
  for (const std::wstring& kept : authorFiles) EXPECT_TRUE(FileExists(kept)) << WideToUtf8(kept);
  for (const std::wstring& kept : {folderWithPartialName, liveBuild, similar, liveTemp, unmarked, images, imageCopy,
                                   otherProgram})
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
