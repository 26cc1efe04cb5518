// The PNG picture button: the composed picture of each state, its cross-fade
// on the main thread and on the worker, widening, and blending pictures of
// different sizes. Mouse input is sent to the parent window as the system
// would send it; the composed picture is checked pixel by pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "Forms.h"
#include "TwVclImageButton.h"
#include "../support/WindowPump.h"

namespace {

using vcl::TPngImage;

// ARGB words with full alpha, so a blend by factor 255 leaves exactly the target colour.
constexpr uint32_t kNormal = 0xFF0A141E, kOn = 0xFF28323C, kDown = 0xFF46505A, kDisabled = 0xFF646E78,
                   kSmall = 0xFFF0E0D0;

// A PNG of one colour, written pixel by pixel.
TPngImage SolidPng(int w, int h, uint32_t argb) {
  TPngImage png;
  png.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) png.SetPixel(x, y, argb);
  return png;
}

// The PNG is wrapped in a graphic so it can be assigned to a picture property.
void SetSolid(vcl::TPicture* picture, int w, int h, uint32_t argb) {
  vcl::TPngGraphic g(SolidPng(w, h, argb));
  picture->SetGraphic(&g);
}

// Each column its own colour, so a widening can be read back column by column.
TPngImage ColumnsPng(int w, int h) {
  TPngImage png;
  png.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) png.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 5) << 16 | 0x40);
  return png;
}

// Each term is truncated on its own; from 0x80 to 0xFF at f 100 gives 155 × 128 / 255 = 77 plus
// 100, so 177.
uint8_t Mix(uint8_t from, uint8_t to, int f) { return static_cast<uint8_t>((255 - f) * from / 255 + f * to / 255); }

// All four bytes are mixed, alpha included, eight bits at a time.
uint32_t MixArgb(uint32_t from, uint32_t to, int f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= static_cast<uint32_t>(Mix((from >> shift) & 0xFF, (to >> shift) & 0xFF, f)) << shift;
  return out;
}

// Where pixels differ from `background`: the caption or a small picture.
RECT InkBox(const TPngImage& png, uint32_t background, int fromY = 0, int toY = INT_MAX) {
  // Starting with right at −1 lets a test read right == −1 as "nothing differs"; right and bottom
  // end one past the last differing pixel.
  RECT r{INT_MAX, INT_MAX, -1, -1};
  for (int y = fromY; y < std::min(toY, png.Height()); ++y)
    for (int x = 0; x < png.Width(); ++x)
      if (png.Pixel(x, y) != background) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

// The layout gives 60 x 22, but a normal picture sets the size; the cross-fade is off so each
// state change shows its final picture at once.
class VclImageButton : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->BorderStyle = vcl::bsNone;
    form->SetBounds(50, 50, 300, 200);
    button = new TTwVclImageButton(form);
    button->SetBounds(100, 60, 60, 22);
    button->Parent = form;
    button->EnableAnimation = false;
    button->OnClick = [this](vcl::TObject*) { ++clicks; };
    form->Show();
    wnd = form->Handle;
  }
  void TearDown() override {
    if (form) form->Free();
  }

  // Four state pictures of one size, 80 x 30 unless given.
  void Skin(int w = 80, int h = 30) {
    vcl::TPicture p;
    SetSolid(&p, w, h, kNormal);
    button->PicNormal = &p;
    SetSolid(&p, w, h, kOn);
    button->PicMouseOn = &p;
    SetSolid(&p, w, h, kDown);
    button->PicMouseDown = &p;
    SetSolid(&p, w, h, kDisabled);
    button->PicDisabled = &p;
  }

  void Send(UINT msg, int x, int y, WPARAM keys = 0) { SendMessageW(wnd, msg, keys, MAKELPARAM(x, y)); }
  // Point (105, 65) is inside the button for the 60 x 22 layout as well as for every picture size
  // used here.
  void Over() { Send(WM_MOUSEMOVE, 105, 65); }
  void Away() { Send(WM_MOUSEMOVE, 5, 5); }
  void Press() { Send(WM_LBUTTONDOWN, 105, 65, MK_LBUTTON); }
  void Release(int x = 105, int y = 65) { Send(WM_LBUTTONUP, x, y); }

  // The composed picture the control shows, or null when there is none or it is not a PNG.
  const TPngImage* Shown() const {
    auto* g = dynamic_cast<vcl::TPngGraphic*>(button->GetPicture()->GetGraphic());
    return g ? &g->Png() : nullptr;
  }
  // 0 stands for "no picture", which never equals the opaque colours used here.
  uint32_t ShownAt(int x, int y) const { return Shown() ? Shown()->Pixel(x, y) : 0; }

  // What the control puts on the screen at one of its pixels.
  COLORREF Drawn(int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap follows the button's current size, which the pictures can change.
    HBITMAP bmp = CreateCompatibleBitmap(screen, button->GetWidth(), button->GetHeight());
    HGDIOBJ old = SelectObject(dc, bmp);
    button->PaintTo(dc);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
  }

  vcl::TForm* form = nullptr;
  TTwVclImageButton* button = nullptr;
  HWND wnd = nullptr;
  int clicks = 0;
};

// Drops alpha and reorders the channels into a COLORREF, to compare with GetPixel.
constexpr COLORREF AsColorRef(uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Without a normal picture nothing is shown in any state, not even when disabled with a disabled
// picture set.
TEST_F(VclImageButton, WithoutNormalPictureShowsNothingInAnyState) {
  button->Caption = std::wstring(L"OK");
  vcl::TPicture p;
  SetSolid(&p, 80, 30, kDisabled);
  button->PicDisabled = &p;
  const std::vector<std::function<void()>> steps = {[&] { Over(); }, [&] { Press(); }, [&] { Release(); },
                                                    [&] { button->Enabled = false; }};
  for (const auto& step : steps) {
    step();
    EXPECT_EQ(button->GetPicture()->GetGraphic(), nullptr);
  }
  // The layout's size stays when there is no picture to take it from.
  EXPECT_EQ(button->GetWidth(), 60);
  EXPECT_EQ(button->GetHeight(), 22);
}

TEST_F(VclImageButton, TakesTheNormalPicturesSizeWhateverItsLayoutSaid) {
  vcl::TPicture p;
  SetSolid(&p, 110, 30, kNormal);
  button->PicNormal = &p;
  EXPECT_EQ(button->GetWidth(), 110);
  EXPECT_EQ(button->GetHeight(), 30);
  EXPECT_EQ(button->GetLeft(), 100);
  // (108, 28) lies outside the old 60 x 22 layout but inside the new 110 x 30 size.
  EXPECT_EQ(Drawn(108, 28), AsColorRef(kNormal));
}

// Disabled without a disabled picture shows the normal picture with no caption or small picture
// drawn on it.
TEST_F(VclImageButton, DisabledWithoutDisabledPictureShowsThePlainNormalPicture) {
  vcl::TPicture p;
  SetSolid(&p, 80, 30, kNormal);
  button->PicNormal = &p;
  SetSolid(&p, 12, 12, kSmall);
  button->PicSmallNormal = &p;
  button->PicSmallDisabled = &p;
  button->Caption = std::wstring(L"Copy");
  // right is −1 only when every pixel is the background colour.
  ASSERT_NE(InkBox(*Shown(), kNormal).right, -1) << "enabled: caption and small picture drawn";
  button->Enabled = false;
  EXPECT_EQ(InkBox(*Shown(), kNormal).right, -1) << "no caption, no small picture";
  // With a disabled picture the same button composes on it, in the grey font.
  SetSolid(&p, 80, 30, kDisabled);
  button->PicDisabled = &p;
  // The corner pixel shows the disabled picture once it is set.
  EXPECT_EQ(ShownAt(79, 29), kDisabled);
  EXPECT_NE(InkBox(*Shown(), kDisabled).right, -1);
  EXPECT_EQ(Drawn(79, 29), AsColorRef(kDisabled));
}

// Pressing moves the small picture one pixel right and down in every alignment, but the caption
// only when aligned taCustom.
TEST_F(VclImageButton, PressMovesOnlyACustomCaptionAndTheSmallPicture) {
  struct Case {
    TTextAlign align;
    int captionShift;
  };
  for (const Case c : {Case{taCustom, 1}, Case{taCenter, 0}, Case{taLeft, 0}, Case{taRight, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    // The skin is set again in each pass, so every alignment starts from the same pictures.
    Skin(100, 44);  // small picture in rows 2-10, caption below
    vcl::TPicture p;
    SetSolid(&p, 8, 8, kSmall);
    button->PicSmallNormal = &p;
    button->PicSmallPosLeft = 2;
    button->PicSmallPosTop = 2;
    button->CaptionAlign = c.align;
    // The offsets put a custom caption below row 12, so rows 0..11 hold only the small picture,
    // even pressed.
    button->CaptionLeft = c.align == taCustom ? 30 : 0;
    button->CaptionTop = c.align == taCustom ? 20 : 0;
    button->Caption = std::wstring(L"Wx");
    Over();
    // Rows 0..11 and rows 12 onward are boxed separately, so the small picture and the caption are
    // measured apart.
    const RECT onSmall = InkBox(*Shown(), kOn, 0, 12);
    const RECT onText = InkBox(*Shown(), kOn, 12);
    Press();
    // The corner pixel shows the pressed picture was composed before the boxes are compared.
    ASSERT_EQ(ShownAt(99, 43), kDown);
    const RECT downSmall = InkBox(*Shown(), kDown, 0, 12);
    const RECT downText = InkBox(*Shown(), kDown, 12);
    EXPECT_EQ(downSmall.left, onSmall.left + 1);
    EXPECT_EQ(downSmall.top, onSmall.top + 1);
    ASSERT_NE(onText.right, -1);
    EXPECT_EQ(downText.left, onText.left + c.captionShift);
    EXPECT_EQ(downText.top, onText.top + c.captionShift);
    Release();
    // Release and leave, so the next pass starts in the normal state.
    Away();
  }
}

TEST_F(VclImageButton, CentredCaptionSitsInTheMiddle) {
  Skin(100, 30);
  button->CaptionAlign = taCenter;
  button->CaptionLeft = 0;
  button->CaptionTop = 0;
  button->Caption = std::wstring(L"WWWW");
  const RECT text = InkBox(*Shown(), kNormal);
  ASSERT_NE(text.right, -1);
  // The middle of the caption must be within 3 pixels of the middle of the 100 x 30 picture.
  EXPECT_NEAR((text.left + text.right) / 2, 50, 3);
  EXPECT_NEAR((text.top + text.bottom) / 2, 15, 3);
}

TEST_F(VclImageButton, ReleaseEndsOnNormalAfterAClickAndOnMouseOnWithout) {
  struct Case {
    int releaseX, releaseY;
    uint32_t shown;
    int clicks;
  };
  // A release inside gives one click and the normal picture; a release outside gives no click and
  // keeps the mouse-on picture.
  for (const Case c : {Case{105, 65, kNormal, 1}, Case{250, 150, kOn, 0}}) {
    Skin();
    clicks = 0;
    Over();
    EXPECT_EQ(ShownAt(1, 1), kOn);
    Press();
    EXPECT_EQ(ShownAt(1, 1), kDown);
    Release(c.releaseX, c.releaseY);
    EXPECT_EQ(ShownAt(1, 1), c.shown);
    EXPECT_EQ(Drawn(1, 1), AsColorRef(c.shown));
    EXPECT_EQ(clicks, c.clicks);
    // Leaving ends on the normal picture in both cases.
    Away();
    EXPECT_EQ(ShownAt(1, 1), kNormal);
  }
}

// Disabled, the button takes no presses, clicks or entry, still reports moves, and shows the
// default cursor; enabling restores the hand cursor.
TEST_F(VclImageButton, DisabledIgnoresButtonsAndEntryButNotMoves) {
  Skin();
  int moves = 0, downs = 0;
  button->OnMouseMove = [&](vcl::TObject*, vcl::TShiftState, int, int) { ++moves; };
  button->OnMouseDown = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++downs; };
  button->Enabled = false;
  Over();
  Press();
  Release();
  EXPECT_EQ(ShownAt(1, 1), kDisabled);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(downs, 0);
  EXPECT_GT(moves, 0);
  EXPECT_EQ(button->GetCursor(), vcl::crDefault);
  Away();
  button->Enabled = true;
  EXPECT_EQ(button->GetCursor(), vcl::crHandPoint);
}

TEST(FadeSchedule, StepsAndFactors) {
  struct Case {
    int start, end, param;
    bool fast;
    size_t steps;
    int second, beforeLast, last;
  };
  // From 0 to 64 with 4, the slow schedule expects 65 factors 0, 4, … 252 and a last of 255; the
  // fast one 33 factors stepping by 8 up to 248, then 255; from 0 to 10 it expects 11 factors
  // ending at 40, short of 255.
  for (const Case c : {Case{0, 64, 4, true, 33, 8, 248, 255}, Case{0, 64, 4, false, 65, 4, 252, 255},
                       Case{0, 10, 4, false, 11, 4, 36, 40}}) {
    std::vector<int> f;
    ForEachFadeStep(c.start, c.end, c.param, c.fast, [&](int x) {
      f.push_back(x);
      // The callback returns true at every factor, so the whole schedule is recorded.
      return true;
    });
    ASSERT_EQ(f.size(), c.steps);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], c.second);
    EXPECT_EQ(f[f.size() - 2], c.beforeLast);
    EXPECT_EQ(f.back(), c.last);
  }
}

// Mix with factor 255 gives exactly the target byte, so only a fade whose last factor is 255 ends
// on the mouse-on colour; with 40 or 200 the pixel stays a blend.
TEST_F(VclImageButton, CrossFadeEndsOnTheCompositionOnlyWhenTheLastFactorReaches255) {
  struct Case {
    int end, param;
    int lastFactor;
  };
  for (const Case c : {Case{64, 4, 255}, Case{10, 4, 40}, Case{200, 1, 200}}) {
    SCOPED_TRACE(c.end);
    Skin();
    Away();
    button->AnimationEnd = c.end;
    button->AnimationParam = c.param;
    button->EnableAnimation = true;
    // Enabling the cross-fade does not arm it before an entry.
    EXPECT_FALSE(button->AnimationArmed());
    Over();  // the entry arms the fade and already fades
    EXPECT_TRUE(button->AnimationArmed());
    EXPECT_EQ(ShownAt(5, 5), MixArgb(kNormal, kOn, c.lastFactor));
    EXPECT_EQ(Drawn(5, 5), AsColorRef(MixArgb(kNormal, kOn, c.lastFactor)));
    // Switched off, the next redraw shows the composition at once.
    button->EnableAnimation = false;
    EXPECT_FALSE(button->AnimationArmed());
    Away();
    Over();
    EXPECT_EQ(ShownAt(5, 5), kOn);
    Away();
  }
}

// Only the top-left area that lies within from, to, into and the given width and height changes;
// with factor 255 it becomes kOn and the rest keeps kDisabled.
TEST(BlendPngImages, TouchesOnlyTheAreaAllThreeHave) {
  struct Case {
    int fromW, fromH, toW, toH, intoW, intoH, width, height;
  };
  // The last case gives a width of 0, so no pixel changes.
  for (const Case c : {Case{40, 20, 20, 10, 30, 30, 100, 100}, Case{10, 40, 40, 10, 40, 40, 40, 40},
                       Case{40, 40, 40, 40, 5, 5, 40, 40}, Case{40, 40, 40, 40, 40, 40, 0, 40}}) {
    const TPngImage from = SolidPng(c.fromW, c.fromH, kNormal);
    const TPngImage to = SolidPng(c.toW, c.toH, kOn);
    TPngImage into = SolidPng(c.intoW, c.intoH, kDisabled);
    BlendPngImages(&from, &to, &into, c.width, c.height, 255);
    const int w = std::min({c.fromW, c.toW, c.intoW, c.width});
    const int h = std::min({c.fromH, c.toH, c.intoH, c.height});
    for (int y = 0; y < c.intoH; ++y)
      for (int x = 0; x < c.intoW; ++x)
        ASSERT_EQ(into.Pixel(x, y), x < w && y < h ? kOn : kDisabled) << x << "," << y;
  }
  TPngImage into = SolidPng(4, 4, kDisabled);
  // With a null source the target keeps its pixels.
  BlendPngImages(nullptr, &into, &into, 4, 4, 255);
  EXPECT_EQ(into.Pixel(0, 0), kDisabled);
}

// Alpha example: 0x80 to 0xFF at 100 gives 77 + 100 = 177, checked through MixArgb.
TEST(BlendPngImages, MixesEachByteWithTruncation) {
  const TPngImage from = SolidPng(2, 2, 0x80FF0001);
  const TPngImage to = SolidPng(2, 2, 0xFF00FF02);
  TPngImage into = SolidPng(2, 2, 0);
  BlendPngImages(&from, &to, &into, 2, 2, 100);
  EXPECT_EQ(into.Pixel(1, 1), MixArgb(0x80FF0001, 0xFF00FF02, 100));
}

// The 20 x 10 mouse-on picture covers only its own corner of the 80 x 30 normal area; the 200 x 90
// pressed picture is cut to the normal picture's 80-pixel width.
TEST_F(VclImageButton, StatePicturesOfOtherSizesComposeOverTheNormalArea) {
  Skin();
  vcl::TPicture p;
  SetSolid(&p, 20, 10, kOn);  // smaller
  button->PicMouseOn = &p;
  SetSolid(&p, 200, 90, kDown);  // larger
  button->PicMouseDown = &p;
  Over();
  EXPECT_EQ(ShownAt(19, 9), kOn);
  EXPECT_EQ(ShownAt(20, 9), kNormal);
  EXPECT_EQ(ShownAt(79, 29), kNormal);
  Press();
  EXPECT_EQ(Shown()->Width(), 80);
  EXPECT_EQ(ShownAt(79, 29), kDown);
  Release();
  Away();
  // The same through the main-thread cross-fade.
  button->EnableAnimation = true;
  Over();
  EXPECT_EQ(ShownAt(19, 9), kOn);
  EXPECT_EQ(ShownAt(79, 29), kNormal);
}

TEST(StretchPngEdges, KeepsEdgesAndRepeatsTheColumnAfterTheLeftEdge) {
  struct Case {
    int cx, right, left;
    // For each target column, the source column it must equal.
    std::vector<int> sourceColumns;  // of each target column
  };
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Edges of 10 keep columns 0..9 and 30..39 and repeat column 10 between them; when the width is
  // too small the right edge keeps all it can and the left gets the rest; edges of 60 are held to
  // 40, so a width of 50 gives 10 left columns and the whole picture.
  const std::vector<Case> cases = {
      {100, 10, 10, join(join(range(0, 9), std::vector<int>(80, 10)), range(30, 39))},
      {40, 10, 10, join(join(range(0, 9), std::vector<int>(20, 10)), range(30, 39))},
      // Narrower than both edges: the right edge wins, nothing outside the row.
      {15, 10, 10, join(range(0, 4), range(30, 39))},
      {5, 10, 10, range(35, 39)},
      {1, 10, 10, {39}},
      // Edges wider than the picture are held to it.
      {50, 60, 60, join(range(0, 9), range(0, 39))},
  };
  // Three rows of distinct columns, so each target column shows its source column.
  const TPngImage source = ColumnsPng(40, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    TPngImage target;
    StretchPngEdges(source, target, c.cx, c.right, c.left);
    ASSERT_EQ(target.Width(), c.cx);
    ASSERT_EQ(target.Height(), 3);
    for (int x = 0; x < c.cx; ++x)
      for (int y = 0; y < 3; ++y) ASSERT_EQ(target.Pixel(x, y), source.Pixel(c.sourceColumns[x], y)) << x;
  }
  TPngImage target;
  StretchPngEdges(source, target, 0, 10, 10);
  // A width of 0 copies the source at its 40-column width.
  EXPECT_EQ(target.Width(), 40) << "no width: a plain copy";
}

TEST_F(VclImageButton, NeedStretchWidensEveryStatePictureToTheControl) {
  vcl::TPicture p;
  vcl::TPngGraphic columns(ColumnsPng(40, 20));
  p.SetGraphic(&columns);
  button->PicNormal = &p;
  SetSolid(&p, 40, 20, kOn);
  button->PicMouseOn = &p;
  ASSERT_EQ(button->GetWidth(), 40);
  button->NeedStretch = true;
  // With NeedStretch, setting the width widens the state pictures and the control to 100.
  button->Width = 100;
  EXPECT_EQ(button->GetWidth(), 100);
  ASSERT_EQ(button->GetPicNormal()->Width(), 100);
  EXPECT_EQ(button->GetPicMouseOn()->Width(), 100);
  const TPngImage source = ColumnsPng(40, 20);
  for (int x : {0, 9, 10, 50, 89})
    EXPECT_EQ(ShownAt(x, 5), source.Pixel(std::min(x, 10), 5)) << x;
  // The last 10 columns come from source columns 30..39, x − 60.
  for (int x = 90; x < 100; ++x) EXPECT_EQ(ShownAt(x, 5), source.Pixel(x - 60, 5)) << x;
  Over();
  EXPECT_EQ(ShownAt(99, 19), kOn);
}

TEST_F(VclImageButton, BitmapPicturesComposeAsWell) {
  vcl::TPicture p;
  vcl::TBitmap bmp(50, 20);
  // Bitmap pixels hold the same 0xAARRGGBB word as a PNG pixel, so kOn reads back unchanged from
  // the composed picture.
  for (int i = 0; i < 50 * 20; ++i) bmp.Bits()[i] = kOn;
  p.SetGraphic(&bmp);
  button->PicNormal = &p;
  EXPECT_EQ(button->GetWidth(), 50);
  EXPECT_EQ(ShownAt(49, 19), kOn);
}

// The worker: frames reach the screen through the main thread, and a redraw,
// a disable or the button's end while it fades never leave it reading freed
// pictures or painting a stale frame.
class VclImageButtonWorker : public VclImageButton {
 protected:
  // The worker is started with the pictures in place and the mouse away, so the first entry fades
  // from normal to mouse-on.
  void SetUp() override {
    VclImageButton::SetUp();
    Skin();
    Away();
    button->EnableAnimation = true;
    button->AnimationThreadStart();
    ASSERT_NE(button->AnimationThread(), nullptr);
  }
  // The status is an atomic read, so it can be read while the worker runs.
  bool Running() const { return button->AnimationThread()->m_nStatus.load() == TTwAnimationThread::stRunning; }
  // A fade long enough to be interrupted: many steps, each a frame.
  void LongFade() {
    // An end this large keeps the fade running while the test acts on it.
    button->AnimationEnd = 1 << 30;
    button->AnimationParam = 0;
  }
};

TEST_F(VclImageButtonWorker, FadesToTheComposition) {
  Over();
  // The frames reach the shown picture only while the main thread pumps messages, within 10000 as
  // PumpUntil's bound.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return ShownAt(5, 5) == kOn; }, 10000));
  EXPECT_EQ(Drawn(5, 5), AsColorRef(kOn));
}

TEST_F(VclImageButtonWorker, DisableDuringAFadeStopsItFirst) {
  LongFade();
  Over();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Running(); }, 10000));
  button->Enabled = false;
  // The fade is already idle when setting Enabled returns, before any pumping.
  EXPECT_EQ(button->AnimationThread()->m_nStatus.load(), TTwAnimationThread::stIdle);
  EXPECT_EQ(ShownAt(5, 5), kDisabled);
  // The predicate is never true, so this pumps the whole 200 and gives a late frame time to
  // arrive.
  testsupport::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(ShownAt(5, 5), kDisabled) << "no frame of the stopped fade arrives later";
}

TEST_F(VclImageButtonWorker, NewPicturesDuringAFadeWaitForTheWorker) {
  LongFade();
  Over();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Running(); }, 10000));
  for (int i = 0; i < 5; ++i) {
    vcl::TPicture p;
    SetSolid(&p, 80 + i * 10, 30, kDown);
    // Each assignment comes while a fade runs; the loop then waits for the next fade to run.
    button->PicNormal = &p;  // redraws: the running job is stopped first
    Over();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Running(); }, 10000));
  }
  // The last normal picture is 80 + 4 × 10 = 120 wide, and that width is shown.
  EXPECT_EQ(Shown()->Width(), 120);
}

TEST_F(VclImageButtonWorker, DestroyedDuringAFade) {
  LongFade();
  Over();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Running(); }, 10000));
  testsupport::PumpUntil([] { return false; }, 50);
  // The form and the button are freed while the worker is fading; the test passes if that
  // finishes.
  form->Free();
  // Null, so TearDown does not free the form a second time.
  form = nullptr;
  SUCCEED();
}

}  // namespace
