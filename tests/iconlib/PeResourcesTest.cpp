/*
 * Checks PE layout reading and the icon-resource scan against two fixture executables, one for the
 * test's own architecture and one for the other. The first test expects the same four icon images,
 * three bitmaps and a PNG, in both files. The second overwrites one header field at a time and
 * checks how far ReadPeLayout and then ScanIconResources get. It also cuts the file inside the
 * icon data and appends a byte to show how the overlay is detected. The scan is only run on a
 * layout that read as Ok.
 */
#include "PeResources.h"

#include <gtest/gtest.h>

#include "../support/TestPaths.h"
#include "Helpers.h"
#include "IconTestSupport.h"

namespace {

// GW_FIXTURE_DIR comes from the build and is turned into a Windows path, then the name is
// appended.
std::wstring FixturePath(const std::string& name) {
  return testsupport::WinPath(GW_FIXTURE_DIR) + Utf8ToWide(name);
}

struct ImageShape {
  int32_t width, doubledHeight;
  uint16_t bits;
  bool png;
};

// For bitmap images, the resource offset must point at a header whose first field is 40. PNG
// images are checked only for their flag.
void ExpectFixtureIcons(const std::vector<uint8_t>& file, bool pe32plus) {
  MemorySource source(file.data(), file.size());
  PeLayout layout;
  ASSERT_EQ(ReadPeLayout(source, layout), PeStatus::Ok);
  EXPECT_EQ(layout.pe32plus, pe32plus);
  // The unmodified fixture reports no overlay, while one appended byte later turns it on.
  EXPECT_FALSE(layout.HasOverlay());
  IconResources icons;
  ASSERT_EQ(ScanIconResources(source, layout, icons), IconScanStatus::Ok);
  EXPECT_EQ(icons.total, 4u);
  const ImageShape expected[] = {{16, 32, 4, false}, {32, 64, 32, false}, {48, 96, 8, false}, {0, 0, 0, true}};
  ASSERT_EQ(icons.images.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const IconResource& r = icons.images[i];
    EXPECT_EQ(r.png, expected[i].png) << i;
    if (r.png) continue;
    EXPECT_EQ(r.width, expected[i].width) << i;
    EXPECT_EQ(r.doubledHeight, expected[i].doubledHeight) << i;
    EXPECT_EQ(r.bitCount, expected[i].bits) << i;
    EXPECT_EQ(ReadU32(&file[r.offset]), 40u) << i;
  }
}

TEST(PeIcons, FindsTheImagesOfPe32AndPe32Plus) {
  // pe32plus is expected to match the pointer size of the test build for gw_fixture.exe, and to be
  // the opposite for GW_OTHER_FIXTURE.
  const bool nativeIs64 = sizeof(void*) == 8;
  {
    SCOPED_TRACE("native");
    ExpectFixtureIcons(gwtest::ReadAll(FixturePath("gw_fixture.exe")), nativeIs64);
  }
  {
    SCOPED_TRACE("other architecture");
    ExpectFixtureIcons(gwtest::ReadAll(FixturePath(GW_OTHER_FIXTURE)), !nativeIs64);
  }
}

TEST(PeIcons, DamagedHeadersAndData) {
  const std::vector<uint8_t> good = gwtest::ReadAll(FixturePath("gw_fixture.exe"));
  ASSERT_GT(good.size(), 1024u);
  // Offset 0x3C holds the NT header offset. NumberOfSections lies 6 bytes in, and the
  // optional-header magic at 0x18, where 0x20B marks PE32+.
  const uint32_t nt = ReadU32(&good[0x3C]);
  const bool plus = ReadU16(&good[nt + 0x18]) == 0x20B;
  // Data directories start 96 bytes into a PE32 optional header and 112 into a PE32+ one. The
  // resource entry is the third 8-byte directory, at 112 or 128.
  const uint32_t resourceEntry = nt + 0x18 + (plus ? 128 : 112);
  const uint32_t sectionCount = nt + 6;
  const uint32_t lfanew = 0x3C;

  struct Case {
    const char* name;
    uint32_t at;
    uint32_t value;
    size_t width;
    PeStatus layout;
    IconScanStatus scan;
  };
  // The width field tells the loop whether to write 2 or 4 bytes. 0x107 is neither PE magic.
  // 0xFFFF sections push the section table past the end. A resource RVA of 0 means no directory,
  // and 0x7FFF0000 falls in no section.
  const Case cases[] = {
      {"no MZ", 0, 0x5A4E, 2, PeStatus::NotPe, IconScanStatus::NoIcons},
      {"NT headers beyond the file", lfanew, 0x7FFFFFF0, 4, PeStatus::NotPe, IconScanStatus::NoIcons},
      {"unknown optional header", nt + 0x18, 0x107, 2, PeStatus::NotPe, IconScanStatus::NoIcons},
      {"section table beyond the file", sectionCount, 0xFFFF, 2, PeStatus::NotPe, IconScanStatus::NoIcons},
      {"no resource directory", resourceEntry, 0, 4, PeStatus::Ok, IconScanStatus::NoIcons},
      {"resource directory in no section", resourceEntry, 0x7FFF0000, 4, PeStatus::Ok, IconScanStatus::NoIcons},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = good;
    if (c.width == 2)
      WriteU16(&file[c.at], static_cast<uint16_t>(c.value));
    else
      WriteU32(&file[c.at], c.value);
    MemorySource source(file.data(), file.size());
    PeLayout layout;
    ASSERT_EQ(ReadPeLayout(source, layout), c.layout);
    // The scan runs only when the layout was read, so NotPe cases stop here.
    if (c.layout != PeStatus::Ok) continue;
    IconResources icons;
    EXPECT_EQ(ScanIconResources(source, layout, icons), c.scan);
  }

  // Cut inside the icon data: images no longer wholly in the file are left out.
  MemorySource whole(good.data(), good.size());
  PeLayout layout;
  ASSERT_EQ(ReadPeLayout(whole, layout), PeStatus::Ok);
  IconResources icons;
  ASSERT_EQ(ScanIconResources(whole, layout, icons), IconScanStatus::Ok);
  // The cut falls 10 bytes into the third image, so only the first two stay whole, and the scan
  // still reports Ok.
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(icons.images[2].offset + 10));
  MemorySource cutSource(cut.data(), cut.size());
  ASSERT_EQ(ReadPeLayout(cutSource, layout), PeStatus::Ok);
  IconResources cutIcons;
  ASSERT_EQ(ScanIconResources(cutSource, layout, cutIcons), IconScanStatus::Ok);
  EXPECT_EQ(cutIcons.images.size(), 2u);

  // Appended data is recognised as such.
  std::vector<uint8_t> longer = good;
  // A single extra byte past the file's layout is enough to count as an overlay.
  longer.push_back(0);
  MemorySource longerSource(longer.data(), longer.size());
  ASSERT_EQ(ReadPeLayout(longerSource, layout), PeStatus::Ok);
  EXPECT_TRUE(layout.HasOverlay());
}

}  // namespace
