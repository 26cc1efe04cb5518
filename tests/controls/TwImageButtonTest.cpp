// The picture button: its own Enabled rule and its states, driven by mouse
// messages sent to the parent window as the system would send them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "TwImageButton.h"

namespace {

using vcl::TColor;

// A one-colour picture, so the drawn state can be told by a pixel.
void Fill(vcl::TPicture* picture, COLORREF color) {
  vcl::TBitmap bitmap(40, 20);
  const uint32_t bgra = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  for (int i = 0; i < 40 * 20; ++i) bitmap.Bits()[i] = bgra;
  picture->SetGraphic(&bitmap);
}

constexpr COLORREF kNormal = RGB(10, 20, 30), kOn = RGB(40, 50, 60), kDown = RGB(70, 80, 90),
                   kDisabled = RGB(100, 110, 120);

class ImageButton : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->BorderStyle = vcl::bsNone;
    form->SetBounds(50, 50, 300, 200);
    button = new TTwImageButton(form);
    button->SetBounds(100, 60, 80, 30);
    button->Parent = form;
    button->Stretch = true;
    vcl::TPicture p;
    Fill(&p, kNormal);
    button->PicNormal = &p;
    Fill(&p, kOn);
    button->PicMouseOn = &p;
    Fill(&p, kDown);
    button->PicMouseDown = &p;
    Fill(&p, kDisabled);
    button->PicDisabled = &p;
    button->OnClick = [this](vcl::TObject*) { events.push_back("click"); };
    button->OnMouseDown = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { events.push_back("down"); };
    button->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { events.push_back("up"); };
    button->OnMouseEnter = [this](vcl::TObject*) { events.push_back("enter"); };
    button->OnMouseLeave = [this](vcl::TObject*) { events.push_back("leave"); };
    button->OnMouseMove = [this](vcl::TObject*, vcl::TShiftState, int, int) { events.push_back("move"); };
    button->OnDblClick = [this](vcl::TObject*) { events.push_back("dblclick"); };
    form->Show();
    wnd = form->Handle;
  }
  void TearDown() override { form->Free(); }

  void Send(UINT msg, int x, int y, WPARAM keys = 0) { SendMessageW(wnd, msg, keys, MAKELPARAM(x, y)); }
  void Over() { Send(WM_MOUSEMOVE, 120, 70); }
  void Away() { Send(WM_MOUSEMOVE, 10, 10); }
  void Press() { Send(WM_LBUTTONDOWN, 120, 70, MK_LBUTTON); }
  void Release(int x = 120, int y = 70) { Send(WM_LBUTTONUP, x, y); }

  // The colour the button draws at one of its pixels.
  COLORREF Drawn() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 80, 30);
    HGDIOBJ old = SelectObject(dc, bmp);
    button->PaintTo(dc);
    const COLORREF c = GetPixel(dc, 2, 2);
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
  EXPECT_EQ(events, (Events{"enter", "move", "down", "click", "up"}));
  Away();
  EXPECT_EQ(events.back(), "leave");
}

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

TEST_F(ImageButton, DisabledIgnoresAllButMovesAndDoubleClicks) {
  button->Enabled = false;
  EXPECT_FALSE(button->Enabled);
  EXPECT_EQ(Drawn(), kDisabled);
  Over();
  Press();
  Release();
  Send(WM_LBUTTONDBLCLK, 120, 70, MK_LBUTTON);
  Release();
  Away();
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(events, (Events{"move", "dblclick"}));
  // The enter of a disabled button drops the hand cursor.
  EXPECT_EQ(button->Cursor, vcl::crDefault);
}

TEST_F(ImageButton, EnablingAgainShowsNormalUntilReentered) {
  Over();
  EXPECT_EQ(button->MouseStatus(), 1);
  button->Enabled = false;
  EXPECT_EQ(button->MouseStatus(), 0);
  button->Enabled = true;
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(Drawn(), kNormal);
  EXPECT_EQ(button->Cursor, vcl::crHandPoint);
  Away();
  Over();
  EXPECT_EQ(button->MouseStatus(), 1);
}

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

TEST_F(ImageButton, WritersReturnToNormalState) {
  Over();
  ASSERT_EQ(button->MouseStatus(), 1);
  button->Caption = std::wstring(L"Next");
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(button->Caption, L"Next");
  Away();
  Over();
  button->CaptionLeft = 3;
  EXPECT_EQ(button->MouseStatus(), 0);
  EXPECT_EQ(button->CaptionTop, 0);
}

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
  EXPECT_EQ(b.PictureRect(), vcl::TRect(0, 0, 100, 50));
}

TEST(ImageButtonRules, CaptionFontAtMonitorDensity) {
  EXPECT_EQ(ScaledCaptionHeight(-11, 96), -11);
  EXPECT_EQ(ScaledCaptionHeight(-11, 120), -14);  // -13.75
  EXPECT_EQ(ScaledCaptionHeight(-11, 144), -16);  // -16.5 to even
  EXPECT_EQ(ScaledCaptionHeight(-12, 120), -15);
}

}  // namespace
