// The package writer and reader together: round trips and every kind of damage.
// Low key-derivation cost and small chunks keep these fast; the DLL's own
// tests use the real cost.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

#include "PackageReader.h"
#include "PackageWriter.h"
#include "Sealcore.h"
#include "HostilePackages.h"
#include "TestFiles.h"

using namespace sealtest;
using sealcore::PackageReader;
using sealcore::ReadStatus;

namespace {

using Bytes = std::vector<uint8_t>;
// Small chunks keep each source only a few chunks long while still spanning several chunks.
constexpr uint32_t kChunk = 4096;

sealcore::BuildOptions FastOptions() {
  sealcore::BuildOptions o;
  o.iterations = 1000;
  o.chunkSize = kChunk;
  o.chunksPerBlock = 3;
  o.blocks = 2;
  return o;
}

// Opens, unlocks and reads every file; the first failure.
ReadStatus OpenAndReadAll(const std::wstring& path, const std::string& password) {
  // If Open or Unlock fails, OpenAndReadEverything sets the reading status to that same failure,
  // so this one value reports the first failure of any step.
  return sealtest::OpenAndReadEverything(path, password).reading;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so no two tests share source files or packages.
    dir_ = ScratchFolder(Widen(std::string("package_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Four sources of 0 bytes, 1 byte, 3 * 4096 + 100 bytes (four chunks, the last holding 100
    // bytes) and exactly two chunks. Each uses a different seed.
    contents_ = {{}, RandomBytes(1, 1), RandomBytes(3 * kChunk + 100, 2), RandomBytes(2 * kChunk, 3)};
    const char* names[] = {"empty.bin", "one.bin", "several.mp4", "\xE7\x89\x87.mkv"};
    for (size_t i = 0; i < contents_.size(); ++i) {
      const std::wstring p = dir_ + L"\\src" + std::to_wstring(i);
      WriteBytes(p, contents_[i]);
      files_.push_back({names[i], p});
    }
    // The memset zeroes the padding bytes as well, because the round trip compares the whole
    // struct with memcmp.
    std::memset(&config_, 0, sizeof(config_));
    config_.dwCPFileType = 2;
    std::strcpy(config_.szProjectID, "PID-test");
    package_ = dir_ + L"\\out.vlp";
    ASSERT_EQ(SEALCORE_OK, Build(package_, "secret"));
    // Every damage case starts from a fresh copy of these bytes.
    pristine_ = ReadBytes(package_);
  }

  uint32_t Build(const std::wstring& target, const std::string& password) {
    std::atomic<bool> stop{false};
    return sealcore::BuildPackage(target, password, config_, files_, stop, nullptr, FastOptions());
  }

  // Byte offset of chunk k of file f, from the layout rules.
  uint64_t ChunkOffset(size_t f, uint64_t k) const {
    std::vector<sealcore::format::FileEntry> entries;
    for (size_t i = 0; i < files_.size(); ++i) entries.push_back({files_[i].name, contents_[i].size()});
    sealcore::format::Header h;
    sealcore::format::ParseHeader(pristine_.data(), pristine_.size(), h);
    // The result is dereferenced without a check, because the fixture's sizes always produce a
    // layout.
    const auto layout = sealcore::format::ComputeLayout(entries, h.tableStoredSize, kChunk, nullptr);
    return (*layout)[f].offset + k * (kChunk + 16);
  }

  std::wstring dir_;
  std::vector<std::vector<uint8_t>> contents_;
  std::vector<sealcore::SourceFile> files_;
  VIDEO_PLAYER_CONFIG config_;
  std::wstring package_;
  std::vector<uint8_t> pristine_;
};

TEST_F(PackageTest, RoundTripKeepsNamesSizesBytesAndConfig) {
  PackageReader r;
  ASSERT_EQ(ReadStatus::Ok, r.Open(package_));
  EXPECT_TRUE(r.HasPassword());
  EXPECT_FALSE(r.IsExecutable());
  ASSERT_EQ(ReadStatus::Ok, r.Unlock("secret"));
  ASSERT_EQ(files_.size(), r.Files().size());
  EXPECT_EQ(0, std::memcmp(&config_, &r.PlayerConfig(), sizeof(config_)));
  for (size_t i = 0; i < files_.size(); ++i) {
    EXPECT_EQ(files_[i].name, r.Files()[i].name);
    EXPECT_EQ(contents_[i].size(), r.Files()[i].size);
    const std::wstring out = dir_ + L"\\x" + std::to_wstring(i);
    ASSERT_EQ(ReadStatus::Ok, r.ExtractTo(i, out));
    EXPECT_EQ(contents_[i], ReadBytes(out)) << i;
  }
  // Seeking: chunk 2 of the third file alone.
  std::vector<uint8_t> chunk;
  // Chunk 2 of file 2 is bytes 8192 to 12287 of its source. That file has chunks 0 to 3, so index
  // 4 is NoSuchFile, and file 9 does not exist at all.
  ASSERT_EQ(ReadStatus::Ok, r.ReadChunk(2, 2, chunk));
  EXPECT_EQ(std::vector<uint8_t>(contents_[2].begin() + 2 * kChunk, contents_[2].begin() + 3 * kChunk), chunk);
  EXPECT_EQ(ReadStatus::NoSuchFile, r.ReadChunk(2, 4, chunk));
  EXPECT_EQ(ReadStatus::NoSuchFile, r.ReadChunk(9, 0, chunk));
}

TEST_F(PackageTest, TwoBuildsOfTheSameFilesDiffer) {
  const std::wstring second = dir_ + L"\\second.vlp";
  ASSERT_EQ(SEALCORE_OK, Build(second, "secret"));
  const auto other = ReadBytes(second);
  // The same files produce the same size, because the layout depends only on names, sizes and
  // chunk size. Only the bytes must differ.
  ASSERT_EQ(pristine_.size(), other.size());
  EXPECT_NE(pristine_, other);  // fresh salt and nonces
  // No plain bytes of a source appear in the package.
  const auto& plain = contents_[2];
  // Searches for the first 64 plain bytes of several.mp4.
  EXPECT_EQ(pristine_.end(), std::search(pristine_.begin(), pristine_.end(), plain.begin(), plain.begin() + 64));
}

TEST_F(PackageTest, WithoutPasswordOpensWithAnyInput) {
  const std::wstring open = dir_ + L"\\open.vlp";
  ASSERT_EQ(SEALCORE_OK, Build(open, ""));
  PackageReader r;
  ASSERT_EQ(ReadStatus::Ok, r.Open(open));
  EXPECT_FALSE(r.HasPassword());
  // A package without a password accepts any password string and unlocks.
  EXPECT_EQ(ReadStatus::Ok, r.Unlock("whatever"));
  EXPECT_EQ(4u, r.Files().size());
}

TEST_F(PackageTest, DamageOfEveryKindIsRefused) {
  // The table follows the header directly. dataStart is the end of the stored table, so dataStart
  // - 1 is the last byte of the table's tag. The empty file's chunk is only its 16-byte tag, so
  // dataStart + 3 falls inside that tag.
  const uint64_t tableStart = 128;
  const uint64_t dataStart = ChunkOffset(0, 0);
  const uint64_t several = ChunkOffset(2, 0);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    ReadStatus expected;
  };
  const std::vector<Case> cases = {
      {"magic", [](Bytes& b) { b[0] ^= 1; }, ReadStatus::NotAPackage},
      {"salt", [](Bytes& b) { b[30] ^= 1; }, ReadStatus::DamagedHeader},
      {"password check", [](Bytes& b) { b[85] ^= 0x80; }, ReadStatus::DamagedHeader},
      {"header checksum", [](Bytes& b) { b[127] ^= 1; }, ReadStatus::DamagedHeader},
      {"iterations with a fixed-up checksum",
       [](Bytes& b) {
         // Changes the iteration count and rewrites the CRC of the first 124 bytes, least
         // significant byte first, at byte 124. The header passes its checks, but the derived keys
         // no longer match the password check, which gives WrongPassword.
         b[16] ^= 1;
         const uint32_t crc = sealcore::format::Crc32(b.data(), 124);
         for (int i = 0; i < 4; ++i) b[124 + i] = static_cast<uint8_t>(crc >> (8 * i));
       },
       ReadStatus::WrongPassword},
      {"table start", [=, this](Bytes& b) { b[tableStart] ^= 1; }, ReadStatus::DamagedTable},
      {"table middle", [=, this](Bytes& b) { b[tableStart + 12460 + 6] ^= 4; }, ReadStatus::DamagedTable},
      {"table tag", [=, this](Bytes& b) { b[dataStart - 1] ^= 1; }, ReadStatus::DamagedTable},
      {"empty file's tag", [=, this](Bytes& b) { b[dataStart + 3] ^= 1; }, ReadStatus::DamagedData},
      {"first chunk data", [=, this](Bytes& b) { b[several + 10] ^= 1; }, ReadStatus::DamagedData},
      {"chunk tag", [=, this](Bytes& b) { b[several + kChunk + 5] ^= 1; }, ReadStatus::DamagedData},
      {"last byte", [](Bytes& b) { b.back() ^= 1; }, ReadStatus::DamagedData},
      {"swapped chunks",
       [=, this](Bytes& b) {
         // Swaps chunks 0 and 1 of several.mp4. Each keeps a valid tag for its old position, but
         // the nonce and authenticated data differ per chunk, so both fail.
         const size_t a = static_cast<size_t>(several), c = a + kChunk + 16;
         std::swap_ranges(b.begin() + a, b.begin() + c, b.begin() + c);
       },
       ReadStatus::DamagedData},
      {"chunk moved to another file",
       [=, this](Bytes& b) {
         // Both are full chunks of the same stored size, so only the chunk's own identity in its
         // nonce and authenticated data can refuse it.
         const size_t from = static_cast<size_t>(ChunkOffset(3, 0)), to = static_cast<size_t>(several);
         std::copy(b.begin() + from, b.begin() + from + kChunk + 16, b.begin() + to);
       },
       ReadStatus::DamagedData},
      {"cut by one byte", [](Bytes& b) { b.pop_back(); }, ReadStatus::Truncated},
      {"cut in the header", [](Bytes& b) { b.resize(60); }, ReadStatus::Truncated},
      {"cut to nothing", [](Bytes& b) { b.clear(); }, ReadStatus::NotAPackage},
      {"cut at a chunk boundary with a fixed-up size",
       [=, this](Bytes& b) {
         // Cuts after chunk 0 of the fourth file, writes the matching size into bytes 72 to 79 and
         // repairs the CRC. The header is then valid, but the table was sealed with the original
         // header bytes as authenticated data, so the table fails.
         b.resize(static_cast<size_t>(ChunkOffset(3, 1)));
         const uint64_t size = b.size();
         for (int i = 0; i < 8; ++i) b[72 + i] = static_cast<uint8_t>(size >> (8 * i));
         const uint32_t crc = sealcore::format::Crc32(b.data(), 124);
         for (int i = 0; i < 4; ++i) b[124 + i] = static_cast<uint8_t>(crc >> (8 * i));
       },
       ReadStatus::DamagedTable},
      {"extra byte", [](Bytes& b) { b.push_back(0); }, ReadStatus::TrailingData},
  };
  const std::wstring path = dir_ + L"\\damaged.vlp";
  for (const Case& c : cases) {
    Bytes b = pristine_;
    c.damage(b);
    WriteBytes(path, b);
    EXPECT_EQ(c.expected, OpenAndReadAll(path, "secret")) << c.what;
  }
  WriteBytes(path, pristine_);
  // The pristine bytes still read, and a password differing only in case, or an empty one, is
  // refused.
  EXPECT_EQ(ReadStatus::Ok, OpenAndReadAll(path, "secret"));
  EXPECT_EQ(ReadStatus::WrongPassword, OpenAndReadAll(path, "Secret"));
  EXPECT_EQ(ReadStatus::WrongPassword, OpenAndReadAll(path, ""));
}

TEST_F(PackageTest, DamagedChunkLeavesNoExtractedFile) {
  Bytes b = pristine_;
  // The damaged chunk is the last one, so extraction fails only after the earlier chunks were
  // written. Neither the target nor its ".part" file may remain.
  b[static_cast<size_t>(ChunkOffset(2, 3)) + 2] ^= 1;  // the last chunk of "several"
  const std::wstring path = dir_ + L"\\damaged.vlp";
  WriteBytes(path, b);
  PackageReader r;
  ASSERT_EQ(ReadStatus::Ok, r.Open(path));
  ASSERT_EQ(ReadStatus::Ok, r.Unlock("secret"));
  const std::wstring out = dir_ + L"\\extracted.mp4";
  EXPECT_EQ(ReadStatus::DamagedData, r.ExtractTo(2, out));
  EXPECT_FALSE(Exists(out));
  EXPECT_FALSE(Exists(out + L".part"));
  // The undamaged files still read.
  EXPECT_EQ(ReadStatus::Ok, r.ExtractTo(3, out));
}

TEST_F(PackageTest, FailedBuildsLeaveNothingAtTheTarget) {
  struct Case {
    const char* what;
    std::function<void(std::vector<sealcore::SourceFile>&)> change;
    std::wstring target;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"missing source", [this](auto& f) { f[1].path = dir_ + L"\\gone"; }, dir_ + L"\\a.vlp",
       SEALCORE_E_SOURCE_OPEN},
      {"folder as source", [this](auto& f) { f[1].path = dir_; }, dir_ + L"\\a.vlp", SEALCORE_E_SOURCE_OPEN},
      {"bad name", [](auto& f) { f[0].name = "a/b"; }, dir_ + L"\\a.vlp", SEALCORE_E_PATH},
      {"no files", [](auto& f) { f.clear(); }, dir_ + L"\\a.vlp", SEALCORE_E_NO_FILES},
      {"missing folder", [](auto&) {}, dir_ + L"\\no\\such\\a.vlp", SEALCORE_E_TARGET_CREATE},
  };
  for (const Case& c : cases) {
    auto files = files_;
    c.change(files);
    std::atomic<bool> stop{false};
    // Every failing build must leave no target and no ".sealtmp" temporary file in the folder.
    EXPECT_EQ(c.expected, sealcore::BuildPackage(c.target, "pw", config_, files, stop, nullptr, FastOptions()))
        << c.what;
    EXPECT_FALSE(Exists(c.target)) << c.what;
  }
  // Only the two good packages of the fixture remain in the folder.
  for (const auto& name : ListFolder(dir_)) EXPECT_EQ(std::wstring::npos, name.find(L".sealtmp")) << Narrow(name);
}

// A source changed after its size went into the table, just before it is
// read: the build fails rather than write a table that does not match the
// data, and leaves neither the package nor its temporary file.
TEST_F(PackageTest, SourceChangedAfterTheTableFailsTheBuild) {
  // Shared with the last case by reference and closed after each build, so the source can be
  // rewritten at the end of the iteration.
  HANDLE holder = INVALID_HANDLE_VALUE;
  struct Case {
    const char* what;
    std::function<void(const std::wstring& path)> change;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"deleted", [](const std::wstring& p) { ASSERT_TRUE(DeleteFileW(p.c_str())); }, SEALCORE_E_SOURCE_OPEN},
      {"grown by a byte", [this](const std::wstring& p) {
         auto bytes = contents_[2];
         bytes.push_back(7);
         WriteBytes(p, bytes);
       }, SEALCORE_E_SOURCE_READ},
      {"shrunk by a byte", [this](const std::wstring& p) {
         WriteBytes(p, Bytes(contents_[2].begin(), contents_[2].end() - 1));
       }, SEALCORE_E_SOURCE_READ},
      {"held open without sharing", [&holder](const std::wstring& p) {
         holder = CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         ASSERT_NE(holder, INVALID_HANDLE_VALUE);
       }, SEALCORE_E_SOURCE_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring& source = files_[2].path;
    auto options = FastOptions();
    // The hook receives the index of the file about to be opened, and only file 2 is changed.
    // Deletion and an open without sharing give SOURCE_OPEN, while a size change gives
    // SOURCE_READ.
    options.beforeSourceOpen = [&](uint32_t f) {
      if (f == 2) c.change(source);
    };
    const std::wstring target = dir_ + L"\\changed.vlp";
    std::atomic<bool> stop{false};
    EXPECT_EQ(c.expected, sealcore::BuildPackage(target, "pw", config_, files_, stop, nullptr, options));
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    holder = INVALID_HANDLE_VALUE;
    EXPECT_FALSE(Exists(target));
    for (const auto& name : ListFolder(dir_)) EXPECT_EQ(std::wstring::npos, name.find(L".sealtmp")) << Narrow(name);
    // Restores the original bytes so the next case, and the final build, start from the sizes
    // recorded in contents_.
    WriteBytes(source, contents_[2]);
  }
  // With the source as it was, the same build succeeds.
  ASSERT_EQ(SEALCORE_OK, Build(dir_ + L"\\again.vlp", "secret"));
  EXPECT_EQ(ReadStatus::Ok, OpenAndReadAll(dir_ + L"\\again.vlp", "secret"));
}

// A source whose bytes another program has locked (LockFileEx) cannot be
// read: the build fails instead of packaging what it could not read. Wine
// does not refuse reads of a locked range, so there the test is skipped.
TEST_F(PackageTest, SourceWithALockedRangeFailsTheBuild) {
  const std::wstring& source = files_[2].path;
  // The locking handle allows shared reading, so both the probe and the build can still open the
  // file. The lock covers offset 0 over a length of MAXDWORD:MAXDWORD, which is the whole file.
  HANDLE locker = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locker, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
  // The probe reads one byte through a second handle. If that read succeeds, locks are not
  // enforced for reads on this system and the test is skipped.
  HANDLE reader = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  uint8_t byte = 0;
  DWORD got = 0;
  const bool refused = !ReadFile(reader, &byte, 1, &got, nullptr);
  CloseHandle(reader);
  if (!refused) {
    CloseHandle(locker);
    GTEST_SKIP() << "this system does not refuse reads of a locked range";
  }
  const std::wstring target = dir_ + L"\\locked.vlp";
  const uint32_t result = Build(target, "pw");
  // The lock is released right after the build, before the checks, so it does not outlive the test
  // whatever they report.
  CloseHandle(locker);
  EXPECT_EQ(SEALCORE_E_SOURCE_READ, result);
  EXPECT_FALSE(Exists(target));
  for (const auto& name : ListFolder(dir_)) EXPECT_EQ(std::wstring::npos, name.find(L".sealtmp")) << Narrow(name);
}

}  // namespace
