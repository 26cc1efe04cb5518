// The UDF writer's layout code on its own: limits of the tree it accepts,
// checked in the descriptors it generates without writing an image.
#include "UdfImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
}

// One block of the image, its descriptor tag checked (identifier, CRC over
// the stated length, location).
std::vector<uint8_t> TaggedBlock(udf::ImageReader& image, uint64_t absoluteBlock, uint16_t tagId,
                                 uint32_t location) {
  std::vector<uint8_t> block(udf::kBlockSize);
  EXPECT_TRUE(image.Read(absoluteBlock * udf::kBlockSize, block.data(), block.size()));
  EXPECT_EQ(Get16(block.data()), tagId) << "block " << absoluteBlock;
  const uint16_t crcLength = Get16(block.data() + 10);
  EXPECT_LE(16u + crcLength, block.size());
  EXPECT_EQ(udf::Crc16(block.data() + 16, crcLength), Get16(block.data() + 8));
  EXPECT_EQ(Get32(block.data() + 12), location);
  return block;
}

constexpr uint16_t kTagFsd = 256, kTagFid = 257, kTagFe = 261;

std::u16string FolderName(uint32_t i) {
  std::string digits = std::to_string(i);
  return u"d" + std::u16string(digits.begin(), digits.end());
}

// A directory's link count is 16 bits: one for its entry in the parent and
// one for each subdirectory. A tree that would wrap it is refused; the
// fullest folder the writer accepts gets the exact count.
TEST(UdfLayout, SubfoldersStopWhereTheLinkCountWouldWrap) {
  udf::ImageBuilder builder;
  const udf::Timestamp t;
  for (uint32_t i = 0; i < udf::kMaxSubdirectories; ++i) {
    ASSERT_EQ(builder.AddDirectory(FolderName(i), t), udf::AddResult::Ok) << i;
  }
  const uint64_t blocks = builder.BlockCount();
  const size_t folders = builder.DirectoryCount();
  EXPECT_EQ(builder.AddDirectory(u"one more", t), udf::AddResult::TooManyDirectories);
  EXPECT_EQ(builder.BlockCount(), blocks);
  EXPECT_EQ(builder.DirectoryCount(), folders);
  // Files take no link of the folder, and the limit is each folder's own.
  EXPECT_EQ(builder.AddFile(u"file.bin", 10, t, nullptr), udf::AddResult::Ok);
  EXPECT_EQ(builder.AddDirectory(u"d0\\below", t), udf::AddResult::Ok);

  auto image = builder.CreateReader(u"LINKS", t);
  ASSERT_EQ(image->Blocks(), builder.BlockCount());
  // File set descriptor -> root File Entry -> its first identifier block,
  // where "d0" follows the parent entry.
  const auto fsd = TaggedBlock(*image, udf::kPartitionStart, kTagFsd, 0);
  const uint32_t rootEntry = Get32(fsd.data() + 404);
  const auto root = TaggedBlock(*image, udf::kPartitionStart + rootEntry, kTagFe, rootEntry);
  EXPECT_EQ(Get16(root.data() + 48), 1 + udf::kMaxSubdirectories);
  const uint32_t rootData = Get32(root.data() + 176 + 4);
  const auto ids = TaggedBlock(*image, udf::kPartitionStart + rootData, kTagFid, rootData);
  const size_t parentEntry = 40;  // 38 bytes and no name, padded to 4
  const uint8_t* d0 = ids.data() + parentEntry;
  ASSERT_EQ(Get16(d0), kTagFid);
  ASSERT_EQ(d0[19], 3);  // compression byte and "d0"
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d0 + 39), 2), "d0");
  const uint32_t d0Entry = Get32(d0 + 24);
  const auto sub = TaggedBlock(*image, udf::kPartitionStart + d0Entry, kTagFe, d0Entry);
  EXPECT_EQ(Get16(sub.data() + 48), 2);
}

}  // namespace
