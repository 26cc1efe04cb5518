// Package layout rules: header, table, chunk placement, names, player record.
#include <gtest/gtest.h>

#include <cstring>

#include "PackageFormat.h"
#include "PlayerRecordFile.h"

using namespace sealcore::format;

namespace {

// Fills each byte array with its own rising ramp (1.., 0x40.., 0x80.., 0xC0..), so a field written
// to the wrong place or in the wrong order would not compare equal after parsing.
Header SampleHeader() {
  Header h;
  h.flags = kFlagPassword;
  h.iterations = 600000;
  h.chunkSize = kDefaultChunkSize;
  for (size_t i = 0; i < h.salt.size(); ++i) h.salt[i] = static_cast<uint8_t>(i + 1);
  for (size_t i = 0; i < h.tableNonce.size(); ++i) h.tableNonce[i] = static_cast<uint8_t>(0x40 + i);
  for (size_t i = 0; i < h.chunkNonceBase.size(); ++i) h.chunkNonceBase[i] = static_cast<uint8_t>(0x80 + i);
  // 12460 + 4 + 16 = 12480, which is large enough to pass the "table too small" check that the
  // value 100 fails below.
  h.tableStoredSize = 12460 + 4 + 16;
  // 5 << 32 plus 77 is 21474836557, so the round trip fails if the upper 32 bits of the package
  // size are dropped or truncated.
  h.packageSize = (uint64_t{5} << 32) + 77;
  for (size_t i = 0; i < h.passwordCheck.size(); ++i) h.passwordCheck[i] = static_cast<uint8_t>(0xC0 + i);
  return h;
}

}  // namespace

TEST(PackageHeader, RoundTripsEveryField) {
  const Header h = SampleHeader();
  const auto bytes = SerializeHeader(h);
  ASSERT_EQ(0, std::memcmp(bytes.data(), "SEALPKG1", 8));
  Header back;
  ASSERT_EQ(HeaderStatus::Ok, ParseHeader(bytes.data(), bytes.size(), back));
  EXPECT_EQ(h.flags, back.flags);
  EXPECT_EQ(h.iterations, back.iterations);
  EXPECT_EQ(h.chunkSize, back.chunkSize);
  EXPECT_EQ(h.salt, back.salt);
  EXPECT_EQ(h.tableNonce, back.tableNonce);
  EXPECT_EQ(h.chunkNonceBase, back.chunkNonceBase);
  EXPECT_EQ(h.tableStoredSize, back.tableStoredSize);
  EXPECT_EQ(h.packageSize, back.packageSize);
  EXPECT_EQ(h.passwordCheck, back.passwordCheck);
}

// Bit 0 of each byte is flipped in turn. The first 8 bytes are the magic and give NotAPackage.
// Every later byte, including the version bytes, must give Damaged rather than UnsupportedVersion
// or Ok, so some check covers every byte after the magic and runs before the version is judged.
TEST(PackageHeader, EveryFlippedByteIsRefused) {
  const auto good = SerializeHeader(SampleHeader());
  for (size_t i = 0; i < good.size(); ++i) {
    auto bytes = good;
    bytes[i] ^= 0x01;
    Header h;
    const HeaderStatus st = ParseHeader(bytes.data(), bytes.size(), h);
    if (i < 8) {
      EXPECT_EQ(HeaderStatus::NotAPackage, st) << "byte " << i;
    } else {
      EXPECT_EQ(HeaderStatus::Damaged, st) << "byte " << i;
    }
  }
}

// SerializeHeader is called after each change, so the checksum matches the altered bytes. Each
// case therefore reaches the field's own plausibility check instead of failing on the checksum.
TEST(PackageHeader, ImplausibleValuesAreRefusedEvenWithAValidChecksum) {
  struct Case {
    const char* what;
    void (*change)(Header&);
    HeaderStatus expected;
  } cases[] = {
      {"newer version", [](Header& h) { h.version = 2; }, HeaderStatus::UnsupportedVersion},
      {"unknown flag", [](Header& h) { h.flags = 6; }, HeaderStatus::Damaged},
      {"no iterations", [](Header& h) { h.iterations = 0; }, HeaderStatus::Damaged},
      {"endless iterations", [](Header& h) { h.iterations = kMaxIterations + 1; }, HeaderStatus::Damaged},
      {"tiny chunks", [](Header& h) { h.chunkSize = 16; }, HeaderStatus::Damaged},
      {"huge chunks", [](Header& h) { h.chunkSize = kMaxChunkSize + 1; }, HeaderStatus::Damaged},
      {"table too small", [](Header& h) { h.tableStoredSize = 100; }, HeaderStatus::Damaged},
      {"package smaller than its table", [](Header& h) { h.packageSize = 1000; }, HeaderStatus::Damaged},
  };
  for (const Case& c : cases) {
    Header h = SampleHeader();
    c.change(h);
    const auto bytes = SerializeHeader(h);
    Header back;
    EXPECT_EQ(c.expected, ParseHeader(bytes.data(), bytes.size(), back)) << c.what;
  }
}

// 100 bytes that start with the real magic give TooShort. Five bytes cannot hold the 8-byte magic
// and give NotAPackage, as does a buffer that is long enough but has other leading bytes.
TEST(PackageHeader, ShortInput) {
  const auto bytes = SerializeHeader(SampleHeader());
  Header h;
  EXPECT_EQ(HeaderStatus::TooShort, ParseHeader(bytes.data(), 100, h));
  EXPECT_EQ(HeaderStatus::NotAPackage, ParseHeader(bytes.data(), 5, h));
  const uint8_t other[200] = {'M', 'Z'};
  EXPECT_EQ(HeaderStatus::NotAPackage, ParseHeader(other, sizeof(other), h));
}

// Worked example with c = 4096, starting at kHeaderSize + 20000. "empty" is one chunk of 16 bytes,
// "one" is 1 + 16 = 17 bytes, "exact" is two chunks of c + 16, and "more" is three chunks (c, c,
// 1). Its first chunk index is 1 + 1 + 2 = 4. The total is its offset plus 2c + 1 data bytes plus
// three 16-byte tags.
TEST(PackageLayout, ChunksLieAtComputableOffsets) {
  const uint32_t c = 4096;
  const std::vector<FileEntry> files = {{"empty", 0}, {"one", 1}, {"exact", 2 * c}, {"more", 2 * c + 1}};
  uint64_t total = 0;
  const auto layout = ComputeLayout(files, 20000, c, &total);
  ASSERT_TRUE(layout);
  ASSERT_EQ(4u, layout->size());
  const uint64_t start = kHeaderSize + 20000;
  // An empty file still has one (empty, authenticated) chunk.
  EXPECT_EQ(1u, (*layout)[0].chunkCount);
  EXPECT_EQ(start, (*layout)[0].offset);
  EXPECT_EQ(16u, (*layout)[0].storedSize);
  EXPECT_EQ(start + 16, (*layout)[1].offset);
  EXPECT_EQ(17u, (*layout)[1].storedSize);
  EXPECT_EQ(2u, (*layout)[2].chunkCount);
  EXPECT_EQ(3u, (*layout)[3].chunkCount);
  EXPECT_EQ(4u, (*layout)[3].firstChunk);
  EXPECT_EQ(start + 16 + 17 + 2 * (c + 16), (*layout)[3].offset);
  EXPECT_EQ((*layout)[3].offset + 2 * c + 1 + 3 * 16, total);
  // ChunkPlainSize(fileSize, chunkSize, index): for a file of 8193 bytes, chunk 1 is full (4096
  // bytes) and chunk 2 holds the remaining 1 byte. An empty file's chunk 0 holds 0 bytes.
  EXPECT_EQ(c, ChunkPlainSize(2 * c + 1, c, 1));
  EXPECT_EQ(1u, ChunkPlainSize(2 * c + 1, c, 2));
  EXPECT_EQ(0u, ChunkPlainSize(0, c, 0));
  // A file above 4 GiB.
  const std::vector<FileEntry> big = {{"big", (uint64_t{5} << 32) + 3}};
  // The 3 bytes past 5 << 32 need one chunk more than (5 << 32) / kDefaultChunkSize, which checks
  // that the chunk count is computed in 64 bits.
  const auto bigLayout = ComputeLayout(big, 20000, kDefaultChunkSize, &total);
  ASSERT_TRUE(bigLayout);
  EXPECT_EQ((uint64_t{5} << 32) / kDefaultChunkSize + 1, (*bigLayout)[0].chunkCount);
  // Sizes that would overflow are refused.
  const std::vector<FileEntry> absurd = {{"a", ~uint64_t{0} - 5}};
  EXPECT_FALSE(ComputeLayout(absurd, 20000, c, &total));
}

// Index 0 leaves the base nonce unchanged. Index 1 << 32 gives a different nonce from index 1, so
// the upper half of the chunk index reaches the nonce. Changing either the third or the last
// argument of ChunkAad changes its bytes.
TEST(PackageLayout, NoncesAndAuthenticatedDataDifferPerChunk) {
  std::array<uint8_t, kNonceSize> base{};
  base.fill(0x5A);
  EXPECT_NE(ChunkNonce(base, 0), ChunkNonce(base, 1));
  EXPECT_NE(ChunkNonce(base, 1), ChunkNonce(base, uint64_t{1} << 32));
  EXPECT_EQ(base, ChunkNonce(base, 0));
  EXPECT_NE(ChunkAad(3, 1, 0, false), ChunkAad(3, 1, 0, true));
  EXPECT_NE(ChunkAad(3, 1, 0, false), ChunkAad(3, 1, 1, false));
}

// The whole configuration struct is compared with memcmp, and a name longer than ASCII plus a size
// above 4 GiB must survive the round trip. ParseTable must consume exactly the given bytes: a
// prefix or one extra byte is refused.
TEST(PackageTable, RoundTripAndStrictParse) {
  VIDEO_PLAYER_CONFIG cfg{};
  cfg.dwCPFileType = 2;
  std::strcpy(cfg.szProjectID, "project");
  const std::vector<FileEntry> files = {{"a.mp4", 5}, {"\xC3\xA9t\xC3\xA9.mkv", uint64_t{1} << 33}};
  const auto bytes = SerializeTable(cfg, files);
  EXPECT_EQ(TableSize(files), bytes.size());
  VIDEO_PLAYER_CONFIG back{};
  std::vector<FileEntry> list;
  ASSERT_TRUE(ParseTable(bytes.data(), bytes.size(), back, list));
  EXPECT_EQ(0, std::memcmp(&cfg, &back, sizeof(cfg)));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(files[1].name, list[1].name);
  EXPECT_EQ(files[1].size, list[1].size);
  // Cut anywhere, or followed by extra bytes: refused.
  for (size_t cut : {size_t{0}, size_t{100}, bytes.size() - 1}) {
    EXPECT_FALSE(ParseTable(bytes.data(), cut, back, list)) << cut;
  }
  auto longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(ParseTable(longer.data(), longer.size(), back, list));
  // A count far beyond the bytes present is refused before anything is reserved.
  auto counted = bytes;
  // Changes byte 3 of the 4-byte file count that follows the configuration record, which raises
  // the count to far more entries than the remaining bytes could describe.
  counted[sizeof(VIDEO_PLAYER_CONFIG) + 3] = 0x7F;
  EXPECT_FALSE(ParseTable(counted.data(), counted.size(), back, list));
}

// Refused: an empty name, dot names, either slash, a control character, and malformed UTF-8. 1023
// bytes is accepted and 1024 is not, so 1023 bytes is the longest valid name.
TEST(PackageTable, EntryNames) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"clip.mp4", true},
      {"\xE4\xB8\xAD\xE6\x96\x87.avi", true},
      {"\xF0\x9F\x8E\xAC.mov", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"a\\b", false},
      {"tab\there", false},
      {"\xC3", false},              // cut sequence
      {"\xC0\xAF", false},          // overlong slash
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond Unicode
      {std::string(1023, 'a'), true},
      {std::string(1024, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, IsValidEntryName(c.name)) << c.name;
}

// szBgImg is filled to its full 1024 bytes without a terminator. The parsed copy has byte 1023 set
// to 0 and a length of 1023, so the last byte of a field is given up for the terminator. Flipping
// a bit at the start, inside, or in the final byte is refused, and so is a record one byte short.
TEST(PlayerRecordFile, RoundTripAndCorruption) {
  tagVideoPlayerUserDefineParam r{};
  std::strcpy(r.szTitle, "My Player");
  std::strcpy(r.szHomePageUrl, "https://example.com/");
  std::memset(r.szBgImg, 'x', sizeof(r.szBgImg));  // unterminated: stored terminated
  const auto bytes = SerializePlayerRecord(r);
  ASSERT_EQ(kPlayerRecordFileSize, bytes.size());
  const auto back = ParsePlayerRecord(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_STREQ("My Player", back->szTitle);
  EXPECT_STREQ("https://example.com/", back->szHomePageUrl);
  EXPECT_EQ(0, back->szBgImg[1023]);
  EXPECT_EQ(1023u, strnlen(back->szBgImg, 1024));
  for (size_t pos : {size_t{0}, size_t{9}, size_t{20}, bytes.size() - 1}) {
    auto bad = bytes;
    bad[pos] ^= 0x10;
    EXPECT_FALSE(ParsePlayerRecord(bad.data(), bad.size())) << pos;
  }
  EXPECT_FALSE(ParsePlayerRecord(bytes.data(), bytes.size() - 1));
}
