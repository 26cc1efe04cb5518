// The conversion of decoded frames to the pixels drawn, for every layout a
// decoder may offer.
#include "YuvConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "VideoSurface.h"

namespace {

using player::ConvertYuvToBgra;
using player::YuvFrame;
using player::YuvFrameBytes;
using player::YuvLayout;
using player::YuvMatrix;

// One sample's Y, U and V codes, each written into the frame as a byte.
struct Yuv {
  int y, u, v;
};
// A colour's codes under each matrix, beside the RGB that every converted pixel must come within 3
// of.
struct Colour {
  const char* name;
  Yuv bt601, bt709;
  int r, g, b;
};
// Limited-range codes of pure colours (as encoders write them).
const Colour kColours[] = {
    {"red", {81, 90, 240}, {63, 102, 240}, 255, 0, 0},
    {"green", {145, 54, 34}, {173, 42, 26}, 0, 255, 0},
    {"blue", {41, 240, 110}, {32, 240, 118}, 0, 0, 255},
    {"white", {235, 128, 128}, {235, 128, 128}, 255, 255, 255},
    {"black", {16, 128, 128}, {16, 128, 128}, 0, 0, 0},
    {"grey", {126, 128, 128}, {126, 128, 128}, 128, 128, 128},
};

// A frame of one colour in the given layout, with padding at the end of
// each row and below the picture, the way decoders lay frames out.
std::vector<uint8_t> Fill(YuvLayout layout, int stride, int rows, Yuv c) {
  // Bytes that none of the loops below reach keep 0x55, and the whole buffer of the size
  // YuvFrameBytes reports is handed to the converter.
  std::vector<uint8_t> data(YuvFrameBytes(layout, stride, rows), 0x55);
  const size_t s = static_cast<size_t>(stride);
  const size_t r = static_cast<size_t>(rows);
  switch (layout) {
    case YuvLayout::NV12:
      // The luma fill covers stride times rows, so the padding columns and the rows below the
      // picture hold the colour too.
      for (size_t i = 0; i < s * r; ++i) data[i] = static_cast<uint8_t>(c.y);
      // Interleaved chroma follows the luma plane, a U then a V in each pair, up to the end of the
      // buffer.
      for (size_t i = s * r; i < data.size(); i += 2) {
        data[i] = static_cast<uint8_t>(c.u);
        data[i + 1] = static_cast<uint8_t>(c.v);
      }
      break;
    case YuvLayout::I420:
    case YuvLayout::YV12: {
      // Each chroma plane is half the stride by half the rows, rounded up: YV12 at stride 6 and 4
      // rows gives 3 x 2 = 6 bytes, V at 24 to 29 and U at 30 to 35.
      const size_t plane = ((s + 1) / 2) * ((r + 1) / 2);
      // I420 stores U before V; YV12 stores V first.
      const bool uFirst = layout == YuvLayout::I420;
      for (size_t i = 0; i < s * r; ++i) data[i] = static_cast<uint8_t>(c.y);
      for (size_t i = 0; i < plane; ++i) {
        data[s * r + i] = static_cast<uint8_t>(uFirst ? c.u : c.v);
        data[s * r + plane + i] = static_cast<uint8_t>(uFirst ? c.v : c.u);
      }
      break;
    }
    case YuvLayout::YUY2:
      // YUY2 packs two pixels in four bytes as Y U Y V; the i + 3 bound stops before a group that
      // would run past the end.
      for (size_t i = 0; i + 3 < data.size(); i += 4) {
        data[i] = static_cast<uint8_t>(c.y);
        data[i + 1] = static_cast<uint8_t>(c.u);
        data[i + 2] = static_cast<uint8_t>(c.y);
        data[i + 3] = static_cast<uint8_t>(c.v);
      }
      break;
  }
  return data;
}

// Width and height are the picture; stride and rows are its layout in memory.
struct Geometry {
  YuvLayout layout;
  const char* name;
  int width, height, stride, rows;
};
// Every stride exceeds the picture's row (YUY2's 12 bytes hold five two-byte pixels and two
// spare), most row counts reach past the height, and the odd sizes make the half-resolution chroma
// round up.
const Geometry kGeometries[] = {
    {YuvLayout::NV12, "NV12", 6, 4, 8, 6},  {YuvLayout::I420, "I420", 6, 4, 8, 4},
    {YuvLayout::YV12, "YV12", 5, 3, 6, 4},  {YuvLayout::YUY2, "YUY2", 5, 3, 12, 3},
    {YuvLayout::NV12, "NV12 odd", 3, 3, 4, 3},
};

// Five geometries, six colours and two matrices make 60 conversions, each checked at every output
// pixel.
TEST(YuvConvert, EveryLayoutAndMatrixGivesTheColour) {
  for (const Geometry& g : kGeometries) {
    for (const Colour& c : kColours) {
      for (YuvMatrix m : {YuvMatrix::BT601, YuvMatrix::BT709}) {
        SCOPED_TRACE(std::string(g.name) + " " + c.name + (m == YuvMatrix::BT709 ? " 709" : " 601"));
        // The codes are taken for the matrix under test, since the two matrices give different
        // codes for the same colour.
        const auto data = Fill(g.layout, g.stride, g.rows, m == YuvMatrix::BT709 ? c.bt709 : c.bt601);
        YuvFrame f{g.layout, data.data(), data.size(), g.stride, g.rows, g.width, g.height};
        // Output rows are packed: four bytes per pixel and no padding.
        std::vector<uint8_t> out(static_cast<size_t>(g.width) * g.height * 4, 0);
        ASSERT_TRUE(ConvertYuvToBgra(f, m, out.data(), g.width * 4));
        // Output is BGRA: byte 2 red, byte 1 green, byte 0 blue, and alpha 255.
        for (size_t i = 0; i < out.size(); i += 4) {
          EXPECT_NEAR(out[i + 2], c.r, 3);
          EXPECT_NEAR(out[i + 1], c.g, 3);
          EXPECT_NEAR(out[i + 0], c.b, 3);
          EXPECT_EQ(out[i + 3], 255);
        }
      }
    }
  }
}

// Two colours side by side and one above the other: each chroma sample
// colours its own pair of pixels and rows.
TEST(YuvConvert, ChromaSamplesColourTheirOwnPixels) {
  // Stride equals the width, so luma pixel (x, y) sits at y * stride + x and there is no padding.
  const int w = 4, h = 4, stride = 4;
  std::vector<uint8_t> data(YuvFrameBytes(YuvLayout::NV12, stride, h));
  for (int y = 0; y < h; ++y) {
    // Columns 0 and 1 take red's BT.601 luma from kColours, columns 2 and 3 blue's.
    for (int x = 0; x < w; ++x) data[y * stride + x] = static_cast<uint8_t>(x < 2 ? 81 : 41);
  }
  // Row 0 of chroma: red then blue; row 1: the same.
  const uint8_t uv[] = {90, 240, 240, 110, 90, 240, 240, 110};
  // The chroma pairs are red's then blue's BT.601 U and V from kColours, placed right after the 16
  // luma bytes; each chroma row serves two picture rows.
  std::copy(std::begin(uv), std::end(uv), data.begin() + stride * h);
  std::vector<uint8_t> out(w * h * 4);
  YuvFrame f{YuvLayout::NV12, data.data(), data.size(), stride, h, w, h};
  ASSERT_TRUE(ConvertYuvToBgra(f, YuvMatrix::BT601, out.data(), w * 4));
  for (int y = 0; y < h; ++y) {
    // Pixels 1 and 2 sit either side of the colour boundary, so mixing in the neighbouring chroma
    // sample would pull them inside the bounds checked below.
    const uint8_t* left = &out[(y * w + 1) * 4];
    const uint8_t* right = &out[(y * w + 2) * 4];
    EXPECT_GT(left[2], 240);
    EXPECT_LT(left[0], 15);
    EXPECT_GT(right[0], 240);
    EXPECT_LT(right[2], 15);
  }
}

// A frame whose buffer or geometry cannot hold the picture must be refused before anything is
// drawn.
TEST(YuvConvert, RefusesFramesSmallerThanTheirGeometry) {
  struct Case {
    const char* what;
    YuvLayout layout;
    int width, height, stride, rows;
    int shortBy;
  };
  // shortBy removes bytes from the exact size; the cases with 0 are wrong in geometry alone: NV12
  // stride 6 under width 8, YUY2 stride 8 bytes for eight two-byte pixels, height 10 over 8 rows,
  // and height 0.
  const Case cases[] = {
      {"buffer one byte short", YuvLayout::NV12, 8, 8, 8, 8, 1},
      {"planar one byte short", YuvLayout::I420, 8, 8, 8, 8, 1},
      {"packed one byte short", YuvLayout::YUY2, 8, 8, 16, 8, 1},
      {"stride below the width", YuvLayout::NV12, 8, 8, 6, 8, 0},
      {"packed stride below the width", YuvLayout::YUY2, 8, 8, 8, 8, 0},
      {"more rows than laid out", YuvLayout::NV12, 8, 10, 8, 8, 0},
      {"no rows", YuvLayout::NV12, 8, 0, 8, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> data(YuvFrameBytes(c.layout, c.stride, c.rows) - c.shortBy, 16);
    // With height 0 the output would be empty, so one row is still allocated to keep out[0]
    // readable.
    std::vector<uint8_t> out(static_cast<size_t>(c.width) * (c.height > 0 ? c.height : 1) * 4, 7);
    YuvFrame f{c.layout, data.data(), data.size(), c.stride, c.rows, c.width, c.height};
    EXPECT_FALSE(ConvertYuvToBgra(f, YuvMatrix::BT601, out.data(), c.width * 4));
    // The output starts at 7, so a write made before the refusal would show in the first byte.
    EXPECT_EQ(out[0], 7) << "untouched";
  }
}

// The expected rects follow from the aspect: 480 x 240 at 4:3 is 320 wide at full height, centred
// at (480 - 320) / 2 = 80; 3 x 1000 at 16:9 is under two rows high and gets rows 499 to 501.
TEST(FitRect, KeepsTheAspectCentredInTheArea) {
  struct Case {
    int w, h;
    double aspect;
    RECT expected;
  };
  // The last four rows give an all-zero rect for a side of 0 or below, a zero aspect, or a NaN
  // aspect.
  const Case cases[] = {
      {480, 240, 4.0 / 3.0, {80, 0, 400, 240}},  {240, 240, 4.0 / 3.0, {0, 30, 240, 210}},
      {320, 240, 4.0 / 3.0, {0, 0, 320, 240}},   {1920, 1080, 16.0 / 9.0, {0, 0, 1920, 1080}},
      {1000, 1000, 16.0 / 9.0, {0, 218, 1000, 781}}, {3, 1000, 16.0 / 9.0, {0, 499, 3, 501}},
      {0, 100, 1.0, {0, 0, 0, 0}},              {100, -5, 1.0, {0, 0, 0, 0}},
      {100, 100, 0.0, {0, 0, 0, 0}},            {100, 100, std::nan(""), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RECT r = player::FitRect(c.w, c.h, c.aspect);
    EXPECT_EQ(r.left, c.expected.left) << c.w << "x" << c.h;
    EXPECT_EQ(r.top, c.expected.top) << c.w << "x" << c.h;
    EXPECT_EQ(r.right, c.expected.right) << c.w << "x" << c.h;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.w << "x" << c.h;
  }
}

}  // namespace
