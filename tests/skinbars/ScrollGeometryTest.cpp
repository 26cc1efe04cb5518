// Where the skinned scroll bar's parts lie, what a point hits, where a drag
// ends and what a repeat tick does: plain numbers, no windows.
#include <gtest/gtest.h>

#include "ScrollGeometry.h"

using namespace scrollgeom;

namespace {

Input Bar(int length, int nMin, int nMax, int nPage, int nPos) {
  Input in;
  in.cell = 17;
  in.length = length;
  in.nMin = nMin;
  in.nMax = nMax;
  in.nPage = nPage;
  in.nPos = nPos;
  in.systemThumb = 17;
  return in;
}

// Each case states track, thumb, arrow and thumb start for one input. Worked case: length 100
// leaves a 66-pixel track. Page 10 of 100 positions gives a 6-pixel thumb. The last position is 99
// - 10 + 1 = 90, so position 45 starts the thumb at 17 + (66 - 6) * 45 / 90 = 47, and positions 90
// and 500 both give 77.
TEST(ScrollGeometry, LaysOutTrackThumbAndArrows) {
  const struct {
    const char* what;
    Input in;
    // With page 0 the thumb takes systemThumb's 17 pixels and the last position is nMax itself, so
    // 50 of 0..100 starts at 17 + 49 * 50 / 100. Where no thumb fits, the start still marks the
    // position: 17 + 4 * 45 / 90 = 19 on a 4-pixel track. Where the page covers the range, the
    // thumb is 0 and the start sits mid-track at 17 + 33.
    int track, thumb, arrow, thumbStart;
  } cases[] = {
      {"page 10 of 100 at 45", Bar(100, 0, 99, 10, 45), 66, 6, 17, 47},
      {"at the start", Bar(100, 0, 99, 10, 0), 66, 6, 17, 17},
      {"at the last position", Bar(100, 0, 99, 10, 90), 66, 6, 17, 77},
      {"beyond the range", Bar(100, 0, 99, 10, 500), 66, 6, 17, 77},
      {"big page", Bar(217, 0, 99, 50, 25), 183, 91, 17, 17 + 92 * 25 / 50},
      {"track just fits the minimum thumb", Bar(40, 0, 99, 10, 45), 6, 6, 17, 17},
      {"track too short for a thumb", Bar(38, 0, 99, 10, 45), 4, 0, 17, 19},
      {"no track: arrows share the length", Bar(34, 0, 99, 10, 45), 0, 0, 17, 17},
      {"no track, odd length", Bar(21, 0, 99, 10, 45), 0, 0, 10, 10},
      {"page 0 takes the system thumb", Bar(100, 0, 100, 0, 50), 66, 17, 17, 17 + 49 * 50 / 100},
      {"page 0 at the maximum", Bar(100, 0, 100, 0, 100), 66, 17, 17, 100 - 17 - 17},
      {"page covers the range: tracks meet", Bar(100, 0, 99, 100, 0), 66, 0, 17, 17 + 33},
      {"page larger than the range", Bar(100, 0, 9, 50, 0), 66, 0, 17, 17 + 33},
      {"range of length 0", Bar(100, 5, 5, 1, 5), 66, 0, 17, 17 + 33},
      {"range of length 0, page 0: system thumb at the end", Bar(100, 5, 5, 0, 5), 66, 17, 17, 100 - 17 - 17},
      {"range of length 0, page 0, position below it", Bar(100, 0, 0, 0, -3), 66, 17, 17, 17},
      {"maximum one below minimum: no positions, tracks meet", Bar(100, 10, 9, 0, 10), 66, 0, 17, 17 + 33},
      {"maximum far below minimum, page 0", Bar(100, 10, 5, 0, 10), 66, 17, 17, 100 - 17 - 17},
      {"maximum below minimum with a page: smallest thumb", Bar(100, 10, 5, 3, 10), 66, 6, 17, 100 - 17 - 6},
      {"maximum one below minimum with a page", Bar(100, 10, 9, 3, 10), 66, 6, 17, 100 - 17 - 6},
      {"system thumb longer than a short track", Bar(45, 0, 99, 0, 0), 11, 11, 17, 17},
      {"negative position stays on the track", Bar(100, 0, 99, 10, -20), 66, 6, 17, 17},
  };
  for (const auto& c : cases) {
    const Layout l = ComputeLayout(c.in, true);
    EXPECT_EQ(l.track, c.track) << c.what;
    EXPECT_EQ(l.thumb, c.thumb) << c.what;
    EXPECT_EQ(l.arrow, c.arrow) << c.what;
    EXPECT_EQ(l.thumbStart, c.thumbStart) << c.what;
    // The parts tile the bar without gaps.
    EXPECT_EQ(PartSpan(l, kLineUp).end, PartSpan(l, kPageUp).begin) << c.what;
    EXPECT_EQ(PartSpan(l, kPageUp).end, PartSpan(l, kThumb).begin) << c.what;
    EXPECT_EQ(PartSpan(l, kThumb).end, PartSpan(l, kPageDown).begin) << c.what;
    EXPECT_EQ(PartSpan(l, kPageDown).end, PartSpan(l, kLineDown).begin) << c.what;
    // Adjacent parts must meet and the last must end at the bar's length, so any rounding in the
    // thumb's size or start shows up in the page parts' widths rather than as a gap or an overlap.
    EXPECT_EQ(PartSpan(l, kLineDown).end, c.in.length) << c.what;
  }
}

// nTrackPos 90 is the last position, so with the input's defaults the thumb is drawn at 77
// although nPos is 0. Once useTrackPos is cleared, the same input draws from nPos, at 17.
TEST(ScrollGeometry, DraggedPositionIsShownOnlyWhereItBelongs) {
  Input in = Bar(100, 0, 99, 10, 0);
  in.nTrackPos = 90;
  EXPECT_EQ(ComputeLayout(in, true).thumbStart, 77);
  in.useTrackPos = false;  // the top-most variant draws the window's own position
  EXPECT_EQ(ComputeLayout(in, true).thumbStart, 17);
}

TEST(ScrollGeometry, HitTestFindsThePartUnderAPoint) {
  const struct {
    const char* what;
    Input in;
    // v is a pixel offset along the bar. With page 10 at 45 the thumb covers 47 to 52, so 53 is
    // already page down. Points before 0 hit nothing, while points past the length still count as
    // the down arrow. A 34-pixel bar splits into two 17-pixel arrows, so 16 is up and 17 is down.
    int v, part;
  } cases[] = {
      {"above the bar", Bar(100, 0, 99, 10, 45), -1, kNoPart},
      {"up arrow", Bar(100, 0, 99, 10, 45), 0, kLineUp},
      {"last pixel of the up arrow", Bar(100, 0, 99, 10, 45), 16, kLineUp},
      {"track before the thumb", Bar(100, 0, 99, 10, 45), 30, kPageUp},
      {"thumb start", Bar(100, 0, 99, 10, 45), 47, kThumb},
      {"thumb", Bar(100, 0, 99, 10, 45), 50, kThumb},
      {"just after the thumb", Bar(100, 0, 99, 10, 45), 53, kPageDown},
      {"down arrow", Bar(100, 0, 99, 10, 45), 90, kLineDown},
      {"past the bar", Bar(100, 0, 99, 10, 45), 150, kLineDown},
      {"whole range: the track is the thumb", Bar(100, 0, 99, 100, 0), 30, kThumb},
      {"whole range: end of the track", Bar(100, 0, 99, 100, 0), 82, kThumb},
      {"no thumb: track before the position", Bar(38, 0, 99, 10, 45), 18, kPageUp},
      {"no thumb: track after the position", Bar(38, 0, 99, 10, 45), 19, kPageDown},
      {"no track: first half", Bar(34, 0, 99, 10, 45), 16, kLineUp},
      {"no track: second half", Bar(34, 0, 99, 10, 45), 17, kLineDown},
      {"maximum one below minimum: the middle is the thumb", Bar(100, 10, 9, 0, 10), 50, kThumb},
      {"maximum below minimum with a page: thumb at the end", Bar(100, 10, 5, 3, 10), 80, kThumb},
      {"range of length 0, page 0: thumb at the end", Bar(100, 5, 5, 0, 5), 70, kThumb},
      {"page 0, empty range, negative position", Bar(100, 0, 0, 0, -1), 50, kPageDown},
      {"beyond the range: thumb at the end", Bar(100, 0, 99, 10, 500), 80, kThumb},
  };
  for (const auto& c : cases) EXPECT_EQ(HitTest(c.in, c.v), c.part) << c.what;
}

TEST(ScrollGeometry, DragMovesByRangePerPixelWithinTheEnds) {
  const struct {
    const char* what;
    Input in;
    int start, distance, pos;
  } cases[] = {
      {"no move", Bar(100, 0, 99, 10, 45), 45, 0, 45},
      {"one free-track pixel is 1.5 positions", Bar(100, 0, 99, 10, 45), 45, 2, 48},
      {"backwards", Bar(100, 0, 99, 10, 45), 45, -10, 30},
      {"past the start", Bar(100, 0, 99, 10, 45), 45, -500, 0},
      {"past the end: the last position", Bar(100, 0, 99, 10, 45), 45, 500, 90},
      {"non-zero minimum", Bar(100, 20, 119, 10, 30), 30, -500, 20},
      {"non-zero minimum, end", Bar(100, 20, 119, 10, 30), 30, 500, 90},
      {"no free track", Bar(40, 0, 99, 10, 45), 45, 3, 45},
      {"whole range", Bar(100, 0, 99, 100, 0), 0, 30, 0},
      {"maximum below minimum", Bar(100, 10, 5, 0, 10), 10, 30, 10},
      {"page above the range", Bar(100, 0, 9, 50, 0), 0, 30, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DragPosition(c.in, c.start, c.distance), c.pos) << c.what;
}

// RepeatTick gets the range 0..10 here. A held arrow sends until the position reaches its own end
// (0 for up, 10 for down) and then stops. Page parts keep sending at either end, and the thumb, no
// part or a pause give nothing.
TEST(ScrollGeometry, RepeatTickSendsUntilTheEnd) {
  const struct {
    const char* what;
    int part;
    bool paused;
    int pos;
    RepeatAction action;
  } cases[] = {
      {"nothing held", kNoPart, false, 5, RepeatAction::Nothing},
      {"thumb is never repeated", kThumb, false, 5, RepeatAction::Nothing},
      {"paused", kLineDown, true, 5, RepeatAction::Nothing},
      {"line down", kLineDown, false, 5, RepeatAction::Send},
      {"line down at the end", kLineDown, false, 10, RepeatAction::Stop},
      {"line up", kLineUp, false, 5, RepeatAction::Send},
      {"line up at the start", kLineUp, false, 0, RepeatAction::Stop},
      {"page up at the start still pages", kPageUp, false, 0, RepeatAction::Send},
      {"page down at the end still pages", kPageDown, false, 10, RepeatAction::Send},
  };
  for (const auto& c : cases) EXPECT_EQ(RepeatTick(c.part, c.paused, c.pos, 0, 10), c.action) << c.what;
}

}  // namespace
