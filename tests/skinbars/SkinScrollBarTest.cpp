// The skinned scroll bar under real windows and mouse messages: drawing from
// the skin, clicks, drags, auto-repeat, and overlay on a list box and a list
// view, with either of the two windows destroyed first.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "SkinTestSupport.h"
#include "TwVclScrollBar.h"

using namespace skintest;
using testsupport::PumpUntil;

namespace {

// Side of one cell in the skin grid picture, and the thickness of every bar made here. Cell()
// steps through the grid by it, so Cell(1, 2, 8, 7) reads pixel (25, 41).
constexpr int kCell = 17;

// Gives each case a shown form with skins 1 to 5 loaded. It keeps skin 1's grid and thumb to
// compare painted pixels against, and swaps the bars' pointer reader for a fake so that held-part
// logic sees the simulated pointer.
class SkinScrollBar : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->SetBounds(40, 40, 420, 360);
    skins = new TTwVclScrollbarPicList(form);
    for (int n = 1; n <= 5; ++n) LoadScrollSkin(skins, n);
    grid.LoadFromFile(SkinFile(L"scroll_pic1"));
    thumb.LoadFromFile(SkinFile(L"scroll_thumb1"));
    form->Show();
    // ReadPointer is static and shared by every bar. It is pointed back at GetCursorPos in
    // TearDown, or later cases would read the fake.
    TTwVclScrollBar::ReadPointer = &ReadFakePointer;
  }
  void TearDown() override {
    // Freeing the form also frees the bars and the picture list it owns.
    form->Free();
    TTwVclScrollBar::ReadPointer = &GetCursorPos;
  }

  // A vertical bar at (10, 10), kCell wide, with range 0..99, page 10 and large change 10.
  // OnScroll records each code the parent hears, with its tick time, for the click and repeat
  // checks.
  TTwVclScrollBar* MakeBar(int length, int pos = 0) {
    auto* bar = new TTwVclScrollBar(form);
    bar->Kind = vcl::sbVertical;
    bar->SetBounds(10, 10, kCell, length);
    bar->Parent = form;
    bar->PicList = skins;
    bar->SetParams(pos, 0, 99);
    bar->PageSize = 10;
    bar->LargeChange = 10;
    bar->OnScroll = [this](vcl::TObject*, vcl::TScrollCode code, int&) {
      codes.push_back(code);
      times.push_back(GetTickCount());
    };
    return bar;
  }
  // The skin cell's pixel at an offset inside it.
  uint32_t Cell(int column, int row, int dx, int dy) {
    return Rgb(*grid.Bitmap(), column * kCell + dx, row * kCell + dy);
  }

  vcl::TForm* form = nullptr;
  TTwVclScrollbarPicList* skins = nullptr;
  vcl::TPicture grid, thumb;
  std::vector<vcl::TScrollCode> codes;
  std::vector<DWORD> times;
};

// In a 100-pixel bar the arrows take 0..16 and 83..99, which leaves 17..82 for the track.
TEST_F(SkinScrollBar, DrawsArrowsTrackAndThumbFromTheSkinByLook) {
  TTwVclScrollBar* bar = MakeBar(100, 45);
  HWND h = bar->Handle;
  // Up arrow, track (before and after the thumb at 47..53) and down arrow.
  auto img = PaintedImage(h);
  EXPECT_EQ(Rgb(*img, 8, 8), Cell(0, 0, 8, 8));
  // y 90 lies 7 rows into the down arrow, which starts at 83, so it matches row 7 of the cell.
  EXPECT_EQ(Rgb(*img, 8, 90), Cell(1, 0, 8, 7));
  // The track cell is tiled from y 17, so y 30 shows its row 13.
  EXPECT_EQ(Rgb(*img, 8, 30), Cell(3, 0, 8, 30 - 17));
  EXPECT_NE(Rgb(*img, 8, 50), Rgb(*img, 8, 30));  // the thumb is there
  // Hover over the down arrow: its mouse-over row; press: the pressed row.
  Mouse(h, WM_MOUSEMOVE, 8, 90);
  // Looks() gives each part the grid row it is drawn with: 0 normal, 1 mouse-over, 2 pressed, 3
  // disabled.
  EXPECT_EQ(bar->Looks().nLinedown, 1);
  EXPECT_EQ(Rgb(*PaintedImage(h), 8, 90), Cell(1, 1, 8, 7));
  Mouse(h, WM_LBUTTONDOWN, 8, 90, MK_LBUTTON);
  EXPECT_EQ(bar->Looks().nLinedown, 2);
  EXPECT_EQ(Rgb(*PaintedImage(h), 8, 90), Cell(1, 2, 8, 7));
  Mouse(h, WM_LBUTTONUP, 8, 90);
  EXPECT_EQ(bar->Looks().nLinedown, 0);
  // Disabled: every part the disabled row, the track without a thumb.
  bar->Enabled = false;
  img = PaintedImage(h);
  EXPECT_EQ(bar->Looks().nLineup, 3);
  EXPECT_EQ(Rgb(*img, 8, 8), Cell(0, 3, 8, 8));
  EXPECT_EQ(Rgb(*img, 8, 50), Rgb(*img, 8, 30));
  // Another skin, and a style outside 1..5 leaves it.
  bar->Enabled = true;
  bar->Picstyle = 4;
  // 6 is outside 1..5, so the style set just before it stays.
  bar->Picstyle = 6;
  EXPECT_EQ(bar->Picstyle, 4);
  vcl::TPicture grid4;
  grid4.LoadFromFile(SkinFile(L"scroll_pic4"));
  EXPECT_EQ(Rgb(*PaintedImage(h), 8, 8), Rgb(*grid4.Bitmap(), 8, 8));
}

TEST_F(SkinScrollBar, ThumbHasCapsAndACentredGrip) {
  // Column 0 of the thumb picture is the body and column 1 the grip. Row 0 is the body's cap, and
  // grip row 5 lies just above its middle row 8.
  const uint32_t body = Rgb(*thumb.Bitmap(), 8, 8), grip = Rgb(*thumb.Bitmap(), kCell + 8, 8);
  const uint32_t bodyCap = Rgb(*thumb.Bitmap(), 8, 0), gripRowAbove = Rgb(*thumb.Bitmap(), kCell + 8, 5);
  ASSERT_NE(body, grip);
  // Long thumb (91 pixels from 17): caps, body, the grip's middle rows at 39, body.
  TTwVclScrollBar* bar = MakeBar(217, 0);
  bar->PageSize = 50;
  auto img = PaintedImage(bar->Handle);
  const int s0 = 17;
  EXPECT_EQ(Rgb(*img, 8, s0), bodyCap);
  EXPECT_EQ(Rgb(*img, 8, s0 + 20), body);
  // Grip row 8 lands at s0 + 39 + 6, so the grip's drawn rows start at its cell row 2 at offset
  // 39.
  EXPECT_EQ(Rgb(*img, 8, s0 + 39 + (8 - 2)), grip);
  EXPECT_EQ(Rgb(*img, 8, s0 + 39 + (5 - 2)), gripRowAbove);
  EXPECT_EQ(Rgb(*img, 8, s0 + 80), body);
  // The thumb's last row, s0 + 90, shows the cell's bottom cap, row 16.
  EXPECT_EQ(Rgb(*img, 8, s0 + 90), Rgb(*thumb.Bitmap(), 8, 16));
  // Short thumb: caps and the body's middle rows.
  bar->PageSize = 10;
  bar->SetBounds(10, 10, kCell, 100);
  img = PaintedImage(bar->Handle);
  EXPECT_EQ(Rgb(*img, 8, s0 + 3), body);
}

TEST_F(SkinScrollBar, HorizontalBarUsesTheHorizontalColumns) {
  auto* bar = new TTwVclScrollBar(form);
  bar->Kind = vcl::sbHorizontal;
  bar->SetBounds(10, 150, 120, kCell);
  bar->Parent = form;
  bar->PicList = skins;
  bar->SetParams(0, 0, 99);
  bar->PageSize = 10;
  auto img = PaintedImage(bar->Handle);
  EXPECT_EQ(Rgb(*img, 8, 8), Cell(4, 0, 8, 8));
  EXPECT_EQ(Rgb(*img, 120 - 17 + 8, 8), Cell(5, 0, 8, 8));
  // Columns 4, 5 and 7 hold the left arrow, the right arrow and the horizontal track. The track is
  // tiled from x 17, so x 100 shows column (100 - 17) % 17 = 15 of its cell.
  EXPECT_EQ(Rgb(*img, 100, 3), Cell(7, 0, (100 - 17) % kCell, 3));
  // Hover over the right arrow.
  Mouse(bar->Handle, WM_MOUSEMOVE, 110, 8);
  EXPECT_EQ(bar->Looks().nLinedown, 1);
  EXPECT_EQ(Rgb(*PaintedImage(bar->Handle), 120 - 17 + 8, 8), Cell(5, 1, 8, 8));
}

// The bitmap is filled with one colour first. A WM_PAINT given its DC leaves that colour wherever
// the bar drew nothing, here both on an arrow and on the track.
TEST_F(SkinScrollBar, WithoutPictureListDrawsNothing) {
  TTwVclScrollBar* bar = MakeBar(100, 45);
  bar->PicList = nullptr;
  RECT r;
  GetClientRect(bar->Handle, &r);
  vcl::TBitmap bmp(r.right, r.bottom);
  for (int i = 0; i < r.right * r.bottom; ++i) bmp.Bits()[i] = 0xFF123456;
  SendMessageW(bar->Handle, WM_PAINT, reinterpret_cast<WPARAM>(bmp.Canvas->GetHandle()), 0);
  EXPECT_EQ(Rgb(bmp, 8, 8), 0x123456u);
  EXPECT_EQ(Rgb(bmp, 8, 50), 0x123456u);
}

// The thumb starts at 47..53. A click at 90 hits the down arrow (45 to 46) and one at 8 the up
// arrow (back to 45). A click at 70, below the thumb, pages down by 10 to 55, and one at 20, above
// it, pages back to 45. Each click sends exactly one code to the parent, and nPos agrees with
// Position.
TEST_F(SkinScrollBar, ClicksStepThePositionThroughTheParent) {
  TTwVclScrollBar* bar = MakeBar(100, 45);
  HWND h = bar->Handle;
  const struct {
    int y;
    int pos;
    vcl::TScrollCode code;
  } clicks[] = {{90, 46, vcl::scLineDown}, {8, 45, vcl::scLineUp}, {70, 55, vcl::scPageDown}, {20, 45, vcl::scPageUp}};
  for (const auto& c : clicks) {
    codes.clear();
    Mouse(h, WM_LBUTTONDOWN, 8, c.y, MK_LBUTTON);
    Mouse(h, WM_LBUTTONUP, 8, c.y);
    EXPECT_EQ(bar->Position, c.pos) << c.y;
    ASSERT_EQ(codes.size(), 1u) << c.y;
    EXPECT_EQ(codes[0], c.code) << c.y;
    EXPECT_EQ(bar->GetMyScrollInfo().nPos, c.pos) << c.y;
  }
  // Double clicks are swallowed.
  codes.clear();
  // A double click sends no scroll code.
  Mouse(h, WM_LBUTTONDBLCLK, 8, 90, MK_LBUTTON);
  EXPECT_TRUE(codes.empty());
}

// A press at 50 falls inside the 7-pixel thumb, so it starts a drag with the track position at the
// current 45.
TEST_F(SkinScrollBar, DragFollowsThePointerAndStopsAtTheEnds) {
  TTwVclScrollBar* bar = MakeBar(100, 45);
  HWND h = bar->Handle;
  Mouse(h, WM_LBUTTONDOWN, 8, 50, MK_LBUTTON);  // the thumb covers 47..53
  ASSERT_TRUE(bar->Dragging());
  EXPECT_EQ(bar->GetMyScrollInfo().nTrackPos, 45);
  Mouse(h, WM_MOUSEMOVE, 8, 60, MK_LBUTTON);
  // Ten pixels down moves the track position by 15, from 45 to 60. The parent already moved
  // Position during the drag.
  EXPECT_EQ(bar->GetMyScrollInfo().nTrackPos, 60);
  EXPECT_EQ(bar->Looks().nThumbtrack, 2);
  EXPECT_EQ(bar->Position, 60);  // the parent heard SB_THUMBTRACK
  Mouse(h, WM_MOUSEMOVE, 8, 900, MK_LBUTTON);
  // The drag clamps at 90, the last position whose 10-wide page still fits in 0..99, and at 0
  // above the top.
  EXPECT_EQ(bar->GetMyScrollInfo().nTrackPos, 90);
  Mouse(h, WM_MOUSEMOVE, 8, -900, MK_LBUTTON);
  EXPECT_EQ(bar->GetMyScrollInfo().nTrackPos, 0);
  Mouse(h, WM_MOUSEMOVE, 8, 40, MK_LBUTTON);
  codes.clear();
  Mouse(h, WM_LBUTTONUP, 8, 40);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), vcl::scPosition);
  // Releasing at 40, ten pixels above the press, reports scPosition with 30. It then clears the
  // track position to -1 and ends the drag.
  EXPECT_EQ(bar->Position, 30);
  EXPECT_EQ(bar->GetMyScrollInfo().nTrackPos, -1);
  EXPECT_FALSE(bar->Dragging());
}

// With no page, the held down arrow can step from 90 all the way to 99. One step comes at the
// press, then repeats start after a delay.
TEST_F(SkinScrollBar, HeldArrowRepeatsAfterTheDelayAndStopsAtTheMaximum) {
  TTwVclScrollBar* bar = MakeBar(100, 90);
  bar->PageSize = 0;  // every position up to the maximum can be reached
  HWND h = bar->Handle;
  Mouse(h, WM_LBUTTONDOWN, 8, 90, MK_LBUTTON);
  ASSERT_EQ(times.size(), 1u);  // one step at once
  EXPECT_EQ(bar->Position, 91);
  ASSERT_TRUE(HoldAt(h, 8, 90, [&] { return bar->Position == 99; }, 20000));
  const DWORD reached = GetTickCount();
  // Held for a further 400 ms after reaching 99, to show that no step comes past the maximum.
  HoldAt(h, 8, 90, [&] { return GetTickCount() - reached > 400; }, 1000);
  Mouse(h, WM_LBUTTONUP, 8, 90);
  ASSERT_EQ(times.size(), 9u);  // 91 .. 99, then nothing more
  const DWORD delay = times[1] - times[0];
  EXPECT_GE(delay, 450u);
  EXPECT_LE(delay, 1500u);  // timers run late on a loaded machine
  // The mean gap between repeats leaves out the first delay: with 9 times there are 7 gaps from
  // times[1] to the last.
  const double rate = static_cast<double>(times.back() - times[1]) / static_cast<double>(times.size() - 2);
  EXPECT_GE(rate, 80.0);
  EXPECT_LE(rate, 400.0);
  // -1 means no part is held. The down arrow shows as 1 in the next case.
  EXPECT_EQ(bar->HeldPart(), -1);
}

TEST_F(SkinScrollBar, HeldArrowKeepsSteppingAtTheLastPageUntilTheMaximum) {
  // With a page of 10 the parent stops the position at 90, short of the
  // maximum 99: the held arrow goes on asking, as a platform scroll bar does.
  TTwVclScrollBar* bar = MakeBar(100, 88);
  HWND h = bar->Handle;
  Mouse(h, WM_LBUTTONDOWN, 8, 90, MK_LBUTTON);
  // Six codes while the position cannot pass 90 show the repeats going on at the last page.
  ASSERT_TRUE(HoldAt(h, 8, 90, [&] { return times.size() >= 6; }, 30000));
  Mouse(h, WM_LBUTTONUP, 8, 90);
  EXPECT_EQ(bar->Position, 90);
  for (vcl::TScrollCode code : codes) EXPECT_EQ(code, vcl::scLineDown);
}

TEST_F(SkinScrollBar, LosingTheMouseStopsTheRepeat) {
  TTwVclScrollBar* bar = MakeBar(100, 10);
  HWND h = bar->Handle;
  Mouse(h, WM_LBUTTONDOWN, 8, 90, MK_LBUTTON);
  ASSERT_EQ(bar->HeldPart(), 1);
  // Taking the capture away from the bar, as another window would, must end the hold at once.
  SetCapture(form->Handle);  // a menu or another window takes the mouse
  ReleaseCapture();
  EXPECT_EQ(bar->HeldPart(), -1);
  EXPECT_EQ(bar->Looks().nLinedown, 0);
  const int pos = bar->Position;
  // 800 ms is longer than the repeat delay, so an unstopped repeat would have moved Position.
  PumpFor(800);
  EXPECT_EQ(bar->Position, pos);
}

TEST_F(SkinScrollBar, HeldTrackPagesUntilTheThumbReachesThePointerAndPausesOffThePart) {
  // At 90 the 18-pixel thumb sits at the bottom of the 183-pixel track, so a press at y 60 is
  // above it and pages up to 80.
  TTwVclScrollBar* bar = MakeBar(217, 90);  // track 183, thumb 18
  HWND h = bar->Handle;
  Mouse(h, WM_LBUTTONDOWN, 8, 60, MK_LBUTTON);
  EXPECT_EQ(bar->Position, 80);
  EXPECT_EQ(bar->Looks().nPageup, 2);
  // Off the held part: paused, shown normal.
  Mouse(h, WM_MOUSEMOVE, 60, 60, MK_LBUTTON);
  EXPECT_EQ(bar->Looks().nPageup, 0);
  DWORD start = GetTickCount();
  HoldAt(h, 60, 60, [&] { return GetTickCount() - start > 900; }, 2000);
  EXPECT_EQ(bar->Position, 80);
  // Back on it: resumes, and stops once the thumb is under the pointer.
  Mouse(h, WM_MOUSEMOVE, 8, 60, MK_LBUTTON);
  EXPECT_EQ(bar->Looks().nPageup, 2);
  // Paging goes on only until the thumb covers y 60, which is at position 20, and then stops
  // although the button is still down.
  ASSERT_TRUE(HoldAt(h, 8, 60, [&] { return bar->Position == 20; }, 20000));
  start = GetTickCount();
  HoldAt(h, 8, 60, [&] { return GetTickCount() - start > 500; }, 2000);
  EXPECT_EQ(bar->Position, 20);
  Mouse(h, WM_LBUTTONUP, 8, 60);
}

// ----------------------------------------------------------------------------- overlay

HWND MakeListBox(vcl::TForm* form, DWORD style, DWORD exStyle, int items) {
  // A child list box at (150, 20), 200 by 160, with a vertical bar. The style and ex-style add the
  // frame and bar side to try. With 100 rows of "Row i" it overflows.
  HWND list = CreateWindowExW(exStyle, L"LISTBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | style, 150,
                              20, 200, 160, form->Handle, nullptr, GetModuleHandleW(nullptr), nullptr);
  for (int i = 0; i < items; ++i)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((L"Row " + std::to_wstring(i)).c_str()));
  return list;
}

// Maps a window's screen rectangle into its parent's client coordinates, passing the RECT as two
// POINTs.
RECT RectIn(HWND wnd, HWND parent) {
  RECT r;
  GetWindowRect(wnd, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Three frames are tried: a border with the bar on the right, a client edge on the right, and a
// border with the bar on the left.
TEST_F(SkinScrollBar, OverlayOnAListBoxScrollsItAndFollowsIt) {
  const struct {
    const char* what;
    DWORD style, exStyle;
    bool left;
  } kinds[] = {{"border, right", WS_BORDER, 0, false},
               {"client edge, right", 0, WS_EX_CLIENTEDGE, false},
               {"border, scroll bar on the left", WS_BORDER, WS_EX_LEFTSCROLLBAR, true}};
  for (const auto& k : kinds) {
    HWND list = MakeListBox(form, k.style, k.exStyle, 100);
    TTwVclScrollBar* bar = MakeBar(100);
    ASSERT_TRUE(bar->SkinWindow(list, nullptr, 0)) << k.what;
    HWND h = bar->Handle;
    // Over the native bar: inside the list's frame, on its side.
    RECT lr = RectIn(list, form->Handle), br = RectIn(h, form->Handle);
    // A border is SM_CXBORDER thick and a client edge SM_CXEDGE. The overlay must sit just inside
    // either one, covering the native bar's full height and width.
    const int frame = (k.style & WS_BORDER) ? GetSystemMetrics(SM_CXBORDER) : GetSystemMetrics(SM_CXEDGE);
    EXPECT_TRUE(IsWindowVisible(h)) << k.what;
    EXPECT_EQ(br.top, lr.top + frame) << k.what;
    EXPECT_EQ(br.bottom, lr.bottom - frame) << k.what;
    if (k.left) EXPECT_EQ(br.left, lr.left + frame) << k.what;
    else EXPECT_EQ(br.right, lr.right - frame) << k.what;
    EXPECT_EQ(br.right - br.left, GetSystemMetrics(SM_CXVSCROLL)) << k.what;
    // The mirrored range is the list's.
    SCROLLINFO native{sizeof native, SIF_ALL};
    GetScrollInfo(list, SB_VERT, &native);
    EXPECT_EQ(bar->GetMyScrollInfo().nMax, native.nMax) << k.what;
    EXPECT_EQ(bar->GetMyScrollInfo().nPage, native.nPage) << k.what;
    // The skinned down arrow scrolls the list.
    const int len = br.bottom - br.top;
    // Five pixels above the overlay's foot is on its down arrow. One step scrolls the list to top
    // index 1.
    Mouse(h, WM_LBUTTONDOWN, 8, len - 5, MK_LBUTTON);
    Mouse(h, WM_LBUTTONUP, 8, len - 5);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1) << k.what;
    EXPECT_EQ(bar->GetMyScrollInfo().nPos, 1) << k.what;
    // Dragging the thumb scrolls the list along.
    const scrollgeom::Layout l = scrollgeom::ComputeLayout(bar->GeometryInput(), true);
    const int grip = l.thumbStart + l.thumb / 2;
    Mouse(h, WM_LBUTTONDOWN, 8, grip, MK_LBUTTON);
    Mouse(h, WM_MOUSEMOVE, 8, grip + 30, MK_LBUTTON);
    const int dragged = bar->GetMyScrollInfo().nTrackPos;
    EXPECT_GT(dragged, 1) << k.what;
    // The list follows while the thumb is still being dragged, not only on release.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), dragged) << k.what;
    Mouse(h, WM_LBUTTONUP, 8, grip + 30);
    // Keys scroll the list; the thumb follows.
    for (int i = 0; i < 8; ++i) SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0);
    const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    EXPECT_GT(top, dragged) << k.what;
    EXPECT_EQ(bar->GetMyScrollInfo().nPos, GetScrollPos(list, SB_VERT)) << k.what;
    // The bar is freed before its list in each pass, so the next kind starts clean.
    bar->Free();
    DestroyWindow(list);
  }
}

// A press on the overlay scrolls the list box directly, without telling the parent. The repeats
// that follow reach both the parent's OnScroll and the list.
TEST_F(SkinScrollBar, OverlayRepeatsReachTheParentButThePressDoesNot) {
  HWND list = MakeListBox(form, WS_BORDER, 0, 100);
  TTwVclScrollBar* bar = MakeBar(100);
  ASSERT_TRUE(bar->SkinWindow(list, nullptr, 0));
  HWND h = bar->Handle;
  RECT client;
  GetClientRect(h, &client);
  const int y = client.bottom - 5;
  Mouse(h, WM_LBUTTONDOWN, 8, y, MK_LBUTTON);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_TRUE(codes.empty());  // the list box scrolled; its parent hears nothing of a press
  ASSERT_TRUE(HoldAt(h, 8, y, [&] { return codes.size() >= 3; }, 20000));
  Mouse(h, WM_LBUTTONUP, 8, y);
  for (vcl::TScrollCode code : codes) EXPECT_EQ(code, vcl::scLineDown);
  // Every repeat reached both the parent and the list box.
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1 + static_cast<LRESULT>(codes.size()));
  EXPECT_EQ(bar->GetMyScrollInfo().nPos, GetScrollPos(list, SB_VERT));
  bar->Free();
  DestroyWindow(list);
}

TEST_F(SkinScrollBar, MirroringKeepsThePageWithinTheMaximum) {
  // The native bar's values always reach the bar's own scroll information;
  // the inherited PageSize follows only while the inherited Max exceeds the
  // page, and Max only when the native maximum does.
  const struct {
    const char* what;
    int barMax;  // the inherited Max before mirroring
    int nMin, nMax, nPage, nPos;
    int max, pageSize, largeChange;
  } cases[] = {
      {"page within both", 99, 0, 50, 20, 5, 50, 20, 20},
      {"page above the native maximum: Max stays", 99, 0, 5, 6, 0, 99, 6, 6},
      {"page above the bar's Max: PageSize stays", 3, 0, 30, 8, 4, 30, 10, 8},
      {"no page: LargeChange stays", 99, 2, 200, 0, 7, 200, 0, 10},
  };
  // Case by case: with no page, LargeChange keeps 10, and otherwise it takes the page, as 20 in
  // the first case. A native maximum of 5 leaves Max at 99. PageSize 8 is checked against the
  // bar's old Max of 3, so it stays 10 even though Max then becomes 30.
  for (const auto& c : cases) {
    // A static window with WS_VSCROLL scrolls nothing itself, so its native bar holds exactly the
    // values set below. SIF_DISABLENOSCROLL keeps that bar shown even where the page covers the
    // whole range.
    HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 150, 20, 120, 160,
                               form->Handle, nullptr, GetModuleHandleW(nullptr), nullptr);
    TTwVclScrollBar* bar = MakeBar(100);
    bar->SetParams(0, 0, c.barMax);
    // SetParams keeps the page of 10 from MakeBar even when Max is as small as 3.
    ASSERT_EQ(bar->PageSize, 10) << c.what;
    SCROLLINFO set{sizeof set, SIF_ALL | SIF_DISABLENOSCROLL, c.nMin, c.nMax, static_cast<UINT>(c.nPage), c.nPos};
    SetScrollInfo(wnd, SB_VERT, &set, TRUE);
    bar->SkinWindow(wnd, nullptr, 0);
    SCROLLINFO native{sizeof native, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(wnd, SB_VERT, &native)) << c.what;
    const SCROLLINFO mine = bar->GetMyScrollInfo();
    EXPECT_EQ(mine.nMin, c.nMin) << c.what;
    EXPECT_EQ(mine.nMax, c.nMax) << c.what;
    EXPECT_EQ(mine.nPage, static_cast<UINT>(c.nPage)) << c.what;
    EXPECT_EQ(mine.nPos, c.nPos) << c.what;
    EXPECT_EQ(mine.nTrackPos, native.nTrackPos) << c.what;
    EXPECT_EQ(bar->Min, c.nMin) << c.what;
    EXPECT_EQ(bar->Max, c.max) << c.what;
    EXPECT_EQ(bar->PageSize, c.pageSize) << c.what;
    EXPECT_EQ(bar->LargeChange, c.largeChange) << c.what;
    bar->Free();
    DestroyWindow(wnd);
  }
}

TEST_F(SkinScrollBar, TopMostOverlayFramesTheWindowInTheBorderColour) {
  // A drop-down list's kind of window: a bordered pop-up, with the bar over
  // it as a top-most window of its own.
  RECT at{900, 100, 1100, 280};
  HWND list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"LISTBOX", L"",
                              WS_POPUP | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, at.left, at.top,
                              at.right - at.left, at.bottom - at.top, form->Handle, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
  for (int i = 0; i < 60; ++i)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((L"Row " + std::to_wstring(i)).c_str()));
  // Styles 1 and 2 get different border colours, and the bar's own Color is yellow, so each frame
  // colour can be told apart.
  skins->SetBorderColor(1, vcl::clRed);
  skins->SetBorderColor(2, vcl::clLime);
  TTwVclScrollBar* bar = MakeBar(100);
  bar->Color = vcl::clYellow;
  // The third argument 1 lays the bar over the pop-up as a top-most window of its own.
  ASSERT_TRUE(bar->SkinWindow(list, nullptr, 1));
  // Forces a frame repaint, then reads four points on the list's one-pixel border through its
  // window DC: a corner, the middle of the top, the middle of the left side and a point on the
  // bottom.
  auto frameColours = [&] {
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    std::vector<COLORREF> seen;
    HDC dc = GetWindowDC(list);
    const int w = at.right - at.left, hgt = at.bottom - at.top;
    for (POINT p : {POINT{0, 0}, POINT{w / 2, 0}, POINT{0, hgt / 2}, POINT{w / 3, hgt - 1}}) seen.push_back(GetPixel(dc, p.x, p.y));
    ReleaseDC(list, dc);
    return seen;
  };
  for (COLORREF c : frameColours()) EXPECT_EQ(c, vcl::ColorToRGB(vcl::clRed));
  // The bar covers the native one from above, as a top-most window.
  RECT br;
  GetWindowRect(bar->Handle, &br);
  EXPECT_TRUE(GetWindowLongPtrW(bar->Handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(bar->Handle));
  // The bar lies just inside the one-pixel border on the right, from top to bottom.
  const int b = GetSystemMetrics(SM_CXBORDER);
  EXPECT_EQ(br.right, at.right - b);
  EXPECT_EQ(br.top, at.top + b);
  EXPECT_EQ(br.bottom, at.bottom - b);
  // Another style takes its own colour; without a picture list the
  // window's own frame is left alone.
  bar->Picstyle = 2;
  for (COLORREF c : frameColours()) EXPECT_EQ(c, vcl::ColorToRGB(vcl::clLime));
  // With no picture list the frame shows neither the skin's border colour nor the bar's Color.
  bar->PicList = nullptr;
  for (COLORREF c : frameColours()) {
    EXPECT_NE(c, vcl::ColorToRGB(vcl::clLime));
    EXPECT_NE(c, vcl::ColorToRGB(vcl::clYellow));
  }
  bar->Free();
  DestroyWindow(list);
}

// With a brother, the vertical bar stops one bar height short of the bottom, and a corner window
// fills the square between the two bars. A left-side bar mirrors the layout.
TEST_F(SkinScrollBar, OverlayWithABrotherFillsTheCorner) {
  const struct {
    DWORD exStyle;
    bool left;
  } sides[] = {{0, false}, {WS_EX_LEFTSCROLLBAR, true}};
  for (const auto& side : sides) {
    HWND list = MakeListBox(form, WS_BORDER | WS_HSCROLL, side.exStyle, 100);
    // An 800-pixel extent in a 200-pixel list gives the horizontal bar a range.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, 800, 0);
    TTwVclScrollBar* vert = MakeBar(100);
    TTwVclScrollBar* horz = new TTwVclScrollBar(form);
    horz->Parent = form;
    horz->PicList = skins;
    // SetBrother takes the address of the pointer, and GetBrother returns the brother's window
    // handle.
    vert->SetBrother(&horz);
    EXPECT_EQ(vert->GetBrother(), horz->GetHandle());
    vert->SkinWindow(list, nullptr, 0);
    RECT lr = RectIn(list, form->Handle), vr = RectIn(vert->Handle, form->Handle),
         hr = RectIn(horz->Handle, form->Handle), cr = RectIn(vert->CornerWindow(), form->Handle);
    const int s = GetSystemMetrics(SM_CXVSCROLL), b = GetSystemMetrics(SM_CXBORDER);
    EXPECT_TRUE(IsWindowVisible(horz->Handle));
    EXPECT_TRUE(IsWindowVisible(vert->CornerWindow()));
    EXPECT_EQ(hr.bottom, lr.bottom - b);
    EXPECT_EQ(hr.bottom - hr.top, s);
    EXPECT_EQ(vr.bottom, lr.bottom - b - s);
    EXPECT_EQ(cr.top, lr.bottom - b - s);
    if (side.left) {
      EXPECT_EQ(cr.left, lr.left + b);
      EXPECT_EQ(hr.left, lr.left + b + s);
    } else {
      EXPECT_EQ(cr.right, lr.right - b);
      EXPECT_EQ(hr.right, lr.right - b - s);
    }
    // The corner shows the skin's corner cell of its side.
    auto corner = PaintedImage(vert->CornerWindow());
    // Column 8 holds the corner cells: row 0 for a bar on the right, row 1 for one on the left.
    EXPECT_EQ(Rgb(*corner, 2, 2), Cell(8, side.left ? 1 : 0, 8, 8));
    // Scrolling the list sideways moves the brother's thumb.
    SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
    EXPECT_GT(horz->GetMyScrollInfo().nPos, 0);
    EXPECT_EQ(horz->GetMyScrollInfo().nPos, GetScrollPos(list, SB_HORZ));
    vert->Free();
    horz->Free();
    DestroyWindow(list);
  }
}

// A report-view list view at (150, 20), 220 by 180, with one 150-wide column and a row for each
// item.
HWND MakeListView(vcl::TForm* form, int rows) {
  HWND lv = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_REPORT, 150, 20, 220, 180, form->Handle,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  LVCOLUMNW col{};
  col.mask = LVCF_WIDTH | LVCF_TEXT;
  col.cx = 150;
  col.pszText = const_cast<wchar_t*>(L"Name");
  SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  for (int i = 0; i < rows; ++i) {
    std::wstring text = L"Item " + std::to_wstring(i);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  return lv;
}

TEST_F(SkinScrollBar, OverlayOnAListViewScrollsItByItemHeight) {
  HWND lv = MakeListView(form, 100);
  TTwVclScrollBar* bar = MakeBar(100);
  // For a list view the window itself is also the second argument.
  bar->SkinWindow(lv, lv, 0);
  HWND h = bar->Handle;
  RECT br;
  GetClientRect(h, &br);
  ASSERT_TRUE(IsWindowVisible(h));
  const scrollgeom::Layout l = scrollgeom::ComputeLayout(bar->GeometryInput(), true);
  const int grip = l.thumbStart + l.thumb / 2;
  Mouse(h, WM_LBUTTONDOWN, 8, grip, MK_LBUTTON);
  Mouse(h, WM_MOUSEMOVE, 8, grip + 40, MK_LBUTTON);
  const int dragged = bar->GetMyScrollInfo().nTrackPos;
  EXPECT_GT(dragged, 0);
  // The view's top index equals the dragged track position, so one position is one row.
  EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), dragged);
  Mouse(h, WM_LBUTTONUP, 8, grip + 40);
  EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), dragged);
  // The skinned down arrow steps the list view; the bar shows its position.
  RECT client;
  GetClientRect(h, &client);
  Mouse(h, WM_LBUTTONDOWN, 8, client.bottom - 5, MK_LBUTTON);
  Mouse(h, WM_LBUTTONUP, 8, client.bottom - 5);
  // The down arrow adds exactly one row.
  EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), dragged + 1);
  EXPECT_EQ(bar->GetMyScrollInfo().nPos, GetScrollPos(lv, SB_VERT));
  // Keys in the list view move the skinned thumb.
  for (int i = 0; i < 8; ++i) SendMessageW(lv, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(bar->GetMyScrollInfo().nPos, GetScrollPos(lv, SB_VERT));
  EXPECT_GT(bar->GetMyScrollInfo().nPos, dragged);
  bar->Free();
  DestroyWindow(lv);
}

TEST_F(SkinScrollBar, HookAndForwardedMessagesMirrorTheWindow) {
  HWND list = MakeListBox(form, WS_BORDER, 0, 100);
  TTwVclScrollBar* bar = MakeBar(100);
  bar->SkinWindow(list, nullptr, 0);
  // With the hook set, a WM_VSCROLL sent straight to the list reaches the bar and updates its
  // thumb.
  bar->SetHook();
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_GT(GetScrollPos(list, SB_VERT), 0);
  EXPECT_EQ(bar->GetMyScrollInfo().nPos, GetScrollPos(list, SB_VERT));
  // A host that forwards its window's messages itself.
  TTwVclScrollBar* forwarded = MakeBar(100);
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  forwarded->ExternalWndProc(list, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(forwarded->SkinnedWindow(), list);
  EXPECT_EQ(forwarded->GetMyScrollInfo().nPos, GetScrollPos(list, SB_VERT));
  // Messages other than scrolling are passed over.
  forwarded->ExternalWndProc(list, WM_CHAR, 'a', 0);  // ignored
  // Here the list is destroyed before either bar is freed.
  DestroyWindow(list);
  bar->Free();
  forwarded->Free();
}

// Counts WM_VSCROLL messages that reach the later subclass. It is a global because the subclass
// procedure is a plain function.
int seen = 0;
LRESULT CALLBACK Later(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (m == WM_VSCROLL) ++seen;
  return DefSubclassProc(w, m, wp, lp);
}

// Three orders of removal: bar first, list first, and bar first under a later subclass.
TEST_F(SkinScrollBar, EitherWindowMayBeDestroyedFirst) {
  // The bar goes first: the list keeps its own procedure and keeps working.
  {
    HWND list = MakeListBox(form, WS_BORDER, 0, 100);
    // The list's procedure from before skinning, which freeing the bar must bring back.
    const LONG_PTR before = GetWindowLongPtrW(list, GWLP_WNDPROC);
    TTwVclScrollBar* bar = MakeBar(100);
    bar->SkinWindow(list, nullptr, 0);
    bar->Free();
    EXPECT_EQ(GetWindowLongPtrW(list, GWLP_WNDPROC), before);
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
    for (int i = 0; i < 8; ++i) SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0);
    UpdateWindow(list);
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
    DestroyWindow(list);
  }
  // The list goes first: the bar stays usable and its later end leaves nothing behind.
  {
    HWND list = MakeListBox(form, WS_BORDER, 0, 100);
    TTwVclScrollBar* bar = MakeBar(100);
    bar->SkinWindow(list, nullptr, 0);
    DestroyWindow(list);
    HWND h = bar->Handle;
    Mouse(h, WM_LBUTTONDOWN, 8, 90, MK_LBUTTON);
    Mouse(h, WM_LBUTTONUP, 8, 90);
    // An arbitrary user message, sent to a bar whose list is gone.
    SendMessageW(h, WM_USER + 100, 0, 0);
    bar->Free();
  }
  // A later subclass of the list on top of the bar's: removing the bar keeps it.
  {
    HWND list = MakeListBox(form, WS_BORDER, 0, 100);
    TTwVclScrollBar* bar = MakeBar(100);
    bar->SkinWindow(list, nullptr, 0);
    seen = 0;
    // Id 7 puts a second subclass on top of the bar's. Freeing the bar must keep it in the chain,
    // so the scroll still reaches it once and still moves the list.
    SetWindowSubclass(list, Later, 7, 0);
    bar->Free();
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
    RemoveWindowSubclass(list, Later, 7);
    DestroyWindow(list);
  }
}

}  // namespace
