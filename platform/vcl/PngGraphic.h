// A PNG picture as a picture holder's graphic: the pixels of a TPngImage
// (straight alpha) that a TPicture can hold and a TImage can draw with alpha.
#pragma once

#include "Graphics.h"
#include "PngImage.h"

namespace vcl {

class TPngGraphic : public TGraphic {
 public:
  TPngGraphic() = default;
  explicit TPngGraphic(const TPngImage& png) : png_(png) {}
  int GetWidth() const override { return png_.Width(); }
  int GetHeight() const override { return png_.Height(); }
  void Assign(const TPersistent* source) override;
  void Draw(TCanvas* canvas, const TRect& r) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  // Throws std::runtime_error when the file cannot be read, as TBitmap does.
  void LoadFromFile(const std::wstring& path) override;

  // The pixels; after writing them call Modified so the picture's users redraw.
  TPngImage& Png() { return png_; }
  const TPngImage& Png() const { return png_; }
  void SetPng(const TPngImage& png);
  void Modified() { Changed(); }

 private:
  TPngImage png_;
};

// Any picture's pixels as straight-alpha PNG pixels (a bitmap's premultiplied
// colours are divided back); empty when the picture holds no graphic.
TPngImage PictureToPng(const TPicture* picture);

}  // namespace vcl
