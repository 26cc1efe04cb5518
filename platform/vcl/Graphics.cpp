/*
 * Wraps GDI drawing. Colours resolve to COLORREF values. Fonts, brushes and pens make their GDI
 * handle on first use, drop it when a field that shapes it changes, and report each change through
 * OnChange. A canvas selects them into its device context before each call and puts the context's
 * own objects back when it lets go. A bitmap is a 32-bit DIB selected into its own memory DC with
 * a canvas over it, and a picture holds one graphic, choosing its class by file extension and
 * passing the graphic's changes on.
 */
#include "Graphics.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <stdexcept>
#include <vector>

#include "PngImage.h"

namespace vcl {

COLORREF ColorToRGB(TColor color) {
  // clNone and clDefault both come out black; a system colour uses its low byte as the GetSysColor
  // index, so clBtnFace gives GetSysColor(COLOR_BTNFACE).
  if (color == clNone || color == clDefault) return RGB(0, 0, 0);
  if ((color & clSystemColor) != 0) return GetSysColor(color & 0xFF);
  // TColor already has COLORREF's 0x00BBGGRR layout, so only the top byte is masked off: clRed
  // 0x0000FF gives RGB(255, 0, 0).
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// --------------------------------------------------------------------------- TFont
TFont::TFont() = default;

void TFont::Assign(const TPersistent* source) {
  auto* f = dynamic_cast<const TFont*>(source);
  if (!f) return TPersistent::Assign(source);
  // Every paint assigns a control's font to its canvas: the font object is
  // kept unless the face itself changes (the colour is not part of it).
  const bool sameFace = name_ == f->name_ && height_ == f->height_ && style_ == f->style_ &&
                        charset_ == f->charset_ && orientation_ == f->orientation_;
  name_ = f->name_;
  height_ = f->height_;
  color_ = f->color_;
  style_ = f->style_;
  charset_ = f->charset_;
  orientation_ = f->orientation_;
  // Both branches notify exactly once, because Touch calls Changed after dropping the handle.
  if (sameFace)
    Changed();
  else
    Touch();
}

// Dropping the cached HFONT makes the next Handle() build one from the current fields.
void TFont::Touch() {
  handle_.Reset();
  Changed();
}

void TFont::SetName(const std::wstring& v) { if (v != name_) { name_ = v; Touch(); } }
void TFont::SetHeight(int v) { if (v != height_) { height_ = v; Touch(); } }

// The WindowDC of a null window is the screen's, so the result is the display's vertical
// LOGPIXELSY.
int ScreenPixelsPerInch() {
  WindowDC dc(nullptr);
  return GetDeviceCaps(dc.Get(), LOGPIXELSY);
}

// A negative height is the character height in pixels. At 96 ppi, height -11 gives -11 * 72 / 96 =
// -8.25, which rounds to -8 and is returned as 8.
int TFont::GetSize() const {
  return -static_cast<int>(std::lround(height_ * 72.0 / ScreenPixelsPerInch()));
}
// Goes through SetHeight, so a size that maps to the current height does not notify. At 96 ppi, 8
// gives -lround(10.67) = -11.
void TFont::SetSize(int v) { SetHeight(-static_cast<int>(std::lround(v * ScreenPixelsPerInch() / 72.0))); }
// Colour is not part of the HFONT: Prepare applies it with SetTextColor, so the handle stays.
void TFont::SetColor(TColor v) { if (v != color_) { color_ = v; Changed(); } }
void TFont::SetStyle(TFontStyles v) { if (!(v == style_)) { style_ = v; Touch(); } }
void TFont::SetCharset(int v) { if (v != charset_) { charset_ = v; Touch(); } }
void TFont::SetOrientation(int v) { if (v != orientation_) { orientation_ = v; Touch(); } }

// Built only when no handle is cached. Escapement and orientation both take orientation_, and
// lstrcpynW cuts the name to fit LF_FACESIZE with its terminator.
HFONT TFont::Handle() const {
  if (!handle_) {
    LOGFONTW lf{};
    lf.lfHeight = height_;
    lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style_.Contains(fsItalic);
    lf.lfUnderline = style_.Contains(fsUnderline);
    lf.lfStrikeOut = style_.Contains(fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(charset_);
    lf.lfEscapement = lf.lfOrientation = orientation_;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, name_.c_str(), LF_FACESIZE);
    handle_.Reset(CreateFontIndirectW(&lf));
  }
  return handle_.Get();
}

// --------------------------------------------------------------------------- TBrush, TPen
void TBrush::Assign(const TPersistent* source) {
  auto* b = dynamic_cast<const TBrush*>(source);
  if (!b) return TPersistent::Assign(source);
  color_ = b->color_;
  style_ = b->style_;
  handle_.Reset();
  Changed();
}
void TBrush::SetColor(TColor v) { if (v != color_) { color_ = v; handle_.Reset(); Changed(); } }
void TBrush::SetStyle(TBrushStyle v) { if (v != style_) { style_ = v; handle_.Reset(); Changed(); } }
HBRUSH TBrush::Handle() const {
  // A clear brush makes no GDI brush, so FillRect and FrameRect draw nothing, and Prepare selects
  // NULL_BRUSH in its place.
  if (style_ == bsClear) return nullptr;
  if (!handle_) handle_.Reset(CreateSolidBrush(ColorToRGB(color_)));
  return handle_.Get();
}

void TPen::Assign(const TPersistent* source) {
  auto* p = dynamic_cast<const TPen*>(source);
  if (!p) return TPersistent::Assign(source);
  color_ = p->color_;
  width_ = p->width_;
  style_ = p->style_;
  handle_.Reset();
  Changed();
}
void TPen::SetColor(TColor v) { if (v != color_) { color_ = v; handle_.Reset(); Changed(); } }
void TPen::SetWidth(int v) { if (v != width_) { width_ = v; handle_.Reset(); Changed(); } }
void TPen::SetStyle(TPenStyle v) { if (v != style_) { style_ = v; handle_.Reset(); Changed(); } }
HPEN TPen::Handle() const {
  if (!handle_) {
    // Only dash, dot and clear have their own GDI styles; every other style is drawn solid.
    int style = style_ == psDash ? PS_DASH : style_ == psDot ? PS_DOT : style_ == psClear ? PS_NULL : PS_SOLID;
    handle_.Reset(CreatePen(style, width_, ColorToRGB(color_)));
  }
  return handle_.Get();
}

// --------------------------------------------------------------------------- TCanvas
TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()), brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()) {
  // A canvas's font starts black rather than TFont's default clWindowText.
  font_->Color = clBlack;
}

TCanvas::TCanvas(HDC dc) : TCanvas() { SetHandle(dc); }

TCanvas::~TCanvas() { SetHandle(nullptr); }

// Before switching, the DC's original font, brush and pen go back in, so none of this canvas's
// objects stays selected in a DC it no longer uses. The destructor relies on this by passing null.
void TCanvas::SetHandle(HDC dc) {
  if (dc_ == dc) return;
  if (dc_) {
    if (oldFont_) SelectObject(dc_, oldFont_);
    if (oldBrush_) SelectObject(dc_, oldBrush_);
    if (oldPen_) SelectObject(dc_, oldPen_);
  }
  oldFont_ = oldBrush_ = oldPen_ = nullptr;
  dc_ = dc;
}

void TCanvas::Prepare(bool fill, bool line, bool text) {
  if (!dc_) return;
  // Only the first object displaced is kept, which is the DC's own. Later Prepare calls would
  // otherwise record the canvas's own earlier object as the one to restore.
  auto select = [this](HGDIOBJ obj, HGDIOBJ& old) {
    HGDIOBJ prev = SelectObject(dc_, obj);
    if (!old) old = prev;
  };
  if (text) {
    select(font_->Handle(), oldFont_);
    SetTextColor(dc_, ColorToRGB(font_->Color));
    // The text background follows the brush: a clear brush gives transparent text, any other
    // paints the brush colour behind it.
    if (brush_->Style == bsClear) {
      SetBkMode(dc_, TRANSPARENT);
    } else {
      SetBkMode(dc_, OPAQUE);
      SetBkColor(dc_, ColorToRGB(brush_->Color));
    }
  }
  if (fill) {
    HBRUSH b = brush_->Handle();
    select(b ? static_cast<HGDIOBJ>(b) : GetStockObject(NULL_BRUSH), oldBrush_);
  }
  if (line) select(pen_->Handle(), oldPen_);
}

// FillRect and FrameRect select nothing; they pass the brush handle straight to GDI.
void TCanvas::FillRect(const TRect& r) {
  HBRUSH b = brush_->Handle();
  if (!dc_ || !b) return;
  RECT rc = r.ToRECT();
  ::FillRect(dc_, &rc, b);
}

void TCanvas::FrameRect(const TRect& r) {
  HBRUSH b = brush_->Handle();
  if (!dc_ || !b) return;
  RECT rc = r.ToRECT();
  ::FrameRect(dc_, &rc, b);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Prepare(true, true, false);
  if (dc_) ::Rectangle(dc_, x1, y1, x2, y2);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cx, int cy) {
  Prepare(true, true, false);
  if (dc_) ::RoundRect(dc_, x1, y1, x2, y2, cx, cy);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Prepare(true, true, false);
  if (dc_) ::Ellipse(dc_, x1, y1, x2, y2);
}

void TCanvas::MoveTo(int x, int y) { if (dc_) MoveToEx(dc_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  Prepare(false, true, false);
  if (dc_) ::LineTo(dc_, x, y);
}

void TCanvas::TextOut(int x, int y, const std::wstring& text) {
  Prepare(false, false, true);
  if (dc_) ExtTextOutW(dc_, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::wstring& text) {
  Prepare(false, false, true);
  RECT rc = r.ToRECT();
  // With a visible brush, ETO_OPAQUE fills the rectangle with the background colour Prepare set.
  UINT opts = ETO_CLIPPED | (brush_->Style == bsClear ? 0 : ETO_OPAQUE);
  if (dc_) ExtTextOutW(dc_, x, y, opts, &rc, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

int TCanvas::DrawText(const std::wstring& text, TRect& r, UINT flags) {
  Prepare(false, false, true);
  if (!dc_) return 0;
  RECT rc = r.ToRECT();
  int h = ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &rc, flags);
  // The rectangle is copied back, so a DT_CALCRECT call returns the measured size in r.
  r = TRect(rc);
  return h;
}

SIZE TCanvas::TextExtent(const std::wstring& text) {
  SIZE s{0, 0};
  Prepare(false, false, true);
  if (dc_) GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &s);
  return s;
}
int TCanvas::TextWidth(const std::wstring& text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::wstring& text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  // Drawn at the graphic's own size; a missing or empty graphic is skipped.
  if (graphic && !graphic->Empty()) graphic->Draw(this, Bounds(x, y, graphic->GetWidth(), graphic->GetHeight()));
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic* graphic) {
  if (graphic && !graphic->Empty()) graphic->Draw(this, r);
}

TColor TCanvas::GetPixel(int x, int y) const {
  return dc_ ? static_cast<TColor>(::GetPixel(dc_, x, y)) : clNone;
}

// --------------------------------------------------------------------------- TGraphic, TBitmap
void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

// The canvas goes first, so its font, brush and pen are restored before the DC gets its original
// bitmap back.
TBitmap::~TBitmap() {
  canvas_.reset();
  if (dc_ && oldBitmap_) SelectObject(dc_.Get(), oldBitmap_);
}

// Negative sizes clamp to 0. A zero width or height leaves no DIB but still gives a memory DC and
// a canvas. The old canvas is destroyed here, so a canvas pointer taken before SetSize no longer
// holds afterwards.
void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  canvas_.reset();
  if (dc_ && oldBitmap_) SelectObject(dc_.Get(), oldBitmap_);
  oldBitmap_ = nullptr;
  bitmap_.Reset();
  bits_ = nullptr;
  width_ = width;
  height_ = height;
  if (width > 0 && height > 0) {
    void* bits = nullptr;
    bitmap_ = CreateDib32(width, height, &bits);
    if (!bitmap_) throw std::runtime_error("bitmap cannot be made");
    bits_ = static_cast<uint32_t*>(bits);
    // New pixels start as 0xFFFFFFFF, opaque white.
    std::fill(bits_, bits_ + static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  }
  if (!dc_) dc_.Reset(CreateCompatibleDC(nullptr));
  if (bitmap_) oldBitmap_ = SelectObject(dc_.Get(), bitmap_.Get());
  canvas_ = std::make_unique<TCanvas>(dc_.Get());
  Changed();
}

void TBitmap::Assign(const TPersistent* source) {
  auto* b = dynamic_cast<const TBitmap*>(source);
  if (!b) return TGraphic::Assign(source);
  SetSize(b->width_, b->height_);
  // SetSize has made both bitmaps the same size, so width_ * height_ pixels fit on both sides.
  if (bits_ && b->bits_) std::copy(b->bits_, b->bits_ + static_cast<size_t>(width_) * height_, bits_);
  hasAlpha_ = b->hasAlpha_;
  Transparent = b->Transparent;
  Changed();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(this);
  return copy;
}

void TBitmap::Draw(TCanvas* canvas, const TRect& r) const {
  if (!canvas || !canvas->Handle || !bitmap_) return;
  HDC target = canvas->Handle;
  // GdiFlush finishes pending GDI drawing into the DIB before it is read.
  GdiFlush();
  // Transparent also goes through AlphaBlend using the per-pixel alpha. Opaque pictures stretch
  // with HALFTONE, and the target's previous mode is put back.
  if (hasAlpha_ || Transparent) {
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(target, r.Left, r.Top, r.Width(), r.Height(), dc_.Get(), 0, 0, width_, height_, bf);
  } else {
    int oldMode = SetStretchBltMode(target, HALFTONE);
    StretchBlt(target, r.Left, r.Top, r.Width(), r.Height(), dc_.Get(), 0, 0, width_, height_, SRCCOPY);
    SetStretchBltMode(target, oldMode);
  }
}

// A file that cannot be read throws before SetSize, so the bitmap keeps its old pixels.
void TBitmap::LoadFromFile(const std::wstring& path) {
  TPngImage png;
  if (!png.LoadFromFile(path)) throw std::runtime_error("picture cannot be read");
  SetSize(png.Width(), png.Height());
  bool alpha = false;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = png.Scanline(y);
    uint32_t* dst = bits_ + static_cast<size_t>(y) * width_;
    // Source bytes are taken as B, G, R, A and premultiplied: alpha 128 with red 255 stores red
    // 255 * 128 / 255 = 128.
    for (int x = 0; x < width_; ++x, src += 4) {
      uint32_t a = src[3];
      alpha = alpha || a != 255;
      // Premultiplied, as AlphaBlend wants it.
      dst[x] = (a << 24) | ((src[2] * a / 255) << 16) | ((src[1] * a / 255) << 8) | (src[0] * a / 255);
    }
  }
  hasAlpha_ = alpha;
  Changed();
}

// Works on a copy, so the bitmap's premultiplied pixels stay as they are.
bool TBitmap::SaveToFile(const std::wstring& path) const {
  if (!bitmap_) return false;
  GdiFlush();
  std::vector<uint32_t> straight(bits_, bits_ + static_cast<size_t>(width_) * height_);
  for (auto& px : straight) {
    uint32_t a = hasAlpha_ ? px >> 24 : 255;
    if (!hasAlpha_) {
      px |= 0xFF000000u;
    } else if (a != 0 && a != 255) {
      auto channel = [&](int shift) { return std::min<uint32_t>(255, ((px >> shift) & 0xFF) * 255 / a) << shift; };
      px = (a << 24) | channel(16) | channel(8) | channel(0);
    }
  }
  TPngImage png;
  return png.LoadFromArgb(width_, height_, width_ * 4, straight.data()) && png.SaveToFile(path);
}

// --------------------------------------------------------------------------- TPicture
namespace {
// A function-local static is built on first use, so registrations from other files' static
// initialisers find the map already constructed.
std::map<std::wstring, TPicture::Maker>& FileFormats() {
  static std::map<std::wstring, TPicture::Maker> formats;
  return formats;
}
}  // namespace

void TPicture::RegisterFileFormat(const std::wstring& extension, Maker maker) {
  std::wstring ext = extension;
  // Keys are lowercased. LoadFromFile looks up the text from the last dot, dot included, so a
  // format is registered as L".gif" and not L"gif".
  for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  FileFormats()[ext] = std::move(maker);
}

void TPicture::Assign(const TPersistent* source) {
  // A null source empties the picture.
  if (!source) return Clear();
  if (auto* p = dynamic_cast<const TPicture*>(source)) {
    Adopt(p->graphic_ ? p->graphic_->Clone() : nullptr);
    return Changed();
  }
  // SetGraphic only clones g, so casting away const does not change it.
  if (auto* g = dynamic_cast<const TGraphic*>(source)) return SetGraphic(const_cast<TGraphic*>(g));
  TPersistent::Assign(source);
}

void TPicture::SetGraphic(TGraphic* g) {
  Adopt(g ? g->Clone() : nullptr);
  Changed();
}

void TPicture::Adopt(std::unique_ptr<TGraphic> g) {
  graphic_ = std::move(g);
  // Replaces any handler the graphic had, so each change of the graphic, such as a GIF's next
  // frame, reaches the picture's OnChange.
  if (graphic_) graphic_->OnChange = [this](TObject*) { Changed(); };
}

void TPicture::LoadFromFile(const std::wstring& path) {
  // The last dot of the whole path is used: for "C:\a.b\file" the key is ".b\file", which matches
  // nothing, so a TBitmap is used.
  size_t dot = path.find_last_of(L'.');
  std::wstring ext = dot == std::wstring::npos ? L"" : path.substr(dot);
  for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  auto it = FileFormats().find(ext);
  std::unique_ptr<TGraphic> g = it != FileFormats().end() ? it->second() : std::make_unique<TBitmap>();
  // The file is loaded before Adopt, so if loading throws, the picture keeps its current graphic.
  g->LoadFromFile(path);
  Adopt(std::move(g));
  Changed();
}

// Any other graphic is drawn once into a new bitmap that then replaces it; an animation is frozen
// on the frame it shows.
TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(graphic_.get())) return b;
  auto b = std::make_unique<TBitmap>();
  if (graphic_) {
    b->SetSize(graphic_->GetWidth(), graphic_->GetHeight());
    // SetSize filled opaque white; zeroing makes each pixel fully transparent, so only what the
    // graphic draws shows.
    std::fill(b->Bits(), b->Bits() + static_cast<size_t>(b->GetWidth()) * b->GetHeight(), 0u);
    b->SetHasAlpha(true);
    graphic_->Draw(b->Canvas, Bounds(0, 0, b->GetWidth(), b->GetHeight()));
  }
  Adopt(std::move(b));
  Changed();
  return static_cast<TBitmap*>(graphic_.get());
}

void TPicture::Clear() {
  graphic_.reset();
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// --------------------------------------------------------------------------- TImageList
TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList() { SetHandle(nullptr); }

// The old list is destroyed only when it is not shared. Width and Height take the new list's icon
// size.
void TImageList::SetHandle(HIMAGELIST h) {
  if (h == handle_) return;
  if (handle_ && !ShareImages) ImageList_Destroy(handle_);
  handle_ = h;
  if (h) ImageList_GetIconSize(h, &Width, &Height);
  if (OnChange) OnChange(this);
}

int TImageList::Add(TBitmap* image) {
  if (!handle_) {
    // The list is made on first use at Width × Height in 32-bit colour and counts as owned. A
    // missing bitmap still returns -1 after that.
    handle_ = ImageList_Create(Width, Height, ILC_COLOR32, 4, 4);
    ShareImages = false;
  }
  if (!image || !image->Handle()) return -1;
  return ImageList_Add(handle_, image->Handle(), nullptr);
}

int TImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

// --------------------------------------------------------------------------- window image
bool SaveWindowImage(HWND wnd, const std::wstring& path) {
  RECT rc{};
  if (!GetClientRect(wnd, &rc) || rc.right <= 0 || rc.bottom <= 0) return false;
  // What the display shows (printing into memory misses what some standard
  // controls draw). Above all other windows while it is taken, so that no
  // other program's window shows in the picture.
  bool wasTopmost = (GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // RDW_UPDATENOW finishes painting the window and its children before the pixels are copied.
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  TBitmap bmp(rc.right, rc.bottom);
  {
    // The inner scope releases the screen DC before the PNG is written.
    WindowDC screen(wnd);
    BitBlt(bmp.Canvas->Handle, 0, 0, rc.right, rc.bottom, screen.Get(), 0, 0, SRCCOPY);
  }
  if (!wasTopmost) SetWindowPos(wnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The copy has no alpha flag, so SaveToFile writes every pixel opaque.
  return bmp.SaveToFile(path);
}

}  // namespace vcl
