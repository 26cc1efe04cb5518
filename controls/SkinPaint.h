// Drawing pieces of skin pictures: copied when the sizes match, stretched
// with halftone smoothing otherwise.
#pragma once

#include <windows.h>

#include "Graphics.h"

namespace skinpaint {

// The picture as a bitmap whose canvas can be copied from: the picture's
// own bitmap, or `cache` drawn from it; null for an empty picture.
const vcl::TBitmap* AsBitmap(const vcl::TPicture* picture, vcl::TBitmap& cache);
// Copies `src` (a rectangle of srcDc) into `dst`; stretched (HALFTONE) when
// the sizes differ. Empty rectangles draw nothing.
void BlitPiece(HDC dst, const RECT& d, HDC srcDc, const RECT& s);
// Always stretched with HALFTONE, as the corner piece and buttons are.
void StretchPiece(HDC dst, const RECT& d, HDC srcDc, const RECT& s);

}  // namespace skinpaint
