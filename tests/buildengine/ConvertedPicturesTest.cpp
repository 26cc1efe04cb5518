// Converted pictures through a whole build: the JPEG copies that the add-file
// worker lists go into the package under the picture's own name, and two
// pictures of one name from different folders keep their own contents, as
// two videos of one name do.
#include <gtest/gtest.h>

#include "BuildTestSupport.h"
#include "Conversion.h"
#include "SysUtils.h"

namespace {

using namespace buildtest;
using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// An uncompressed 24-bit TGA picture of one colour (a format the program
// converts to JPEG).
std::vector<uint8_t> TgaPicture(uint16_t width, uint16_t height, uint8_t blue, uint8_t green, uint8_t red) {
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2;
  bytes[12] = static_cast<uint8_t>(width);
  bytes[13] = static_cast<uint8_t>(width >> 8);
  bytes[14] = static_cast<uint8_t>(height);
  bytes[15] = static_cast<uint8_t>(height >> 8);
  bytes[16] = 24;
  for (size_t i = 0; i < size_t{width} * height; ++i) bytes.insert(bytes.end(), {blue, green, red});
  return bytes;
}

// Width and height from a JPEG's frame header; 0 x 0 when there is none.
std::pair<int, int> JpegSize(const std::vector<uint8_t>& jpeg) {
  for (size_t i = 2; i + 9 < jpeg.size();) {
    if (jpeg[i] != 0xFF) break;
    const uint8_t marker = jpeg[i + 1];
    const size_t length = (size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
    if (marker >= 0xC0 && marker <= 0xC2)
      return {(jpeg[i + 7] << 8) | jpeg[i + 8], (jpeg[i + 5] << 8) | jpeg[i + 6]};
    i += 2 + length;
  }
  return {0, 0};
}

TEST(ConvertedPictures, KeepTheirOwnNameAndContentInThePackage) {
  TRig rig(L"converted-pictures");
  auto& [e, s, shared] = rig;
  ConversionContext context;
  context.imageTempFolder = e.root + L"kv_encrypt_video\\";
  ForceDirectoryChecked(context.imageTempFolder);

  // Two pictures and two videos, each pair of one name, from two folders.
  Files expected;
  const struct {
    const wchar_t* folder;
    uint16_t width, height;
    uint8_t red;
  } pictures[] = {{L"one", 8, 4, 200}, {L"two", 6, 10, 20}};
  for (const auto& p : pictures) {
    const std::wstring folder = e.sources + p.folder + L"\\";
    ForceDirectoryChecked(folder);
    sealtest::WriteBytes(folder + L"photo.tga", TgaPicture(p.width, p.height, 40, 90, p.red));
    const std::wstring copy = ProProcessImage(context, folder + L"photo.tga");
    ASSERT_EQ(copy.rfind(context.imageTempFolder, 0), 0u) << Narrow(copy);
    EXPECT_EQ(vcl::ExtractFileName(copy), L"photo.jpg");
    const std::vector<uint8_t> bytes = sealtest::ReadBytes(copy);
    EXPECT_EQ(JpegSize(bytes), std::make_pair(int{p.width}, int{p.height})) << Narrow(p.folder);
    s.Files.push_back({copy, L"photo.tga", folder + L"photo.tga"});
    expected.push_back({"photo.jpg", bytes});

    const auto clip = sealtest::RandomBytes(5000, p.red);
    sealtest::WriteBytes(folder + L"clip.mp4", clip);
    s.Files.push_back({folder + L"clip.mp4", L"clip.mp4", L""});
    expected.push_back({"clip.mp4", clip});
  }
  ASSERT_NE(s.Files[0].Path, s.Files[2].Path);
  // The same unchanged picture added again maps to the copy already listed.
  EXPECT_EQ(ProProcessImage(context, e.sources + L"one\\photo.tga"), s.Files[0].Path);

  ASSERT_EQ(Build(shared, s).result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
  ExpectPackageHolds(shared.m_strOutFile, "secret", expected);

  // One package per file beside the files the author added.
  s.rdEncryptSeparate = true;
  s.cmbOutputType = 0;
  ASSERT_EQ(Build(shared, s).result, 1u) << Narrow(g_buildErrorText) << " " << g_buildErrorCode;
  for (size_t i = 0; i < 2; ++i) {
    const std::wstring folder = e.sources + pictures[i].folder + L"\\";
    ExpectPackageHolds(folder + L"PID-photo.vlp", "secret", {expected[2 * i]});
    ExpectPackageHolds(folder + L"PID-clip.vlp", "secret", {expected[2 * i + 1]});
  }
}

}  // namespace
