// YUV to 32-bit BGRA conversion of decoded video frames. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace player {

enum class YuvLayout { NV12, I420, YV12, YUY2 };

// Limited-range matrices: BT.601 for standard definition, BT.709 for HD.
enum class YuvMatrix { BT601, BT709 };

struct YuvFrame {
  YuvLayout layout = YuvLayout::NV12;
  const uint8_t* data = nullptr;
  size_t size = 0;     // bytes at data
  int stride = 0;      // bytes per row of the first plane
  int planeRows = 0;   // rows of the first plane as laid out (may exceed height)
  int width = 0;       // visible pixels
  int height = 0;
};

// Bytes a frame of this layout needs; 0 when the geometry is impossible.
size_t YuvFrameBytes(YuvLayout layout, int stride, int planeRows);

// Writes width x height BGRA pixels (alpha 255) top-down into dst. False,
// with dst untouched, when the frame is smaller than its geometry says.
bool ConvertYuvToBgra(const YuvFrame& frame, YuvMatrix matrix, uint8_t* dst, int dstStride);

}  // namespace player
