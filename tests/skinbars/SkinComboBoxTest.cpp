// The skinned combo box and its colour button under real windows: pictures
// by colour and mouse state, swallowed clicks, the plain look without a
// picture list, and the drop-down list with its skinned scroll bar.
#include <gtest/gtest.h>
#include <windows.h>

#include "SkinTestSupport.h"
#include "TwVclButton.h"
#include "TwVclComboBox.h"
#include "TwVclImageButtonPicList.h"

using namespace skintest;
using testsupport::PumpUntil;

namespace {

constexpr TButtonColor kColors[] = {fBlue, fGreen, fBlack, fYellow, fRed};
constexpr TButtonPicState kStates[] = {bpsNormal, bpsMouseOn, bpsMouseDown, bpsDisabled};

// A distinct solid colour per colour and state.
uint32_t FaceOf(TButtonColor c, TButtonPicState s) {
  return 0x102030u + static_cast<uint32_t>(c) * 0x280000u + static_cast<uint32_t>(s) * 0x000030u;
}

class SkinCombo : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->SetBounds(60, 60, 420, 320);
    buttons = new TTwVclImageButtonPicList(form);
    for (TButtonColor c : kColors)
      for (TButtonPicState s : kStates) {
        vcl::TBitmap face(6, 6);
        for (int i = 0; i < 36; ++i) face.Bits()[i] = 0xFF000000u | FaceOf(c, s);
        vcl::TPicture pic;
        pic.Graphic = &face;
        buttons->SetPicture(c, s, &pic);
      }
    skins = new TTwVclScrollbarPicList(form);
    for (int n = 1; n <= 5; ++n) LoadScrollSkin(skins, n);
    skins->SetBorderColor(1, vcl::clRed);
    skins->SetHeaderFontColor(1, vcl::clBlue);
    form->Show();
    TTwVclScrollBar::ReadPointer = &ReadFakePointer;
  }
  void TearDown() override {
    form->Free();
    TTwVclScrollBar::ReadPointer = &GetCursorPos;
  }
  TTwVclButton* MakeButton() {
    auto* b = new TTwVclButton(form);
    b->SetBounds(10, 10, 24, 24);
    b->Parent = form;
    b->XPicList = buttons;
    return b;
  }
  TTwVclComboBox* MakeCombo(int left, int items) {
    auto* c = new TTwVclComboBox(form);
    c->Style = vcl::csDropDownList;
    c->SetBounds(left, 60, 150, 24);
    c->Parent = form;
    for (int i = 0; i < items; ++i) c->Items->Add(L"Choice " + std::to_wstring(i));
    return c;
  }

  vcl::TForm* form = nullptr;
  TTwVclImageButtonPicList* buttons = nullptr;
  TTwVclScrollbarPicList* skins = nullptr;
};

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
    bool down;
  } steps[] = {
      {WM_MOUSEMOVE, 5, 5, 0, 2, false},           {WM_LBUTTONDOWN, 5, 5, MK_LBUTTON, 1, true},
      {WM_MOUSEMOVE, 6, 6, MK_LBUTTON, 1, true},   {WM_MOUSEMOVE, 60, 6, MK_LBUTTON, 0, true},
      {WM_LBUTTONUP, 60, 6, 0, 0, false},          {WM_MOUSEMOVE, 6, 6, 0, 2, false},
      {WM_MOUSELEAVE, 0, 0, 0, 0, false},
  };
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
  EXPECT_EQ(Rgb(*PaintedImage(h), 12, 12), FaceOf(fRed, bpsMouseOn));
  // Style 1..5 only.
  b->Picstyle = 3;
  b->Picstyle = 0;
  b->Picstyle = 6;
  EXPECT_EQ(b->Picstyle, 3);
}

TEST_F(SkinCombo, ColourButtonWithAnEmptySlotLeavesWhatWasThere) {
  TTwVclButton* b = MakeButton();
  b->ButtonColor = fYellow;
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
    SendMessageW(form->Handle, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b->Handle), BN_CLICKED),
                 reinterpret_cast<LPARAM>(b->GetHandle()));
  };
  command();
  EXPECT_EQ(clicks, 1);
  b->ClicksDisabled = true;
  command();
  EXPECT_EQ(clicks, 1);
  b->ClicksDisabled = false;
  command();
  EXPECT_EQ(clicks, 2);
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
  combo->Picstyle = 2;
  combo->Picstyle = 0;
  combo->Picstyle = 6;
  EXPECT_EQ(combo->Picstyle, 2);
}

TEST_F(SkinCombo, DropDownListGetsTheSkinnedScrollBar) {
  if (!SerialRun()) GTEST_SKIP() << "runs alone as skin_dropdown_alone";
  TTwVclComboBox* combo = MakeCombo(10, 30);
  combo->DropDownCount = 8;
  auto* bar = new TTwVclScrollBar(form);
  bar->Kind = vcl::sbVertical;
  bar->Visible = false;
  bar->Parent = form;
  bar->PicList = skins;
  combo->PicList = skins;
  combo->MyScrollbar = bar;
  TTwVclButton* button = MakeButton();
  button->ButtonColor = fGreen;
  combo->MyButton = button;
  // The colour button covers the drop-down button.
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(combo->Handle, &info));
  EXPECT_EQ(GetParent(button->Handle), combo->GetHandle());
  EXPECT_EQ(button->Left, info.rcItem.right + 1);
  EXPECT_EQ(button->Top, info.rcButton.top);
  EXPECT_EQ(button->GetLeft() + button->GetWidth(), info.rcButton.right);

  // A press on the colour button opens the list.
  ASSERT_TRUE(OpenList(form, combo, button, [&] { return IsWindowVisible(bar->GetHandle()) && bar->SkinnedWindow(); }));
  EXPECT_EQ(button->nMousestatue, 1);
  EXPECT_FALSE(button->ObjActive);
  EXPECT_EQ(bar->SkinnedWindow(), info.hwndList);
  EXPECT_EQ(combo->ListHandle(), info.hwndList);
  RECT lr, br;
  GetWindowRect(info.hwndList, &lr);
  GetWindowRect(bar->Handle, &br);
  EXPECT_LE(br.right, lr.right);
  EXPECT_GE(br.right, lr.right - 2);
  EXPECT_EQ(br.right - br.left, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_GT(br.bottom - br.top, 40);
  // The list scrolls with its keys; the skinned thumb follows.
  SendMessageW(info.hwndList, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_GT(bar->GetMyScrollInfo().nPos, 0);
  EXPECT_EQ(bar->GetMyScrollInfo().nPos, GetScrollPos(info.hwndList, SB_VERT));
  SendMessageW(combo->Handle, CB_SHOWDROPDOWN, FALSE, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(bar->GetHandle()); }, 3000));
  // Opened again, the list has its bar back, at full length.
  ASSERT_TRUE(OpenList(form, combo, button, [&] { return IsWindowVisible(bar->GetHandle()) != FALSE; }));
  PumpUntil([] { return false; }, 200);
  GetWindowRect(info.hwndList, &lr);
  GetWindowRect(bar->Handle, &br);
  EXPECT_GT(br.bottom - br.top, 40);
  EXPECT_GT(scrollgeom::ComputeLayout(bar->GeometryInput(), true).thumb, 0);
  SendMessageW(combo->Handle, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
