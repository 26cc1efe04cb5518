// The zoom library as the viewer uses it: loaded from the program folder,
// bound by ordinal, fed with the bytes of fixture pictures made by
// ImageMagick, and its reductions compared with ImageMagick's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "LenslabApi.h"
#include "TestPaths.h"
#include "WholeFile.h"

namespace {

// One function pointer per export, each left null when the library did not load or lacks that
// ordinal.
struct Lenslab {
  HMODULE module = nullptr;
  PFN_Lenslab_Create Create = nullptr;
  PFN_Lenslab_GetSize GetSize = nullptr;
  PFN_Lenslab_GetImageBuff GetImageBuff = nullptr;
  PFN_Lenslab_Zoom Zoom = nullptr;
  PFN_Lenslab_Rotate Rotate = nullptr;
  PFN_Lenslab_Close Close = nullptr;
  PFN_Lenslab_GetViewSize GetViewSize = nullptr;
  PFN_Lenslab_GetThumb GetThumb = nullptr;
};

// MAKEINTRESOURCEA puts the number in the low word of the name pointer, so GetProcAddress looks
// the export up by ordinal, not by name; an unknown ordinal leaves f null.
template <typename F>
void Bind(HMODULE module, LenslabOrdinal ordinal, F& f) {
  f = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
}

// Loaded and bound once per process by the function-local static, and never freed, so handles stay
// usable across tests; when loading fails every pointer stays null, which AllEightOrdinalsAreBound
// reports.
const Lenslab& Library() {
  static Lenslab lib = [] {
    Lenslab l;
    l.module = LoadLibraryW((testsupport::WinPath(SF_DIST_DIR) + L"Lenslab.dll").c_str());
    if (l.module == nullptr) return l;
    Bind(l.module, kLenslabCreate, l.Create);
    Bind(l.module, kLenslabGetSize, l.GetSize);
    Bind(l.module, kLenslabGetImageBuff, l.GetImageBuff);
    Bind(l.module, kLenslabZoom, l.Zoom);
    Bind(l.module, kLenslabRotate, l.Rotate);
    Bind(l.module, kLenslabClose, l.Close);
    Bind(l.module, kLenslabGetViewSize, l.GetViewSize);
    Bind(l.module, kLenslabGetThumb, l.GetThumb);
    return l;
  }();
  return lib;
}

// Reads at most 1 << 30 bytes, one GiB, of the fixture; a missing file gives an empty vector.
std::vector<uint8_t> Fixture(const std::wstring& name) {
  std::vector<uint8_t> bytes;
  standin::ReadFileStart(testsupport::WinPath(SF_LENSLAB_FIXTURES) + name, 1ull << 30, bytes, true);
  return bytes;
}

// A handle on a fixture's bytes, closed at the end of the test; the bytes are
// dropped right after creation, since the library keeps its own copy.
class Picture {
 public:
  // An empty fixture leaves the handle null, which the tests check before use.
  explicit Picture(const std::wstring& name) {
    const auto bytes = Fixture(name);
    if (!bytes.empty()) handle_ = Library().Create(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  ~Picture() {
    if (handle_) Library().Close(handle_);
  }
  // Copying is deleted so each handle is closed exactly once, by its own destructor.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  void* get() const { return handle_; }

 private:
  void* handle_ = nullptr;
};

// Plain ints, so the differences taken in Near are signed and cannot wrap.
struct Bgra {
  int b, g, r, a;
};

std::ostream& operator<<(std::ostream& os, const Bgra& p) {
  return os << "B" << p.b << " G" << p.g << " R" << p.r << " A" << p.a;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> data;
  // Four bytes per pixel in B, G, R, A order, rows packed without padding: pixel (x, y) starts at
  // (y × width + x) × 4.
  Bgra At(int x, int y) const {
    const uint8_t* p = &data[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Takes width × height × 4 bytes out of the library's buffer, so the pixels survive later calls on
// the same handle.
Image Copy(const void* pixels, int width, int height) {
  Image image{width, height, {}};
  const auto* p = static_cast<const uint8_t*>(pixels);
  image.data.assign(p, p + static_cast<size_t>(width) * height * 4);
  return image;
}

// Without a buffer an empty image comes back, so the callers' size checks fail instead of reading
// through a null pointer.
Image Zoomed(void* handle, double factor) {
  int32_t w = 0, h = 0;
  EXPECT_EQ(Library().Zoom(handle, factor, &w, &h), kLenslabOk);
  const void* pixels = Library().GetImageBuff(handle);
  EXPECT_NE(pixels, nullptr);
  return pixels ? Copy(pixels, w, h) : Image{};
}

enum Colour { kRed, kLime, kBlue, kYellow };

// The wanted colours are in BGRA order, red being {0, 0, 255, 255}; alpha has to be exactly 255
// whatever the tolerance.
bool Near(const Bgra& p, Colour c, int tolerance) {
  static const Bgra want[] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 255, 255}};
  const Bgra& w = want[c];
  return std::abs(p.b - w.b) <= tolerance && std::abs(p.g - w.g) <= tolerance && std::abs(p.r - w.r) <= tolerance &&
         p.a == 255;
}

// Corners as top-left, top-right, bottom-left, bottom-right.
void ExpectCorners(const Image& image, const Colour (&corners)[4], int tolerance) {
  ASSERT_GE(image.width, 4);
  ASSERT_GE(image.height, 4);
  // The samples sit one pixel in from each edge: for a 40 × 20 picture at x 1 and 38, y 1 and 18.
  const int x1 = image.width - 2, y1 = image.height - 2;
  EXPECT_TRUE(Near(image.At(1, 1), corners[0], tolerance)) << "top-left " << image.At(1, 1);
  EXPECT_TRUE(Near(image.At(x1, 1), corners[1], tolerance)) << "top-right " << image.At(x1, 1);
  EXPECT_TRUE(Near(image.At(1, y1), corners[2], tolerance)) << "bottom-left " << image.At(1, y1);
  EXPECT_TRUE(Near(image.At(x1, y1), corners[3], tolerance)) << "bottom-right " << image.At(x1, y1);
}

TEST(LenslabTest, AllEightOrdinalsAreBound) {
  const Lenslab& l = Library();
  ASSERT_NE(l.module, nullptr);
  for (const void* f : {reinterpret_cast<const void*>(l.Create), reinterpret_cast<const void*>(l.GetSize),
                        reinterpret_cast<const void*>(l.GetImageBuff), reinterpret_cast<const void*>(l.Zoom),
                        reinterpret_cast<const void*>(l.Rotate), reinterpret_cast<const void*>(l.Close),
                        reinterpret_cast<const void*>(l.GetViewSize), reinterpret_cast<const void*>(l.GetThumb)})
    EXPECT_NE(f, nullptr);
}

// The expected upright size and corner colours; the tolerance allows for the lossy JPEG cases.
struct DecodeCase {
  const wchar_t* file;
  int width, height;
  Colour corners[4];
  int tolerance;
};

// Every format the viewer meets, with the EXIF turns applied: orientation 6
// turns the quadrant picture clockwise, 8 counter-clockwise.
const DecodeCase kDecodeCases[] = {
    {L"quad.png", 40, 20, {kRed, kLime, kBlue, kYellow}, 0},
    {L"quad.bmp", 40, 20, {kRed, kLime, kBlue, kYellow}, 0},
    {L"quad.tif", 40, 20, {kRed, kLime, kBlue, kYellow}, 0},
    {L"quad.tga", 40, 20, {kRed, kLime, kBlue, kYellow}, 0},
    {L"quad-bottom-up.tga", 40, 20, {kRed, kLime, kBlue, kYellow}, 0},
    {L"quad.gif", 40, 20, {kRed, kLime, kBlue, kYellow}, 0},
    {L"quad.jpg", 40, 20, {kRed, kLime, kBlue, kYellow}, 40},
    {L"exif6.jpg", 20, 40, {kBlue, kRed, kYellow, kLime}, 40},
    {L"exif8.jpg", 20, 40, {kLime, kYellow, kRed, kBlue}, 40},
};

// GetViewSize has to give the size after the EXIF turn, 20 × 40 for the two turned JPEGs, and a
// zoom of 1.0 the same size in pixels.
TEST(LenslabTest, DecodesEachFormatUpright) {
  for (const auto& c : kDecodeCases) {
    SCOPED_TRACE(testing::Message() << "file " << WideToUtf8(c.file));
    Picture picture(c.file);
    ASSERT_NE(picture.get(), nullptr);
    int32_t w = 0, h = 0;
    EXPECT_EQ(Library().GetViewSize(picture.get(), &w, &h), kLenslabOk);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    const Image image = Zoomed(picture.get(), 1.0);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    ExpectCorners(image, c.corners, c.tolerance);
  }
}

// Every corner of the first frame is expected to be pure red.
TEST(LenslabTest, AnimatedGifShowsItsFirstFrame) {
  Picture picture(L"anim.gif");
  ASSERT_NE(picture.get(), nullptr);
  const Image image = Zoomed(picture.get(), 1.0);
  ASSERT_EQ(image.width, 30);
  ASSERT_EQ(image.height, 20);
  ExpectCorners(image, {kRed, kRed, kRed, kRed}, 0);
}

// Neither a text file nor a cut-off JPEG may give a handle.
TEST(LenslabTest, DataThatIsNoPictureGivesNoHandle) {
  for (const wchar_t* file : {L"notes.txt", L"truncated.jpg"}) {
    SCOPED_TRACE(testing::Message() << "file " << WideToUtf8(file));
    Picture picture(file);
    EXPECT_EQ(picture.get(), nullptr);
  }
  // The lengths are written in 64 bits and then narrowed, since the API takes an int32 length.
  const auto bytes = Fixture(L"quad.png");
  // Lengths the library refuses before it reads a byte.
  for (int64_t length : {int64_t{0}, int64_t{-1}, kLenslabMaxDataBytes + 1})
    EXPECT_EQ(Library().Create(bytes.data(), static_cast<int32_t>(length)), nullptr) << length;
  EXPECT_EQ(Library().Create(nullptr, 100), nullptr);
  // The sizes start at 7, so the test sees that a failed call sets them to zero.
  int32_t w = 7, h = 7;
  EXPECT_NE(Library().GetViewSize(nullptr, &w, &h), kLenslabOk);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(Library().GetImageBuff(nullptr), nullptr);
  EXPECT_EQ(Library().GetThumb(nullptr, &w, &h, 0), nullptr);
}

struct ReductionCase {
  const wchar_t* file;
  double factor;
};

// ImageMagick's -scale averages the covered area, as the library does; the
// two agree within rounding.
TEST(LenslabTest, ReductionsMatchImageMagick) {
  const ReductionCase cases[] = {{L"photo.png", 0.5}, {L"photo.png", 0.37}, {L"photo.png", 0.1},
                                 {L"photo.png", 0.9}, {L"photo.png", 0.013}, {L"alpha.png", 0.5},
                                 {L"alpha.png", 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << WideToUtf8(c.file) << " at " << c.factor);
    Picture picture(c.file);
    ASSERT_NE(picture.get(), nullptr);
    const Image ours = Zoomed(picture.get(), c.factor);
    std::wstring base = c.file;
    // Drops ".png" to build the reference name from the size actually produced,
    // "photo-<w>x<h>.bgra"; a missing reference shows up as size 0 in the next assert.
    base.resize(base.size() - 4);
    const auto theirs = Fixture(base + L"-" + std::to_wstring(ours.width) + L"x" + std::to_wstring(ours.height) + L".bgra");
    ASSERT_EQ(theirs.size(), ours.data.size()) << "no reference of this size: the rounding of the size differs";
    // Worst holds the largest difference in any compared channel; alpha is always compared, colour
    // only where the reference is visible enough.
    int worst = 0;
    for (size_t i = 0; i < theirs.size(); i += 4) {
      const int alpha = theirs[i + 3];
      worst = std::max(worst, std::abs(alpha - ours.data[i + 3]));
      // The colour of an all but transparent pixel carries no weight.
      if (alpha < 8) continue;
      // The three colour bytes B, G and R are compared one by one.
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(theirs[i + k] - ours.data[i + k]));
    }
    EXPECT_LE(worst, 2);
  }
}

struct TurnCase {
  std::vector<int32_t> turns;
  int width, height;
  Colour corners[4];
};

TEST(LenslabTest, TurnsInQuarterStepsShowInTheCorners) {
  const TurnCase cases[] = {
      {{90}, 20, 40, {kBlue, kRed, kYellow, kLime}},
      {{270}, 20, 40, {kLime, kYellow, kRed, kBlue}},
      {{-90}, 20, 40, {kLime, kYellow, kRed, kBlue}},
      {{90, 90}, 40, 20, {kYellow, kBlue, kLime, kRed}},
      {{90, 270}, 40, 20, {kRed, kLime, kBlue, kYellow}},
      {{90, 90, 90, 90}, 40, 20, {kRed, kLime, kBlue, kYellow}},
      {{450}, 20, 40, {kBlue, kRed, kYellow, kLime}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "first turn " << c.turns.front() << ", " << c.turns.size() << " turns");
    Picture picture(L"quad.png");
    ASSERT_NE(picture.get(), nullptr);
    int32_t w = 0, h = 0;
    // A first zoom at 1.0 gives Rotate a last zoom to redo.
    ASSERT_EQ(Library().Zoom(picture.get(), 1.0, &w, &h), kLenslabOk);
    // Turning with a refresh makes the last zoom again, turned.
    for (int32_t turn : c.turns) EXPECT_EQ(Library().Rotate(picture.get(), turn, 1), kLenslabOk);
    // With the refresh, the buffer already holds the turned picture at the size the case expects.
    ExpectCorners(Copy(Library().GetImageBuff(picture.get()), c.width, c.height), c.corners, 0);
    EXPECT_EQ(Library().GetSize(picture.get(), &w, &h), kLenslabOk);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    // The upright size stays what the viewer was told first.
    EXPECT_EQ(Library().GetViewSize(picture.get(), &w, &h), kLenslabOk);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    // A later zoom comes out turned as well.
    const Image half = Zoomed(picture.get(), 0.5);
    // Half the turned size, for example 20 × 40 becomes 10 × 20.
    EXPECT_EQ(half.width, c.width / 2);
    EXPECT_EQ(half.height, c.height / 2);
    ExpectCorners(half, c.corners, 0);
  }
}

// The photo is 301 × 199, so 90 and 270 swap the sides; the pixels must equal ImageMagick's turn
// byte for byte, with no tolerance.
TEST(LenslabTest, TurnedPhotoMatchesImageMagicksTurn) {
  for (int angle : {90, 180, 270}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle);
    Picture picture(L"photo.png");
    ASSERT_NE(picture.get(), nullptr);
    // Without a refresh the turn only shows in the next zoom.
    ASSERT_EQ(Library().Rotate(picture.get(), angle, 0), kLenslabOk);
    const Image ours = Zoomed(picture.get(), 1.0);
    EXPECT_EQ(ours.width, angle == 180 ? 301 : 199);
    EXPECT_TRUE(ours.data == Fixture(L"photo-turned-" + std::to_wstring(angle) + L".bgra"));
  }
}

// A refused angle must leave the picture unturned at 40 wide, and a thumbnail at 30 degrees is
// refused too.
TEST(LenslabTest, AnAngleOffTheQuarterStepsIsRefused) {
  Picture picture(L"quad.png");
  ASSERT_NE(picture.get(), nullptr);
  EXPECT_EQ(Library().Rotate(picture.get(), 45, 0), kLenslabBadArgument);
  int32_t w = 0, h = 0;
  EXPECT_EQ(Library().GetSize(picture.get(), &w, &h), kLenslabOk);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(Library().GetThumb(picture.get(), &w, &h, 30), nullptr);
}

// The large picture is fitted into a square of kLenslabThumbSide, its short side becoming 267; at
// 270 degrees the two sides swap.
TEST(LenslabTest, ThumbnailFitsItsSquareAtTheAskedAngleWhateverTheTurn) {
  Picture large(L"large.jpg");
  ASSERT_NE(large.get(), nullptr);
  int32_t w = 0, h = 0;
  ASSERT_NE(Library().GetThumb(large.get(), &w, &h, 0), nullptr);
  EXPECT_EQ(w, kLenslabThumbSide);
  EXPECT_EQ(h, 267);
  ASSERT_NE(Library().GetThumb(large.get(), &w, &h, 270), nullptr);
  EXPECT_EQ(w, 267);
  EXPECT_EQ(h, kLenslabThumbSide);

  // A small picture keeps its size; the angle is absolute, not added to the
  // picture's own turn.
  Picture quad(L"quad.png");
  ASSERT_NE(quad.get(), nullptr);
  ASSERT_EQ(Library().Rotate(quad.get(), 90, 0), kLenslabOk);
  // At angle 0 the thumbnail is upright even though the picture was turned by 90.
  const void* upright = Library().GetThumb(quad.get(), &w, &h, 0);
  ASSERT_NE(upright, nullptr);
  ASSERT_EQ(w, 40);
  ExpectCorners(Copy(upright, w, h), {kRed, kLime, kBlue, kYellow}, 0);
  // At 180 the corners swap across the diagonals.
  const void* turned = Library().GetThumb(quad.get(), &w, &h, 180);
  ASSERT_NE(turned, nullptr);
  ExpectCorners(Copy(turned, w, h), {kYellow, kBlue, kLime, kRed}, 0);
}

// Before each case a zoom at 0.5 leaves a buffer, so the null check after a refused zoom shows
// that the old pixels were dropped.
TEST(LenslabTest, ZoomFactorsOutOfRangeAreRefusedNotWrapped) {
  Picture picture(L"quad.png");
  ASSERT_NE(picture.get(), nullptr);
  struct Case {
    double factor;
    int32_t result;
  };
  const Case cases[] = {
      {0.0, kLenslabBadArgument},
      {-1.0, kLenslabBadArgument},
      {std::numeric_limits<double>::quiet_NaN(), kLenslabBadArgument},
      {std::numeric_limits<double>::infinity(), kLenslabBadArgument},
      // 80000 x 40000 x 4 bytes: wraps around in 32 bits.
      {2000.0, kLenslabTooLarge},
      {1e9, kLenslabTooLarge},
      {1e300, kLenslabTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor);
    Zoomed(picture.get(), 0.5);
    int32_t w = -1, h = -1;
    EXPECT_EQ(Library().Zoom(picture.get(), c.factor, &w, &h), c.result);
    // A refused zoom, whether for a bad argument or a too large size, leaves no pixels behind.
    EXPECT_EQ(Library().GetImageBuff(picture.get()), nullptr) << "a refused zoom leaves no stale pixels";
  }
  // Still usable afterwards.
  EXPECT_EQ(Zoomed(picture.get(), 2.0).width, 80);
}

}  // namespace
