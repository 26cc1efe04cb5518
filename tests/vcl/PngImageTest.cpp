/*
 * Checks the PNG picture class: loading from memory, from a file and from module resources, what a
 * failed load leaves, drawing with alpha onto white, stretching, painting through a device
 * context, copying, saving, and reading picture sizes from file headers. Each test decodes or
 * builds a small picture, then reads its pixels either through Pixel, which returns 0xAARRGGBB, or
 * from a WhiteSurface after drawing. kPng is the shared fixture and ExpectKnownPixels holds its
 * expected values, so loads from every source are checked against one table.
 */
#include "PngImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Helpers.h"
#include "VclTestSupport.h"

using namespace vcl;

namespace {

// 3 x 2 RGBA picture, pixels (r, g, b, a):
//   (255,0,0,128) (0,255,0,255) (0,0,255,0)
//   (255,255,255,64) (10,20,30,200) (0,0,0,255)
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D, 0x74, 0x66,
    0x1A, 0x00, 0x00, 0x00, 0x1C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xD0,
    0xC0, 0xF0, 0x1F, 0x08, 0xC1, 0xE8, 0xFF, 0x7F, 0x07, 0x2E, 0x11, 0xB9, 0x13, 0x0C, 0x40, 0x26,
    0x00, 0x82, 0x62, 0x09, 0xBD, 0x7B, 0x55, 0x92, 0x8D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
    0x44, 0xAE, 0x42, 0x60, 0x82,
};

// The png- prefix keeps this suite's files apart from others written through TmpPath.
std::wstring Tmp(const std::wstring& name) { return vcltest::TmpPath(L"png-" + name); }

// ASSERT_TRUE inside a void helper returns only from this helper, so a failed write does not stop
// the calling test; its later loads fail instead.
void PutBytes(const std::wstring& path, const void* data, size_t size) {
  ASSERT_TRUE(vcltest::PutBytes(path, std::string(static_cast<const char*>(data), size)));
}

// A white 32-bit surface to draw on, with its pixels readable.
class WhiteSurface {
 public:
  // Selects a 32-bit DIB into a memory DC and fills every pixel with 0x00FFFFFF, so anything drawn
  // later shows as a change against white; bits_ points straight into the DIB's memory.
  WhiteSurface(int w, int h) : width_(w) {
    bitmap_ = CreateDib32(w, h, reinterpret_cast<void**>(&bits_));
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_.Get());
    for (int i = 0; i < w * h; ++i) bits_[i] = 0x00FFFFFF;
  }
  // The old object goes back before the DC is deleted; bitmap_ is a member and is destroyed only
  // after this body, when it is no longer selected.
  ~WhiteSurface() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // 0x00RRGGBB
  uint32_t At(int x, int y) const {
    // GDI may batch drawing calls, and GdiFlush makes them reach the DIB before its memory is
    // read; the mask drops the top byte so results compare as 0x00RRGGBB whatever alpha the
    // drawing left.
    GdiFlush();
    return bits_[y * width_ + x] & 0xFFFFFF;
  }

 private:
  int width_;
  THBitmapOwner bitmap_;
  uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// One unit of difference per channel is allowed because blending by alpha / 255 rounds either way:
// 30 * 200 / 255 + 55 is about 78.5.
void ExpectRgbNear(uint32_t actual, int r, int g, int b, const char* what) {
  const int ar = (actual >> 16) & 0xFF, ag = (actual >> 8) & 0xFF, ab = actual & 0xFF;
  EXPECT_LE(std::abs(ar - r), 1) << what << " red " << ar;
  EXPECT_LE(std::abs(ag - g), 1) << what << " green " << ag;
  EXPECT_LE(std::abs(ab - b), 1) << what << " blue " << ab;
}

// Only the alpha of the pixel with alpha 0 is checked, which leaves its stored colour open; the
// ASSERT on Empty stops here before Pixel is called on an empty image.
void ExpectKnownPixels(const TPngImage& img) {
  ASSERT_FALSE(img.Empty());
  EXPECT_EQ(img.Width(), 3);
  EXPECT_EQ(img.Height(), 2);
  EXPECT_TRUE(img.HasAlpha());
  EXPECT_EQ(img.Pixel(0, 0), 0x80FF0000u);
  EXPECT_EQ(img.Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(img.Pixel(2, 0) >> 24, 0u);
  EXPECT_EQ(img.Pixel(0, 1), 0x40FFFFFFu);
  EXPECT_EQ(img.Pixel(1, 1), 0xC80A141Eu);
  EXPECT_EQ(img.Pixel(2, 1), 0xFF000000u);
}

TEST(PngImage, LoadsFromMemoryAndFile) {
  TPngImage img;
  EXPECT_TRUE(img.Empty());
  ASSERT_TRUE(img.LoadFromMemory(kPng, sizeof kPng));
  ExpectKnownPixels(img);
  const std::wstring path = Tmp(L"known.png");
  PutBytes(path, kPng, sizeof kPng);
  TPngImage fromFile;
  ASSERT_TRUE(fromFile.LoadFromFile(path));
  ExpectKnownPixels(fromFile);
  // The file is not held open after loading.
  EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(PngImage, FailedLoadsLeaveAnEmptyImage) {
  TPngImage img;
  ASSERT_TRUE(img.LoadFromMemory(kPng, sizeof kPng));
  const char junk[] = "this is no picture";
  // A failed load clears the picture loaded before it rather than keeping it.
  EXPECT_FALSE(img.LoadFromMemory(junk, sizeof junk));
  EXPECT_TRUE(img.Empty());
  EXPECT_FALSE(img.LoadFromFile(Tmp(L"missing.png")));
  // A prefix of a valid stream must fail as well.
  EXPECT_FALSE(img.LoadFromMemory(kPng, 20));  // cut short
  EXPECT_TRUE(img.Empty());
  WhiteSurface s(2, 2);
  img.Draw(s.dc(), 0, 0);  // drawing nothing is harmless
  EXPECT_EQ(s.At(0, 0), 0xFFFFFFu);
}

TEST(PngImage, DrawBlendsAlphaOntoWhite) {
  TPngImage img;
  ASSERT_TRUE(img.LoadFromMemory(kPng, sizeof kPng));
  WhiteSurface s(8, 6);
  img.Draw(s.dc(), 2, 1);
  // result = colour * a / 255 + 255 * (255 - a) / 255
  ExpectRgbNear(s.At(2, 1), 255, 127, 127, "half red");
  ExpectRgbNear(s.At(3, 1), 0, 255, 0, "opaque green");
  ExpectRgbNear(s.At(4, 1), 255, 255, 255, "transparent blue");
  ExpectRgbNear(s.At(2, 2), 255, 255, 255, "white at 64");
  // 10, 20, 30 at alpha 200: each is c * 200 / 255 + 55, giving about 63, 71 and 79.
  ExpectRgbNear(s.At(3, 2), 63, 71, 79, "dark at 200");
  ExpectRgbNear(s.At(4, 2), 0, 0, 0, "opaque black");
  // The picture is 3 pixels wide and placed at x = 2, so x = 1 and x = 5 lie beside it and stay
  // white.
  ExpectRgbNear(s.At(1, 1), 255, 255, 255, "outside left");
  ExpectRgbNear(s.At(5, 1), 255, 255, 255, "outside right");
  // Half opacity on top of that: the opaque green pixel is now half green.
  WhiteSurface faded(3, 2);
  // The extra argument scales every pixel's alpha: the opaque green becomes alpha 128, so red and
  // blue come out at 127 as for the half-red pixel.
  img.Draw(faded.dc(), 0, 0, 128);
  ExpectRgbNear(faded.At(1, 0), 127, 255, 127, "faded green");
}

TEST(PngImage, StretchDrawCoversTheRectangle) {
  TPngImage img;
  // SetSize starts a picture with no source; the untouched pixels read back with alpha 0 in the
  // tests below.
  img.SetSize(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img.SetPixel(x, y, 0xFF0000FF);  // opaque blue
  WhiteSurface s(10, 10);
  // The right and bottom edges are exclusive: the 2 x 2 picture fills x and y from 1 to 8, so (9,
  // 9) stays white.
  img.StretchDraw(s.dc(), RECT{1, 1, 9, 9});
  ExpectRgbNear(s.At(1, 1), 0, 0, 255, "top left");
  ExpectRgbNear(s.At(8, 8), 0, 0, 255, "bottom right");
  ExpectRgbNear(s.At(0, 0), 255, 255, 255, "outside");
  ExpectRgbNear(s.At(9, 9), 255, 255, 255, "outside");
}

TEST(PngImage, PaintDrawsOnThePicture) {
  TPngImage img;
  img.SetSize(4, 2);
  for (int x = 0; x < 4; ++x) img.SetPixel(x, 0, 0xFF808080);  // top row opaque grey, bottom transparent
  // By default Paint changes colours but keeps each pixel's alpha, so the transparent bottom row
  // turns red yet stays invisible when drawn.
  img.Paint([](HDC dc) {
    RECT r = {0, 0, 2, 2};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
  });
  EXPECT_EQ(img.Pixel(0, 0), 0xFFFF0000u);  // colour changed, still opaque
  EXPECT_EQ(img.Pixel(0, 1), 0x00FF0000u);  // colour changed, alpha kept at 0
  EXPECT_EQ(img.Pixel(3, 0), 0xFF808080u);  // untouched
  // With OpaqueWhereChanged only pixels the callback changed become alpha 255; (2, 1) was not
  // touched and stays at 0.
  img.Paint(
      [](HDC dc) {
        RECT r = {3, 1, 4, 2};
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &r, green);
        DeleteObject(green);
      },
      TPaintAlpha::OpaqueWhereChanged);
  EXPECT_EQ(img.Pixel(3, 1), 0xFF00FF00u);
  EXPECT_EQ(img.Pixel(2, 1) >> 24, 0u);
  // The drawing shows when the picture is drawn.
  WhiteSurface s(4, 2);
  img.Draw(s.dc(), 0, 0);
  ExpectRgbNear(s.At(0, 0), 255, 0, 0, "painted red");
  ExpectRgbNear(s.At(3, 1), 0, 255, 0, "painted green");
  ExpectRgbNear(s.At(1, 1), 255, 255, 255, "transparent stays");
}

TEST(PngImage, CopiesAreIndependentAndSaveRoundTrips) {
  TPngImage a;
  ASSERT_TRUE(a.LoadFromMemory(kPng, sizeof kPng));
  TPngImage b;
  // The test checks that Assign leaves the two images separate: writing to b must not reach a.
  b.Assign(a);
  b.SetPixel(0, 0, 0xFF123456);
  EXPECT_EQ(a.Pixel(0, 0), 0x80FF0000u);
  const std::wstring path = Tmp(L"saved.png");
  ASSERT_TRUE(a.SaveToFile(path));
  TPngImage back;
  ASSERT_TRUE(back.LoadFromFile(path));
  ExpectKnownPixels(back);
  int w = 0, h = 0;
  // The size is read back from the saved file itself.
  EXPECT_TRUE(GetPictureFileSize(path, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  TPngImage empty;
  // An empty picture has nothing to save, so SaveToFile reports failure.
  EXPECT_FALSE(empty.SaveToFile(Tmp(L"empty.png")));
}

TEST(PngImage, PictureFileSizeOfOtherFormatsAndNonPictures) {
  // A 5 x 7 24-bit BMP written by hand.
  const int w = 5, h = 7, stride = (w * 3 + 3) & ~3;
  std::string bmp(54 + stride * h, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // File size at 2, pixel data offset at 10, a 40-byte info header from 14 with width, height, one
  // plane and 24 bits per pixel; compression and the rest stay zero.
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  bmp[26] = 1;
  bmp[28] = 24;
  const std::wstring bmpPath = Tmp(L"size.bmp");
  PutBytes(bmpPath, bmp.data(), bmp.size());
  // Outputs start at -1 so the test can see that a failed read writes 0 to both.
  int pw = -1, ph = -1;
  EXPECT_TRUE(GetPictureFileSize(bmpPath, pw, ph));
  EXPECT_EQ(pw, 5);
  EXPECT_EQ(ph, 7);
  const std::wstring text = Tmp(L"text.png");
  PutBytes(text, "not a picture", 13);
  EXPECT_FALSE(GetPictureFileSize(text, pw, ph));
  EXPECT_EQ(pw, 0);
  EXPECT_EQ(ph, 0);
  // A missing file and an empty path fail as well.
  EXPECT_FALSE(GetPictureFileSize(Tmp(L"missing.jpg"), pw, ph));
  EXPECT_FALSE(GetPictureFileSize(L"", pw, ph));
}

TEST(PngImage, LoadsFromResources) {
  // A copy of this program gets the picture as an RCDATA and as a "PNG" resource.
  wchar_t self[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  const std::wstring copy = Tmp(L"resources.exe");
  // Resources are added to a copy so the running program's own file is left alone;
  // LOAD_LIBRARY_AS_DATAFILE maps it for resource lookup without running it.
  ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));
  HANDLE update = BeginUpdateResourceW(copy.c_str(), FALSE);
  ASSERT_NE(update, nullptr);
  // One copy goes under a string name in RT_RCDATA and one under ID 101 with the type name PNG,
  // matching the two loader calls below.
  ASSERT_TRUE(UpdateResourceW(update, RT_RCDATA, L"LOGO", MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                              const_cast<unsigned char*>(kPng), sizeof kPng));
  ASSERT_TRUE(UpdateResourceW(update, L"PNG", MAKEINTRESOURCEW(101), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                              const_cast<unsigned char*>(kPng), sizeof kPng));
  ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
  HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  TPngImage a, b, c;
  EXPECT_TRUE(a.LoadFromResourceName(module, L"LOGO"));
  ExpectKnownPixels(a);
  EXPECT_TRUE(b.LoadFromResourceID(module, 101, L"PNG"));
  ExpectKnownPixels(b);
  // A missing resource fails and leaves the image empty.
  EXPECT_FALSE(c.LoadFromResourceName(module, L"NOSUCH"));
  EXPECT_TRUE(c.Empty());
  FreeLibrary(module);
}

TEST(PngImage, ArgbBuffersBecomeBitmaps) {
  // Two pixels, 32bppARGB memory order: blue, green, red, alpha.
  const uint8_t pixels[] = {0, 0, 255, 255, 255, 0, 0, 128};
  TPngImage img;
  // Stride 8 is the byte width of a row, two 4-byte pixels; each becomes 0xAARRGGBB as (a << 24) |
  // (r << 16) | (g << 8) | b.
  ASSERT_TRUE(img.LoadFromArgb(2, 1, 8, pixels));
  EXPECT_EQ(img.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(img.Pixel(1, 0), 0x800000FFu);
  // The last argument is a background colour: the bitmap holds colours already blended onto it, so
  // the plain SRCCOPY below shows the half blue as 127, 127, 255.
  THBitmapOwner hbm = TPngImage::CreateHBitmapFromArgb(2, 1, 8, pixels, 0xFFFFFFFF);
  ASSERT_TRUE(hbm);
  BITMAP info = {};
  ASSERT_NE(GetObjectW(hbm.Get(), sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 1);
  WhiteSurface s(2, 1);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, hbm.Get());
  BitBlt(s.dc(), 0, 0, 2, 1, src, 0, 0, SRCCOPY);
  SelectObject(src, old);
  DeleteDC(src);
  ExpectRgbNear(s.At(0, 0), 255, 0, 0, "opaque red");
  ExpectRgbNear(s.At(1, 0), 127, 127, 255, "half blue over white");
  // A zero width fails and leaves the image empty.
  EXPECT_FALSE(img.LoadFromArgb(0, 1, 0, pixels));
  EXPECT_TRUE(img.Empty());
}

}  // namespace
