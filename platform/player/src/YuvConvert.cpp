/*
 * Converts decoded NV12, I420, YV12 or YUY2 frames to top-down BGRA using integer fixed-point
 * arithmetic. YuvFrameBytes gives the byte count a layout's geometry needs, and ConvertYuvToBgra
 * checks the frame against it before reading anything. It then finds, for each output row, the
 * luma row and the chroma row that it shares with its neighbouring row, and hands both to
 * ConvertRow. Chroma is halved horizontally in every layout and vertically in the planar ones, so
 * one chroma pair serves two pixels of a row.
 */
#include "YuvConvert.h"

#include <algorithm>

namespace player {

namespace {

// 14-bit fixed-point coefficients.
struct Coefficients {
  int y, rv, gu, gv, bu;
};

constexpr Coefficients kBt601{19077, 26149, -6419, -13320, 33050};
constexpr Coefficients kBt709{19077, 29372, -3494, -8731, 34610};

inline uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Bytes go out in B, G, R, A order; the shift drops the 14 fractional bits, and each chroma term
// already carries half a unit (1 << 13) so the result rounds to nearest.
inline void PutPixel(uint8_t* out, int yTerm, int r, int g, int b) {
  out[0] = Clamp8((yTerm + b) >> 14);
  out[1] = Clamp8((yTerm + g) >> 14);
  out[2] = Clamp8((yTerm + r) >> 14);
  out[3] = 255;
}

// One row from its luma and the chroma samples shared by each pair of pixels.
// uStep/vStep: distance between successive chroma samples of one kind.
void ConvertRow(const Coefficients& c, const uint8_t* yRow, int yStep, const uint8_t* uRow, const uint8_t* vRow,
                int chromaStep, int width, uint8_t* out) {
  for (int x = 0; x < width; x += 2) {
    const int u = uRow[(x / 2) * chromaStep] - 128;
    const int v = vRow[(x / 2) * chromaStep] - 128;
    const int r = c.rv * v + (1 << 13);
    const int g = c.gu * u + c.gv * v + (1 << 13);
    const int b = c.bu * u + (1 << 13);
    // Luma is offset by 16 and chroma by 128 for the limited range; an odd width leaves the last
    // pixel without a partner, hence the check before the second pixel.
    PutPixel(out + x * 4, c.y * (yRow[x * yStep] - 16), r, g, b);
    if (x + 1 < width) PutPixel(out + (x + 1) * 4, c.y * (yRow[(x + 1) * yStep] - 16), r, g, b);
  }
}

}  // namespace

size_t YuvFrameBytes(YuvLayout layout, int stride, int planeRows) {
  if (stride <= 0 || planeRows <= 0) return 0;
  const size_t s = static_cast<size_t>(stride);
  const size_t rows = static_cast<size_t>(planeRows);
  // Chroma rows round up for odd heights: I420 with stride 8 and 5 rows needs 40 + 2 * 4 * 3 = 64
  // bytes.
  const size_t chromaRows = (rows + 1) / 2;
  switch (layout) {
    case YuvLayout::NV12:
      return s * rows + s * chromaRows;
    case YuvLayout::I420:
    case YuvLayout::YV12:
      return s * rows + 2 * ((s + 1) / 2) * chromaRows;
    case YuvLayout::YUY2:
      return s * rows;
  }
  return 0;
}

bool ConvertYuvToBgra(const YuvFrame& f, YuvMatrix matrix, uint8_t* dst, int dstStride) {
  if (!f.data || !dst || f.width <= 0 || f.height <= 0 || f.height > f.planeRows) return false;
  // Smallest row size for the visible width: YUY2 packs each pixel pair into 4 bytes, and planar
  // rows round the width up to even so the last pair's chroma exists; width 5 needs 12 or 6 bytes.
  const int minStride = f.layout == YuvLayout::YUY2 ? ((f.width + 1) / 2) * 4 : f.width + (f.width & 1);
  if (f.stride < minStride || dstStride < f.width * 4) return false;
  const size_t need = YuvFrameBytes(f.layout, f.stride, f.planeRows);
  if (need == 0 || f.size < need) return false;

  const Coefficients& c = matrix == YuvMatrix::BT709 ? kBt709 : kBt601;
  const size_t stride = static_cast<size_t>(f.stride);
  const uint8_t* chroma = f.data + stride * static_cast<size_t>(f.planeRows);
  const size_t halfStride = (stride + 1) / 2;
  const size_t chromaPlane = halfStride * ((static_cast<size_t>(f.planeRows) + 1) / 2);

  for (int y = 0; y < f.height; ++y) {
    uint8_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dstStride);
    const uint8_t* row = f.data + stride * static_cast<size_t>(y);
    const size_t cy = static_cast<size_t>(y / 2);
    switch (f.layout) {
      case YuvLayout::NV12: {
        const uint8_t* uv = chroma + stride * cy;
        ConvertRow(c, row, 1, uv, uv + 1, 2, f.width, out);
        break;
      }
      case YuvLayout::I420:
      case YuvLayout::YV12: {
        const uint8_t* first = chroma + halfStride * cy;
        const uint8_t* second = first + chromaPlane;
        const bool uFirst = f.layout == YuvLayout::I420;
        ConvertRow(c, row, 1, uFirst ? first : second, uFirst ? second : first, 1, f.width, out);
        break;
      }
      case YuvLayout::YUY2:
        // Y0 U Y1 V: luma every 2 bytes, each chroma kind every 4.
        ConvertRow(c, row, 2, row + 1, row + 3, 4, f.width, out);
        break;
    }
  }
  return true;
}

}  // namespace player
