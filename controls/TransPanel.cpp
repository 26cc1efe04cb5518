/*
 * A panel that builds each frame in an off-screen bitmap: the parent's background when
 * transparent, then its picture drawn by DrawStyle or a colour fill, then the caption, all copied
 * to the screen in one BitBlt. Picture changes arrive through the picture's OnChange, which
 * resizes the panel and sets the graphic's transparency before repainting. WndProc swallows
 * WM_ERASEBKGND, so nothing is erased between frames.
 */
#include "TransPanel.h"

#include "SysUtils.h"

using vcl::TRect;

TCustomTransPanel::TCustomTransPanel(vcl::TComponent* AOwner)
    : vcl::TCustomPanel(AOwner), m_Picture(std::make_unique<vcl::TPicture>()) {
  m_Picture->OnChange = [this](vcl::TObject*) { PictureChanged(); };
  SetBevelOuter(vcl::bvNone);
  SetBevelInner(vcl::bvNone);
  Invalidate();
}

// The callback captures this, so it is cleared before m_Picture is destroyed with the rest of the
// panel.
TCustomTransPanel::~TCustomTransPanel() { m_Picture->OnChange = nullptr; }

void TCustomTransPanel::SetPicture(vcl::TPicture* v) {
  m_Picture->Assign(v);
  ClearBackground();
  Invalidate();
}

void TCustomTransPanel::SetTransparent(bool v) {
  m_Transparent = v;
  if (m_Picture->Graphic) SyncPictureTransparency();
  Invalidate();
}

void TCustomTransPanel::SetAutoSize(bool v) {
  m_AutoSize = v;
  if (m_Picture->Graphic) AutoSizeToPicture();
}

void TCustomTransPanel::SetDrawStyle(TDrawStyle v) {
  m_DrawStyle = v;
  ClearBackground();
  Invalidate();
}

void TilePicture(vcl::TCanvas* canvas, const vcl::TGraphic* picture, const TRect& rect) {
  if (!picture) return;
  const int w = picture->GetWidth(), h = picture->GetHeight();
  if (w <= 0 || h <= 0) return;
  // Tiles start at the canvas origin and the loop runs one extra step: a 40-pixel picture over a
  // 100-pixel height draws rows at 0, 40, 80 and 120.
  for (int y = 0; y < h + rect.Height(); y += h)
    for (int x = 0; x < w + rect.Width(); x += w) canvas->Draw(x, y, picture);
}

void TCustomTransPanel::Paint() {
  const int w = width_, h = height_;
  if (w <= 0 || h <= 0) return;
  vcl::TBitmap bitmap(w, h);
  vcl::TCanvas* canvas = bitmap.Canvas;
  const TRect client = ClientRect();
  // The parent goes first so that the picture and the caption are drawn on top of it.
  if (m_Transparent) DrawParentBackground(canvas->Handle);
  if (const vcl::TGraphic* graphic = m_Picture->Graphic) {
    switch (m_DrawStyle) {
      case sNormal: canvas->Draw(0, 0, graphic); break;
      case sStretch: canvas->StretchDraw(client, graphic); break;
      case sTile: TilePicture(canvas, graphic, client); break;
    }
  } else if (!m_Transparent) {
    canvas->Brush->Color = GetColor();
    canvas->Brush->Style = vcl::bsSolid;
    canvas->FillRect(client);
  }
  canvas->Brush->Style = vcl::bsClear;
  if (!vcl::Trim(caption_).empty()) {
    canvas->Font->Assign(font_.get());
    const vcl::TAlignment align = GetAlignment();
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                       (align == vcl::taCenter ? DT_CENTER : align == vcl::taRightJustify ? DT_RIGHT : DT_LEFT);
    TRect r = client;
    canvas->DrawText(caption_, r, flags);
    // Remembered for EraseCaption when the caption next changes.
    m_LastDrawCaptionRect = client;
  }
  BitBlt(Canvas->Handle, 0, 0, w, h, canvas->Handle, 0, 0, SRCCOPY);
}

void TCustomTransPanel::PaintBackground(vcl::TCanvas*, const TRect&) {}

// The parent paints its background and whatever of its own lies under the
// panel into our bitmap, shifted so that its origin lands where it belongs.
void TCustomTransPanel::DrawParentBackground(HDC dc) {
  vcl::TWinControl* parent = GetParent();
  if (!parent || !parent->HandleAllocated()) return;
  const int saved = SaveDC(dc);
  // Shifting by the panel's position puts the parent's point (left_, top_) at the bitmap's (0, 0):
  // with the panel at (30, 20), parent pixel (30, 20) becomes bitmap pixel (0, 0).
  OffsetViewportOrgEx(dc, -left_, -top_, nullptr);
  IntersectClipRect(dc, 0, 0, parent->GetClientWidth(), parent->GetClientHeight());
  HWND p = parent->Handle;
  // Relies on the parent painting into the DC passed in wParam; RestoreDC then undoes the offset
  // and the clip.
  SendMessageW(p, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SendMessageW(p, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
}

void TCustomTransPanel::PictureChanged() {
  if (m_Picture->Graphic) {
    AutoSizeToPicture();
    SyncPictureTransparency();
  }
  ClearBackground();
  Invalidate();
}

void TCustomTransPanel::AutoSizeToPicture() {
  if (!m_AutoSize) return;
  int w = width_, h = height_;
  // An alignment that fixes a side keeps it: under alTop the width stays and only the height
  // follows the picture.
  if (m_Align != vcl::alTop && m_Align != vcl::alBottom && m_Align != vcl::alClient) w = m_Picture->Width();
  if (m_Align != vcl::alLeft && m_Align != vcl::alRight && m_Align != vcl::alClient) h = m_Picture->Height();
  SetBounds(left_, top_, w, h);
}

void TCustomTransPanel::SyncPictureTransparency() {
  vcl::TGraphic* graphic = m_Picture->Graphic;
  if (graphic && graphic->Transparent != m_Transparent) graphic->Transparent = m_Transparent;
}

// Only a panel hosted in a window foreign to the program would need its area
// filled here; on the program's own windows Paint covers every pixel, so
// the canvas only takes the colour.
void TCustomTransPanel::ClearBackground() { Canvas->Brush->Color = GetColor(); }

void TCustomTransPanel::EraseCaption(const TRect&) {}

void TCustomTransPanel::TextChanged() {
  EraseCaption(m_LastDrawCaptionRect);
  Repaint();
}

void TCustomTransPanel::Resize() {
  vcl::TCustomPanel::Resize();
  Repaint();
}

LRESULT TCustomTransPanel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Reporting the erase as done while m_EraseBackground is false (its initial value) keeps Windows
  // from clearing the panel before Paint.
  if (msg == WM_ERASEBKGND && !m_EraseBackground) return 1;
  return vcl::TCustomPanel::WndProc(msg, wp, lp);
}
