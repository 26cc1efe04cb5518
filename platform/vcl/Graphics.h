// Colours, fonts, brushes, pens, a canvas over a device context, bitmaps,
// pictures and image lists.
#pragma once

#include "VclCore.h"

#include <commctrl.h>

#include <map>

namespace vcl {

// 0x00BBGGRR, or a system colour (0x800000xx), clNone or clDefault.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000);
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE, clWindow = clSystemColor | COLOR_WINDOW,
                 clWindowText = clSystemColor | COLOR_WINDOWTEXT, clBtnText = clSystemColor | COLOR_BTNTEXT,
                 clGrayText = clSystemColor | COLOR_GRAYTEXT, clHighlight = clSystemColor | COLOR_HIGHLIGHT,
                 clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT,
                 clBtnShadow = clSystemColor | COLOR_BTNSHADOW, clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT,
                 clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

COLORREF ColorToRGB(TColor color);
// The screen's pixels per inch (vertical).
int ScreenPixelsPerInch();

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// A set of TFontStyle: `TFontStyles() << fsBold`, `styles.Contains(fsItalic)`.
struct TFontStyles {
  unsigned Bits = 0;
  TFontStyles() = default;
  TFontStyles(TFontStyle s) : Bits(s) {}
  TFontStyles& operator<<(TFontStyle s) { Bits |= s; return *this; }
  TFontStyles& operator>>(TFontStyle s) { Bits &= ~static_cast<unsigned>(s); return *this; }
  bool Contains(TFontStyle s) const { return (Bits & s) != 0; }
  bool operator==(const TFontStyles&) const = default;
};

// Fonts, brushes and pens notify their user on every change and make their
// GDI object on demand (remade after a change).
class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  void Assign(const TPersistent* source) override;

  std::wstring GetName() const { return name_; }
  void SetName(const std::wstring& v);
  int GetHeight() const { return height_; }
  void SetHeight(int v);
  // Points at the screen's pixels per inch.
  int GetSize() const;
  void SetSize(int v);
  TColor GetColor() const { return color_; }
  void SetColor(TColor v);
  TFontStyles GetStyle() const { return style_; }
  void SetStyle(TFontStyles v);
  int GetCharset() const { return charset_; }
  void SetCharset(int v);
  int GetOrientation() const { return orientation_; }
  void SetOrientation(int v);

  Property<&TFont::GetName, &TFont::SetName> Name{this};
  Property<&TFont::GetHeight, &TFont::SetHeight> Height{this};
  Property<&TFont::GetSize, &TFont::SetSize> Size{this};
  Property<&TFont::GetColor, &TFont::SetColor> Color{this};
  Property<&TFont::GetStyle, &TFont::SetStyle> Style{this};
  Property<&TFont::GetCharset, &TFont::SetCharset> Charset{this};
  Property<&TFont::GetOrientation, &TFont::SetOrientation> Orientation{this};

  HFONT Handle() const;

 private:
  void Touch();
  std::wstring name_ = L"Tahoma";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  int charset_ = DEFAULT_CHARSET;
  int orientation_ = 0;
  mutable UniqueFont handle_;
};

enum TBrushStyle { bsSolid, bsClear };
class TBrush : public TGraphicsObject {
 public:
  void Assign(const TPersistent* source) override;
  TColor GetColor() const { return color_; }
  void SetColor(TColor v);
  TBrushStyle GetStyle() const { return style_; }
  void SetStyle(TBrushStyle v);
  Property<&TBrush::GetColor, &TBrush::SetColor> Color{this};
  Property<&TBrush::GetStyle, &TBrush::SetStyle> Style{this};
  HBRUSH Handle() const;  // null for bsClear

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  mutable UniqueBrush handle_;
};

enum TPenStyle { psSolid, psDash, psDot, psClear };
class TPen : public TGraphicsObject {
 public:
  void Assign(const TPersistent* source) override;
  TColor GetColor() const { return color_; }
  void SetColor(TColor v);
  int GetWidth() const { return width_; }
  void SetWidth(int v);
  TPenStyle GetStyle() const { return style_; }
  void SetStyle(TPenStyle v);
  Property<&TPen::GetColor, &TPen::SetColor> Color{this};
  Property<&TPen::GetWidth, &TPen::SetWidth> Width{this};
  Property<&TPen::GetStyle, &TPen::SetStyle> Style{this};
  HPEN Handle() const;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  mutable UniquePen handle_;
};

class TGraphic;

// Drawing on a device context that the canvas does not own (a paint DC, a
// custom-draw DC) or on a bitmap's own memory DC. Font, brush and pen are
// selected before each drawing call and the DC's own objects are put back
// when the canvas is done with it.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  explicit TCanvas(HDC dc);
  ~TCanvas() override;

  HDC GetHandle() const { return dc_; }
  void SetHandle(HDC dc);
  Property<&TCanvas::GetHandle, &TCanvas::SetHandle> Handle{this};

  TFont* GetFont() const { return font_.get(); }
  TBrush* GetBrush() const { return brush_.get(); }
  TPen* GetPen() const { return pen_.get(); }
  ReadOnlyProperty<&TCanvas::GetFont> Font{this};
  ReadOnlyProperty<&TCanvas::GetBrush> Brush{this};
  ReadOnlyProperty<&TCanvas::GetPen> Pen{this};

  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int cx, int cy);
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void TextOut(int x, int y, const std::wstring& text);
  void TextRect(const TRect& r, int x, int y, const std::wstring& text);
  // DrawText with DT_* flags; returns the height of the text.
  int DrawText(const std::wstring& text, TRect& r, UINT flags);
  int TextWidth(const std::wstring& text);
  int TextHeight(const std::wstring& text);
  SIZE TextExtent(const std::wstring& text);
  void Draw(int x, int y, const TGraphic* graphic);
  void StretchDraw(const TRect& r, const TGraphic* graphic);
  TColor GetPixel(int x, int y) const;

 private:
  void Prepare(bool fill, bool line, bool text);
  HDC dc_ = nullptr;
  HGDIOBJ oldFont_ = nullptr, oldBrush_ = nullptr, oldPen_ = nullptr;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;
};

// A picture of any kind that can draw itself.
class TGraphic : public TPersistent {
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool Empty() const { return GetWidth() == 0 || GetHeight() == 0; }
  virtual void Draw(TCanvas* canvas, const TRect& r) const = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  virtual void LoadFromFile(const std::wstring& path) = 0;
  bool Transparent = false;
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

// A 32-bit top-down bitmap with premultiplied alpha and its own canvas.
class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  void SetSize(int width, int height);
  void Assign(const TPersistent* source) override;
  void Draw(TCanvas* canvas, const TRect& r) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  // Any picture format the system's GDI+ reads (PNG, JPEG, BMP, GIF, ...).
  // Throws std::runtime_error when the file cannot be read.
  void LoadFromFile(const std::wstring& path) override;
  // As a PNG file.
  bool SaveToFile(const std::wstring& path) const;
  // True when some pixel is not fully opaque: drawn with alpha blending.
  bool HasAlpha() const { return hasAlpha_; }
  void SetHasAlpha(bool v) { hasAlpha_ = v; }
  TCanvas* GetCanvas() const { return canvas_.get(); }
  ReadOnlyProperty<&TBitmap::GetCanvas> Canvas{this};
  HBITMAP Handle() const { return bitmap_.Get(); }
  uint32_t* Bits() const { return bits_; }  // width*height BGRA pixels, top-down

 private:
  int width_ = 0, height_ = 0;
  bool hasAlpha_ = false;
  UniqueBitmap bitmap_;
  UniqueMemoryDC dc_;
  HGDIOBJ oldBitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
};

// Holds one graphic of any kind.
class TPicture : public TPersistent {
 public:
  TPicture() = default;
  void Assign(const TPersistent* source) override;
  TGraphic* GetGraphic() const { return graphic_.get(); }
  void SetGraphic(TGraphic* g);  // takes a copy
  Property<&TPicture::GetGraphic, &TPicture::SetGraphic> Graphic{this};
  void LoadFromFile(const std::wstring& path);
  // Makes the picture a bitmap (keeping its drawing) and returns it.
  TBitmap* Bitmap();
  int Width() const { return graphic_ ? graphic_->GetWidth() : 0; }
  int Height() const { return graphic_ ? graphic_->GetHeight() : 0; }
  void Clear();
  TNotifyEvent OnChange;

  // Other graphic classes (a PNG class, say) register a maker per extension.
  using Maker = std::function<std::unique_ptr<TGraphic>()>;
  static void RegisterFileFormat(const std::wstring& extension, Maker maker);

 private:
  void Changed();
  void Adopt(std::unique_ptr<TGraphic> g);  // and follow its changes
  std::unique_ptr<TGraphic> graphic_;
};

// An image list; a shared one (the system's) is not destroyed.
class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner);
  ~TImageList() override;
  HIMAGELIST GetHandle() const { return handle_; }
  void SetHandle(HIMAGELIST h);
  Property<&TImageList::GetHandle, &TImageList::SetHandle> Handle{this};
  bool ShareImages = false;
  int Width = 16, Height = 16;
  int Add(TBitmap* image);
  int Count() const;
  TNotifyEvent OnChange;

 private:
  HIMAGELIST handle_ = nullptr;
};

// Saves the client area of a window (children included) as a PNG file.
bool SaveWindowImage(HWND wnd, const std::wstring& path);

}  // namespace vcl
