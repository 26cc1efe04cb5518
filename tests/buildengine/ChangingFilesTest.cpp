// Builds during which files change under them: a source deleted, grown,
// shrunk or held open by another program, an output folder that refuses
// writes, a result name that another program holds open. Each ends in a clear
// failure, leaves nothing under the final name and no temporary file, and
// the next build succeeds.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "BuildTestSupport.h"
#include "BuildThreads.h"
#include "OutputPlacement.h"
#include "RunLeftovers.h"

namespace {

using namespace buildtest;
using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The shipped kernel with its build call wrapped: `g_duringBuild` runs once,
// on the build thread, when the kernel first reports progress above 0. It has
// then written its first block while the first source, larger than all the
// blocks it reads ahead, is still being read, so later sources are not open yet.
PFN_NDF_BuildFile g_realBuildFile = nullptr;
CB_NDFProgress g_appProgress = nullptr;
std::string g_packagePath;
std::function<void(const std::string& package)> g_duringBuild;

int32_t WINAPI ChangeOnFirstProgress(double progress, void* param) {
  if (progress > 0 && g_duringBuild) {
    const auto change = std::move(g_duringBuild);
    g_duringBuild = nullptr;
    change(g_packagePath);
  }
  return g_appProgress(progress, param);
}

int32_t WINAPI BuildFileWithChange(void* object, const char* file, CB_NDFProgress progress, void* param) {
  g_appProgress = progress;
  g_packagePath = file;
  return g_realBuildFile(object, file, ChangeOnFirstProgress, param);
}

TKernelBinding ChangingKernel() {
  TKernelBinding kernel = Kernel();
  g_realBuildFile = kernel.m_pfNDF_BuildFile;
  kernel.m_pfNDF_BuildFile = BuildFileWithChange;
  return kernel;
}

struct TChangingRig {
  explicit TChangingRig(const std::wstring& name) : e(MakeEnvironment(name)), s(BaseSettings(e)) {
    shared.m_strTmpRootDir = e.tmpRoot;
  }
  TEnvironment e;
  TBuildSettings s;
  TKernelBinding kernel = ChangingKernel();
  TBuildShared shared{kernel};
};

// Another program's hold on a file: opened without sharing, so nobody else
// may read, write, rename or delete it until released.
struct THolder {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool Hold(const std::wstring& path, DWORD disposition) {
    handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    return handle != INVALID_HANDLE_VALUE;
  }
  void Release() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  ~THolder() { Release(); }
};

// Gives a file a new length (zeros when it grows); false when another
// handle keeps it from being written.
bool Resize(const std::wstring& path, int64_t size) {
  THolder file;
  if (!file.Hold(path, OPEN_EXISTING)) return false;
  LARGE_INTEGER at;
  at.QuadPart = size;
  return SetFilePointerEx(file.handle, at, nullptr, FILE_BEGIN) && SetEndOfFile(file.handle);
}

struct TSourceChange {
  const char* what;
  std::function<bool(const std::wstring& source, THolder& holder)> apply;  // false: the change was refused
  int32_t code;  // the kernel's code for a build that meets it
};

const std::vector<TSourceChange>& SourceChanges() {
  static const std::vector<TSourceChange> changes = {
      {"deleted", [](const std::wstring& p, THolder&) { return DeleteFileW(p.c_str()) != FALSE; }, 103},
      {"grown", [](const std::wstring& p, THolder&) { return Resize(p, GetFileSize64(p) + 1); }, 104},
      {"shrunk", [](const std::wstring& p, THolder&) { return Resize(p, GetFileSize64(p) - 1); }, 104},
      {"held open by another program", [](const std::wstring& p, THolder& h) { return h.Hold(p, OPEN_EXISTING); },
       103},
  };
  return changes;
}

// A build during which `change` meets the last listed source; the holder
// keeps a source held open until the caller releases it.
TOutcome BuildChangingLastSource(TChangingRig& rig, const TSourceChange& change, THolder& holder) {
  const std::wstring changed = rig.s.Files.back().Path;
  bool applied = false;
  g_duringBuild = [&](const std::string&) { applied = change.apply(changed, holder); };
  const TOutcome out = Build(rig.shared, rig.s);
  g_duringBuild = nullptr;
  EXPECT_FALSE(out.timedOut);
  EXPECT_TRUE(applied) << "the kernel had the source open already";
  EXPECT_EQ(out.resultCount, 1);
  return out;
}

constexpr uint64_t kLargeSource = 24ull << 20;  // well beyond the kernel's read-ahead

// A large sparse first source and a small second one that the test changes.
Files AddTwoSources(const TEnvironment& e, TBuildSettings& s) {
  sealtest::MakeSparseFile(e.sources + L"a.mp4", kLargeSource, {0, kLargeSource / 2, kLargeSource - 1});
  s.Files.push_back({e.sources + L"a.mp4", L"a.mp4", L""});
  Files files{{"a.mp4", sealtest::ReadBytes(e.sources + L"a.mp4")}};
  files.push_back({"b.mp3", AddSource(e, s, L"b.mp3", 100000, 31)});
  return files;
}

struct TKind {
  const char* what;
  bool vlp;
  bool usb;
};
const TKind kOnePackageKinds[] = {{"package in a folder", true, false},
                                   {"executable in a folder", false, false},
                                   {"package on a USB disk", true, true}};

void SetKind(TBuildSettings& s, const TKind& kind) {
  s.cbVlp = kind.vlp;
  s.rdUSB = kind.usb;
  s.cmbOutputType = kind.usb ? 2 : 1;
}

std::wstring ResultName(const TKind& kind) { return kind.vlp ? L"Project.vlp" : L"Project.exe"; }

// The second source changes while the kernel reads the first: the build
// fails with the kernel's code, leaves no result and no temporary package,
// and once the source is whole again the next build succeeds. Every change
// meets the folder package, whose final name the kernel itself writes; the
// results placed after the kernel's build meet two each.
TEST(ChangingSources, OnePackageFailsAndTheNextBuildSucceeds) {
  const struct {
    const TKind& kind;
    std::vector<size_t> changes;  // indexes into SourceChanges()
  } cases[] = {{kOnePackageKinds[0], {0, 1, 2, 3}}, {kOnePackageKinds[1], {1, 3}}, {kOnePackageKinds[2], {0, 2}}};
  for (const auto& c : cases) {
    for (size_t index : c.changes) {
      const TKind& kind = c.kind;
      const TSourceChange& change = SourceChanges()[index];
      SCOPED_TRACE(std::string(kind.what) + ", source " + change.what);
      TChangingRig rig(L"changing-one");
      auto& [e, s, kernel, shared] = rig;
      SetKind(s, kind);
      const Files files = AddTwoSources(e, s);
      THolder holder;
      const TOutcome out = BuildChangingLastSource(rig, change, holder);
      EXPECT_EQ(out.result, 0u);
      EXPECT_EQ(g_buildErrorCode, change.code);
      EXPECT_TRUE(g_buildErrorText.empty()) << Narrow(g_buildErrorText);
      EXPECT_EQ(shared.m_hNDFWrite, nullptr);
      EXPECT_TRUE(Listing(e.output).empty());
      EXPECT_TRUE(Listing(e.tmpRoot).empty());

      holder.Release();
      sealtest::WriteBytes(s.Files.back().Path, files.back().second);
      const TOutcome again = Build(shared, s);
      ASSERT_EQ(again.result, 1u) << g_buildErrorCode;
      EXPECT_EQ(Listing(e.output), std::vector<std::wstring>{ResultName(kind)});
      ExpectPackageHolds(e.output + ResultName(kind), "secret", files);
    }
  }
}

// One package per file: the changed file fails alone and is named in the
// count, the other file's package is complete. A file that changes before its
// own package starts is packaged as it then is.
TEST(ChangingSources, PerFileBuildFailsOnlyTheChangedFile) {
  for (const TSourceChange& change : SourceChanges()) {
    SCOPED_TRACE(change.what);
    TChangingRig rig(L"changing-separate");
    auto& [e, s, kernel, shared] = rig;
    s.rdEncryptSeparate = true;
    const Files a{{"a.bin", AddSource(e, s, L"a.bin", 50000, 32)}};
    AddSource(e, s, L"b.bin", 50000, 33);
    THolder holder;
    const TOutcome out = BuildChangingLastSource(rig, change, holder);
    ExpectPackageHolds(e.output + L"PID-a.vlp", "secret", a);
    EXPECT_TRUE(Listing(e.tmpRoot).empty());
    if (change.code == 104) {
      // Resized before its build began: a true package of what it now holds.
      EXPECT_EQ(out.result, 1u) << Narrow(g_buildErrorText);
      ExpectPackageHolds(e.output + L"PID-b.vlp", "secret", {{"b.bin", sealtest::ReadBytes(s.Files.back().Path)}});
      continue;
    }
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(g_buildErrorText, L"1 of 2 files failed, last error " + std::to_wstring(change.code));
    EXPECT_EQ(Listing(e.output), std::vector<std::wstring>{L"PID-a.vlp"});
  }
}

// A result name that another program holds open: while the kernel builds
// (under the package's partial name), another program creates the final name
// and keeps it open. The finished package cannot take the name, the other
// program's file is left as it is, no partial file stays, and the next build
// takes the next name.
TEST(ChangingTargets, FinalNameTakenAndHeldDuringTheBuild) {
  TChangingRig rig(L"held-final-name");
  auto& [e, s, kernel, shared] = rig;
  const Files files{{"a.mp4", AddSource(e, s, L"a.mp4", 3000000, 34)}};
  THolder holder;
  g_duringBuild = [&](const std::string& package) {
    std::wstring finalName = Utf8ToWide(package);
    finalName.erase(finalName.find(L".~sf-"));
    if (!holder.Hold(finalName, CREATE_NEW)) return;
    DWORD written = 0;
    WriteFile(holder.handle, "theirs", 6, &written, nullptr);
  };
  const TOutcome out = Build(shared, s);
  g_duringBuild = nullptr;
  ASSERT_NE(holder.handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(out.result, 0u);
  EXPECT_EQ(g_buildErrorCode, kBuildErrDestination);  // the finished package cannot take its name
  holder.Release();
  EXPECT_EQ(Listing(e.output), std::vector<std::wstring>{L"Project.vlp"});
  EXPECT_EQ(sealtest::ReadBytes(e.output + L"Project.vlp"), (std::vector<uint8_t>{'t', 'h', 'e', 'i', 'r', 's'}));

  ASSERT_EQ(Build(shared, s).result, 1u) << g_buildErrorCode;
  EXPECT_EQ(shared.m_strOutFile, e.output + L"Project(1).vlp");
  ExpectPackageHolds(shared.m_strOutFile, "secret", files);
  EXPECT_EQ(sealtest::ReadBytes(e.output + L"Project.vlp").size(), 6u);
}

// Another copy on a USB disk whose free name another program takes while the
// copy is being written: the copy fails, its partial file goes, and the other
// program's file is left as it is.
TEST(ChangingTargets, NameTakenDuringAnotherCopyKeepsTheOtherFile) {
  TChangingRig rig(L"taken-during-copy");
  auto& [e, s, kernel, shared] = rig;
  SetKind(s, kOnePackageKinds[2]);
  AddSource(e, s, L"a.mp4", 48 << 20, 41);
  ASSERT_EQ(Build(shared, s).result, 1u) << g_buildErrorCode;

  const std::wstring next = e.output + L"Project(1).vlp";
  std::atomic<bool> taken{false}, stop{false};
  std::thread other([&] {
    while (!stop && !FileExists(PartialPathOf(next))) Sleep(1);
    THolder file;
    if (stop || !file.Hold(next, CREATE_NEW)) return;
    DWORD written = 0;
    WriteFile(file.handle, "theirs", 6, &written, nullptr);
    taken = true;
  });
  const TOutcome out = MakeAgain(shared, s);
  stop = true;
  other.join();
  ASSERT_TRUE(taken) << "the copy ended before the other program could take its name";
  EXPECT_EQ(out.result, 0u);
  EXPECT_EQ(sealtest::ReadBytes(next), (std::vector<uint8_t>{'t', 'h', 'e', 'i', 'r', 's'}));
  EXPECT_FALSE(FileExists(PartialPathOf(next)));
}

// An earlier result that a player holds open (on a USB disk, in a folder):
// the build writes beside it under the next free name and leaves it alone;
// so does another copy on the USB disk.
TEST(ChangingTargets, EarlierResultHeldOpenIsLeftAlone) {
  for (const TKind& kind : kOnePackageKinds) {
    SCOPED_TRACE(kind.what);
    TChangingRig rig(L"held-earlier");
    auto& [e, s, kernel, shared] = rig;
    SetKind(s, kind);
    const Files files{{"a.mp4", AddSource(e, s, L"a.mp4", 200000, 35)}};
    const std::vector<uint8_t> earlier = sealtest::RandomBytes(5000, 36);
    sealtest::WriteBytes(e.output + ResultName(kind), earlier);
    THolder holder;
    ASSERT_TRUE(holder.Hold(e.output + ResultName(kind), OPEN_EXISTING));

    const TOutcome out = Build(shared, s);
    ASSERT_EQ(out.result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
    const std::wstring next = kind.vlp ? L"Project(1).vlp" : L"Project(1).exe";
    EXPECT_EQ(shared.m_strOutFile, e.output + next);
    ExpectPackageHolds(shared.m_strOutFile, "secret", files);
    if (kind.usb) {
      ASSERT_EQ(MakeAgain(shared, s).result, 1u) << g_buildErrorCode;
      ExpectPackageHolds(e.output + L"Project(2).vlp", "secret", files);
    }
    holder.Release();
    EXPECT_EQ(sealtest::ReadBytes(e.output + ResultName(kind)), earlier);
  }
}

// Another program that opens a new executable without sharing as soon as it
// can (as a virus scanner or an indexer may), watching from its own thread.
class TExecutableGrabber {
 public:
  explicit TExecutableGrabber(const std::wstring& path) : m_thread([this, path] { Watch(path); }) {}
  // Stops watching; true when it held the executable with only the player
  // template written, before the package followed.
  bool Stop() {
    m_stop = true;
    m_thread.join();
    m_holder.Release();
    return m_grabbedHalfMade;
  }

 private:
  void Watch(const std::wstring& path) {
    while (!m_stop) {
      if (m_holder.Hold(path, OPEN_EXISTING)) {
        LARGE_INTEGER size{};
        m_grabbedHalfMade =
            GetFileSizeEx(m_holder.handle, &size) && static_cast<uint64_t>(size.QuadPart) <= kPackageOffset;
        if (m_grabbedHalfMade) return;  // held until stopped
        m_holder.Release();
      }
      Sleep(1);
    }
  }
  THolder m_holder;
  std::atomic<bool> m_stop{false};
  bool m_grabbedHalfMade = false;
  std::thread m_thread;
};

// The executable is kept open from the player template through the package,
// across the pause between them: the other program never gets the half-made
// file, so the build and another copy succeed and leave no such file behind.
TEST(ChangingTargets, HalfMadeExecutableIsNeverLetGo) {
  TRig rig(L"half-made-exe");
  auto& [e, s, shared] = rig;
  s.cbVlp = false;
  s.rdUSB = true;
  s.cmbOutputType = 2;
  s.TemplatePauseMs = 1500;
  s.MakeAgainPauseMs = 1500;
  const Files files{{"a.bin", AddSource(e, s, L"a.bin", 100000, 40)}};
  const std::wstring second = e.root + L"usb2\\";
  ForceDirectoryChecked(second);
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "another copy" : "build");
    const std::wstring exe = (again ? second : e.output) + L"Project.exe";
    if (again) s.edOutput = second;
    // The executable is made under its partial name, then renamed.
    TExecutableGrabber grabber(PartialPathOf(exe));
    const TOutcome out = again ? MakeAgain(shared, s) : Build(shared, s);
    EXPECT_FALSE(grabber.Stop());
    ASSERT_EQ(out.result, 1u) << g_buildErrorCode;
    ExpectPackageHolds(exe, "secret", files);
  }
}

// An output folder that refuses every write. Wine honours neither a deny
// entry in the folder's access list nor read-only attributes, so the folder
// is made unwritable below Wine (tests/buildengine/unwritable-folder.sh);
// runs only under that script (buildengine_unwritable_output).
TEST(ChangingTargets, DISABLED_UnwritableOutputFolder) {
  const std::wstring locked = WinPath(SF_TEST_TMP) + L"buildengine\\unwritable-output\\";
  {
    THolder probe;
    ASSERT_FALSE(probe.Hold(locked + L"probe.bin", CREATE_NEW)) << "the folder takes files: run through the script";
  }
  struct Case {
    const char* what;
    bool vlp, usb, separate;
    int32_t code;  // 0: the per-file count
  };
  const Case cases[] = {
      {"package in a folder", true, false, false, 105},  {"one package per file", true, false, true, 0},
      {"executable in a folder", false, false, false, 2}, {"package on a USB disk", true, true, false, 2},
      {"executable on a USB disk", false, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRig rig(L"unwritable");
    auto& [e, s, shared] = rig;
    s.cbVlp = c.vlp;
    s.rdUSB = c.usb;
    s.rdEncryptSeparate = c.separate;
    s.cmbOutputType = c.usb ? 2 : 1;
    s.edOutput = locked;
    const Files files{{"a.bin", AddSource(e, s, L"a.bin", 70000, 37)}};
    AddSource(e, s, L"b.bin", 1000, 38);
    const TOutcome out = Build(shared, s);
    EXPECT_EQ(out.result, 0u);
    if (c.code != 0) {
      EXPECT_EQ(g_buildErrorCode, c.code);
    } else {
      EXPECT_EQ(g_buildErrorText, L"2 of 2 files failed, last error 105");
    }
    EXPECT_TRUE(Listing(locked).empty());
    EXPECT_TRUE(Listing(e.tmpRoot).empty());

    s.edOutput = e.output;
    ASSERT_EQ(Build(shared, s).result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
  }
}

}  // namespace
