// What a GIF file says about its animation beyond the pictures GDI+ decodes:
// how often it plays. Window-free, reads only the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcl {

// The value of the file's first looping extension (application block
// "NETSCAPE2.0" or "ANIMEXTS1.0", data sub-block 1): 0 means without end;
// -1 when the file has none or is no GIF. The blocks are walked as the
// format lays them out, so bytes inside a picture or a comment never count.
int32_t GifLoopValue(const uint8_t* data, size_t size);

// How many times an animation with that loop value plays, 0 without end:
// without the extension once; a value n counts the repeats after the first
// play (as browsers and ImageMagick read it), so it plays n + 1 times.
inline int32_t GifPlayCount(int32_t loopValue) {
  if (loopValue < 0) return 1;
  return loopValue == 0 ? 0 : loopValue + 1;
}

}  // namespace vcl
