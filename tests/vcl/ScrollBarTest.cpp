// The platform scroll bar control: its range, page and position reach the
// window, and the scroll messages its parent receives move the position.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "StdCtrls.h"
#include "WindowTestSupport.h"

using namespace vcl;

namespace {

class ScrollBar : public testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 300, 200);
    bar = new TScrollBar(form);
    bar->Kind = sbVertical;
    bar->SetBounds(10, 10, 17, 150);
    bar->Parent = form;
    bar->SetParams(40, 0, 99);
    bar->PageSize = 10;
    bar->SmallChange = 2;
    bar->LargeChange = 10;
    form->Show();
  }
  void TearDown() override { form->Free(); }
  void Send(WORD code, WORD pos = 0, UINT msg = WM_VSCROLL) {
    SendMessageW(form->Handle, msg, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(bar->GetHandle()));
  }
  TForm* form = nullptr;
  TScrollBar* bar = nullptr;
};

TEST_F(ScrollBar, WindowHoldsRangePageAndPosition) {
  SCROLLINFO si{sizeof si, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(bar->Handle, SB_CTL, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(si.nPos, 40);
  // A position outside the range is kept in it; a maximum below the minimum is raised to it.
  bar->Position = 500;
  EXPECT_EQ(bar->Position, 99);
  bar->SetParams(5, 10, 3);
  EXPECT_EQ(bar->Min, 10);
  EXPECT_EQ(bar->Max, 10);
  EXPECT_EQ(bar->Position, 10);
}

TEST_F(ScrollBar, ParentScrollMessagesMoveThePosition) {
  int changes = 0;
  std::vector<TScrollCode> codes;
  bar->OnChange = [&](TObject*) { ++changes; };
  bar->OnScroll = [&](TObject*, TScrollCode code, int&) { codes.push_back(code); };
  const struct {
    WORD code;
    int start, pos;
  } cases[] = {
      {SB_LINEDOWN, 40, 42}, {SB_LINEUP, 40, 38},   {SB_PAGEDOWN, 40, 50}, {SB_PAGEUP, 40, 30},
      {SB_PAGEUP, 5, 0},     {SB_PAGEDOWN, 85, 90}, {SB_TOP, 40, 0},       {SB_BOTTOM, 40, 90},
  };
  for (const auto& c : cases) {
    bar->Position = c.start;
    codes.clear();
    Send(c.code);
    EXPECT_EQ(bar->Position, c.pos) << c.code << " from " << c.start;
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], static_cast<TScrollCode>(c.code));
  }
  EXPECT_GT(changes, 0);
  // The other orientation's message is not this bar's.
  bar->Position = 40;
  Send(SB_LINEDOWN, 0, WM_HSCROLL);
  EXPECT_EQ(bar->Position, 40);
  // A handler may change where the scroll goes.
  bar->OnScroll = [](TObject*, TScrollCode, int& pos) { pos = 7; };
  Send(SB_LINEDOWN);
  EXPECT_EQ(bar->Position, 7);
}

}  // namespace
