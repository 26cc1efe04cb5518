// Pictures to upright JPEG copies through Pixmill: EXIF orientations, formats
// that are not kept, formats that are, and the names of the copies.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include "ExifOrientation.h"
#include "Pixmill.h"
#include "TestSupport.h"

using namespace convert_test;

namespace {

// Builds small pictures in memory: stb_image_write images, hand-made EXIF blocks and bare TGA
// headers. It runs them through ProProcessImage and the Pixmill entry points, then decodes the
// results with stb_image. Every generated picture starts from one 40 x 20 image, blue with a red
// top-left quarter, so a colour check at one point shows how a copy was turned. The tests cover
// each EXIF orientation in both byte orders, formats listed unchanged, formats turned into JPEG,
// names of copies, damaged or oversized input, and the EXIF reader's bounds.
constexpr int kW = 40, kH = 20;

// 40 x 20 pixels, blue with a red top-left quarter (x < 20, y < 10).
std::vector<uint8_t> TestPixels(int channels) {
  // Pixels are stored row by row with `channels` bytes each, in R, G, B order, plus an opaque
  // alpha when there are 4 channels.
  std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * channels);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* px = &p[(static_cast<size_t>(y) * kW + x) * channels];
      // The red quarter is x 0 to 19 and y 0 to 9, so its middle is (10, 5), and the opposite blue
      // quarter's middle is (30, 15).
      const bool red = x < kW / 2 && y < kH / 2;
      px[0] = red ? 255 : 0;
      px[1] = 0;
      px[2] = red ? 0 : 255;
      if (channels == 4) px[3] = 255;
    }
  return p;
}

void Collect(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  // Matches stb's write callback: context is the std::string being built, and each call appends
  // one chunk of the encoded file.
  out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string Jpeg() {
  std::string out;
  const auto pixels = TestPixels(3);
  // A three-channel JPEG at quality 95 with no EXIF block. The other helpers insert their blocks
  // into it.
  stbi_write_jpg_to_func(Collect, &out, kW, kH, 3, pixels.data(), 95);
  return out;
}

// An APP1 "Exif" block with one orientation entry, in either byte order.
std::string ExifBlock(int orientation, bool bigEndian) {
  // u16 and u32 write values in the byte order the TIFF header names, so both II and MM layouts
  // can be produced.
  auto u16 = [&](unsigned v) {
    return bigEndian ? std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}
                     : std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  auto u32 = [&](unsigned v) { return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
  // TIFF header: byte-order mark, 42, then offset 8 to the first directory, which follows the
  // header directly.
  std::string tiff = std::string(bigEndian ? "MM" : "II") + u16(42) + u32(8);
  // One directory with one entry: tag 0x0112, type 3, count 1, the 16-bit value padded to four
  // bytes, then a zero next-directory offset. The TIFF part comes to 8 + 2 + 12 + 4 = 26 bytes.
  tiff += u16(1) + u16(0x0112) + u16(3) + u32(1) + u16(static_cast<unsigned>(orientation)) + u16(0) + u32(0);
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // A JPEG segment length counts its own two length bytes but not the FF E1 marker. Here that is 6
  // + 26 + 2 = 34.
  const size_t length = body.size() + 2;
  return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
}

std::string JpegWithOrientation(int orientation, bool bigEndian = false) {
  const std::string jpeg = Jpeg();
  // The APP1 block goes right after the two-byte start-of-image marker, ahead of every segment the
  // encoder wrote.
  return jpeg.substr(0, 2) + ExifBlock(orientation, bigEndian) + jpeg.substr(2);
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool Red(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    // Thresholds rather than exact values allow for lossy JPEG colours. A point is red when R >
    // 180 and B < 80, and blue the other way round.
    return p[0] > 180 && p[2] < 80;
  }
  bool Blue(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[2] > 180 && p[0] < 80;
  }
};

Decoded Decode(const std::wstring& path) {
  const std::string bytes = ReadBytes(path);
  Decoded d;
  int n = 0;
  // Decoding forces 3 channels whatever the file holds. On failure, width and height stay 0 and
  // rgb stays empty, so the callers' size asserts fail before Red or Blue index the buffer.
  stbi_uc* p = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                     &d.width, &d.height, &n, 3);
  if (p) {
    d.rgb.assign(p, p + static_cast<size_t>(d.width) * d.height * 3);
    stbi_image_free(p);
  }
  return d;
}

struct OrientationCase {
  int orientation;
  int width, height;      // of the upright copy
  int redX, redY;         // where the red quarter's middle lands
  int blueX, blueY;       // and the opposite quarter's middle
};

class ExifRotation : public testing::TestWithParam<OrientationCase> {};

// Middles of the source's quarters: red (10, 5), opposite blue (30, 15).
TEST_P(ExifRotation, CopyIsUpright) {
  const OrientationCase& c = GetParam();
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  // Each orientation is tried with both little- and big-endian EXIF, each under its own file name.
  for (bool bigEndian : {false, true}) {
    const std::wstring source = root + (bigEndian ? L"photo-mm.jpg" : L"photo-ii.jpg");
    ASSERT_TRUE(WriteBytes(source, JpegWithOrientation(c.orientation, bigEndian)));
    const std::wstring listed = ProProcessImage(context, source);
    ASSERT_NE(listed, source) << "a rotated JPEG is listed as a converted copy";
    EXPECT_EQ(listed.substr(0, context.imageTempFolder.size()), context.imageTempFolder);
    const Decoded d = Decode(listed);
    ASSERT_EQ(d.width, c.width);
    ASSERT_EQ(d.height, c.height);
    EXPECT_TRUE(d.Red(c.redX, c.redY));
    EXPECT_TRUE(d.Blue(c.blueX, c.blueY));
  }
}

// Positions follow from the source's red middle (10, 5) and blue middle (30, 15). Orientation 6
// turns right into 20 x 40, mapping (x, y) to (19 - y, x), so red lands at (14, 10) and blue at
// (4, 30). Orientation 2 mirrors to (39 - x, y), giving (29, 5) and (9, 15).
INSTANTIATE_TEST_SUITE_P(Orientations, ExifRotation,
                         testing::Values(OrientationCase{2, 40, 20, 29, 5, 9, 15},   // mirrored
                                         OrientationCase{3, 40, 20, 29, 14, 9, 4},   // upside down
                                         OrientationCase{4, 40, 20, 10, 14, 30, 4},  // flipped
                                         OrientationCase{5, 20, 40, 5, 10, 15, 30},  // transposed
                                         OrientationCase{6, 20, 40, 14, 10, 4, 30},  // turn right
                                         OrientationCase{7, 20, 40, 14, 29, 4, 9},   // transversed
                                         OrientationCase{8, 20, 40, 5, 29, 15, 9}),  // turn left
                         [](const testing::TestParamInfo<OrientationCase>& p) {
                           return "Orientation" + std::to_string(p.param.orientation);
                         });

TEST(PictureConversion, KeptPicturesAreListedUnchanged) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  const auto rgba = TestPixels(4);
  std::string png, bmp;
  // PNG and BMP are written from the four-channel pixels, with a PNG stride of 4 bytes per pixel.
  stbi_write_png_to_func(Collect, &png, kW, kH, 4, rgba.data(), kW * 4);
  stbi_write_bmp_to_func(Collect, &bmp, kW, kH, 4, rgba.data());
  const struct {
    const wchar_t* name;
    std::string bytes;
    uint8_t format;
  } cases[] = {
      {L"plain.jpg", Jpeg(), kPixmillJpeg},
      {L"upright.jpg", JpegWithOrientation(1), kPixmillJpeg},
      {L"bad-orientation.jpg", JpegWithOrientation(9), kPixmillJpeg},
      {L"picture.png", png, kPixmillPng},
      {L"picture.bmp", bmp, kPixmillBmp},
      {L"anim.gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13), kPixmillGif},
      {L"photo.webp", std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), kPixmillWebp},
      {L"clip.mp4", std::string("\x00\x00\x00\x18" "ftypmp42", 12), kPixmillUnknown},
      {L"notes.txt", "just text", kPixmillUnknown},
      {L"fake.tga", "not a targa header at all", kPixmillUnknown},
  };
  // For every case, the detected format must match and ProProcessImage must return the very same
  // path. That covers unturned JPEGs, orientation 9, PNG, BMP, GIF, WebP and files of unknown
  // format.
  for (const auto& c : cases) {
    const std::wstring path = root + c.name;
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    EXPECT_EQ(Pixmill_GetImageFormat(path.c_str()), c.format) << WideToUtf8(c.name);
    EXPECT_EQ(ProProcessImage(context, path), path) << WideToUtf8(c.name);
  }
  // A file that does not exist is also listed under its own path.
  EXPECT_EQ(ProProcessImage(context, root + L"missing.jpg"), root + L"missing.jpg");
  EXPECT_EQ(Pixmill_OpenFile(nullptr), nullptr);
  // A null path opens nothing, and a null handle converts nothing, returning 0.
  EXPECT_EQ(Pixmill_ConvertImage(nullptr, L"C:\\x.jpg", -1), 0);
}

TEST(PictureConversion, UnusualFormatsBecomeJpeg) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  const auto rgba = TestPixels(4);
  std::string tga;
  stbi_write_tga_to_func(Collect, &tga, kW, kH, 4, rgba.data());
  // The TGA comes from stb with an upper-case extension in its name, and it is still converted.
  ASSERT_TRUE(WriteBytes(root + L"shot.TGA", tga));
  // The TIFF fixture carries an orientation tag, so its expected copy is 20 x 40 and turned.
  ASSERT_TRUE(CopyFileW((FixtureFolder() + L"rotated.tif").c_str(), (root + L"scan.tif").c_str(), FALSE));

  const struct {
    const wchar_t* name;
    uint8_t format;
    int rotation;
    int width, height, redX, redY;
  } cases[] = {
      {L"shot.TGA", kPixmillTga, 0, 40, 20, 10, 5},
      {L"scan.tif", kPixmillTiff, 90, 20, 40, 14, 10},  // its orientation tag turns it right
  };
  for (const auto& c : cases) {
    const std::wstring path = root + c.name;
    EXPECT_EQ(Pixmill_GetImageFormat(path.c_str()), c.format) << WideToUtf8(c.name);
    void* h = Pixmill_OpenFile(path.c_str());
    ASSERT_NE(h, nullptr) << WideToUtf8(c.name);
    // The rotation comes back in degrees: 0 for the TGA and 90 for the TIFF, matching the TIFF's
    // upright 20 x 40 copy.
    EXPECT_EQ(Pixmill_GetRotationFromEXIF(h), c.rotation) << WideToUtf8(c.name);
    Pixmill_CloseFile(h);
    const std::wstring listed = ProProcessImage(context, path);
    ASSERT_NE(listed, path) << WideToUtf8(c.name);
    // Both copies end in .jpg, although the sources are .TGA and .tif.
    EXPECT_EQ(listed.substr(listed.size() - 4), L".jpg");
    const Decoded d = Decode(listed);
    ASSERT_EQ(d.width, c.width) << WideToUtf8(c.name);
    ASSERT_EQ(d.height, c.height) << WideToUtf8(c.name);
    EXPECT_TRUE(d.Red(c.redX, c.redY)) << WideToUtf8(c.name);
  }
}

// Two different pictures with one name never share a copy; the same picture
// added again maps to the very copy already listed, which is not rewritten.
TEST(PictureConversion, CopiesNeverCollide) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  SHCreateDirectoryExW(nullptr, (root + L"one").c_str(), nullptr);
  SHCreateDirectoryExW(nullptr, (root + L"two").c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(root + L"one\\photo.jpg", JpegWithOrientation(6)));
  // Orientation 6 gives a 20 x 40 copy and 3 a 40 x 20 one, so the widths tell the two copies
  // apart.
  ASSERT_TRUE(WriteBytes(root + L"two\\photo.jpg", JpegWithOrientation(3)));

  const std::wstring first = ProProcessImage(context, root + L"one\\photo.jpg");
  const std::wstring second = ProProcessImage(context, root + L"two\\photo.jpg");
  ASSERT_NE(first, root + L"one\\photo.jpg");
  ASSERT_NE(second, root + L"two\\photo.jpg");
  EXPECT_NE(first, second);
  EXPECT_EQ(Decode(first).width, 20) << "the first copy was not replaced by the second";
  EXPECT_EQ(Decode(second).width, 40);

  WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
  GetFileAttributesExW(first.c_str(), GetFileExInfoStandard, &before);
  // The pause lets a rewrite show up as a later last-write time.
  Sleep(50);
  // Same picture, other letter case: the same copy, so the worker sees a duplicate.
  std::wstring upper = root + L"ONE\\PHOTO.JPG";
  // Compared without case, since the returned path may differ from first only in letter case.
  EXPECT_EQ(_wcsicmp(ProProcessImage(context, upper).c_str(), first.c_str()), 0);
  GetFileAttributesExW(first.c_str(), GetFileExInfoStandard, &after);
  EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
  // Both copies keep the picture's own name, each in a folder of its own.
  for (const std::wstring* copy : {&first, &second}) {
    const size_t name = copy->find_last_of(L'\\');
    EXPECT_EQ(copy->substr(name + 1), L"photo.jpg");
    // Searching back from just before the name's backslash finds the one before the copy's folder.
    // The part up to it must equal imageTempFolder, so each copy sits exactly one folder below it.
    EXPECT_EQ(copy->substr(0, copy->find_last_of(L'\\', name - 1) + 1), context.imageTempFolder);
  }
}

// A TGA header (uncompressed, 32 bits) of the given size, with `pixelBytes`
// of data behind it.
std::string TgaHeader(unsigned width, unsigned height, size_t pixelBytes) {
  std::string h(18, '\0');
  h[2] = 2;
  h[12] = static_cast<char>(width & 0xFF);
  h[13] = static_cast<char>(width >> 8);
  h[14] = static_cast<char>(height & 0xFF);
  h[15] = static_cast<char>(height >> 8);
  // 32 bits per pixel, so the header claims width * height * 4 pixel bytes.
  h[16] = 32;
  h[17] = 8;
  return h + std::string(pixelBytes, '\x7F');
}

// Damaged or hostile pictures: each is refused (listed unchanged, no copy and
// no side file left) without reading far or allocating for the claimed size.
TEST(PictureConversion, DamagedPicturesAreKeptUnchanged) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  const std::string rotated = JpegWithOrientation(6);
  const struct {
    const wchar_t* name;
    std::string bytes;
  } cases[] = {
      {L"cut-after-exif.jpg", rotated.substr(0, 2 + ExifBlock(6, false).size() + 4)},
      {L"garbage-after-exif.jpg", rotated.substr(0, 2 + ExifBlock(6, false).size()) + std::string(300, '\x55')},
      {L"header-only.tif", std::string("II*\0\x08\0\0\0", 8)},
      {L"directory-past-end.tif", std::string("MM\0*\x7F\xFF\xFF\xF0", 8) + std::string(64, '\0')},
      {L"no-entries.ico", std::string("\0\0\1\0\1\0", 6)},
      {L"zero-size.tga", TgaHeader(0, 0, 64)},
      {L"cut.tga", TgaHeader(kW, kH, 100)},  // uncompressed, 3,200 pixel bytes claimed
      // Claims 30000 x 15000 pixels (1.8 GB decoded) in a few bytes.
      {L"absurd-size.tga", TgaHeader(30000, 15000, 64)},
      {L"widest.tga", TgaHeader(65535, 65535, 64)},
  };
  for (const auto& c : cases) {
    const std::wstring path = root + c.name;
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    void* h = Pixmill_OpenFile(path.c_str());
    if (h != nullptr) {
      // A decoder may accept a damaged file; the copy then fails as a whole.
      EXPECT_EQ(Pixmill_ConvertImage(h, (root + L"direct.jpg").c_str(), -1), 0) << WideToUtf8(c.name);
      Pixmill_CloseFile(h);
    }
    EXPECT_EQ(ProProcessImage(context, path), path) << WideToUtf8(c.name);
    // Neither the target nor a .part file beside it may remain after a refused direct conversion.
    EXPECT_FALSE(FileExists(root + L"direct.jpg")) << WideToUtf8(c.name);
    EXPECT_FALSE(FileExists(root + L"direct.jpg.part")) << WideToUtf8(c.name);
  }
  WIN32_FIND_DATAW found;
  // ProProcessImage writes its copies into imageTempFolder, so after all cases the listing must
  // find no entries there. Names starting with a dot, including "." and "..", are ignored.
  HANDLE any = FindFirstFileW((context.imageTempFolder + L"*.*").c_str(), &found);
  std::vector<std::wstring> left;
  if (any != INVALID_HANDLE_VALUE) {
    do {
      if (found.cFileName[0] != L'.') left.push_back(found.cFileName);
    } while (FindNextFileW(any, &found));
    FindClose(any);
  }
  // Only the first leftover name goes into the failure message.
  EXPECT_TRUE(left.empty()) << WideToUtf8(left.empty() ? L"" : left.front());

  // A picture larger than the converter takes is refused when opened, before
  // anything is decoded.
  const std::wstring absurd = root + L"absurd-size.tga";
  EXPECT_EQ(Pixmill_OpenFile(absurd.c_str()), nullptr);
}

TEST(ExifReader, OrientationFromBytes) {
  const std::string good = JpegWithOrientation(6);
  const std::string be = JpegWithOrientation(8, true);
  auto at = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
  EXPECT_EQ(pixmill::JpegExifOrientation(at(good), good.size()), 6);
  // 6 is read from little-endian EXIF and 8 from big-endian EXIF.
  EXPECT_EQ(pixmill::JpegExifOrientation(at(be), be.size()), 8);
  // Every cut of the block reads as "none", never past the end.
  const size_t blockEnd = 2 + ExifBlock(6, false).size();
  // Every prefix of the file shorter than the end of the EXIF block, from zero bytes up, must read
  // as 0.
  for (size_t n = 0; n < blockEnd; ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(pixmill::JpegExifOrientation(cut.data(), cut.size()), 0) << n;
  }
  std::string badOffset = good;
  // The index passes the start-of-image marker (2), the segment marker and length (4), "Exif\0\0"
  // (6) and the TIFF byte order and 42 (4). It lands on the low byte of the little-endian
  // directory offset, so 8 becomes 127, beyond the 26-byte TIFF part.
  badOffset[2 + 4 + 6 + 4] = '\x7F';  // first directory far past the end
  EXPECT_EQ(pixmill::JpegExifOrientation(at(badOffset), badOffset.size()), 0);
  std::string hugeCount = good;
  // Four bytes further on is the low byte of the directory's entry count. It turns 1 into 255
  // entries of 12 bytes each, far more than the block holds.
  hugeCount[2 + 4 + 6 + 8] = '\xFF';  // more entries than bytes
  EXPECT_EQ(pixmill::JpegExifOrientation(at(hugeCount), hugeCount.size()), 0);
  const std::string plain = Jpeg();
  EXPECT_EQ(pixmill::JpegExifOrientation(at(plain), plain.size()), 0);
  // A null buffer with a nonzero size reads as 0.
  EXPECT_EQ(pixmill::JpegExifOrientation(nullptr, 10), 0);
  for (int o = 1; o <= 8; ++o) {
    const int r = pixmill::RotationForOrientation(o);
    // Only orientation 1 maps to no rotation; each of 2 to 8 must give a nonzero value.
    EXPECT_EQ(r == 0, o == 1);
  }
}

}  // namespace
