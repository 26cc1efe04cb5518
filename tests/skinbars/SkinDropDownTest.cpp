// The skinned combo box with its list open. An open list closes when another
// window takes the keyboard focus, so these tests run alone (RUN_SERIAL):
// the skinned scroll bar on the list, the platform's drop-down handling, and
// the text colour following the style while the list opens.
#include <gtest/gtest.h>
#include <windows.h>

#include "SkinComboFixture.h"

using namespace skintest;
using testsupport::PumpUntil;

namespace {

bool Dropped(TTwVclComboBox* combo) { return SendMessageW(combo->Handle, CB_GETDROPPEDSTATE, 0, 0) != 0; }

// Opens the list the way the keyboard does, with the focus on the combo box.
bool Drop(vcl::TForm* form, TTwVclComboBox* combo) {
  SetForegroundWindow(form->GetHandle());
  combo->SetFocus();
  SendMessageW(combo->Handle, CB_SHOWDROPDOWN, TRUE, 0);
  return PumpUntil([&] { return Dropped(combo); }, 3000);
}

void CloseUp(TTwVclComboBox* combo) {
  SendMessageW(combo->Handle, CB_SHOWDROPDOWN, FALSE, 0);
  PumpUntil([&] { return !Dropped(combo); }, 3000);
}

TEST_F(SkinCombo, DropDownListGetsTheSkinnedScrollBar) {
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

TEST_F(SkinCombo, DropDownShowsAtMostDropDownCountRowsAsSetWhenItOpens) {
  TTwVclComboBox* combo = MakeCombo(10, 30);
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(combo->Handle, &info));
  const int row = static_cast<int>(SendMessageW(combo->Handle, CB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(row, 0);
  int drops = 0;
  combo->OnDropDown = [&](vcl::TObject*) { ++drops; };
  // Changed after the window was made, and changed again between openings.
  for (int count : {3, 12}) {
    combo->DropDownCount = count;
    ASSERT_TRUE(Drop(form, combo)) << count;
    RECT lr;
    GetClientRect(info.hwndList, &lr);
    EXPECT_GE(lr.bottom, count * row) << count;
    EXPECT_LT(lr.bottom, (count + 1) * row) << count;
    CloseUp(combo);
  }
  EXPECT_EQ(drops, 2);
}

TEST_F(SkinCombo, DropDownHandlerThatMovesTheFocusClosesTheListAgain) {
  TTwVclComboBox* combo = MakeCombo(10, 10);
  auto* edit = new vcl::TEdit(form);
  edit->SetBounds(10, 200, 80, 22);
  edit->Parent = form;
  bool moveFocus = true;
  combo->OnDropDown = [&](vcl::TObject*) {
    if (moveFocus) edit->SetFocus();
  };
  SetForegroundWindow(form->GetHandle());
  combo->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return combo->Focused(); }, 3000));
  SendMessageW(combo->Handle, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !Dropped(combo); }, 3000));
  EXPECT_TRUE(edit->Focused());
  // A handler that leaves the focus alone keeps the list open.
  moveFocus = false;
  ASSERT_TRUE(Drop(form, combo));
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(Dropped(combo));
  CloseUp(combo);
}

TEST_F(SkinCombo, DropDownStaysOpenWhileTheTextColourFollowsTheStyle) {
  TTwVclComboBox* combo = MakeCombo(10, 10);
  combo->ItemIndex = 1;
  combo->PicList = skins;
  RedrawWindow(combo->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(combo->Font->Color, vcl::clBlue);
  // Changed while closed: the paints of the opening take the new colour.
  skins->SetHeaderFontColor(1, vcl::clGreen);
  ASSERT_TRUE(Drop(form, combo));
  RedrawWindow(combo->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(Dropped(combo));
  EXPECT_EQ(combo->Font->Color, vcl::clGreen);
  // Changed while open, on the list and on the font.
  skins->SetHeaderFontColor(1, vcl::clNavy);
  combo->Font->Color = vcl::clRed;
  RedrawWindow(combo->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(Dropped(combo));
  EXPECT_EQ(combo->Font->Color, vcl::clNavy);
  CloseUp(combo);
}

}  // namespace
