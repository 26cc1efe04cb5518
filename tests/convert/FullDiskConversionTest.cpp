// Conversions whose output drive fills part way, on the session's small
// drive: the picture is listed unchanged and the document skipped, nothing
// (no partial copy, no empty conversion folder) stays on the drive, and once
// there is room the same conversion succeeds.
#include <gtest/gtest.h>

#include "FullDrive.h"
#include "Pixmill.h"
#include "TestSupport.h"

using namespace convert_test;

namespace {

using testsupport::FullDrive;

// An uncompressed 24-bit TGA of noise: its JPEG copy is large.
std::string NoiseTga(int side) {
  std::string tga(18, '\0');
  tga[2] = 2;  // uncompressed true colour
  tga[12] = static_cast<char>(side & 0xFF);
  tga[13] = static_cast<char>(side >> 8);
  tga[14] = tga[12];
  tga[15] = tga[13];
  tga[16] = 24;
  uint32_t state = 12345;
  for (int i = 0; i < side * side * 3; ++i) {
    state = state * 1664525u + 1013904223u;
    tga += static_cast<char>(state >> 24);
  }
  return tga;
}

// Text whose PDF takes many pages.
std::string LongText() {
  std::string text;
  for (int line = 0; line < 4000; ++line)
    text += "Line " + std::to_string(line) + " of a long document that fills many pages of its PDF.\r\n";
  return text;
}

TEST(FullDiskConversion, PictureCopyAndDocumentLeaveNothingAndSucceedWithRoom) {
  FullDrive drive(L"convert");
  SF_REQUIRE_FULL_DRIVE(drive);
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  context.imageTempFolder = drive.Folder() + L"images\\";
  context.tempDir = drive.Folder() + L"temp\\";
  for (const auto* folder : {&context.imageTempFolder, &context.tempDir})
    ASSERT_TRUE(CreateDirectoryW(ExcludeTrailingBackslash(*folder).c_str(), nullptr));
  ASSERT_TRUE(InstallShippedArchive(context));
  ASSERT_TRUE(ReleaseAsposeDLL(context));
  const std::wstring picture = root + L"noise.tga";
  ASSERT_TRUE(WriteBytes(picture, NoiseTga(320)));
  const std::wstring document = root + L"long.txt";
  ASSERT_TRUE(WriteBytes(document, LongText()));
  const std::vector<std::wstring> emptyFolders{L"convert\\", L"convert\\images\\", L"convert\\temp\\"};

  ASSERT_TRUE(drive.LeaveFree(16384));
  EXPECT_EQ(ProProcessImage(context, picture), picture);  // listed unchanged
  const std::wstring noPdf = ConvertDocumentToPdf(context, document);
  EXPECT_FALSE(!noPdf.empty() && FileExists(noPdf));  // the worker skips it
  EXPECT_EQ(drive.Contents(), emptyFolders);

  drive.Free();
  const std::wstring copy = ProProcessImage(context, picture);
  ASSERT_NE(copy, picture);
  EXPECT_EQ(copy.substr(0, context.imageTempFolder.size()), context.imageTempFolder);
  EXPECT_EQ(Pixmill_GetImageFormat(copy.c_str()), kPixmillJpeg);
  EXPECT_GT(GetFileSize64(copy), 16384u);  // it could not have fitted before
  const std::wstring pdf = ConvertDocumentToPdf(context, document);
  ASSERT_TRUE(FileExists(pdf));
  EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
  EXPECT_GT(GetFileSize64(pdf), 16384u);
}

}  // namespace
