/*
 * Checks how icon files are read, using files that the test-support helpers build byte by byte. It
 * first checks PaletteEntryCount against a table of bit counts, compressions and clrUsed values.
 * Next, each ReadCase file, whether intact, truncated or with patched bytes, goes through
 * LoadFrom. For every directory entry the test compares the width, the usable flag, the palette
 * count, the strides and the sizes with an Expected row, along with the lengths of the buffers
 * that were kept. A last test shows that FindBySize returns the first image of a size, that the
 * kept pieces rebuild the stored image, and that Free empties the reader.
 */
#include "IcoFile.h"

#include <gtest/gtest.h>

#include "IconTestSupport.h"

namespace {

using gwtest::BuildIco;
using gwtest::TestImage;

// The table shows these rules. Up to 8 bits, a zero clrUsed means 1 << bits entries (4 bits gives
// 16, 8 bits gives 256), and 1 bit with clrUsed 5 gives 2. At 16 and 32 bits, compression 3 gives
// 3 mask entries, compression 0 gives none, and compression 1 keeps clrUsed. A bit count of 7
// gives 0.
TEST(PaletteEntryCount, FollowsBitCountAndCompression) {
  struct Case {
    uint32_t clrUsed, compression;
    uint16_t bits;
    uint32_t expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0},   {7, 0, 0, 7},   {9, 0, 24, 9},   {0, 0, 24, 0},  {5, 0, 1, 2},
      {0, 0, 4, 16},  {3, 0, 4, 3},   {0, 0, 8, 256},  {40, 0, 8, 40}, {9, 0, 16, 0},
      {9, 3, 16, 3},  {9, 0, 32, 0},  {9, 3, 32, 3},   {9, 1, 32, 9},  {9, 0, 7, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaletteEntryCount(c.clrUsed, c.compression, c.bits), c.expected)
        << "bits " << c.bits << " compression " << c.compression << " clrUsed " << c.clrUsed;
}

// One row per directory entry. palette is an entry count, so the palette buffer is expected to be
// four times as long. For rows that are not usable, width is whatever the header's width field
// gave, or 0 when no header could be read.
struct Expected {
  int32_t width;
  bool usable;
  uint32_t palette, colourStride, colourSize, maskStride, maskSize;
};

struct ReadCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<Expected> images;
};

// Taken by value, so the caller's vector is untouched. A larger size would pad the copy with zero
// bytes.
std::vector<uint8_t> Truncated(std::vector<uint8_t> file, size_t size) {
  file.resize(size);
  return file;
}

std::vector<ReadCase> ReadCases() {
  const TestImage i16{16, 32, 4};
  const TestImage i32{32, 64, 32};
  const TestImage i32fields{32, 64, 32, 3};
  const TestImage i48{48, 96, 8};
  const TestImage png{256, 512, 32, 0, 0, 40, 9, true};
  // Worked example for 16 wide at 4 bits: colour stride (4*16+31)/32*4 = 8, times 16 rows = 128.
  // Mask stride (16+31)/32*4 = 4, times 16 rows = 64.
  const Expected e16{16, true, 16, 8, 128, 4, 64};
  // At 32 bits: colour stride 32*32/8 = 128, times 32 rows = 4096. The mask takes 4 bytes per row,
  // 128 in all. No palette is needed.
  const Expected e32{32, true, 0, 128, 4096, 4, 128};
  // At 8 bits and 48 wide: colour stride (384+31)/32*4 = 48, times 48 rows = 2304. The mask stride
  // rounds 48 bits up to 8 bytes, which over 48 rows is 384.
  const Expected e48{48, true, 256, 48, 2304, 8, 384};
  const Expected skipped16{16, false, 0, 0, 0, 0, 0};
  // Three entries name the one image the file holds: together they would
  // take more bytes than the file has.
  std::vector<uint8_t> shared = BuildIco({i32, i32, i32});
  // Bytes 12 to 15 of each 16-byte entry hold the image offset. Entries 1 and 2 are pointed at
  // entry 0's image.
  for (int i = 1; i < 3; ++i) WriteU32(&shared[6 + 16 * i + 12], ReadU32(&shared[6 + 12]));
  // 4264 is one 32-bit image: a 40-byte header, 4096 colour bytes and 128 mask bytes. The bytes
  // BuildIco wrote for the other two images are dropped.
  shared.resize(6 + 3 * 16 + 4264);
  std::vector<uint8_t> gap = BuildIco({i16});
  // Two bytes between the directory and the image: read from its offset.
  gap.insert(gap.begin() + 22, 2, 0xEE);
  // The directory of one entry ends at 6 + 16 = 22, so the moved image now starts at 24.
  WriteU32(&gap[6 + 12], 24);
  // In the truncated cases, an entry not wholly inside the file is dropped: 30 bytes hold only the
  // first of two 16-byte entries, and 3 bytes hold no directory at all. A header that can be read
  // but whose bytes run past the end still reports its width. For the PNG entry, the width is
  // taken from bytes 4 to 7, which are the last four signature bytes.
  return {
      {"empty directory", BuildIco({}), {}},
      {"three bitmap sizes", BuildIco({i16, i32, i48}), {e16, e32, e48}},
      {"bit fields masks", BuildIco({i32fields}), {{32, true, 3, 128, 4096, 4, 128}}},
      {"PNG first then bitmap", BuildIco({png, i32}), {{0x0A1A0A0D, false, 0, 0, 0, 0, 0}, e32}},
      {"image behind a gap", gap, {e16}},
      {"directory cut by end of file", Truncated(BuildIco({i16, i32}), 30), {{0, false, 0, 0, 0, 0, 0}}},
      {"image cut by end of file", Truncated(BuildIco({i16}), 200), {skipped16}},
      {"zero width", BuildIco({{0, 32, 4}}), {{0, false, 0, 0, 0, 0, 0}}},
      {"negative height", BuildIco({{16, -32, 4}}), {skipped16}},
      {"height of one row pair missing", BuildIco({{16, 1, 4}}), {skipped16}},
      {"bit count 7", BuildIco({{16, 32, 7}}), {skipped16}},
      {"run-length compression", BuildIco({{16, 32, 8, 1}}), {skipped16}},
      {"bit fields on 8 bits", BuildIco({{16, 32, 8, 3}}), {skipped16}},
      {"oversized colour table", BuildIco({{16, 32, 8, 0, 4096}}), {skipped16}},
      {"colour table beyond 4 bits", BuildIco({{16, 32, 4, 0, 17}}), {skipped16}},
      {"other header size", BuildIco({{16, 32, 4, 0, 0, 124}}), {skipped16}},
      {"image offset beyond file", BuildIco({{16, 32, 4, 0, 0, 40, 1, false, 1 << 30}}), {{0, false, 0, 0, 0, 0, 0}}},
      {"entries sharing one image", shared, {e32, {32, false, 0, 0, 0, 0, 0}, {32, false, 0, 0, 0, 0, 0}}},
      {"file shorter than directory", Truncated(BuildIco({i16}), 3), {}},
  };
}

// LoadFrom is expected to succeed on every case, damaged ones included. Problems show up per image
// through Usable.
TEST(IcoFileLoad, ReadsOrSkipsEachImage) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    MemorySource source(c.file.data(), c.file.size());
    CIcoFile ico;
    ASSERT_TRUE(ico.LoadFrom(source));
    ASSERT_EQ(ico.Images().size(), c.images.size());
    for (size_t i = 0; i < c.images.size(); ++i) {
      const IcoImage& image = ico.Images()[i];
      const Expected& e = c.images[i];
      EXPECT_EQ(image.Width(), e.width) << "image " << i;
      EXPECT_EQ(image.Usable(), e.usable) << "image " << i;
      EXPECT_EQ(image.paletteEntries, e.palette) << "image " << i;
      EXPECT_EQ(image.colourStride, e.colourStride) << "image " << i;
      EXPECT_EQ(image.colourSize, e.colourSize) << "image " << i;
      EXPECT_EQ(image.maskStride, e.maskStride) << "image " << i;
      EXPECT_EQ(image.maskSize, e.maskSize) << "image " << i;
      // Images that are not usable are expected to keep no palette, colour or mask bytes.
      EXPECT_EQ(image.palette.size(), e.palette * 4u);
      EXPECT_EQ(image.colour.size(), e.colourSize);
      EXPECT_EQ(image.mask.size(), e.maskSize);
    }
  }
}

// Both images have the same size. The different bit counts and seeds make their stored bytes tell
// them apart.
TEST(IcoFileLoad, KeepsImageBytesAndFindsFirstOfASize) {
  const TestImage first{32, 64, 8, 0, 0, 40, 3};
  const TestImage second{32, 64, 32, 0, 0, 40, 4};
  const std::vector<uint8_t> file = BuildIco({first, second});
  MemorySource source(file.data(), file.size());
  CIcoFile ico;
  ASSERT_TRUE(ico.LoadFrom(source));
  const IcoImage* found = ico.FindBySize(32, 64);
  ASSERT_EQ(found, &ico.Images()[0]);
  // The height argument is matched against the doubled header height, so 32 by 32 finds nothing
  // even though both images are 32 pixels tall.
  EXPECT_EQ(ico.FindBySize(32, 32), nullptr);

  // Header, colour table, colour bitmap and mask joined are the stored image.
  std::vector<uint8_t> joined(found->header.begin(), found->header.end());
  joined.insert(joined.end(), found->palette.begin(), found->palette.end());
  joined.insert(joined.end(), found->colour.begin(), found->colour.end());
  joined.insert(joined.end(), found->mask.begin(), found->mask.end());
  // ImageBytes with the same TestImage regenerates exactly the bytes BuildIco stored.
  EXPECT_EQ(joined, gwtest::ImageBytes(first));

  // Free also resets the directory count, not only the image list.
  ico.Free();
  EXPECT_TRUE(ico.Images().empty());
  EXPECT_EQ(ico.Directory().idCount, 0);
}

}  // namespace
