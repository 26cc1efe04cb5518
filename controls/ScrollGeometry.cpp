#include "ScrollGeometry.h"

#include <algorithm>

namespace scrollgeom {

namespace {

struct Base {
  int64_t range = 0;   // nMax - nMin
  int64_t page = 0;
  int64_t rest = 0;    // range - page + 1: the positions the thumb can take
  int track = 0, thumb = 0, freeTrack = 0, arrow = 0, position = 0;
  bool whole = false;    // the page covers the whole range
};

Base Measure(const Input& in) {
  Base b;
  b.range = static_cast<int64_t>(in.nMax) - in.nMin;
  b.page = std::max(in.nPage, 0);
  b.rest = b.range - b.page + 1;
  // A page beyond a range would make a thumb longer than its track: it
  // covers the range as a page of exactly the range does. (A maximum below
  // the minimum is no such case: its thumb takes the smallest length.)
  b.whole = b.rest == 0 || (b.rest < 0 && b.range >= 0);
  b.track = std::max(in.length - 2 * in.cell, 0);
  int64_t t = in.systemThumb;
  if (b.page > 0) {
    // A maximum just below the minimum would divide by zero; any smaller
    // maximum gives a negative length, raised to the smallest below.
    t = b.range + 1 == 0 ? 0 : b.page * b.track / (b.range + 1);
  }
  if (t < kMinThumb) t = kMinThumb;
  if (b.track < kMinThumb) t = 0;
  t = std::min<int64_t>(t, b.track);  // never longer than the track
  b.thumb = static_cast<int>(t);
  b.freeTrack = b.track - b.thumb;
  b.arrow = b.track == 0 ? in.length / 2 : in.cell;
  b.position = (in.nTrackPos != -1 && in.useTrackPos) ? in.nTrackPos : in.nPos;
  return b;
}

// How far past the first arrow the thumb starts, before clamping; `last` is
// the value for a position at or beyond the end.
int64_t Offset(const Base& b, int64_t last) {
  const int64_t p = b.position, e = b.freeTrack;
  if (b.whole) return e > 0 ? e / 2 : 0;
  if (e <= 0) return 0;
  if (b.page == 0) {
    if (b.range <= p) return last;
    // An empty range with the position below it would divide by zero: the
    // thumb stays at the start, as for any position before the range.
    return b.range == 0 ? 0 : e * p / b.range;
  }
  return b.range + 1 > p ? e * p / b.rest : last;
}

}  // namespace

Layout ComputeLayout(const Input& in, bool forDrawing) {
  Base b = Measure(in);
  Layout l;
  l.track = b.track;
  l.thumb = (forDrawing && b.whole) ? 0 : b.thumb;
  l.freeTrack = b.track - l.thumb;
  b.freeTrack = l.freeTrack;
  l.arrow = b.arrow;
  l.position = b.position;
  l.length = in.length;
  const int64_t farEnd = static_cast<int64_t>(in.length) - in.cell - l.thumb;
  int64_t s = b.arrow + Offset(b, farEnd - b.arrow);
  s = std::min(s, farEnd);
  s = std::max<int64_t>(s, b.arrow);
  l.thumbStart = static_cast<int>(s);
  return l;
}

Span PartSpan(const Layout& l, int part) {
  switch (part) {
    case kLineUp: return {0, l.arrow};
    case kPageUp: return {l.arrow, l.thumbStart};
    case kThumb: return {l.thumbStart, l.thumbStart + l.thumb};
    case kPageDown: return {l.thumbStart + l.thumb, l.length - l.arrow};
    default: return {l.length - l.arrow, l.length};
  }
}

int HitTest(const Input& in, int v) {
  if (v < 0) return kNoPart;
  const Base b = Measure(in);
  const int64_t a = b.arrow, t = b.thumb;
  const int64_t last = static_cast<int64_t>(in.length) - 2 * a - t;
  int64_t o = std::min(Offset(b, last), last);
  o = std::max<int64_t>(o, 0);
  if (v < a) return kLineUp;
  if (v < a + o) return kPageUp;
  if (v < a + o + t) return kThumb;
  if (v < in.length - a) return kPageDown;
  return kLineDown;
}

int HighestDragPosition(const Input& in) {
  const int64_t rest = static_cast<int64_t>(in.nMax) - in.nMin - std::max(in.nPage, 0) + 1;
  return static_cast<int>(std::clamp<int64_t>(rest, INT32_MIN, INT32_MAX));
}

int DragPosition(const Input& in, int dragStartPos, int distance) {
  const Base b = Measure(in);
  int64_t v = dragStartPos;
  if (b.freeTrack > 0) v += static_cast<int64_t>(distance) * b.rest / b.freeTrack;
  v = std::min<int64_t>(v, HighestDragPosition(in));
  v = std::max<int64_t>(v, in.nMin);
  return static_cast<int>(v);
}

RepeatAction RepeatTick(int heldPart, bool paused, int nPos, int nMin, int nMax) {
  if (paused || heldPart < kLineUp || heldPart > kPageDown) return RepeatAction::Nothing;
  if (heldPart == kLineUp && nPos <= nMin) return RepeatAction::Stop;
  if (heldPart == kLineDown && nPos >= nMax) return RepeatAction::Stop;
  return RepeatAction::Send;
}

}  // namespace scrollgeom
