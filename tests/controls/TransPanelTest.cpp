// The picture panel on a real form: what it shows over its parent, its
// picture styles, its caption and its own auto size.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "../support/WindowPump.h"
#include "Forms.h"
#include "TransPanel.h"

namespace {

using vcl::TColor;

// The pixels of a window's client rectangle as the display holds them.
std::vector<COLORREF> Grab(HWND wnd, int x, int y, int w, int h) {
  // BitBlt copies what the screen shows through the window's device context, so the result
  // includes anything the parent painted beneath the window.
  vcl::TBitmap bmp(w, h);
  HDC dc = GetDC(wnd);
  BitBlt(bmp.Canvas->Handle, 0, 0, w, h, dc, x, y, SRCCOPY);
  ReleaseDC(wnd, dc);
  std::vector<COLORREF> out;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.push_back(static_cast<COLORREF>(bmp.Canvas->GetPixel(i, j)));
  return out;
}

// A picture of four one-colour quadrants, so a pixel tells where it came from.
void Quadrants(vcl::TPicture* picture, int w, int h) {
  vcl::TBitmap bitmap(w, h);
  // The colours are 0xAARRGGBB values, and the quadrant index is 2 for the lower half plus 1 for
  // the right half: 0 red, 1 green, 2 blue, 3 yellow, matching the constants below.
  const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap.Bits()[y * w + x] = colours[(y >= h / 2) * 2 + (x >= w / 2)];
  picture->SetGraphic(&bitmap);
}
constexpr COLORREF kTopLeft = RGB(255, 0, 0), kTopRight = RGB(0, 255, 0), kBottomLeft = RGB(0, 0, 255),
                   kBottomRight = RGB(255, 255, 0);

class TransPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->BorderStyle = vcl::bsNone;
    form->SetBounds(40, 40, 320, 220);
    // A busy background: stripes the form draws itself and a windowless child.
    form->OnPaint = [this](vcl::TObject*) {
      for (int x = 0; x < 320; x += 6) {
        form->Canvas->Brush->Color = static_cast<TColor>(RGB(x % 256, (x * 3) % 256, 90));
        form->Canvas->FillRect(vcl::TRect(x, 0, x + 6, 220));
      }
    };
    // The shape at (70, 50) lies under the panel at (50, 40), and being windowless it appears only
    // through the form's own painting.
    auto* shape = new vcl::TShape(form);
    shape->SetBounds(70, 50, 40, 40);
    shape->Brush->Color = vcl::clFuchsia;
    shape->Parent = form;
    panel = new TImagePanel(form);
    panel->SetBounds(50, 40, 150, 80);
    panel->Parent = form;
    form->Show();
    Settle();
  }
  void TearDown() override { form->Free(); }

  void Settle() {
    // RDW_UPDATENOW paints the form and all children before returning, and ProcessMessages handles
    // whatever is still queued.
    RedrawWindow(form->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    vcl::Application->ProcessMessages();
  }
  std::vector<COLORREF> PanelPixels() { Settle(); return Grab(panel->Handle, 0, 0, 150, 80); }
  // Hiding the panel lets the form paint the area itself; the panel is shown again without
  // settling, so the next grab must settle first.
  std::vector<COLORREF> FormPixelsUnderPanel() {
    panel->Visible = false;
    Settle();
    auto pixels = Grab(form->Handle, 50, 40, 150, 80);
    panel->Visible = true;
    return pixels;
  }
  // Reads one pixel without settling, so callers settle first or rely on an immediate repaint.
  COLORREF PanelPixel(int x, int y) { return Grab(panel->Handle, x, y, 1, 1)[0]; }

  vcl::TForm* form = nullptr;
  TImagePanel* panel = nullptr;
};

TEST_F(TransPanelTest, TransparentPanelShowsExactlyTheParentsPixels) {
  panel->Transparent = true;
  const auto under = FormPixelsUnderPanel();
  // Index 100 is x = 100 on the top row, a different stripe from x = 0, so the two must differ.
  ASSERT_NE(under.front(), under[100]) << "the background must vary for the test to mean anything";
  EXPECT_EQ(PanelPixels(), under);
  // A caption of blanks draws nothing either.
  panel->Caption = L"   ";
  EXPECT_EQ(PanelPixels(), under);
}

TEST_F(TransPanelTest, OpaquePanelShowsItsColourAndBlankCaptionDrawsNothing) {
  panel->Color = vcl::clTeal;
  for (const wchar_t* caption : {L"", L" ", L"     "}) {
    panel->Caption = caption;
    const auto pixels = PanelPixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), static_cast<COLORREF>(vcl::clTeal)),
              static_cast<long>(pixels.size()))
        << "caption \"" << testing::PrintToString(std::wstring(caption)) << "\"";
  }
  panel->Font->Color = vcl::clWhite;
  // Grab below does not settle, so the caption change must have painted synchronously.
  panel->Caption = L"Words";  // repaints at once, no pump needed
  const auto shown = Grab(panel->Handle, 0, 0, 150, 80);
  EXPECT_GT(std::count(shown.begin(), shown.end(), static_cast<COLORREF>(vcl::clWhite)), 0);
}

TEST_F(TransPanelTest, CaptionFollowsAlignment) {
  panel->Color = vcl::clBlack;
  panel->Font->Color = vcl::clWhite;
  panel->Caption = L"II";
  struct Case { vcl::TAlignment align; int from, to; } cases[] = {
      {vcl::taLeftJustify, 0, 50}, {vcl::taCenter, 50, 100}, {vcl::taRightJustify, 100, 150}};
  for (const Case& c : cases) {
    panel->Alignment = c.align;
    const auto pixels = PanelPixels();
    int inside = 0, outside = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 150; ++x)
        if (pixels[y * 150 + x] == RGB(255, 255, 255)) ++((x >= c.from && x < c.to) ? inside : outside);
    EXPECT_GT(inside, 0) << c.align;
    EXPECT_EQ(outside, 0) << c.align;
    // Vertically centred: the text lies around the middle row.
    for (int x = 0; x < 150; ++x) {
      EXPECT_NE(pixels[x], RGB(255, 255, 255));
      EXPECT_NE(pixels[79 * 150 + x], RGB(255, 255, 255));
    }
  }
}

TEST_F(TransPanelTest, DrawStylesPlaceAndCutThePicture) {
  vcl::TPicture picture;
  Quadrants(&picture, 100, 60);
  panel->Picture = &picture;
  struct Case {
    TDrawStyle style;
    int x, y;
    COLORREF expected;
  } cases[] = {
      {sNormal, 10, 10, kTopLeft},     {sNormal, 60, 10, kTopRight},   {sNormal, 60, 40, kBottomRight},
      {sStretch, 5, 5, kTopLeft},      {sStretch, 145, 5, kTopRight},  {sStretch, 5, 75, kBottomLeft},
      {sStretch, 145, 75, kBottomRight},
      {sTile, 10, 10, kTopLeft},       {sTile, 110, 10, kTopLeft},     {sTile, 149, 10, kTopLeft},
      {sTile, 110, 65, kTopLeft},      {sTile, 60, 65, kTopRight},
  };
  for (const Case& c : cases) {
    panel->Color = static_cast<TColor>(RGB(10, 20, c.style * 40));
    panel->DrawStyle = c.style;
    // The canvas brush must already hold the new colour right after the property is set, before
    // any paint.
    EXPECT_EQ(panel->Canvas->Brush->Color, panel->Color) << "the canvas takes the colour before any paint";
    Settle();
    EXPECT_EQ(PanelPixel(c.x, c.y), c.expected) << "style " << c.style << " at " << c.x << "," << c.y;
  }
  // A transparent panel with a picture smaller than itself shows the parent beside it.
  panel->DrawStyle = sNormal;
  panel->Transparent = true;
  const auto under = FormPixelsUnderPanel();
  const auto pixels = PanelPixels();
  // (120, 10) lies right of the 100-pixel picture and (10, 70) below its 60 rows, so both show the
  // form; (10, 10) is the picture.
  EXPECT_EQ(pixels[10 * 150 + 120], under[10 * 150 + 120]);
  EXPECT_EQ(pixels[70 * 150 + 10], under[70 * 150 + 10]);
  EXPECT_EQ(pixels[10 * 150 + 10], kTopLeft);
}

TEST_F(TransPanelTest, BackgroundEraseIsSwallowed) {
  panel->Color = vcl::clTeal;
  Settle();
  // Asked to erase into a device context, the panel leaves it untouched.
  vcl::TBitmap bmp(150, 80);
  // 0xFFFF00FF is fuchsia, so an untouched bitmap still reads clFuchsia, and a nonzero return
  // means the erase was reported as handled.
  for (int i = 0; i < 150 * 80; ++i) bmp.Bits()[i] = 0xFFFF00FFu;
  EXPECT_NE(SendMessageW(panel->Handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(bmp.Canvas->GetHandle()), 0), 0);
  EXPECT_EQ(static_cast<COLORREF>(bmp.Canvas->GetPixel(75, 40)), static_cast<COLORREF>(vcl::clFuchsia));
  // An erase before the next paint never blanks what the screen shows.
  RedrawWindow(panel->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
  const auto shown = Grab(panel->Handle, 0, 0, 150, 80);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), static_cast<COLORREF>(vcl::clTeal)),
            static_cast<long>(shown.size()));
}

TEST_F(TransPanelTest, ResizeRepaintsAtOnce) {
  vcl::TPicture picture;
  Quadrants(&picture, 100, 60);
  panel->Picture = &picture;
  panel->DrawStyle = sStretch;
  int resized = 0;
  panel->OnResize = [&](vcl::TObject*) { ++resized; };
  Settle();
  // In the stretched 150 by 80 panel, (100, 60) lies in the bottom-right quadrant; at 260 by 160
  // the quadrants split at 130 and 80, so the same point becomes top left.
  ASSERT_EQ(PanelPixel(100, 60), kBottomRight);
  // No messages are handled in between: the new size is already painted.
  panel->SetBounds(50, 40, 260, 160);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(PanelPixel(100, 60), kTopLeft);
  EXPECT_EQ(PanelPixel(200, 60), kTopRight);
  EXPECT_EQ(PanelPixel(250, 150), kBottomRight);
}

TEST(TilePicture, EmptyPictureDrawsNothing) {
  vcl::TBitmap target(20, 20);
  target.Canvas->Brush->Color = vcl::clWhite;
  target.Canvas->FillRect(vcl::TRect(0, 0, 20, 20));
  vcl::TBitmap empty;
  TilePicture(target.Canvas, &empty, vcl::TRect(0, 0, 20, 20));
  // Both an empty bitmap and a null graphic leave the white target unchanged.
  TilePicture(target.Canvas, nullptr, vcl::TRect(0, 0, 20, 20));
  EXPECT_EQ(target.Canvas->GetPixel(5, 5), vcl::clWhite);
}

TEST_F(TransPanelTest, AutoSizeFollowsThePictureAsAlignAllows) {
  struct Case {
    vcl::TAlign align;
    int width, height;
  } cases[] = {
      {vcl::alNone, 100, 60}, {vcl::alClient, 150, 80}, {vcl::alTop, 150, 60},
      {vcl::alBottom, 150, 60}, {vcl::alLeft, 100, 80}, {vcl::alRight, 100, 80},
  };
  vcl::TPicture picture;
  Quadrants(&picture, 100, 60);
  for (const Case& c : cases) {
    // Each case starts with no picture, auto size off and the original 150 by 80 bounds, so only
    // align and the picture decide the result.
    panel->Picture->Clear();
    panel->AutoSize = false;
    panel->SetBounds(50, 40, 150, 80);
    panel->Align = c.align;
    panel->AutoSize = true;
    panel->Picture = &picture;
    // Top and bottom alignment keep the width and take the picture's height; left and right keep
    // the height and take its width.
    EXPECT_EQ(panel->Width, c.width) << "align " << c.align;
    EXPECT_EQ(panel->Height, c.height) << "align " << c.align;
  }
  // Switching auto size on sizes to a picture already there.
  panel->AutoSize = false;
  panel->Align = vcl::alNone;
  // A picture is already assigned here, so turning auto size on must resize to 100 by 60 without a
  // new picture.
  panel->SetBounds(50, 40, 10, 10);
  panel->AutoSize = true;
  EXPECT_EQ(panel->Width, 100);
  EXPECT_EQ(panel->Height, 60);
}

TEST_F(TransPanelTest, PictureTakesThePanelsTransparency) {
  vcl::TPicture picture;
  Quadrants(&picture, 10, 10);
  panel->Transparent = true;
  panel->Picture = &picture;
  // The graphic's Transparent flag follows the panel's in both directions, also after the picture
  // is assigned.
  EXPECT_TRUE(panel->Picture->Graphic->Transparent);
  panel->Transparent = false;
  EXPECT_FALSE(panel->Picture->Graphic->Transparent);
}

}  // namespace
