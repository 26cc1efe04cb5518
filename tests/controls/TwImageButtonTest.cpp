// The picture button: its own Enabled rule and its states, driven by mouse
// messages sent to the parent window as the system would send them, and its
// caption as the screen shows it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "TwImageButton.h"
#include "../support/WindowPump.h"

namespace {

using vcl::TColor;

// A one-colour picture, so the drawn state can be told by a pixel.
void Fill(vcl::TPicture* picture, COLORREF color) {
  // The 40 x 20 size matches the loop's 800 pixels, and it is the 40 x 20 that PictureRect reports
  // in DefaultsAndPictureRect.
  vcl::TBitmap bitmap(40, 20);
  // A COLORREF holds red in its low byte, so the channels are moved into a 0xAARRGGBB word with
  // full alpha; RGB(10, 20, 30) becomes 0xFF0A141E.
  const uint32_t bgra = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  for (int i = 0; i < 40 * 20; ++i) bitmap.Bits()[i] = bgra;
  picture->SetGraphic(&bitmap);
}

// Each state has its own colour, so one pixel read by Drawn() tells which state picture the button
// painted.
constexpr COLORREF kNormal = RGB(10, 20, 30), kOn = RGB(40, 50, 60), kDown = RGB(70, 80, 90),
                   kDisabled = RGB(100, 110, 120);

// A borderless 300 x 200 form holds the 80 x 30 button at (100, 60), so the client point (120, 70)
// lies inside the button (x 100..179, y 60..89), and (10, 10) and (250, 150) lie outside it.
class ImageButton : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    // With no border the client area starts at the window's corner, so the coordinates sent in
    // mouse messages are the form's client coordinates used for the button's bounds.
    form->BorderStyle = vcl::bsNone;
    form->SetBounds(50, 50, 300, 200);
    button = new TTwImageButton(form);
    button->SetBounds(100, 60, 80, 30);
    button->Parent = form;
    // With Stretch the picture rectangle is the whole control, as DefaultsAndPictureRect shows, so
    // the 40 x 20 pictures cover the full 80 x 30 button.
    button->Stretch = true;
    // One picture object is refilled and assigned four times; the state tests expect each property
    // to keep its own colour afterwards.
    vcl::TPicture p;
    Fill(&p, kNormal);
    button->PicNormal = &p;
    Fill(&p, kOn);
    button->PicMouseOn = &p;
    Fill(&p, kDown);
    button->PicMouseDown = &p;
    Fill(&p, kDisabled);
    button->PicDisabled = &p;
    // Every handler appends its name, so a test can check both which events fired and their order.
    button->OnClick = [this](vcl::TObject*) { events.push_back("click"); };
    button->OnMouseDown = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { events.push_back("down"); };
    button->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { events.push_back("up"); };
    button->OnMouseEnter = [this](vcl::TObject*) { events.push_back("enter"); };
    button->OnMouseLeave = [this](vcl::TObject*) { events.push_back("leave"); };
    button->OnMouseMove = [this](vcl::TObject*, vcl::TShiftState, int, int) { events.push_back("move"); };
    button->OnDblClick = [this](vcl::TObject*) { events.push_back("dblclick"); };
    // The handle is read only after Show, so the messages go to the form's window once it is on
    // screen.
    form->Show();
    wnd = form->Handle;
  }
  // Only the form is freed here; the button was created with the form as its owner.
  void TearDown() override { form->Free(); }

  // SendMessageW returns only after the form has handled the message, so the handlers have run and
  // the state is settled when a helper returns; lParam packs x in its low word and y in its high
  // word.
  void Send(UINT msg, int x, int y, WPARAM keys = 0) { SendMessageW(wnd, msg, keys, MAKELPARAM(x, y)); }
  void Over() { Send(WM_MOUSEMOVE, 120, 70); }
  void Away() { Send(WM_MOUSEMOVE, 10, 10); }
  void Press() { Send(WM_LBUTTONDOWN, 120, 70, MK_LBUTTON); }
  // The default point is inside the button; the tests pass another point to release outside it.
  void Release(int x = 120, int y = 70) { Send(WM_LBUTTONUP, x, y); }

  // The colour the button draws at one of its pixels.
  COLORREF Drawn() {
    // The memory bitmap has the button's 80 x 30 size and the screen's format, so PaintTo draws
    // the whole control at its origin.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 80, 30);
    HGDIOBJ old = SelectObject(dc, bmp);
    button->PaintTo(dc);
    // Pixel (2, 2) sits near the corner, away from a centred caption, so it shows only the state
    // picture.
    const COLORREF c = GetPixel(dc, 2, 2);
    // The old bitmap is selected back before the new one is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
  }

  vcl::TForm* form = nullptr;
  TTwImageButton* button = nullptr;
  HWND wnd = nullptr;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Status 1 is mouse-on, 2 is pressed and 0 is normal, each matching the picture drawn.
TEST_F(ImageButton, ClickRunsThroughTheStates) {
  Over();
  EXPECT_EQ(button->MouseStatus(), 1);
  EXPECT_EQ(Drawn(), kOn);
  Press();
  EXPECT_EQ(button->MouseStatus(), 2);
  EXPECT_EQ(Drawn(), kDown);
  Release();
  // A completed click leaves the normal look although the mouse is still over it.
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(Drawn(), kNormal);
  // Enter comes before the first move, and click is reported before up.
  EXPECT_EQ(events, (Events{"enter", "move", "down", "click", "up"}));
  Away();
  EXPECT_EQ(events.back(), "leave");
}

// A left release outside the button gives no click and returns to status 1; the right button also
// moves the status to 2 and back without a click.
TEST_F(ImageButton, ReleaseWithoutClickKeepsMouseOnLook) {
  Over();
  Press();
  Release(250, 150);  // released away from the button: no click
  EXPECT_EQ(button->MouseStatus(), 1);
  Send(WM_RBUTTONDOWN, 120, 70, MK_RBUTTON);
  EXPECT_EQ(button->MouseStatus(), 2);
  Send(WM_RBUTTONUP, 120, 70);
  EXPECT_EQ(button->MouseStatus(), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 0);
}

// While disabled, only the move and the double click reach the handlers; the status stays 0
// through enter, press, release and leave.
TEST_F(ImageButton, DisabledIgnoresAllButMovesAndDoubleClicks) {
  button->Enabled = false;
  EXPECT_FALSE(button->Enabled);
  EXPECT_EQ(Drawn(), kDisabled);
  Over();
  Press();
  Release();
  Send(WM_LBUTTONDBLCLK, 120, 70, MK_LBUTTON);
  // A second release after the double click, as the system sends one after WM_LBUTTONDBLCLK.
  Release();
  Away();
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(events, (Events{"move", "dblclick"}));
  // The enter of a disabled button drops the hand cursor.
  EXPECT_EQ(button->Cursor, vcl::crDefault);
}

// Disabling drops status 1 to 0. Enabling again keeps 0 and the normal picture with the hand
// cursor back, until the mouse leaves and enters again.
TEST_F(ImageButton, EnablingAgainShowsNormalUntilReentered) {
  Over();
  EXPECT_EQ(button->MouseStatus(), 1);
  button->Enabled = false;
  EXPECT_EQ(button->MouseStatus(), 0);
  button->Enabled = true;
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(Drawn(), kNormal);
  EXPECT_EQ(button->Cursor, vcl::crHandPoint);
  // Away first, so the following move is a fresh entry and not a move inside the button.
  Away();
  Over();
  EXPECT_EQ(button->MouseStatus(), 1);
}

// An empty picture for a state draws the normal picture in its place, both when pressed and when
// disabled.
TEST_F(ImageButton, EmptyStatePicturesFallBackToNormal) {
  vcl::TPicture empty;
  button->PicMouseDown = &empty;
  button->PicDisabled = &empty;
  Over();
  Press();
  EXPECT_EQ(Drawn(), kNormal);
  Release();
  button->Enabled = false;
  EXPECT_EQ(Drawn(), kNormal);
}

// Setting Caption or CaptionLeft returns a mouse-on button to status 0; CaptionLeft leaves
// CaptionTop at 0.
TEST_F(ImageButton, WritersReturnToNormalState) {
  Over();
  ASSERT_EQ(button->MouseStatus(), 1);
  button->Caption = std::wstring(L"Next");
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(button->Caption, L"Next");
  // Leave and enter again to regain status 1 before the second writer is tried.
  Away();
  Over();
  button->CaptionLeft = 3;
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(button->CaptionTop, 0);
}

// What a caption should look like, drawn with plain system calls beside the
// button: the state picture's colour, then the text at the place its
// alignment gives, in the given colour.
class ExpectedCaption : public vcl::TGraphicControl {
 public:
  using vcl::TGraphicControl::TGraphicControl;
  // The font is created by CaptionAsTheScreenShowsIt and is deleted here when the control is
  // destroyed.
  ~ExpectedCaption() override {
    if (font) DeleteObject(font);
  }
  COLORREF background = 0;
  COLORREF color = 0;
  HFONT font = nullptr;
  std::wstring text;
  bool wrapped = false;
  // For one line only left and top are used, as the place where the text starts.
  RECT place{};  // the wrapping box, or the origin of one line in its left and top

 protected:
  // The expected picture is painted with plain GDI calls: a solid background, then the text with a
  // transparent background so only its glyph pixels change.
  void Paint() override {
    HDC dc = Canvas->Handle;
    RECT all{0, 0, GetWidth(), GetHeight()};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    if (wrapped) {
      RECT box = place;
      // The text wraps at word breaks inside the box and is centred in it.
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    } else {
      ExtTextOutW(dc, place.left, place.top, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
    // The old font is selected back so the font is not left selected in the canvas DC when the
    // destructor deletes it.
    SelectObject(dc, old);
  }
};

// The pixels of a rectangle of a window as the screen shows them.
std::vector<uint32_t> ScreenPixels(HWND wnd, const RECT& r) {
  // The negative height makes the DIB top-down, so pixel (x, y) of the rectangle is at index y * w
  // + x.
  const int w = r.right - r.left, h = r.bottom - r.top;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC screen = GetDC(wnd);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  // The rectangle is copied from the window's DC, so it holds what the screen shows there,
  // including any window lying over it.
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // The DIB's memory is read directly, so GDI must finish its pending drawing into it first.
  GdiFlush();
  std::vector<uint32_t> out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + w * h);
  // The top byte of a 32-bit BI_RGB pixel is not colour, so it is cleared and pixels compare as
  // 0x00RRGGBB.
  for (uint32_t& p : out) p &= 0xFFFFFF;
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(wnd, screen);
  return out;
}

// Whether the screen shows this window at the corners of its rectangle.
bool OnTop(HWND wnd, const RECT& r) {
  // All four corners are checked, converted to screen coordinates, because WindowFromPoint names
  // the topmost window at a screen point; any other window there means the read would show it.
  for (POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                  POINT{r.right - 1, r.bottom - 1}}) {
    ClientToScreen(wnd, &p);
    if (WindowFromPoint(p) != wnd) return false;
  }
  return true;
}

// One caption setting with the state it is drawn in and where the same text should appear in
// ExpectedCaption.
struct CaptionCase {
  const char* name;
  TTextAlign align;
  const wchar_t* caption;
  int captionLeft, captionTop;
  bool enabled;
  bool pressed;
  COLORREF background;  // the state picture under the caption
  COLORREF color;       // the caption's colour
  bool wrapped;
  // From the control's size (w, h) and the text's (tw, th).
  std::function<RECT(int w, int h, int tw, int th)> place;
};

// The caption is drawn twice: by the button at (100, 60) and by ExpectedCaption right below it at
// (100, 120), both 80 x 30, and the two screen rectangles must match pixel for pixel.
TEST_F(ImageButton, CaptionAsTheScreenShowsIt) {
  constexpr wchar_t kLong[] = L"Several words that wrap";
  const auto line = [](int x, int y) { return RECT{x, y, 0, 0}; };
  // Examples: "left" with text 15 high starts at x 1, y (30 − 15) / 2 = 7; pressing adds 1 to
  // both; "right pressed with offsets" gives x w − tw − 1 − 4 + 1 and y (h − th) / 2 + 2 + 1;
  // "custom pressed" puts CaptionLeft 5 and CaptionTop 4 one pixel further, at (6, 5); the wrapped
  // cases use the whole control whatever the offsets, moved by one pixel when pressed.
  const CaptionCase cases[] = {
      {"left", taLeft, L"Go", 0, 0, true, false, kNormal, 0, false,
       [&](int, int h, int, int th) { return line(1, (h - th) / 2); }},
      {"left with offsets", taLeft, L"Go", 3, -2, true, false, kNormal, 0, false,
       [&](int, int h, int, int th) { return line(1 + 3, (h - th) / 2 - 2); }},
      {"right", taRight, L"Go", 0, 0, true, false, kNormal, 0, false,
       [&](int w, int h, int tw, int th) { return line(w - tw - 1, (h - th) / 2); }},
      {"centre", taCenter, L"Go", 0, 0, true, false, kNormal, 0, false,
       [&](int w, int h, int tw, int th) { return line((w - tw) / 2, (h - th) / 2); }},
      {"centre pressed: one pixel right and down", taCenter, L"Go", 0, 0, true, true, kDown, 0, false,
       [&](int w, int h, int tw, int th) { return line((w - tw) / 2 + 1, (h - th) / 2 + 1); }},
      {"right pressed with offsets", taRight, L"Go", -4, 2, true, true, kDown, 0, false,
       [&](int w, int h, int tw, int th) { return line(w - tw - 1 - 4 + 1, (h - th) / 2 + 2 + 1); }},
      {"custom pressed", taCustom, L"Go", 5, 4, true, true, kDown, 0, false,
       [&](int, int, int, int) { return line(6, 5); }},
      {"centre too wide: wrapped in the whole control", taCenter, kLong, 7, 7, true, false, kNormal, 0, true,
       [&](int w, int h, int, int) { return RECT{0, 1, w, h}; }},
      {"wrapped and pressed", taCenter, kLong, 0, 0, true, true, kDown, 0, true,
       [&](int w, int h, int, int) { return RECT{1, 2, w, h}; }},
      {"right too wide: one clipped line", taRight, kLong, 0, 0, true, false, kNormal, 0, false,
       [&](int w, int h, int tw, int th) { return line(w - tw - 1, (h - th) / 2); }},
      {"disabled: the grey font over the disabled picture", taCenter, L"Go", 0, 0, false, false, kDisabled,
       RGB(128, 128, 128), false, [&](int w, int h, int tw, int th) { return line((w - tw) / 2, (h - th) / 2); }},
  };

  auto* expected = new ExpectedCaption(form);
  // Same size as the button and directly under it, so both rectangles have the same 80-pixel rows.
  expected->SetBounds(100, 120, 80, 30);
  expected->Parent = form;
  // The caption's font as the button draws it on this monitor.
  LOGFONTW lf{};
  // The font is rebuilt from the button's font handle with its height scaled by
  // ScaledCaptionHeight for the pixels per inch reported for the form's monitor.
  GetObjectW(button->Font->Handle(), sizeof lf, &lf);
  lf.lfHeight = ScaledCaptionHeight(lf.lfHeight, MonitorPixelsPerInch(wnd, POINT{0, 0}));
  expected->font = CreateFontIndirectW(&lf);
  // Topmost lowers the chance that another window covers the rectangles read from the screen.
  SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    button->Caption = std::wstring(c.caption);
    button->CaptionAlign = c.align;
    button->CaptionLeft = c.captionLeft;
    button->CaptionTop = c.captionTop;
    // Every case sets every property, so no case depends on the one before it.
    button->Enabled = c.enabled;
    if (c.pressed) Press();
    // A pressed case must show status 2 and an unpressed one status 0; otherwise the case stops
    // here.
    ASSERT_EQ(button->MouseStatus(), c.pressed ? 2 : 0);

    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, expected->font);
    SIZE text{};
    // The text is measured with the same font on a screen DC; these sizes feed the case's place
    // function.
    GetTextExtentPoint32W(screen, c.caption, static_cast<int>(wcslen(c.caption)), &text);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // The pointer comparison holds only for the cases that use the kLong array, and only that text
    // may be wider than the 80-pixel control.
    ASSERT_EQ(c.caption == kLong, text.cx > button->GetWidth()) << "only the long caption is too wide";
    expected->background = c.background;
    expected->color = c.color;
    expected->text = c.caption;
    expected->wrapped = c.wrapped;
    expected->place = c.place(button->GetWidth(), button->GetHeight(), text.cx, text.cy);

    // Read until both have been painted; a read while another window lies
    // over the form does not count.
    const RECT drawn{100, 60, 180, 90}, wanted{100, 120, 180, 150};
    std::vector<uint32_t> got, want;
    bool uncovered = false;
    testsupport::PumpUntil(
        [&] {
          // Both controls are repainted now, children included, before the pixels are read.
          RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
          if (!OnTop(wnd, drawn) || !OnTop(wnd, wanted)) return false;
          got = ScreenPixels(wnd, drawn);
          want = ScreenPixels(wnd, wanted);
          // The corners are checked again after reading, so a window that appeared during the read
          // makes this attempt fail.
          uncovered = OnTop(wnd, drawn) && OnTop(wnd, wanted);
          // PumpUntil retries this check with 5000 as its second argument.
          return uncovered && got == want;
        },
        5000);
    ASSERT_TRUE(uncovered) << "another window kept covering the form";
    // The background colour is turned into the same 0x00RRGGBB form as the masked pixels.
    const uint32_t background = GetRValue(c.background) << 16 | GetGValue(c.background) << 8 | GetBValue(c.background);
    // If the expected rectangle were only background, matching it would not show that any text was
    // drawn.
    EXPECT_NE(std::count(want.begin(), want.end(), background), static_cast<std::ptrdiff_t>(want.size())) << "no text drawn";
    const auto first = std::mismatch(got.begin(), got.end(), want.begin()).first;
    if (first != got.end()) {
      const auto i = first - got.begin();
      // The index maps back to the rectangle by its 80-pixel rows: x = i % 80, y = i / 80.
      ADD_FAILURE() << "first difference at x " << i % 80 << ", y " << i / 80;
    }
    if (c.pressed) {
      // Released outside the button so no click fires, then moved away so the next case starts
      // from status 0.
      Release(250, 150);  // away from the button: no click
      Away();
    }
  }
}

// A bare button's defaults, then where its 40 x 20 picture lands in a 100 x 100 control under each
// option.
TEST(ImageButtonRules, DefaultsAndPictureRect) {
  TTwImageButton b(nullptr);
  EXPECT_EQ(b.Width, 105);
  EXPECT_EQ(b.Height, 105);
  EXPECT_EQ(b.CaptionAlign, taCenter);
  EXPECT_EQ(b.SmallPicLeft, 6);
  EXPECT_EQ(b.Cursor, vcl::crHandPoint);
  EXPECT_TRUE(b.Enabled);
  EXPECT_EQ(b.Font->Height, -11);
  EXPECT_EQ(b.FontDisable->Color, vcl::clGray);

  vcl::TPicture p;
  Fill(&p, kNormal);  // 40 x 20
  b.PicNormal = &p;
  b.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(b.PictureRect(), vcl::TRect(0, 0, 40, 20));
  b.Center = true;  // kept, but the picture stays at the corner
  EXPECT_EQ(b.PictureRect(), vcl::TRect(0, 0, 40, 20));
  b.Stretch = true;
  EXPECT_EQ(b.PictureRect(), vcl::TRect(0, 0, 100, 100));
  b.Proportional = true;
  // Proportional keeps the picture's 2 : 1 shape within the 100-pixel width, giving 100 x 50.
  EXPECT_EQ(b.PictureRect(), vcl::TRect(0, 0, 100, 50));
}

TEST(ImageButtonRules, CaptionFontAtMonitorDensity) {
  // The height is scaled by pixels per inch over 96 and rounded half to even: −11 × 120 / 96 =
  // −13.75 gives −14, −11 × 144 / 96 = −16.5 gives −16, and −12 × 120 / 96 is exactly −15.
  EXPECT_EQ(ScaledCaptionHeight(-11, 96), -11);
  EXPECT_EQ(ScaledCaptionHeight(-11, 120), -14);  // -13.75
  EXPECT_EQ(ScaledCaptionHeight(-11, 144), -16);  // -16.5 to even
  EXPECT_EQ(ScaledCaptionHeight(-12, 120), -15);
}

}  // namespace
