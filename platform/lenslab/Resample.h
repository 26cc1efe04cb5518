// Scaling of 32-bit pixel buffers (bytes B, G, R, A, not premultiplied):
// area averaging when reducing, so that no detail aliases, and bilinear
// interpolation when enlarging; colours are weighted by their alpha so that
// transparent pixels leave no fringe. Window-free.
#pragma once

#include <cstdint>

namespace lenslab {

// Scales `src` (sw x sh, stride sw * 4) into `dst` (dw x dh, stride dw * 4).
// All sizes at least 1. Large pictures are scaled in bands on several threads.
// Throws std::bad_alloc when its work rows do not fit.
void ScalePixels(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh);

// Turns `src` (sw x sh) clockwise by `angle` (0, 90, 180 or 270) into `dst`,
// which holds sw x sh pixels (sh x sw after a quarter turn).
void TurnQuarters(const uint8_t* src, int sw, int sh, int angle, uint8_t* dst);

// The size that a factor makes of a side: rounded, at least 1.
int ScaledSide(int side, double factor);

}  // namespace lenslab
