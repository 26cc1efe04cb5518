// Discmint.dll through its import library: the calls' results, diagnostic
// lines, progress and stop, and images of a table of trees that the Linux-side
// checks (check-image.sh) read back with 7-Zip and udfinfo.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../support/TestPaths.h"
#include "Discmint.h"
#include "Helpers.h"

namespace {

// Sizes below are counted in 2048-byte blocks; kMaxExtent is 2^30 - 2048 = 1073739776, the largest
// multiple of kBlock under 1 GiB, and WriteSource puts markers on either side of it and its
// multiples.
constexpr uint64_t kBlock = 2048;
constexpr uint64_t kMaxExtent = (1ull << 30) - kBlock;
// Used as the image's block cap: OverTheCap adds a file of exactly this many blocks, and
// CapIsCheckedAgainstTheWholeImage subtracts the 263 structure blocks from it.
constexpr uint64_t kFreeMediaBlocks = 2462720;

// Debugger output arrives as an exception that a vectored handler sees first.
constexpr DWORD kDebugPrintA = 0x40010006;
constexpr DWORD kDebugPrintW = 0x4001000A;
// Filled by CatchDebugLine on whichever thread prints and read by the fixture, so every access
// holds g_linesMutex; SetUp clears it before each test.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

// Only the second exception parameter is read, as a pointer to null-terminated text, so records
// with fewer than two parameters are passed on untouched; the ANSI branch records the line and
// still continues the search, so the print goes on as usual.
LONG CALLBACK CatchDebugLine(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  if (r->ExceptionCode == kDebugPrintA && r->NumberParameters >= 2) {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.emplace_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
  } else if (r->ExceptionCode == kDebugPrintW && r->NumberParameters >= 2) {
    const auto* text = reinterpret_cast<const wchar_t*>(r->ExceptionInformation[1]);
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.emplace_back(text, text + wcslen(text));  // our lines are ASCII
    return EXCEPTION_CONTINUE_EXECUTION;               // no second, ANSI copy
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

std::wstring TestRoot() { return testsupport::WinPath(SF_TEST_TMP) + L"discmint"; }

// The i >> 11 term adds one per 2048 bytes, so equal offsets in different blocks get different
// bytes: with seed 1, byte 0 is 7, byte 1 is 138 and byte 2048 is 8; the seed makes different
// files differ.
uint8_t PatternByte(uint64_t seed, uint64_t i) { return static_cast<uint8_t>((i * 131 + seed * 7 + (i >> 11)) & 0xFF); }

// A file of `size` bytes: a pattern when small; for large sizes a sparse
// file with markers at the places where extents begin and end.
void WriteSource(const std::wstring& path, uint64_t size, uint64_t seed) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Up to 16 MiB the whole content is built in memory and written in one call; a size of zero
  // skips the write and leaves an empty file.
  if (size <= (16u << 20)) {
    std::vector<uint8_t> data(static_cast<size_t>(size));
    for (size_t i = 0; i < data.size(); ++i) data[i] = PatternByte(seed, i);
    DWORD written = 0;
    if (!data.empty()) {
      ASSERT_TRUE(WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
    }
  } else {
    // Only the 8-byte markers are written and SetEndOfFile below sets the size, so the gaps read
    // back as zeros. For 1 GiB + 1 bytes (1073741825) the markers at 0, kMaxExtent - 8, kMaxExtent
    // and size - 8 (1073741817) are written, and those from 1 << 30 on fail the bound check and
    // are skipped.
    const uint64_t marks[] = {0, kMaxExtent - 8, kMaxExtent, 1ull << 30, 2 * kMaxExtent - 3,
                              (1ull << 32) - 4, 1ull << 32, 4 * kMaxExtent, size - 8};
    for (uint64_t at : marks) {
      if (at + 8 > size) continue;
      LARGE_INTEGER pos;
      pos.QuadPart = static_cast<LONGLONG>(at);
      SetFilePointerEx(h, pos, nullptr, FILE_BEGIN);
      // XOR with the seed makes the same offset hold different marker values in different files.
      uint64_t value = at ^ 0x5A5A5A5A12345678ull ^ seed;
      DWORD written = 0;
      ASSERT_TRUE(WriteFile(h, &value, 8, &written, nullptr));
    }
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    SetFilePointerEx(h, end, nullptr, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(h));
  }
  CloseHandle(h);
}

uint64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // UINT64_MAX for a missing file, so a size check fails instead of matching 0 or a small size.
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return UINT64_MAX;
  return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Each test gets its own emptied folder under TestRoot named after suite and test, with the '/' of
// parameterized names replaced, and a fresh line log; the handler is added first in the chain so
// it sees each print before other handlers, and TearDown removes it.
class DiscmintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (auto& c : name)
      if (c == '/') c = '_';
    m_dir = TestRoot() + L"\\" + Utf8ToWide(name);
    DeleteFolderTree(m_dir);
    SHCreateDirectoryExW(nullptr, m_dir.c_str(), nullptr);
    {
      std::lock_guard<std::mutex> lock(g_linesMutex);
      g_lines.clear();
    }
    m_handler = AddVectoredExceptionHandler(1, CatchDebugLine);
  }
  void TearDown() override { RemoveVectoredExceptionHandler(m_handler); }

  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    // Returns a copy made under the lock, so callers can iterate while the library may still be
    // printing.
    return g_lines;
  }
  bool HasLine(const std::string& line) {
    for (const auto& l : Lines())
      if (l == line) return true;
    return false;
  }
  std::wstring Path(const std::wstring& name) { return m_dir + L"\\" + name; }

  std::wstring m_dir;
  void* m_handler = nullptr;
};

// 5000 bytes need three data blocks, since two hold only 4096, and 266 × 2048 = 544768 bytes;
// progress moves from 0 before the make to 100 after it.
TEST_F(DiscmintTest, SmallFileImageHasExactlyTheStreamSize) {
  WriteSource(Path(L"in.bin"), 5000, 1);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(apiISOMakerGetProgress(m), 0u);
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"in.bin").c_str(), L"player.exe"), 0);
  EXPECT_EQ(apiISOMakerSetOutput(m, Path(L"out.iso").c_str()), 0);
  EXPECT_EQ(apiISOMakerMake(m), 0);
  EXPECT_EQ(apiISOMakerGetProgress(m), 100u);
  EXPECT_EQ(apiISOMakerClose(m), 0);
  // 257 blocks before the partition, file set descriptor and terminator, two
  // File Entries, one directory block, three data blocks and the last anchor:
  // the last chunk is written with its own length.
  EXPECT_EQ(FileSize(Path(L"out.iso")), 266 * kBlock);
  EXPECT_TRUE(HasLine("apiISOMakerMake out"));
}

// The 777-byte file must survive untouched: the make returns 1 and the size stays the same.
TEST_F(DiscmintTest, ExistingOutputIsNeverOverwritten) {
  WriteSource(Path(L"in.bin"), 100, 2);
  WriteSource(Path(L"out.iso"), 777, 3);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"in.bin").c_str(), L"a.bin"), 0);
  apiISOMakerSetOutput(m, Path(L"out.iso").c_str());
  EXPECT_EQ(apiISOMakerMake(m), 1);
  apiISOMakerClose(m);
  EXPECT_EQ(FileSize(Path(L"out.iso")), 777u);
  EXPECT_TRUE(HasLine("apiISOMakerMake SHCreateStreamOnFileEx failed"));
}

// Without an output path the make fails with 1 but prints no line at all.
TEST_F(DiscmintTest, MakeWithoutOutputFailsQuietly) {
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(apiISOMakerMake(m), 1);
  apiISOMakerClose(m);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DiscmintTest, OutputPathIsTakenWholeOrNotAtAll) {
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  // 259 characters fit; 260 would be cut and name another file.
  std::wstring fits = Path(L"");
  fits.append(259 - fits.size() - 4, L'f');
  fits += L".iso";
  std::wstring tooLong = fits.substr(0, fits.size() - 4) + L"g.iso";
  ASSERT_EQ(fits.size(), 259u);
  EXPECT_EQ(apiISOMakerSetOutput(m, tooLong.c_str()), 1);
  EXPECT_EQ(apiISOMakerMake(m), 1);
  EXPECT_FALSE(FileExists(tooLong.substr(0, 259)));
  apiISOMakerClose(m);
  EXPECT_TRUE(HasLine("apiISOMakerSetOutput path too long"));

  // A fresh maker accepts the 259-character path and writes there.
  m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(apiISOMakerSetOutput(m, fits.c_str()), 0);
  EXPECT_EQ(apiISOMakerMake(m), 0);
  apiISOMakerClose(m);
  EXPECT_TRUE(FileExists(fits));
}

// A null maker is no error for the adds, the set, stop and close, which return 0, while make
// returns 1 and progress reads 0.
TEST_F(DiscmintTest, NullHandle) {
  EXPECT_EQ(apiISOMakerAddFile(nullptr, L"x", L"y"), 0);
  EXPECT_EQ(apiISOMakerAddDirectory(nullptr, L"d"), 0);
  EXPECT_EQ(apiISOMakerSetOutput(nullptr, L"x"), 0);
  EXPECT_EQ(apiISOMakerMake(nullptr), 1);
  EXPECT_EQ(apiISOMakerGetProgress(nullptr), 0u);
  EXPECT_EQ(apiISOMakerStop(nullptr), 0);
  EXPECT_EQ(apiISOMakerClose(nullptr), 0);
}

// Refused additions: result 1 and the line with the component's code.
struct RefusedCase {
  const char* name;
  // directory goes in through apiISOMakerAddDirectory and existing through apiISOMakerAddFile
  // before the refused path; size is the source's length and line the exact diagnostic expected.
  const wchar_t* directory;  // made first, when set
  const wchar_t* existing;   // added first, when set
  const wchar_t* path;
  uint64_t size;
  const char* line;
};

// Names clash regardless of case, between files and between a file and a folder; NameTooLong is
// 128 copies of one non-ASCII character, and OverTheCap's source is large enough to take
// WriteSource's marker path.
const RefusedCase kRefused[] = {
    {"DuplicateName", nullptr, L"Player.EXE", L"player.exe", 10, "apiISOMakerAddFile AddFile failed:-1062555374"},
    {"DuplicateOfDirectory", L"docs", nullptr, L"DOCS", 10, "apiISOMakerAddFile AddFile failed:-1062555374"},
    {"MissingParent", nullptr, nullptr, L"nodir\\a.bin", 10, "apiISOMakerAddFile AddFile failed:-1062555366"},
    {"ParentIsAFile", nullptr, L"file", L"file\\a.bin", 10, "apiISOMakerAddFile AddFile failed:-1062555366"},
    {"ReservedCharacter", nullptr, nullptr, L"a:b.bin", 10, "apiISOMakerAddFile AddFile failed:-1062555376"},
    {"DotDot", L"d", nullptr, L"d\\..\\a.bin", 10, "apiISOMakerAddFile AddFile failed:-1062555376"},
    {"EmptyName", nullptr, nullptr, L"", 10, "apiISOMakerAddFile AddFile failed:-1062555376"},
    {"NameTooLong", nullptr, nullptr,
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d"
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d"
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d"
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d"
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d"
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d"
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d"
     L"\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d\x4e2d",
     10, "apiISOMakerAddFile AddFile failed:-1062555376"},
    // One file of the whole cap leaves no room for the structures around it.
    {"OverTheCap", nullptr, nullptr, L"huge.bin", kFreeMediaBlocks * kBlock, "apiISOMakerAddFile AddFile failed:-1062555360"},
};

// gtest prints a failing parameter through PrintTo, so only the case's name is shown.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedAdd : public DiscmintTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAdd, FailsWithTheComponentsCode) {
  const RefusedCase& c = GetParam();
  WriteSource(Path(L"in.bin"), c.size, 4);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  if (c.directory) {
    EXPECT_EQ(apiISOMakerAddDirectory(m, c.directory), 0);
  }
  if (c.existing) {
    EXPECT_EQ(apiISOMakerAddFile(m, Path(L"in.bin").c_str(), c.existing), 0);
  }
  // The refused add must return 1 whether it comes first or follows a folder or a file.
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"in.bin").c_str(), c.path), 1);
  EXPECT_TRUE(HasLine(c.line)) << (Lines().empty() ? "no line" : Lines().back());
  // The image is still sound after a refusal.
  apiISOMakerSetOutput(m, Path(L"out.iso").c_str());
  EXPECT_EQ(apiISOMakerMake(m), 0);
  apiISOMakerClose(m);
}

// The generator names each instance after its case, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Discmint, RefusedAdd, ::testing::ValuesIn(kRefused),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DiscmintTest, CapIsCheckedAgainstTheWholeImage) {
  // Around one file in the root: 257 blocks before the partition, file set
  // descriptor and terminator, two File Entries, one directory block and
  // the last anchor take 263 blocks.
  const uint64_t fits = (kFreeMediaBlocks - 263) * kBlock;
  WriteSource(Path(L"fits.bin"), fits, 5);
  WriteSource(Path(L"over.bin"), fits + 1, 6);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"over.bin").c_str(), L"a.bin"), 1);
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"fits.bin").c_str(), L"a.bin"), 0);
  EXPECT_EQ(apiISOMakerAddDirectory(m, L"more"), 1);
  apiISOMakerClose(m);
}

// A folder's link count has 16 bits: the subfolder that would wrap it is
// refused with the component's code, and files still go in.
TEST_F(DiscmintTest, SubfolderBeyondTheLinkCountIsRefused) {
  WriteSource(Path(L"in.bin"), 10, 10);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  // 65534 subfolders of the root are accepted; the next one is the one refused.
  for (int i = 0; i < 65534; ++i) {
    ASSERT_EQ(apiISOMakerAddDirectory(m, (L"d" + std::to_wstring(i)).c_str()), 0) << i;
  }
  EXPECT_EQ(apiISOMakerAddDirectory(m, L"one more"), 1);
  EXPECT_TRUE(HasLine("apiISOMakerAddDirectory AddDirectory failed:-1062555344"))
      << (Lines().empty() ? "no line" : Lines().back());
  // A file still goes into the same root after the refusal.
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"in.bin").c_str(), L"player.exe"), 0);
  apiISOMakerClose(m);
}

TEST_F(DiscmintTest, MissingDiskFile) {
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  // The add opens the source at once, so a missing file is refused at add time with a line, not at
  // the make.
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"missing.bin").c_str(), L"a.bin"), 1);
  apiISOMakerClose(m);
  EXPECT_TRUE(HasLine("apiISOMakerAddFile SHCreateStreamOnFileEx failed"));
}

// What another program does to a source between the add and the make.
enum class SourceChange { Shrank, Grew, Deleted };

struct ChangedSource {
  const char* name;
  SourceChange change;
};

void PrintTo(const ChangedSource& c, std::ostream* os) { *os << c.name; }

class ChangedSourceTest : public DiscmintTest, public ::testing::WithParamInterface<ChangedSource> {};

// The source is changed after the add: cut to 5000 bytes, grown by one byte to 100001, or deleted;
// even one extra byte must fail the make, leave progress short of 100 and leave no out.iso behind.
TEST_P(ChangedSourceTest, FailsTheMakeAndLeavesNoImage) {
  WriteSource(Path(L"in.bin"), 100000, 7);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(apiISOMakerAddFile(m, Path(L"in.bin").c_str(), L"a.bin"), 0);
  if (GetParam().change == SourceChange::Deleted) {
    ASSERT_TRUE(DeleteFileW(Path(L"in.bin").c_str()));
  } else {
    // Sharing read and write lets this open succeed even if the maker still had the file open;
    // AddedSourcesAreNotHeldOpen checks that it does not.
    HANDLE h = CreateFileW(Path(L"in.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = GetParam().change == SourceChange::Shrank ? 5000 : 100001;
    SetFilePointerEx(h, end, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
  }
  apiISOMakerSetOutput(m, Path(L"out.iso").c_str());
  EXPECT_EQ(apiISOMakerMake(m), 1);
  EXPECT_NE(apiISOMakerGetProgress(m), 100u);
  apiISOMakerClose(m);
  EXPECT_FALSE(FileExists(Path(L"out.iso")));
  EXPECT_TRUE(HasLine("apiISOMakerMake Read failed"));
}

const ChangedSource kChangedSources[] = {
    {"Shrank", SourceChange::Shrank},
    {"Grew", SourceChange::Grew},
    {"Deleted", SourceChange::Deleted},
};
INSTANTIATE_TEST_SUITE_P(Discmint, ChangedSourceTest, ::testing::ValuesIn(kChangedSources),
                         [](const auto& param) { return std::string(param.param.name); });

// An image of many files must not hold them all open: between the add and
// the make each source is free for another program to open exclusively.
TEST_F(DiscmintTest, AddedSourcesAreNotHeldOpen) {
  WriteSource(Path(L"in.bin"), 70000, 9);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(apiISOMakerAddFile(m, Path(L"in.bin").c_str(), L"a.bin"), 0);
  // Share mode 0 asks for exclusive access, which fails while any other handle to the file is
  // open.
  HANDLE h = CreateFileW(Path(L"in.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  apiISOMakerSetOutput(m, Path(L"out.iso").c_str());
  EXPECT_EQ(apiISOMakerMake(m), 0);
  apiISOMakerClose(m);
  // The make must still succeed and write more than the 70000 source bytes once the exclusive
  // handle is closed.
  EXPECT_GT(FileSize(Path(L"out.iso")), 70000u);
}

TEST_F(DiscmintTest, StopFromAnotherThread) {
  const uint64_t size = 400ull << 20;
  WriteSource(Path(L"big.bin"), size, 8);
  ISOMaker* m = apiISOMakerCreate();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(apiISOMakerAddFile(m, Path(L"big.bin").c_str(), L"big.bin"), 0);
  apiISOMakerSetOutput(m, Path(L"out.iso").c_str());

  // seen is written only by the watcher until join, so it needs no lock; Sleep(0) gives up the
  // rest of the time slice between polls.
  std::atomic<bool> done{false};
  std::vector<uint32_t> seen;
  std::thread watcher([&] {
    while (!done.load()) {
      const uint32_t p = apiISOMakerGetProgress(m);
      seen.push_back(p);
      // Stop is called on every poll once progress reaches 10, so repeated stops must be harmless.
      if (p >= 10) apiISOMakerStop(m);
      Sleep(0);
    }
    seen.push_back(apiISOMakerGetProgress(m));
  });
  const int32_t result = apiISOMakerMake(m);
  done = true;
  watcher.join();
  // A stop is not a failure: the make returns 0 and progress jumps to 100, which is why the
  // readings must never fall and must end at 100.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(apiISOMakerGetProgress(m), 100u);
  apiISOMakerClose(m);

  ASSERT_FALSE(seen.empty());
  for (size_t i = 1; i < seen.size(); ++i) ASSERT_LE(seen[i - 1], seen[i]) << "at reading " << i;
  EXPECT_EQ(seen.back(), 100u);
  // The copy ended before its next chunk: a shorter file, left to the caller.
  const uint64_t written = FileSize(Path(L"out.iso"));
  // For 400 MiB (419430400 bytes) the stopped image must hold at least 41943040 bytes, fewer than
  // 209715200, and a whole number of 0x8000-byte (32 KiB) chunks.
  EXPECT_GE(written, size / 10);
  EXPECT_LT(written, size / 2);
  EXPECT_EQ(written % 0x8000, 0u);
  EXPECT_TRUE(HasLine("apiISOMakerMake out"));
}

// ---------------------------------------------------------------------------
// Images for the Linux-side readers: each case writes <case>/src (the tree as
// it should read back) and <case>/image.iso.

struct TreeEntry {
  const wchar_t* path;  // a trailing backslash makes a directory
  uint64_t size;
};

struct ImageCase {
  const char* name;
  std::vector<TreeEntry> entries;
};

// The ASCII name has 254 characters and the Cyrillic one 127, which take 254 bytes in UTF-16.
const std::wstring kLongAscii(254, L'n');
const std::wstring kLongCyrillic(127, L'\x0436');

// Many files in nested folders, read one after another by the make.
std::vector<TreeEntry> ManyFilesInNestedFolders() {
  // TreeEntry keeps only c_str pointers, so the names live in a static vector built once that
  // outlives every entry returned; 3 sets, 12 parts and 120 clips give 135 entries, each folder
  // listed before its contents.
  static std::vector<std::wstring> names;
  if (names.empty()) {
    for (int top = 0; top < 3; ++top) {
      const std::wstring a = L"set" + std::to_wstring(top);
      names.push_back(a + L"\\");
      for (int sub = 0; sub < 4; ++sub) {
        const std::wstring b = a + L"\\part" + std::to_wstring(sub);
        names.push_back(b + L"\\");
        for (int f = 0; f < 10; ++f) names.push_back(b + L"\\clip" + std::to_wstring(f) + L".mp4");
      }
    }
  }
  std::vector<TreeEntry> entries;
  uint64_t size = 1;
  for (const std::wstring& n : names) {
    entries.push_back({n.c_str(), n.back() == L'\\' ? 0 : size});
    // size advances on folders too, giving 1, 8, 57, 400, 2801, 1606 and so on.
    size = size * 7 % 9001 + 1;  // 1 byte to a few blocks, not block-aligned
  }
  return entries;
}

// Entries are listed parents first, since Write creates each folder on disk and in the image in
// this order; the two large cases take WriteSource's marker path.
const ImageCase kImages[] = {
    {"Empty", {}},
    {"OneFile", {{L"player.exe", 5000}}},
    {"Nested",
     {{L"a\\", 0}, {L"a\\top.txt", 3000}, {L"a\\b\\", 0}, {L"a\\b\\mid.bin", 70000}, {L"a\\b\\c\\", 0},
      {L"a\\b\\c\\deep.dat", 2048}, {L"a\\empty\\", 0}, {L"root.txt", 2047}}},
    {"UnicodeAndLongNames",
     {{L"\x00dcn\x00efc\x00f6d\x00e9.txt", 1234},
      {L"\x65e5\x672c\x8a9e\x306e\x30d5\x30a1\x30a4\x30eb.bin", 4097},
      {L"\x0395\x03bb\x03bb\x03b7\x03bd\x03b9\x03ba\x03ac\\", 0},
      {L"\x0395\x03bb\x03bb\x03b7\x03bd\x03b9\x03ba\x03ac\\MixedCase.TXT", 10},
      {kLongAscii.c_str(), 300},
      {kLongCyrillic.c_str(), 301}}},
    {"ZeroByteFile", {{L"empty.dat", 0}, {L"next.dat", 10}, {L"dir\\", 0}, {L"dir\\also-empty", 0}}},
    {"OneGiBPlusOne", {{L"player.exe", (1ull << 30) + 1}}},
    {"AboveFourGiB", {{L"player.exe", 9000}, {L"player.vlp", (4ull << 30) + (64ull << 20) + 1}}},
    {"ManyFilesInNestedFolders", ManyFilesInNestedFolders()},
};

class DiscmintImages : public DiscmintTest {
 protected:
  // Unlike the fixture's own folder, each case goes to TestRoot\cases\<name>, with src holding the
  // tree and image.iso beside it, and seeds count up from 11 so every file differs.
  void Write(const char* name) {
    const ImageCase* found = nullptr;
    for (const ImageCase& c : kImages)
      if (std::string(c.name) == name) found = &c;
    ASSERT_NE(found, nullptr);
    const std::wstring dir = TestRoot() + L"\\cases\\" + Utf8ToWide(name);
    DeleteFolderTree(dir);
    SHCreateDirectoryExW(nullptr, (dir + L"\\src").c_str(), nullptr);
    ISOMaker* m = apiISOMakerCreate();
    ASSERT_NE(m, nullptr);
    uint64_t seed = 10;
    for (const TreeEntry& e : found->entries) {
      std::wstring path = e.path;
      if (path.back() == L'\\') {
        path.pop_back();
        ASSERT_TRUE(CreateDirectoryW((dir + L"\\src\\" + path).c_str(), nullptr));
        ASSERT_EQ(apiISOMakerAddDirectory(m, path.c_str()), 0);
      } else {
        const std::wstring source = dir + L"\\src\\" + path;
        WriteSource(source, e.size, ++seed);
        // The source's size is checked before adding, so a short write fails here rather than in
        // the image.
        ASSERT_EQ(FileSize(source), e.size);
        ASSERT_EQ(apiISOMakerAddFile(m, source.c_str(), path.c_str()), 0);
      }
    }
    EXPECT_EQ(apiISOMakerSetOutput(m, (dir + L"\\image.iso").c_str()), 0);
    EXPECT_EQ(apiISOMakerMake(m), 0);
    EXPECT_EQ(apiISOMakerGetProgress(m), 100u);
    apiISOMakerClose(m);
    // The image must be a whole number of 2048-byte blocks.
    EXPECT_EQ(FileSize(dir + L"\\image.iso") % kBlock, 0u);
  }
};

// One test per case, so that each case's Linux check can wait for its own.
TEST_F(DiscmintImages, Empty) { Write("Empty"); }
TEST_F(DiscmintImages, OneFile) { Write("OneFile"); }
TEST_F(DiscmintImages, Nested) { Write("Nested"); }
TEST_F(DiscmintImages, UnicodeAndLongNames) { Write("UnicodeAndLongNames"); }
TEST_F(DiscmintImages, ZeroByteFile) { Write("ZeroByteFile"); }
TEST_F(DiscmintImages, OneGiBPlusOne) { Write("OneGiBPlusOne"); }
TEST_F(DiscmintImages, AboveFourGiB) { Write("AboveFourGiB"); }
TEST_F(DiscmintImages, ManyFilesInNestedFolders) { Write("ManyFilesInNestedFolders"); }

}  // namespace
