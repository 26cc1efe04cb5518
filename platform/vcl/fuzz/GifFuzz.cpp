// libFuzzer harness of the GIF loop-count reader: any bytes must be walked
// without leaving the buffer, and the play count must follow the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../GifFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input size, so reads past the end are caught.
  std::vector<uint8_t> copy(data, data + size);
  const int32_t loop = vcl::GifLoopValue(copy.data(), copy.size());
  if (loop < -1 || loop > 0xFFFF) std::abort();
  const int32_t plays = vcl::GifPlayCount(loop);
  if (plays < 0 || (loop > 0 && plays != loop + 1) || (loop == -1 && plays != 1)) std::abort();
  return 0;
}
