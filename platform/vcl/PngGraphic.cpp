/*
 * Wraps a TPngImage as a TGraphic and converts any picture's graphic into straight-alpha PNG
 * pixels. Assign, LoadFromFile and direct callers all end in SetPng, which replaces the pixels and
 * calls Changed so users redraw. PictureToPng is the bridge that other graphics cross to become
 * PNG pixels.
 */
#include "PngGraphic.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vcl {

void TPngGraphic::Assign(const TPersistent* source) {
  // Another PNG graphic has its pixels copied. Any other graphic is put in a temporary picture so
  // PictureToPng can convert it. Anything else goes to the base class.
  if (auto* g = dynamic_cast<const TPngGraphic*>(source)) return SetPng(g->png_);
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    TPicture holder;
    holder.SetGraphic(const_cast<TGraphic*>(g));
    return SetPng(PictureToPng(&holder));
  }
  TGraphic::Assign(source);
}

void TPngGraphic::SetPng(const TPngImage& png) {
  png_ = png;
  Changed();
}

void TPngGraphic::Draw(TCanvas* canvas, const TRect& r) const {
  if (!canvas || !canvas->Handle || png_.Empty()) return;
  const RECT rc = r.ToRECT();
  png_.StretchDraw(canvas->Handle, rc);
}

std::unique_ptr<TGraphic> TPngGraphic::Clone() const {
  auto copy = std::make_unique<TPngGraphic>(png_);
  copy->Transparent = Transparent;
  return copy;
}

void TPngGraphic::LoadFromFile(const std::wstring& path) {
  TPngImage png;
  // Loading into a local image first leaves the current pixels untouched when the file cannot be
  // read.
  if (!png.LoadFromFile(path)) throw std::runtime_error("picture cannot be read");
  SetPng(png);
}

TPngImage PictureToPng(const TPicture* picture) {
  TPngImage out;
  const TGraphic* g = picture ? picture->GetGraphic() : nullptr;
  if (!g || g->Empty()) return out;
  if (auto* png = dynamic_cast<const TPngGraphic*>(g)) return png->Png();
  // Anything else is drawn onto a clear bitmap first (a bitmap is copied).
  TBitmap drawn(g->GetWidth(), g->GetHeight());
  // Only a bitmap without alpha is treated as fully opaque, and its fourth bytes are then ignored.
  const bool opaqueBitmap = [&] {
    auto* b = dynamic_cast<const TBitmap*>(g);
    return b && !b->HasAlpha();
  }();
  if (auto* b = dynamic_cast<const TBitmap*>(g)) {
    // Pending GDI work is flushed before the DIB memory is read directly.
    GdiFlush();
    std::memcpy(drawn.Bits(), b->Bits(), static_cast<size_t>(b->GetWidth()) * b->GetHeight() * 4);
  } else {
    // Other graphics are drawn over transparent black, so pixels they leave untouched stay fully
    // transparent.
    std::fill(drawn.Bits(), drawn.Bits() + static_cast<size_t>(drawn.GetWidth()) * drawn.GetHeight(), 0u);
    g->Draw(drawn.Canvas, Bounds(0, 0, drawn.GetWidth(), drawn.GetHeight()));
    GdiFlush();
  }
  out.SetSize(drawn.GetWidth(), drawn.GetHeight());
  for (int y = 0; y < out.Height(); ++y) {
    const uint32_t* src = drawn.Bits() + static_cast<size_t>(y) * drawn.GetWidth();
    uint8_t* dst = out.Scanline(y);
    for (int x = 0; x < out.Width(); ++x, dst += 4) {
      const uint32_t px = src[x];
      // Divides the premultiplied colour back by alpha, capped at 255. With a = 128, a channel of
      // 64 becomes 64 * 255 / 128 = 127, and a = 0 gives 0.
      const uint32_t a = opaqueBitmap ? 255 : px >> 24;
      auto channel = [&](int shift) -> uint8_t {
        const uint32_t c = (px >> shift) & 0xFF;
        if (a == 255) return static_cast<uint8_t>(c);
        return a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, c * 255 / a));
      };
      // Bytes are written lowest first, in the order of the source word, which is the order
      // TPngImage keeps and in which Pixel reads byte 3 as alpha.
      dst[0] = channel(0);
      dst[1] = channel(8);
      dst[2] = channel(16);
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

}  // namespace vcl
