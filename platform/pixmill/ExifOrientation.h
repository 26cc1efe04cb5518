// The orientation a picture's EXIF data asks for, read straight from the file
// bytes (the platform's picture decoders do not report it), and the pixel
// transform that applies it. Window-free: built natively for fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixmill {

// EXIF orientation 1..8 from a JPEG file's APP1 "Exif" block; 0 when the data
// is no JPEG, has no such block, or the tag is missing or out of range.
int JpegExifOrientation(const uint8_t* data, size_t size);

// The same from a TIFF structure (a TIFF file, or the body of an EXIF block).
int TiffOrientation(const uint8_t* data, size_t size);

// The clockwise rotation in degrees (0, 90, 180, 270) that shows a picture of
// the given orientation upright, plus 1000 when it is first mirrored left to
// right. 0 for orientation 1 and for anything unknown.
int RotationForOrientation(int orientation);

// Upright copy of an interleaved 8-bit picture (`channels` bytes a pixel).
// Orientations 5 to 8 swap width and height. Unknown orientations copy as is.
struct Pixels {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> data;
};
Pixels ApplyOrientation(const Pixels& source, int orientation);

}  // namespace pixmill
