// Sealcore.dll through its ordinal interface, loaded and bound the way the
// program binds it, with the real key-derivation cost.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "PackageFormat.h"
#include "PackageReader.h"
#include "PlayerRecordFile.h"
#include "Sealcore.h"
#include "TestFiles.h"

using namespace sealtest;
using sealcore::PackageReader;
using sealcore::ReadStatus;

namespace {

// Looks up an export by ordinal rather than by name: MAKEINTRESOURCEA carries the number in place
// of a name pointer. The result is cast through void* to the wanted function-pointer type. It is
// null when the DLL has no such ordinal, which the export test relies on.
template <typename T>
T Bind(HMODULE module, uint16_t ordinal) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}
// This overload deduces T from the member it fills, so the Kernel constructor names each ordinal
// and its target once without spelling out the pointer type.
template <typename T>
void Bind(HMODULE module, uint16_t ordinal, T& function) {
  function = Bind<T>(module, ordinal);
}

// Kernel holds one module handle plus a typed pointer for each ordinal the tests call. If
// LoadLibraryW fails, the constructor returns early and every pointer stays null.
struct Kernel {
  HMODULE module = nullptr;
  PFN_NDF_GetLastError GetLastError = nullptr;
  PFN_NDF_CreateWriteObject Create = nullptr;
  PFN_NDF_CloseWriteObject Close = nullptr;
  PFN_NDF_SetPassword SetPassword = nullptr;
  PFN_NDF_SetPlayerConfig SetPlayerConfig = nullptr;
  PFN_NDF_CreateRootDirectory CreateRoot = nullptr;
  PFN_NDF_AddFile AddFile = nullptr;
  PFN_NDF_BuildFile BuildFile = nullptr;
  PFN_NDF_StopBuild StopBuild = nullptr;
  PFN_NDFCheckFile CheckFile = nullptr;
  PFN_CreateUserPlayerCfgFile CreateUserPlayerCfg = nullptr;
  PFN_IsUsbDsik IsUsbDisk = nullptr;
  PFN_IsCDRom IsCDRom = nullptr;

  Kernel() {
    // The DLL is taken from the folder named by SF_DIST_DIR, so a stray copy on the search path is
    // not picked up by name alone.
    std::wstring path = Widen(SF_DIST_DIR) + L"/Sealcore.dll";
    module = LoadLibraryW(path.c_str());
    if (!module) return;
    Bind(module, SEALCORE_ORD_NDF_GetLastError, GetLastError);
    Bind(module, SEALCORE_ORD_NDF_CreateWriteObject, Create);
    Bind(module, SEALCORE_ORD_NDF_CloseWriteObject, Close);
    Bind(module, SEALCORE_ORD_NDF_SetPassword, SetPassword);
    Bind(module, SEALCORE_ORD_NDF_SetPlayerConfig, SetPlayerConfig);
    Bind(module, SEALCORE_ORD_NDF_CreateRootDirectory, CreateRoot);
    Bind(module, SEALCORE_ORD_NDF_AddFile, AddFile);
    Bind(module, SEALCORE_ORD_NDF_BuildFile, BuildFile);
    Bind(module, SEALCORE_ORD_NDF_StopBuild, StopBuild);
    Bind(module, SEALCORE_ORD_NDFCheckFile, CheckFile);
    Bind(module, SEALCORE_ORD_CreateUserPlayerCfgFile, CreateUserPlayerCfg);
    Bind(module, SEALCORE_ORD_IsUsbDsik, IsUsbDisk);
    Bind(module, SEALCORE_ORD_IsCDRom, IsCDRom);
  }
};

// This function-local static loads the DLL on first use and shares it with every test in the
// process. No FreeLibrary is called, so the bound pointers stay usable for the whole run,
// including inside threads the tests start.
Kernel& K() {
  static Kernel kernel;
  return kernel;
}

// name is the entry name handed to AddFile, as narrow bytes; path is the source file on disk,
// widened for the test helpers.
struct Source {
  std::string name;
  std::wstring path;
};

// Progress collects what BuildFile reports. thread holds the id of the thread that called
// BuildFile, so any callback from elsewhere sets otherThread. threshold defaults to 1000, above
// the 100 that ends a build, so reached is only signalled when a test lowers it.
struct Progress {
  std::vector<double> values;
  DWORD thread = 0;
  bool otherThread = false;
  HANDLE reached = nullptr;  // set once progress passes `threshold`
  double threshold = 1000;
};

// This is the callback given to BuildFile, with param pointing at the Progress passed alongside
// it. It always returns 1.
int32_t WINAPI RecordProgress(double progress, void* param) {
  auto* p = static_cast<Progress*>(param);
  p->values.push_back(progress);
  if (GetCurrentThreadId() != p->thread) p->otherThread = true;
  if (p->reached && progress >= p->threshold) SetEvent(p->reached);
  return 1;
}

// The program's build sequence: create, password, configuration, root, files, build, close.
int32_t BuildThroughKernel(const std::vector<Source>& files, const std::wstring& target, const std::string& password,
                           const VIDEO_PLAYER_CONFIG& cfg, Progress* progress, void** objOut = nullptr) {
  // Returns 0 on success and -1 when no object could be created. Otherwise it returns the DLL's
  // error code, read right after the first step that failed.
  Kernel& k = K();
  void* obj = k.Create();
  if (!obj) return -1;
  // objOut exposes the object before the build starts. The object is closed at the end in every
  // case, so the pointer is stale once this function returns.
  if (objOut) *objOut = obj;
  // An empty password skips SetPassword altogether. This is how the sparse test gets a package
  // whose HasPassword is false.
  if (!password.empty()) k.SetPassword(obj, password.data(), static_cast<int32_t>(password.size()));
  k.SetPlayerConfig(obj, cfg);
  void* root = k.CreateRoot(obj, 0, 1);
  // r carries the first failure. Each later AddFile and the build run only while r is still 0, so
  // a failed second add skips the third add and the build.
  int32_t r = root ? 0 : -2;
  for (const Source& f : files) {
    if (r == 0) r = k.AddFile(obj, root, f.name.c_str(), Narrow(f.path).c_str(), 1, 0, 1);
  }
  if (r == 0) {
    // The id is recorded just before BuildFile so that ExpectRisingToHundred can tell whether
    // every callback arrived on the calling thread.
    if (progress) progress->thread = GetCurrentThreadId();
    r = k.BuildFile(obj, Narrow(target).c_str(), progress ? RecordProgress : nullptr, progress);
  }
  // Any nonzero result, including the -2 for a missing root, is replaced by the DLL's code, so
  // callers compare against the SEALCORE_E_* values.
  if (r != 0) r = static_cast<int32_t>(k.GetLastError());
  // Close runs on success and on failure alike, so a failing case still releases its object.
  k.Close(obj);
  return r;
}

// Accepts only a finished build: at least one report, all on the build thread, never falling,
// starting at 0 or above and ending at exactly 100.0.
void ExpectRisingToHundred(const Progress& p) {
  ASSERT_FALSE(p.values.empty());
  EXPECT_FALSE(p.otherThread);
  for (size_t i = 1; i < p.values.size(); ++i) EXPECT_GE(p.values[i], p.values[i - 1]);
  EXPECT_GE(p.values.front(), 0.0);
  EXPECT_EQ(100.0, p.values.back());
}

// A few fields and both strings are non-zero, and the rest is zero from value-initialisation. A
// dropped or shifted field therefore shows in the byte-wise comparison after reading the package
// back.
VIDEO_PLAYER_CONFIG SampleConfig() {
  VIDEO_PLAYER_CONFIG cfg{};
  cfg.dwCPFileType = 2;
  cfg.dwDeviceType = 1;
  cfg.nWatermarkClr = 0x00FF0000;
  std::strcpy(cfg.szProjectID, "Projekt \xC3\xBC");
  std::strcpy(cfg.szStartPlayUrl, "https://example.com/start");
  return cfg;
}

// Returns false if any name in dir contains ".sealtmp", meaning a build left a working file
// behind.
bool NoTemporaryLeft(const std::wstring& dir) {
  for (const auto& name : ListFolder(dir)) {
    if (name.find(L".sealtmp") != std::wstring::npos) return false;
  }
  return true;
}

TEST(SealcoreDll, EveryOrdinalIsExportedAndTheUnusedOnesFail) {
  Kernel& k = K();
  ASSERT_NE(nullptr, k.module);
  // These ordinals must resolve. The next list names gaps that must not be exported, for which
  // Bind returns null.
  for (uint16_t ord : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 350, 407, 408, 412}) {
    EXPECT_NE(nullptr, Bind<void*>(k.module, ord)) << ord;
  }
  for (uint16_t ord : {5, 10, 22, 25, 409}) EXPECT_EQ(nullptr, Bind<void*>(k.module, ord)) << ord;

  void* obj = k.Create();
  ASSERT_NE(nullptr, obj);
  // Each exported but unused entry point is called once and must answer SEALCORE_E_NOT_SUPPORTED.
  // AddDirectory returns a pointer, so it refuses with null instead. The final GetLastError shows
  // that the last refusal also set the error code.
  const int32_t nope = static_cast<int32_t>(SEALCORE_E_NOT_SUPPORTED);
  EXPECT_EQ(nope, Bind<PFN_NDF_SetVersion>(k.module, 4)(obj, 1));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetAuthorId>(k.module, 6)(obj, "a"));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetTitle>(k.module, 7)(obj, "t"));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetDescription>(k.module, 8)(obj, "d"));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetCoverPhoto>(k.module, 9)(obj, "c"));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetAdData>(k.module, 12)(obj, "x", 1));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetPublicPrivilege>(k.module, 13)(obj, 1));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetVipPrivilege>(k.module, 14)(obj, 1));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetVipPrivilegeEx>(k.module, 15)(obj, "x", 1));
  EXPECT_EQ(nullptr, Bind<PFN_NDF_AddDirectory>(k.module, 17)(obj, nullptr, "d", 1));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetVideoSnapshot>(k.module, 21)(obj, "s"));
  EXPECT_EQ(nope, Bind<PFN_NDF_SetVolSize>(k.module, 23)(obj, 1));
  EXPECT_EQ(SEALCORE_E_NOT_SUPPORTED, k.GetLastError());
  k.Close(obj);
}

TEST(SealcoreDll, RoundTripThroughTheOrdinalInterface) {
  const std::wstring dir = ScratchFolder(L"dll_roundtrip");
  // The sizes are empty, one byte, and three chunks plus 17 bytes. The last file therefore crosses
  // several chunk boundaries and ends in a partial chunk.
  const std::vector<std::vector<uint8_t>> contents = {
      {}, RandomBytes(1, 7), RandomBytes(3 * sealcore::format::kDefaultChunkSize + 17, 8)};
  const char* names[] = {"empty.mp4", "one byte.wav", "\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE.mkv"};
  std::vector<Source> files;
  for (size_t i = 0; i < contents.size(); ++i) {
    files.push_back({names[i], dir + L"\\" + Widen(names[i])});
    WriteBytes(files.back().path, contents[i]);
  }
  const VIDEO_PLAYER_CONFIG cfg = SampleConfig();
  const std::wstring target = dir + L"\\out.vlp";
  Progress progress;
  ASSERT_EQ(0, BuildThroughKernel(files, target, "p\xC3\xA4ssword", cfg, &progress));
  ExpectRisingToHundred(progress);
  EXPECT_TRUE(NoTemporaryLeft(dir));

  PackageReader r;
  ASSERT_EQ(ReadStatus::Ok, r.Open(target));
  EXPECT_TRUE(r.HasPassword());
  // A wrong password is refused before the right one unlocks, so Unlock really checks the
  // password.
  EXPECT_EQ(ReadStatus::WrongPassword, r.Unlock("password"));
  ASSERT_EQ(ReadStatus::Ok, r.Unlock("p\xC3\xA4ssword"));
  // The whole config struct is compared byte for byte, padding included, against what the package
  // returns.
  EXPECT_EQ(0, std::memcmp(&cfg, &r.PlayerConfig(), sizeof(cfg)));
  ASSERT_EQ(files.size(), r.Files().size());
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].name, r.Files()[i].name);
    const std::wstring out = dir + L"\\back" + std::to_wstring(i);
    ASSERT_EQ(ReadStatus::Ok, r.ExtractTo(i, out));
    EXPECT_EQ(contents[i], ReadBytes(out)) << i;
  }

  // A flipped byte in the middle of the data is caught.
  auto bytes = ReadBytes(target);
  // The flipped byte sits two default chunk sizes back from the package's end. The test expects it
  // to land in file 2, the only file longer than one chunk.
  bytes[bytes.size() - 2 * sealcore::format::kDefaultChunkSize] ^= 0x20;
  const std::wstring damaged = dir + L"\\damaged.vlp";
  WriteBytes(damaged, bytes);
  PackageReader d;
  ASSERT_EQ(ReadStatus::Ok, d.Open(damaged));
  ASSERT_EQ(ReadStatus::Ok, d.Unlock("p\xC3\xA4ssword"));
  EXPECT_EQ(ReadStatus::DamagedData, d.ExtractTo(2, dir + L"\\never"));
  // A failed extract must leave no partial output file behind.
  EXPECT_FALSE(Exists(dir + L"\\never"));
}

TEST(SealcoreDll, SelfContainedExecutableLayout) {
  const std::wstring dir = ScratchFolder(L"dll_exe");
  const std::vector<std::vector<uint8_t>> contents = {
      {}, RandomBytes(1, 21), RandomBytes(3 * sealcore::format::kDefaultChunkSize + 17, 22)};
  std::vector<Source> files;
  for (size_t i = 0; i < contents.size(); ++i) {
    files.push_back({"movie" + std::to_string(i) + ".mp4", dir + L"\\movie" + std::to_wstring(i) + L".mp4"});
    WriteBytes(files.back().path, contents[i]);
  }
  const std::wstring package = dir + L"\\p.vlp";
  ASSERT_EQ(0, BuildThroughKernel(files, package, "pw", SampleConfig(), nullptr));

  // Template, zeros, home page block, package.
  auto exe = RandomBytes(1000000, 12);
  // The template starts with the MZ mark; the rest of the 1,000,000 bytes is random filler.
  exe[0] = 'M';
  exe[1] = 'Z';
  // Zeros pad to the format's home-page offset, the home-page bytes follow, and more zeros pad to
  // the package offset. The package bytes are then appended at that fixed offset.
  exe.resize(sealcore::format::kExecutableHomePageOffset, 0);
  const std::string home = "https://example.com";
  exe.insert(exe.end(), home.begin(), home.end());
  exe.resize(sealcore::format::kExecutablePackageOffset, 0);
  const auto pkg = ReadBytes(package);
  exe.insert(exe.end(), pkg.begin(), pkg.end());
  const std::wstring exePath = dir + L"\\player.exe";
  WriteBytes(exePath, exe);

  PackageReader r;
  ASSERT_EQ(ReadStatus::Ok, r.Open(exePath));
  EXPECT_TRUE(r.IsExecutable());
  EXPECT_EQ(L"https://example.com", r.HomePage());
  EXPECT_EQ(ReadStatus::WrongPassword, r.Unlock("wrong"));
  ASSERT_EQ(ReadStatus::Ok, r.Unlock("pw"));
  ASSERT_EQ(contents.size(), r.Files().size());
  for (size_t i = 0; i < contents.size(); ++i) {
    EXPECT_EQ(files[i].name, r.Files()[i].name);
    ASSERT_EQ(ReadStatus::Ok, r.ExtractTo(i, dir + L"\\out.mp4"));
    EXPECT_EQ(contents[i], ReadBytes(dir + L"\\out.mp4")) << i;
  }

  // The player alone, or cut inside its package, is refused.
  r.Close();
  // Keeping only the first 1000 bytes of the package must give Truncated. So must keeping nothing
  // past the package offset.
  exe.resize(sealcore::format::kExecutablePackageOffset + 1000);
  WriteBytes(exePath, exe);
  EXPECT_EQ(ReadStatus::Truncated, r.Open(exePath));
  r.Close();
  exe.resize(sealcore::format::kExecutablePackageOffset);
  WriteBytes(exePath, exe);
  EXPECT_EQ(ReadStatus::Truncated, r.Open(exePath));  // the whole package cut away
  r.Close();
  // Cut back to the bare template, the file is not recognised as a package at all and is not
  // reported as an executable.
  exe.resize(1000000);
  WriteBytes(exePath, exe);
  EXPECT_EQ(ReadStatus::NotAPackage, r.Open(exePath));
  EXPECT_FALSE(r.IsExecutable());
}

TEST(SealcoreDll, SparseFileAboveFourGiB) {
  const std::wstring dir = ScratchFolder(L"dll_sparse");
  // The size is 4 GiB plus 4097 bytes. The marks sit at the first byte, the last byte below 4 GiB,
  // the byte at 4 GiB, and the last byte, so every read straddles the 32-bit boundary.
  const uint64_t size = (uint64_t{4} << 30) + 4097;
  const std::vector<uint64_t> marks = {0, (uint64_t{4} << 30) - 1, uint64_t{4} << 30, size - 1};
  const std::vector<Source> files = {{"big.mkv", dir + L"\\big.mkv"}};
  MakeSparseFile(files[0].path, size, marks);
  const std::wstring target = dir + L"\\big.vlp";
  Progress progress;
  // The build runs without SetPassword, yet Unlock("") is still called before any chunk is read.
  ASSERT_EQ(0, BuildThroughKernel(files, target, "", SampleConfig(), &progress));
  ExpectRisingToHundred(progress);

  PackageReader r;
  ASSERT_EQ(ReadStatus::Ok, r.Open(target));
  EXPECT_FALSE(r.HasPassword());
  ASSERT_EQ(ReadStatus::Ok, r.Unlock(""));
  ASSERT_EQ(size, r.Files()[0].size);
  // The chunks that hold the marks, on both sides of 4 GiB and at the end,
  // read back as the source's bytes (zeros but for the marks): no offset
  // past 4 GiB was cut to 32 bits on the way in or out.
  const uint64_t c = sealcore::format::kDefaultChunkSize;
  for (const uint64_t mark : marks) {
    // Example: a mark at 4 GiB falls in chunk 4 GiB / c, which starts at index * c. Every chunk is
    // c bytes long except the last, which holds only size - start bytes.
    const uint64_t index = mark / c, start = index * c;
    std::vector<uint8_t> chunk;
    ASSERT_EQ(ReadStatus::Ok, r.ReadChunk(0, index, chunk)) << "chunk " << index;
    ASSERT_EQ(chunk.size(), std::min<uint64_t>(c, size - start)) << "chunk " << index;
    std::vector<uint8_t> expected(chunk.size(), 0);
    for (const uint64_t m : marks) {
      // Several marks may fall in one chunk, so every mark inside the chunk is placed, not only
      // the current one.
      if (m >= start && m - start < chunk.size()) expected[m - start] = SparseMark(m);
    }
    EXPECT_TRUE(chunk == expected) << "chunk " << index;
  }
  r.Close();
  DeleteFileW(target.c_str());
  DeleteFileW(files[0].path.c_str());
}

TEST(SealcoreDll, StopFromAnotherThreadLeavesNoFile) {
  const std::wstring dir = ScratchFolder(L"dll_stop");
  const std::vector<Source> files = {{"big.mkv", dir + L"\\big.mkv"}};
  // The 3 GiB sparse file has no marks. It only needs to keep BuildFile running long enough for a
  // stop to arrive mid-build.
  MakeSparseFile(files[0].path, uint64_t{3} << 30, {});
  const std::wstring target = dir + L"\\stopped.vlp";
  Progress progress;
  // The event is manual-reset, so it stays signalled once progress first passes the threshold. It
  // is created unsignalled.
  progress.reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // With a threshold of 2.0, the stopper thread wakes at the first report of 2 or more.
  progress.threshold = 2.0;
  // The pointer is atomic because the stopper reads it from another thread. It is stored before
  // BuildFile, and BuildFile is the only thing that can signal the event. If the event never
  // fires, the 120-second wait expires and StopBuild is called anyway.
  std::atomic<void*> obj{nullptr};
  std::thread stopper([&] {
    WaitForSingleObject(progress.reached, 120000);
    Kernel& k = K();
    k.StopBuild(obj.load());
  });
  Kernel& k = K();
  void* o = k.Create();
  obj.store(o);
  k.SetPassword(o, "pw", 2);
  void* root = k.CreateRoot(o, 0, 1);
  ASSERT_EQ(0, k.AddFile(o, root, "big.mkv", Narrow(files[0].path).c_str(), 1, 0, 1));
  progress.thread = GetCurrentThreadId();
  // The stopped build must fail with SEALCORE_E_STOPPED rather than with some other error.
  EXPECT_NE(0, k.BuildFile(o, Narrow(target).c_str(), RecordProgress, &progress));
  EXPECT_EQ(SEALCORE_E_STOPPED, k.GetLastError());
  // The join comes before Close, so in this test StopBuild never runs on a closed object.
  stopper.join();
  k.Close(o);
  CloseHandle(progress.reached);
  // Neither the target nor a working file may remain. The last report stays below 100, and the
  // reports still never fall.
  EXPECT_FALSE(Exists(target));
  EXPECT_TRUE(NoTemporaryLeft(dir));
  EXPECT_LT(progress.values.back(), 100.0);
  for (size_t i = 1; i < progress.values.size(); ++i) EXPECT_GE(progress.values[i], progress.values[i - 1]);
  DeleteFileW(files[0].path.c_str());
}

TEST(SealcoreDll, StopAndCloseFromTwoThreadsNeverTouchAFreedObject) {
  Kernel& k = K();
  // Each of the 40 rounds races 20 StopBuild calls against Close on one object. The stopper spins
  // on go so that both threads start together. A crash is the only failure here.
  for (int round = 0; round < 40; ++round) {
    void* o = k.Create();
    ASSERT_NE(nullptr, o);
    std::atomic<bool> go{false};
    std::thread stopper([&] {
      while (!go.load()) {
      }
      for (int i = 0; i < 20; ++i) k.StopBuild(o);
    });
    go.store(true);
    k.Close(o);
    stopper.join();
  }
  // A stop on a closed object is refused, not a crash.
  void* o = k.Create();
  k.Close(o);
  EXPECT_NE(0, k.StopBuild(o));
  EXPECT_EQ(SEALCORE_E_ARGUMENT, k.GetLastError());
}

TEST(SealcoreDll, FailuresSetTheLastErrorCode) {
  Kernel& k = K();
  const std::wstring dir = ScratchFolder(L"dll_fail");
  WriteBytes(dir + L"\\a.mp4", RandomBytes(10, 1));
  const std::string good = Narrow(dir + L"\\a.mp4");

  // The checks run in order. An add with a null root, before CreateRoot, is refused with
  // SEALCORE_E_ARGUMENT.
  void* o = k.Create();
  EXPECT_NE(0, k.AddFile(o, nullptr, "a.mp4", good.c_str(), 1, 0, 1));
  EXPECT_EQ(SEALCORE_E_ARGUMENT, k.GetLastError());
  void* root = k.CreateRoot(o, 0, 1);
  ASSERT_NE(nullptr, root);
  // With a root but no files, the build reports SEALCORE_E_NO_FILES.
  EXPECT_NE(0, k.BuildFile(o, Narrow(dir + L"\\x.vlp").c_str(), nullptr, nullptr));
  EXPECT_EQ(SEALCORE_E_NO_FILES, k.GetLastError());
  // A missing source is caught when it is added, not only when the build runs.
  EXPECT_NE(0, k.AddFile(o, root, "gone.mp4", Narrow(dir + L"\\gone.mp4").c_str(), 1, 0, 1));
  EXPECT_EQ(SEALCORE_E_SOURCE_OPEN, k.GetLastError());
  // ".." as an entry name and a malformed source path both give SEALCORE_E_PATH.
  EXPECT_NE(0, k.AddFile(o, root, "..", good.c_str(), 1, 0, 1));
  EXPECT_EQ(SEALCORE_E_PATH, k.GetLastError());
  EXPECT_NE(0, k.AddFile(o, root, "a.mp4", "\xFF\xFE", 1, 0, 1));
  EXPECT_EQ(SEALCORE_E_PATH, k.GetLastError());
  // After the refused adds, the same object still accepts a good file.
  EXPECT_EQ(0, k.AddFile(o, root, "a.mp4", good.c_str(), 1, 0, 1));
  // A target in a folder that does not exist gives SEALCORE_E_TARGET_CREATE.
  EXPECT_NE(0, k.BuildFile(o, Narrow(dir + L"\\missing\\x.vlp").c_str(), nullptr, nullptr));
  EXPECT_EQ(SEALCORE_E_TARGET_CREATE, k.GetLastError());
  // The source vanished between adding and building.
  DeleteFileW((dir + L"\\a.mp4").c_str());
  EXPECT_NE(0, k.BuildFile(o, Narrow(dir + L"\\x.vlp").c_str(), nullptr, nullptr));
  EXPECT_EQ(SEALCORE_E_SOURCE_OPEN, k.GetLastError());
  EXPECT_FALSE(Exists(dir + L"\\x.vlp"));
  k.Close(o);

  // A null object is refused with SEALCORE_E_ARGUMENT. SetPassword on the handle already closed
  // must also fail.
  EXPECT_EQ(nullptr, k.CreateRoot(nullptr, 0, 1));
  EXPECT_EQ(SEALCORE_E_ARGUMENT, k.GetLastError());
  EXPECT_NE(0, k.SetPassword(o, "x", 1));  // closed object
  EXPECT_TRUE(NoTemporaryLeft(dir));
}

TEST(SealcoreDll, BrandedPlayerRecordFile) {
  Kernel& k = K();
  const std::wstring dir = ScratchFolder(L"dll_player");
  // Only three strings are set and the rest is zero, so the memcmp after parsing covers the whole
  // record.
  tagVideoPlayerUserDefineParam p{};
  std::strcpy(p.szTitle, "Mein Spieler \xE2\x98\x85");
  std::strcpy(p.szHomePageUrl, "https://example.com");
  std::strcpy(p.szWindowIcon, "C:\\icons\\a.ico");
  const std::wstring cfg = dir + L"\\Sealview.dll";
  // CreateUserPlayerCfg returns an unsigned 0 on success. A target in a missing folder, or an
  // empty path, returns nonzero.
  EXPECT_EQ(0u, k.CreateUserPlayerCfg(p, Narrow(cfg).c_str()));
  const auto bytes = ReadBytes(cfg);
  const auto back = sealcore::format::ParsePlayerRecord(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(0, std::memcmp(&p, &*back, sizeof(p)));
  EXPECT_NE(0u, k.CreateUserPlayerCfg(p, Narrow(dir + L"\\no\\Sealview.dll").c_str()));
  EXPECT_NE(0u, k.CreateUserPlayerCfg(p, ""));
}

TEST(SealcoreDll, MediaCheckAndDriveKinds) {
  Kernel& k = K();
  const std::wstring dir = ScratchFolder(L"dll_media");
  WriteBytes(dir + L"\\noise.mp4", RandomBytes(5000, 3));
  int64_t duration = -1;
  int32_t w = -1, h = -1;
  // Random bytes are not taken as media, and neither a missing file nor a null path succeeds.
  EXPECT_NE(0, k.CheckFile(Narrow(dir + L"\\noise.mp4").c_str(), &duration, &w, &h));
  EXPECT_NE(0, k.CheckFile(Narrow(dir + L"\\missing.mp4").c_str(), &duration, &w, &h));
  EXPECT_NE(0, k.CheckFile(nullptr, &duration, &w, &h));

  // A WAV file of two seconds (8 kHz, mono, 8 bits), named in UTF-8.
  std::vector<uint8_t> wav(44 + 16000, 0x80);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(wav.data(), "RIFF", 4);
  // The RIFF size excludes its own 8-byte id and size field: 16044 - 8 = 16036.
  put32(4, static_cast<uint32_t>(wav.size() - 8));
  std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
  // The fmt chunk is 16 bytes long; each put32 packs two 16-bit fields, low word first.
  put32(16, 16);
  put32(20, 1 | (1 << 16));  // PCM, one channel
  put32(24, 8000);           // samples per second
  put32(28, 8000);           // bytes per second
  put32(32, 1 | (8 << 16));  // block align 1, 8 bits
  std::memcpy(wav.data() + 36, "data", 4);
  put32(40, 16000);
  const std::wstring wavPath = dir + L"\\t\u00f6ne.wav";
  WriteBytes(wavPath, wav);
  ASSERT_EQ(0, k.CheckFile(Narrow(wavPath).c_str(), &duration, &w, &h));
  EXPECT_EQ(2000000, duration);
  // An audio-only file reports a width and height of 0.
  EXPECT_EQ(0, w);
  EXPECT_EQ(0, h);

  // This machine's drives are fixed disks; letters outside A-Z are refused.
  EXPECT_FALSE(k.IsCDRom('Z'));
  EXPECT_FALSE(k.IsCDRom('c'));
  EXPECT_FALSE(k.IsCDRom('1'));
  EXPECT_FALSE(k.IsUsbDisk('C'));
  EXPECT_FALSE(k.IsUsbDisk('\0'));
  // The test session's removable drive counts as a USB disk, though Wine's
  // answer to the bus query does not name USB.
  EXPECT_EQ(GetDriveTypeW(L"R:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
  // The check against GetDriveTypeW confirms R: is removable before IsUsbDisk is asked about it.
  EXPECT_TRUE(k.IsUsbDisk('R'));
}

}  // namespace
