/*
 * Helpers that copy rectangles between device contexts for skin drawing, falling back from a plain
 * copy to a halftone stretch.
 */
#include "SkinPaint.h"

namespace skinpaint {

const vcl::TBitmap* AsBitmap(const vcl::TPicture* picture, vcl::TBitmap& cache) {
  if (!picture || !picture->GetGraphic() || picture->GetGraphic()->Empty()) return nullptr;
  const vcl::TGraphic* g = picture->GetGraphic();
  // A picture that already holds a bitmap is returned as is; anything else is drawn into the
  // caller's cache, which must outlive the result.
  if (auto* bmp = dynamic_cast<const vcl::TBitmap*>(g)) return bmp;
  cache.SetSize(g->GetWidth(), g->GetHeight());
  cache.Canvas->Draw(0, 0, g);
  return &cache;
}

void StretchPiece(HDC dst, const RECT& d, HDC srcDc, const RECT& s) {
  const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  int oldMode = SetStretchBltMode(dst, HALFTONE);
  POINT oldOrg;
  // HALFTONE mode needs the brush origin reset after it is set, and both settings are restored
  // afterwards.
  SetBrushOrgEx(dst, 0, 0, &oldOrg);
  StretchBlt(dst, d.left, d.top, dw, dh, srcDc, s.left, s.top, sw, sh, SRCCOPY);
  SetBrushOrgEx(dst, oldOrg.x, oldOrg.y, nullptr);
  SetStretchBltMode(dst, oldMode);
}

void BlitPiece(HDC dst, const RECT& d, HDC srcDc, const RECT& s) {
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  if (dw <= 0 || dh <= 0) return;
  if (dw == s.right - s.left && dh == s.bottom - s.top) {
    BitBlt(dst, d.left, d.top, dw, dh, srcDc, s.left, s.top, SRCCOPY);
    return;
  }
  StretchPiece(dst, d, srcDc, s);
}

}  // namespace skinpaint
