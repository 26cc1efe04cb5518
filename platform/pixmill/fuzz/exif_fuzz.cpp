// libFuzzer harness of the EXIF orientation reader: any bytes, as a JPEG and
// as a TIFF structure, must be read without leaving the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copies of exactly the input size, so reads past the end are caught.
  std::vector<uint8_t> copy(data, data + size);
  const int a = pixmill::JpegExifOrientation(copy.data(), copy.size());
  const int b = pixmill::TiffOrientation(copy.data(), copy.size());
  if (a < 0 || a > 8 || b < 0 || b > 8) std::abort();
  return 0;
}
