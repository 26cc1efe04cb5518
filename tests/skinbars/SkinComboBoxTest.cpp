// The skinned combo box and its colour button under real windows: pictures
// by colour and mouse state, swallowed clicks, the plain look without a
// picture list, the style's colours, and the button window's messages.
// What needs the list open runs alone (SkinDropDownTest.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "SkinComboFixture.h"

using namespace skintest;
using testsupport::PumpUntil;

namespace {

// For each colour the button is painted in four states and one pixel is read back; since every
// fixture face is one solid colour, that pixel names the picture drawn. nMousestatue 0, 2 and 1
// pair with the normal, mouse-on and pressed faces, and disabling wins over the state left at 1.
TEST_F(SkinCombo, ColourButtonPaintsThePictureOfItsColourAndState) {
  TTwVclButton* b = MakeButton();
  for (TButtonColor c : kColors) {
    b->ButtonColor = c;
    b->Enabled = true;
    b->nMousestatue = 0;
    EXPECT_EQ(Rgb(*PaintedImage(b->Handle), 12, 12), FaceOf(c, bpsNormal)) << c;
    b->nMousestatue = 2;
    EXPECT_EQ(Rgb(*PaintedImage(b->Handle), 12, 12), FaceOf(c, bpsMouseOn)) << c;
    b->nMousestatue = 1;
    EXPECT_EQ(Rgb(*PaintedImage(b->Handle), 3, 20), FaceOf(c, bpsMouseDown)) << c;
    b->Enabled = false;
    EXPECT_EQ(Rgb(*PaintedImage(b->Handle), 20, 3), FaceOf(c, bpsDisabled)) << c;
  }
}

TEST_F(SkinCombo, ColourButtonFollowsTheMouse) {
  TTwVclButton* b = MakeButton();
  b->ButtonColor = fRed;
  HWND h = b->Handle;
  const struct {
    UINT msg;
    int x, y;
    WPARAM keys;
    int state;
    // state is the nMousestatue and down the isDown expected once the message has been handled.
    bool down;
  } steps[] = {
      {WM_MOUSEMOVE, 5, 5, 0, 2, false},           {WM_LBUTTONDOWN, 5, 5, MK_LBUTTON, 1, true},
      {WM_MOUSEMOVE, 6, 6, MK_LBUTTON, 1, true},   {WM_MOUSEMOVE, 60, 6, MK_LBUTTON, 0, true},
      {WM_LBUTTONUP, 60, 6, 0, 0, false},          {WM_MOUSEMOVE, 6, 6, 0, 2, false},
      {WM_MOUSELEAVE, 0, 0, 0, 0, false},
  };
  // Hover gives 2 and a press gives 1 with isDown. Dragging to x 60, outside the 24-pixel button,
  // drops the state to 0 while isDown holds. The release there clears isDown, coming back gives 2
  // again, and WM_MOUSELEAVE returns to 0.
  for (const auto& s : steps) {
    Mouse(h, s.msg, s.x, s.y, s.keys);
    EXPECT_EQ(b->nMousestatue, s.state) << s.msg << " " << s.x;
    EXPECT_EQ(b->isDown, s.down) << s.msg << " " << s.x;
  }
  // Inactive: moves are ignored until a release turns it on again.
  b->ObjActive = false;
  Mouse(h, WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(b->nMousestatue, 0);
  Mouse(h, WM_LBUTTONUP, 5, 5);
  EXPECT_TRUE(b->ObjActive);
  Mouse(h, WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(b->nMousestatue, 2);
  // After reactivation the painted face follows the restored mouse-on state.
  EXPECT_EQ(Rgb(*PaintedImage(h), 12, 12), FaceOf(fRed, bpsMouseOn));
  // Style 1..5 only.
  b->Picstyle = 3;
  // 0 and 6 lie outside 1..5 and leave the earlier 3 in place.
  b->Picstyle = 0;
  b->Picstyle = 6;
  EXPECT_EQ(b->Picstyle, 3);
}

TEST_F(SkinCombo, ColourButtonWithAnEmptySlotLeavesWhatWasThere) {
  TTwVclButton* b = MakeButton();
  b->ButtonColor = fYellow;
  // With the yellow normal slot cleared there is nothing to draw. Painting into a bitmap
  // pre-filled with 0xFF445566 must leave the pixel as it was, and WM_ERASEBKGND returns 1, which
  // the platform reads as background erased, without touching it either.
  buttons->SetPicture(fYellow, bpsNormal, nullptr);
  vcl::TBitmap bmp(24, 24);
  for (int i = 0; i < 24 * 24; ++i) bmp.Bits()[i] = 0xFF445566;
  SendMessageW(b->Handle, WM_PAINT, reinterpret_cast<WPARAM>(bmp.Canvas->GetHandle()), 0);
  EXPECT_EQ(Rgb(bmp, 12, 12), 0x445566u);
  EXPECT_EQ(SendMessageW(b->Handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(bmp.Canvas->GetHandle()), 0), 1);
  EXPECT_EQ(Rgb(bmp, 12, 12), 0x445566u);
}

TEST_F(SkinCombo, DisabledClicksSwallowTheCommand) {
  TTwVclButton* b = MakeButton();
  int clicks = 0;
  b->OnClick = [&](vcl::TObject*) { ++clicks; };
  auto command = [&] {
    // The click arrives the way a real press does: BN_CLICKED inside WM_COMMAND, sent to the
    // parent form with the button's control ID and handle.
    SendMessageW(form->Handle, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b->Handle), BN_CLICKED),
                 reinterpret_cast<LPARAM>(b->GetHandle()));
  };
  command();
  EXPECT_EQ(clicks, 1);
  // While ClicksDisabled is set, the notification is swallowed and OnClick does not run; clearing
  // it restores delivery.
  b->ClicksDisabled = true;
  command();
  EXPECT_EQ(clicks, 1);
  b->ClicksDisabled = false;
  command();
  EXPECT_EQ(clicks, 2);
  // The command path leaves the button unchecked.
  EXPECT_FALSE(b->GetChecked());
}

TEST_F(SkinCombo, WithoutPictureListLooksLikeThePlatformComboBox) {
  auto* plain = new vcl::TComboBox(form);
  plain->Style = vcl::csDropDownList;
  plain->SetBounds(10, 60, 150, 24);
  plain->Parent = form;
  for (int i = 0; i < 5; ++i) plain->Items->Add(L"Choice " + std::to_wstring(i));
  TTwVclComboBox* skinned = MakeCombo(200, 5);
  plain->ItemIndex = 2;
  skinned->ItemIndex = 2;
  RedrawWindow(form->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  PumpFor(100);
  // Both boxes are 150 by 24 with the same five items and selection, so after a full redraw their
  // screen pixels are compared one for one with alpha masked off, and no difference is allowed.
  auto a = ScreenImage(plain->Handle), b = ScreenImage(skinned->Handle);
  ASSERT_EQ(a->GetWidth(), b->GetWidth());
  ASSERT_EQ(a->GetHeight(), b->GetHeight());
  int differing = 0;
  for (int i = 0; i < a->GetWidth() * a->GetHeight(); ++i)
    if ((a->Bits()[i] & 0xFFFFFF) != (b->Bits()[i] & 0xFFFFFF)) ++differing;
  EXPECT_EQ(differing, 0);
  // With a picture list the frame takes the style's border colour.
  skinned->PicList = skins;
  RedrawWindow(skinned->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  PumpFor(100);
  HDC dc = GetWindowDC(skinned->Handle);
  // Pixel (40, 0) of the window DC lies on the frame's top edge, which now shows style 1's border
  // colour, set to red in the fixture. The font colour likewise takes style 1's header colour,
  // blue.
  EXPECT_EQ(GetPixel(dc, 40, 0), vcl::ColorToRGB(vcl::clRed));
  ReleaseDC(skinned->Handle, dc);
  EXPECT_EQ(skinned->Font->Color, vcl::clBlue);
}

TEST_F(SkinCombo, SelectionThatLeavesNothingSelectedIsNoChoice) {
  TTwVclComboBox* combo = MakeCombo(10, 5);
  int clicks = 0, selects = 0;
  combo->OnClick = [&](vcl::TObject*) { ++clicks; };
  combo->OnSelect = [&](vcl::TObject*) { ++selects; };
  auto selchange = [&] {
    SendMessageW(form->Handle, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo->Handle), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo->GetHandle()));
  };
  // Index -1 selects nothing, so the reflected CBN_SELCHANGE runs neither OnClick nor OnSelect and
  // the text stays empty. Index 3 runs each handler once, and the text becomes that item.
  combo->ItemIndex = -1;
  selchange();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(combo->Text(), L"");
  combo->ItemIndex = 3;
  selchange();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(combo->Text(), L"Choice 3");
  // As with the button, styles 0 and 6 are refused and 2 stays.
  combo->Picstyle = 2;
  combo->Picstyle = 0;
  combo->Picstyle = 6;
  EXPECT_EQ(combo->Picstyle, 2);
}

TEST_F(SkinCombo, DoubleClickNotificationRunsDblClick) {
  TTwVclComboBox* combo = MakeCombo(10, 5);
  int doubles = 0, others = 0;
  combo->OnDblClick = [&](vcl::TObject*) { ++doubles; };
  combo->OnClick = combo->OnChange = combo->OnSelect = [&](vcl::TObject*) { ++others; };
  auto notify = [&](WORD code) {
    SendMessageW(form->Handle, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo->Handle), code),
                 reinterpret_cast<LPARAM>(combo->GetHandle()));
  };
  // CBN_DBLCLK runs only OnDblClick. OnClick, OnChange and OnSelect share one counter that must
  // stay 0 through all three notifications.
  notify(CBN_DBLCLK);
  EXPECT_EQ(doubles, 1);
  // Focus notifications only keep the focus in mind.
  notify(CBN_SETFOCUS);
  notify(CBN_KILLFOCUS);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(others, 0);
}

// Paints an unopened combo box's drop-down list into a bitmap, as it paints
// itself when open.
std::unique_ptr<vcl::TBitmap> ListImage(TTwVclComboBox* combo) {
  COMBOBOXINFO info{sizeof info};
  GetComboBoxInfo(combo->Handle, &info);
  RECT r;
  GetClientRect(info.hwndList, &r);
  auto bmp = std::make_unique<vcl::TBitmap>(r.right, r.bottom);
  // WM_PRINTCLIENT with PRF_CLIENT asks the list to draw its client area into the bitmap's DC, so
  // the list never has to be opened or shown.
  SendMessageW(info.hwndList, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bmp->Canvas->GetHandle()), PRF_CLIENT);
  return bmp;
}

int CountOf(const vcl::TBitmap& bmp, COLORREF colour) {
  // COLORREF keeps red in its low byte, while the bitmap's pixels keep it in bits 16 to 23
  // (0xFF445566 reads back as 0x445566), so the colour is rearranged before the alpha-masked
  // count.
  const uint32_t rgb = GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
  int n = 0;
  for (int i = 0; i < bmp.GetWidth() * bmp.GetHeight(); ++i) n += (bmp.Bits()[i] & 0xFFFFFF) == rgb;
  return n;
}

TEST_F(SkinCombo, ListTakesTheStylesTextColourOnTheComboBoxColour) {
  TTwVclComboBox* combo = MakeCombo(10, 5);
  const vcl::TColor back = static_cast<vcl::TColor>(RGB(0xE8, 0xF4, 0xD0));
  combo->Color = back;
  skins->SetHeaderFontColor(2, vcl::clMaroon);
  // Without a picture list the list keeps the platform's colours.
  auto plain = ListImage(combo);
  ASSERT_GT(plain->GetHeight(), 20);
  // Without a picture list, neither the combo box colour nor style 1's blue appears anywhere in
  // the list.
  EXPECT_EQ(CountOf(*plain, vcl::ColorToRGB(back)), 0);
  EXPECT_EQ(CountOf(*plain, vcl::ColorToRGB(vcl::clBlue)), 0);
  combo->PicList = skins;
  const struct {
    int style;
    vcl::TColor text;
  } styles[] = {{1, vcl::clBlue}, {2, vcl::clMaroon}};
  for (const auto& st : styles) {
    combo->Picstyle = st.style;
    auto img = ListImage(combo);
    const int h = img->GetHeight();
    // The combo box colour must cover more than half the list's pixels, and the chosen style's
    // text colour, blue for style 1 and maroon for style 2, must appear somewhere.
    EXPECT_GT(CountOf(*img, vcl::ColorToRGB(back)), img->GetWidth() * h / 2) << st.style;
    EXPECT_GT(CountOf(*img, vcl::ColorToRGB(st.text)), 0) << st.style;
    // The brush handed back is of the combo box's colour too.
    COMBOBOXINFO info{sizeof info};
    GetComboBoxInfo(combo->Handle, &info);
    vcl::TBitmap scratch(4, 4);
    HDC dc = scratch.Canvas->GetHandle();
    // WM_CTLCOLORLISTBOX sent to the combo box returns the brush for the list and sets the DC's
    // text and background colours. GetObjectW reads the brush back as a LOGBRUSH so its colour can
    // be checked.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(combo->Handle, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(info.hwndList)));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb)) << st.style;
    EXPECT_EQ(lb.lbColor, vcl::ColorToRGB(back)) << st.style;
    EXPECT_EQ(GetTextColor(dc), vcl::ColorToRGB(st.text)) << st.style;
    EXPECT_EQ(GetBkColor(dc), vcl::ColorToRGB(back)) << st.style;
  }
}

TEST_F(SkinCombo, TextColourFollowsTheStyleColourAtEveryPaint) {
  // The field shows highlight colours while it holds the focus.
  auto* edit = new vcl::TEdit(form);
  edit->SetBounds(10, 200, 80, 22);
  edit->Parent = form;
  edit->SetFocus();
  TTwVclComboBox* combo = MakeCombo(200, 5);
  combo->ItemIndex = 2;
  combo->PicList = skins;
  const HFONT font = reinterpret_cast<HFONT>(SendMessageW(combo->Handle, WM_GETFONT, 0, 0));
  // Each call paints the combo box afresh, so each check sees the colours of the latest paint.
  auto shows = [&](vcl::TColor colour) { return CountOf(*PaintedImage(combo->Handle), vcl::ColorToRGB(colour)) > 0; };
  EXPECT_TRUE(shows(vcl::clBlue));
  EXPECT_EQ(combo->Font->Color, vcl::clBlue);
  // A later change of the list's colour...
  skins->SetHeaderFontColor(1, vcl::clGreen);
  EXPECT_TRUE(shows(vcl::clGreen));
  EXPECT_FALSE(shows(vcl::clBlue));
  // ...and of the font's: the style's colour comes back.
  combo->Font->Color = vcl::clRed;
  EXPECT_TRUE(shows(vcl::clGreen));
  EXPECT_FALSE(shows(vcl::clRed));
  // The red font colour is undone: the next paint shows green, and Font->Color itself reads back
  // as the style's green.
  EXPECT_EQ(combo->Font->Color, vcl::clGreen);
  // Only the colour changed: the window keeps its font object.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(combo->Handle, WM_GETFONT, 0, 0)), font);
}

TEST_F(SkinCombo, ButtonWindowTogglesOnReleaseAndPassesTheRightButtonOn) {
  TTwVclComboBox* combo = MakeCombo(10, 5);
  TTwVclButton* button = MakeButton();
  combo->MyButton = button;
  HWND b = button->Handle;
  int moves = 0, buttonUps = 0;
  POINT moved{};
  combo->OnMouseMove = [&](vcl::TObject*, vcl::TShiftState, int x, int y) {
    ++moves;
    moved = POINT{x, y};
  };
  button->OnMouseUp = [&](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++buttonUps; };
  // Releases alternate: every other one reaches the combo box as a move at
  // the same place; none reaches the button's own handling.
  for (int release = 0; release < 4; ++release) {
    // Each pass clears ObjActive first. Every release sets it again, but only the first and third
    // produce a move on the combo box, and none reaches the button's OnMouseUp.
    button->ObjActive = false;
    const int before = moves;
    Mouse(b, WM_LBUTTONUP, 3, 4);
    EXPECT_TRUE(button->ObjActive) << release;
    EXPECT_EQ(moves - before, release % 2 == 0 ? 1 : 0) << release;
  }
  // The last move, from the third release, carries the button-relative point 3, 4 shifted by the
  // button's Left and Top.
  EXPECT_EQ(moved.x, button->Left + 3);
  EXPECT_EQ(moved.y, button->Top + 4);
  EXPECT_EQ(buttonUps, 0);
  // The right button: the button's own handling, then the combo box hears
  // it at the same place.
  std::vector<std::string> heard;
  auto record = [&](const char* who, const char* what) {
    return [&heard, who, what](vcl::TObject*, vcl::TMouseButton btn, vcl::TShiftState, int x, int y) {
      heard.push_back(std::string(who) + " " + what + " " + (btn == vcl::mbRight ? "right" : "other") + " " +
                      std::to_string(x) + "," + std::to_string(y));
    };
  };
  button->OnMouseDown = record("button", "down");
  button->OnMouseUp = record("button", "up");
  combo->OnMouseDown = record("combo", "down");
  combo->OnMouseUp = record("combo", "up");
  Mouse(b, WM_RBUTTONDOWN, 5, 6, MK_RBUTTON);
  Mouse(b, WM_RBUTTONUP, 5, 6);
  const std::string at = std::to_string(button->Left + 5) + "," + std::to_string(button->Top + 6);
  // The order is fixed: the button's own down, then the combo box's down at the shifted point,
  // then the same pair for the release, each reporting the right button.
  const std::vector<std::string> expected = {"button down right 5,6", "combo down right " + at, "button up right 5,6",
                                             "combo up right " + at};
  EXPECT_EQ(heard, expected);
}

}  // namespace
