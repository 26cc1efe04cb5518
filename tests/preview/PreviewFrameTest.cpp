// The preview frame on a real window: edges, minimum size, maximise and
// restore, full screen and back, the rounded outline and the skin painting.
#include <gtest/gtest.h>
#include <windows.h>

#include "../support/WindowPump.h"
#include "PreviewFrame.h"

namespace {

// Opens the frame's hooks to the tests. It counts layout passes, records the two mode flags as
// they were during a layout, and supplies two panels as the full screen enter and leave buttons.
class TestFrame : public TPreviewFrameForm {
 public:
  // Both panels are owned and parented by the frame, so they are freed with it. The enter panel
  // starts visible and the leave panel hidden, which is the windowed state the full screen tests
  // check against.
  explicit TestFrame(vcl::TComponent* owner) : TPreviewFrameForm(owner) {
    enter = new vcl::TPanel(this);
    enter->Parent = this;
    leave = new vcl::TPanel(this);
    leave->Visible = false;
    leave->Parent = this;
  }
  // Snapshots m_bFullSrceen and m_bIsDblClick inside the layout pass. This lets a test see that
  // the toggle flag was set while laying out, even though it is cleared again by the time
  // ToggleFullScreen returns.
  void SetCtrlPosition() override {
    ++layouts;
    fullScreenWhileLaidOut = m_bFullSrceen;
    toggleFlagWhileLaidOut = m_bIsDblClick;
    if (m_bFullSrceen) LayoutFrameFullScreen();
    else LayoutFrameWindowed();
  }
  vcl::TControl* FullScreenEnterButton() const override { return enter; }
  vcl::TControl* FullScreenLeaveButton() const override { return leave; }
  using TPreviewFrameForm::NearestMonitorRect;

  vcl::TPanel* enter = nullptr;
  vcl::TPanel* leave = nullptr;
  // Compared before and after an action to prove that the action laid the controls out again.
  int layouts = 0;
  bool fullScreenWhileLaidOut = false, toggleFlagWhileLaidOut = false;
};

// Defaulted equality lets EXPECT_EQ compare rectangles, and the stream operator below prints them
// when a check fails.
struct Bounds {
  int left, top, width, height;
  bool operator==(const Bounds&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << "(" << b.left << "," << b.top << " " << b.width << "x" << b.height << ")";
}
// Screen rectangle including the non-client area. For example, (60,50)-(860,610) becomes (60,50
// 800x560).
Bounds WindowBounds(HWND wnd) {
  RECT r{};
  GetWindowRect(wnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}
Bounds FromRect(const vcl::TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

class PreviewFrame : public testing::Test {
 protected:
  // poDesigned keeps the SetBounds position. The explicit layout and message pump leave the window
  // settled before each test starts.
  void SetUp() override {
    frame = new TestFrame(nullptr);
    frame->Position = vcl::poDesigned;
    frame->SetBounds(60, 50, 800, 560);
    frame->Show();
    frame->SetCtrlPosition();
    vcl::Application->ProcessMessages();
  }
  // Created with no owner, so it must be freed here.
  void TearDown() override { frame->Free(); }

  // Takes x and y relative to the window's top-left and adds the window's screen origin, because
  // WM_NCHITTEST carries screen coordinates. With the window at (60,50), (400,2) is sent as
  // (460,52).
  LRESULT HitAt(int x, int y) {
    RECT r{};
    GetWindowRect(frame->Handle, &r);
    return SendMessageW(frame->Handle, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
  }

  TestFrame* frame = nullptr;
};

// FrameHitTest works on window-relative points. Corners are 8 by 8 squares and the left, right and
// bottom edges are 8 pixels wide. The top edge is only 3 pixels high: y=2 gives HTTOP and y=3
// gives HTNOWHERE.
TEST(FrameHitTest, EdgesCornersAndTitleStrip) {
  const int W = 800, H = 560;
  struct Case {
    int x, y, expected;
  } cases[] = {
      {0, 0, HTTOPLEFT},          {7, 7, HTTOPLEFT},          {8, 0, HTTOP},
      {W - 1, H - 1, HTBOTTOMRIGHT}, {W - 8, H - 8, HTBOTTOMRIGHT}, {W - 1, 0, HTTOPRIGHT},
      {W - 8, 7, HTTOPRIGHT},     {0, H - 1, HTBOTTOMLEFT},   {7, H - 8, HTBOTTOMLEFT},
      {400, 0, HTTOP},            {400, 2, HTTOP},            {400, 3, HTNOWHERE},
      {400, 4, HTNOWHERE},        {W - 9, 2, HTTOP},          {0, 8, HTLEFT},
      {7, 300, HTLEFT},           {8, 300, HTNOWHERE},        {W - 8, 300, HTRIGHT},
      {W - 9, 300, HTNOWHERE},    {400, H - 8, HTBOTTOM},     {400, H - 9, HTNOWHERE},
      {W - 30, 10, HTNOWHERE},  // the title bar's buttons
      {400, 300, HTNOWHERE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameHitTest(c.x, c.y, W, H), c.expected) << c.x << "," << c.y;
}

// At (400,4), where FrameHitTest gives HTNOWHERE, the window itself answers HTCLIENT. Once
// maximised, even the corner and edge points answer HTCLIENT.
TEST_F(PreviewFrame, HitTestOnTheWindowAndNotWhileMaximised) {
  EXPECT_EQ(HitAt(400, 2), HTTOP);
  EXPECT_EQ(HitAt(400, 4), HTCLIENT);
  EXPECT_EQ(HitAt(799, 559), HTBOTTOMRIGHT);
  EXPECT_EQ(HitAt(3, 300), HTLEFT);
  frame->ToggleFullScreen();  // full screen keeps the edges
  EXPECT_EQ(HitAt(3, 300), HTLEFT);
  frame->ToggleFullScreen();
  frame->btnMaxClick(frame->btnMax);
  EXPECT_EQ(HitAt(3, 300), HTCLIENT);
  EXPECT_EQ(HitAt(0, 0), HTCLIENT);
}

// The minimum starts at 1x1 so that only the frame's handler can raise it to 700x460.
TEST_F(PreviewFrame, MinimumTrackingSize) {
  MINMAXINFO info{};
  info.ptMinTrackSize = {1, 1};
  info.ptMaxTrackSize = {5000, 5000};
  SendMessageW(frame->Handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 700);
  EXPECT_EQ(info.ptMinTrackSize.y, 460);
}

// When maximised, the close button's right edge sits 5 pixels inside the frame, btnWindow takes
// btnMax's place, and btnMin ends exactly where btnMax begins.
TEST_F(PreviewFrame, MaximiseAndRestore) {
  const Bounds normal = WindowBounds(frame->Handle);
  const int before = frame->layouts;
  frame->btnMaxClick(frame->btnMax);
  EXPECT_TRUE(frame->m_bMax);
  EXPECT_EQ(WindowBounds(frame->Handle), FromRect(frame->NearestMonitorRect(true)));
  EXPECT_FALSE(frame->btnMax->Visible);
  EXPECT_TRUE(frame->btnWindow->Visible);
  EXPECT_GT(frame->layouts, before);
  // The title bar follows the right edge.
  EXPECT_EQ(frame->btnClose->Left.Get() + frame->btnClose->Width.Get(), frame->Width.Get() - 5);
  EXPECT_EQ(frame->btnWindow->Left, frame->btnMax->Left);
  EXPECT_EQ(frame->btnMin->Left.Get() + frame->btnMin->Width.Get(), frame->btnMax->Left.Get());

  frame->btnWindowClick(frame->btnWindow);
  EXPECT_FALSE(frame->m_bMax);
  EXPECT_EQ(WindowBounds(frame->Handle), normal);
  EXPECT_TRUE(frame->btnMax->Visible);
  EXPECT_FALSE(frame->btnWindow->Visible);
}

// Full screen fills NearestMonitorRect(false) and swaps which of the two panels is shown. The
// second toggle brings back the exact bounds from before.
TEST_F(PreviewFrame, FullScreenAndBackRestoreTheSameRectangle) {
  const Bounds normal = WindowBounds(frame->Handle);
  frame->ToggleFullScreen();
  EXPECT_TRUE(frame->m_bFullSrceen);
  EXPECT_TRUE(frame->fullScreenWhileLaidOut);
  EXPECT_TRUE(frame->toggleFlagWhileLaidOut);
  EXPECT_FALSE(frame->m_bIsDblClick);
  EXPECT_EQ(WindowBounds(frame->Handle), FromRect(frame->NearestMonitorRect(false)));
  EXPECT_FALSE(frame->enter->Visible);
  EXPECT_TRUE(frame->leave->Visible);
  frame->ToggleFullScreen();
  EXPECT_FALSE(frame->m_bFullSrceen);
  EXPECT_EQ(WindowBounds(frame->Handle), normal);
  EXPECT_TRUE(frame->enter->Visible);
  EXPECT_FALSE(frame->leave->Visible);
}

// The bounds from before maximising survive a full screen round trip. Leaving full screen returns
// to the maximised rectangle, and only btnWindow goes back to the normal one.
TEST_F(PreviewFrame, MaximisedFullScreenReturnsMaximisedThenRestoresTheNormalBounds) {
  const Bounds normal = WindowBounds(frame->Handle);
  frame->btnMaxClick(frame->btnMax);
  const Bounds maximised = WindowBounds(frame->Handle);
  frame->ToggleFullScreen();
  EXPECT_EQ(WindowBounds(frame->Handle), FromRect(frame->NearestMonitorRect(false)));
  frame->ToggleFullScreen();
  EXPECT_TRUE(frame->m_bMax);
  EXPECT_EQ(WindowBounds(frame->Handle), maximised);
  frame->btnWindowClick(frame->btnWindow);
  EXPECT_EQ(WindowBounds(frame->Handle), normal);
}

TEST_F(PreviewFrame, RoundedOutlineOnlyWhenWindowed) {
  // An empty region for GetWindowRgn to overwrite. The corner pixel lies outside the rounded
  // outline when windowed but inside the region in full screen.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(frame->Handle, region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 400, 300));
  frame->ToggleFullScreen();
  ASSERT_NE(GetWindowRgn(frame->Handle, region), ERROR);
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  const Bounds full = WindowBounds(frame->Handle);
  EXPECT_TRUE(PtInRegion(region, full.width - 1, full.height - 1));
  DeleteObject(region);
}

// A skin whose nine pieces each have their own colour shows each piece where
// it belongs on a window of another size.
TEST_F(PreviewFrame, SkinIsCutIntoNinePieces) {
  // Cuts the skin into pieces: 8-pixel side columns, a 36-pixel top row and a 56-pixel bottom row.
  // The bottom row has its own 10 and 25 pixel corner widths. Red encodes the row and green the
  // column. For example, colour(402,20) is column 2, row 0, giving red 0x10 and green 0x90.
  const int w = 406, h = 376;
  vcl::TBitmap skin(w, h);
  auto colour = [&](int x, int y) -> uint32_t {
    const int col = x < 8 ? 0 : x >= w - 8 ? 2 : 1;
    const int row = y < 36 ? 0 : y >= h - 56 ? 2 : 1;
    if (row == 2) {
      const int bottomCol = x < 10 ? 0 : x >= w - 25 ? 2 : 1;
      return 0xFF000000u | (0x30 << 16) | ((0x40 + bottomCol * 0x30) << 8) | 0x90;
    }
    return 0xFF000000u | ((0x10 + row * 0x40) << 16) | ((0x10 + col * 0x40) << 8) | 0x20;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) skin.Bits()[y * w + x] = colour(x, y);
  frame->imgBK->Picture->SetGraphic(&skin);
  vcl::TBitmap shot(800, 560);
  // The bitmap's DC goes in wParam so the frame paints into the bitmap rather than onto the
  // screen.
  SendMessageW(frame->Handle, WM_PAINT, reinterpret_cast<WPARAM>(shot.Canvas->Handle.Get()), 0);
  // COLORREF keeps red in the low byte, so the ARGB channels are reordered.
  auto rgb = [](uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); };
  struct Case {
    int x, y;
    int sx, sy;  // a skin pixel of the piece expected there
  } cases[] = {
      {2, 2, 2, 2},          {400, 10, 200, 10},     {797, 20, 402, 20},  {2, 300, 2, 200},
      {400, 300, 200, 200},  {797, 300, 402, 200},   {3, 550, 3, 370},    {400, 550, 200, 370},
      {790, 550, 400, 370},
  };
  // Each point must match its piece on the 800x560 window. For example, (790,550) lies 10 pixels
  // from the right and bottom, inside the 25-pixel bottom-right corner, which matches skin pixel
  // (400,370).
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<COLORREF>(shot.Canvas->GetPixel(c.x, c.y)), rgb(colour(c.sx, c.sy)))
        << c.x << "," << c.y;
}

// ShowModal blocks in its own message loop. The timer runs inside that loop and clicks close, and
// the form is hidden first because VCL will not show an already visible form modally.
TEST_F(PreviewFrame, CloseButtonClosesTheModalWindow) {
  bool closedByButton = false;
  vcl::TTimer timer(nullptr);
  timer.Interval = 50;
  timer.OnTimer = [&](vcl::TObject*) {
    // Disabled at once so the click happens only a single time.
    timer.Enabled = false;
    closedByButton = true;
    frame->btnCloseClick(frame->btnClose);
  };
  frame->Hide();
  frame->ShowModal();
  EXPECT_TRUE(closedByButton);
  EXPECT_FALSE(frame->Visible);
}

}  // namespace
