// The image viewer's window-free rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageViewerRules.h"

using namespace imageviewer;

namespace {

TEST(ImageViewerRulesTest, FitShrinksKeepingProportionsAndNeverEnlarges) {
  struct Case {
    int maxW, maxH, w, h, wantW, wantH;
  };
  const Case cases[] = {
      {992, 592, 4000, 3000, 789, 592},  // height bound
      {992, 592, 4000, 1000, 992, 248},  // width bound
      {992, 592, 500, 300, 500, 300},    // smaller: kept
      {992, 592, 992, 592, 992, 592},
      {100, 100, 0, 50, 0, 50},          // nothing to fit
      {100, 100, 1, 100000, 0, 100},     // a sliver keeps its height bound
      {8000, 8000, 60000, 40000, 8000, 5333},  // large sides do not wrap
  };
  for (const auto& c : cases) {
    int w = c.w, h = c.h;
    FitPicSize(c.maxW, c.maxH, w, h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH;
  }
}

TEST(ImageViewerRulesTest, OpeningPercentIsTheTruncatedFit) {
  EXPECT_EQ(FitZoomPercent(4000, 3000, 992, 592, false), 19);  // 789 x 592 fitted, shown at 760 x 570
  EXPECT_EQ(ZoomedSide(4000, 19), 760);
  EXPECT_EQ(ZoomedSide(3000, 19), 570);
  EXPECT_EQ(FitZoomPercent(500, 300, 992, 592, false), 100);
  EXPECT_EQ(FitZoomPercent(4000, 3000, 992, 592, true), 100);
  EXPECT_EQ(FitZoomPercent(100000, 10, 50, 50, false), 0) << "the worker limits this to 1";
  EXPECT_EQ(ZoomedSide(100000, 600), 600000) << "no 32-bit wrap";
}

TEST(ImageViewerRulesTest, WheelStepsGrowWithTheZoomAndStayInRange) {
  struct Case {
    int zoom, delta, want;
  };
  const Case cases[] = {
      {100, 120, 106}, {50, 120, 53}, {10, 120, 11}, {200, 120, 212}, {550, 120, 580}, {590, 120, 600},
      {100, -120, 94}, {101, -120, 95}, {50, -120, 47}, {10, -120, 9}, {1, -120, 1},  {3, -240, 2},
      {100, 240, 112}, {33, 120, 34}, {100, 0, 101},
  };
  for (const auto& c : cases) EXPECT_EQ(WheelZoom(c.zoom, c.delta), c.want) << c.zoom << " by " << c.delta;
}

TEST(ImageViewerRulesTest, AnchorZoomKeepsThePointUnderTheCursor) {
  struct Case {
    Box picture;
    int cursorX, cursorY, newW, newH;
    Box want;
  };
  const Case cases[] = {
      // Cursor on the picture's top-left quarter point: that point stays.
      {{100, 100, 400, 200}, 200, 150, 800, 400, {0, 50, 800, 400}},
      // Cursor at the picture's very corner.
      {{100, 100, 400, 200}, 100, 100, 200, 100, {100, 100, 200, 100}},
      // Cursor beside the picture: its centre stays.
      {{100, 100, 400, 200}, 50, 50, 200, 100, {200, 150, 200, 100}},
      // Cursor on a part of the picture that lies outside the view.
      {{-300, 0, 1000, 500}, -100, 10, 500, 250, {-50, 125, 500, 250}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnchorZoom(c.picture, 600, 400, c.cursorX, c.cursorY, c.newW, c.newH), c.want)
        << "cursor " << c.cursorX << "," << c.cursorY;
  }
}

TEST(ImageViewerRulesTest, LongNameIsShortenedInTheMiddleStepByStep) {
  std::vector<std::wstring> tried;
  const auto tooWide = [&](const std::wstring& s) {
    tried.push_back(s);
    return 1000;
  };
  EXPECT_EQ(GetMidEllipsisText(L"abcdefghij", 10, tooWide), L"...");
  const std::vector<std::wstring> want = {L"abcd.fghij", L"abcd..ghij", L"abc...ghij", L"abc...hij",
                                          L"ab...ij",    L"a...j",      L"..."};
  EXPECT_EQ(tried, want);

  const auto charWidth = [](const std::wstring& s) { return static_cast<int>(s.size()); };
  EXPECT_EQ(GetMidEllipsisText(L"abcdefghij", 10, charWidth), L"abcd.fghij");
  EXPECT_EQ(GetMidEllipsisText(L"abcdefghij", 7, charWidth), L"ab...ij");
  EXPECT_EQ(GetMidEllipsisText(L"a", 0, charWidth), L"a");
  EXPECT_EQ(GetMidEllipsisText(L"ab", 1, charWidth), L"...");
}

TEST(ImageViewerRulesTest, QueueCarriesOutTheNewestAndKeepsWhatCameLater) {
  TZoomQueue queue;
  int percent = 0, count = 0;
  EXPECT_FALSE(queue.Newest(percent, count));
  EXPECT_TRUE(queue.IsLast(42)) << "nothing newer queued";
  for (int p : {50, 60, 70}) queue.Append(p);
  ASSERT_TRUE(queue.Newest(percent, count));
  EXPECT_EQ(percent, 70);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(queue.IsLast(60));
  EXPECT_TRUE(queue.IsLast(70));
  EXPECT_TRUE(queue.IsLast(kMaxZoom)) << "the largest zoom is never overtaken";
  queue.Append(80);  // arrives while 70 is worked on
  EXPECT_FALSE(queue.IsLast(70));
  queue.RemoveOldest(count);
  ASSERT_TRUE(queue.Newest(percent, count));
  EXPECT_EQ(percent, 80);
  EXPECT_EQ(count, 1);
}

TEST(ImageViewerRulesTest, ARequestBelowOnePercentIsCarriedOutAtOne) {
  // Zooming out by buttons at 5 % asks for -5; the worker works at 1 % and
  // must not count that as overtaken, or the label would keep its old text.
  TZoomQueue queue;
  queue.Append(-5);
  EXPECT_TRUE(queue.IsLast(ClampZoom(-5)));
  queue.Append(605);
  EXPECT_TRUE(queue.IsLast(ClampZoom(605)));
}

}  // namespace
