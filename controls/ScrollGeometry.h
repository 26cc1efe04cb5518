// Where the parts of a skinned scroll bar lie along its axis, which part a
// point hits, where a thumb drag puts the position, and what a repeat tick
// does. Window-free, so that it can be checked with plain numbers.
#pragma once

#include <cstdint>

namespace scrollgeom {

// Part codes: the platform's scroll codes, so that they go into scroll
// messages unchanged.
enum : int {
  kNoPart = -1,
  kLineUp = 0,     // up or left arrow
  kLineDown = 1,   // down or right arrow
  kPageUp = 2,     // track before the thumb
  kPageDown = 3,   // track after the thumb
  kThumbEnd = 4,   // sent when a drag ends
  kThumb = 5,
};

constexpr int kMinThumb = 6;

struct Input {
  int cell = 17;          // skin cell size, also the arrow length
  int length = 0;         // the bar's length along its axis
  int nMin = 0, nMax = 0;
  int nPage = 0;          // unsigned in the platform; values above INT_MAX are not used by bars
  int nPos = 0;
  int nTrackPos = -1;     // -1 while no drag runs
  bool useTrackPos = true;  // the child variant draws the dragged position
  int systemThumb = 17;   // the platform's thumb size for a page of 0
};

struct Layout {
  int track = 0;        // between the arrows
  int thumb = 0;        // length of the thumb, 0 for none
  int freeTrack = 0;    // track minus thumb
  int arrow = 0;        // length of each arrow
  int position = 0;     // the position the thumb shows
  int thumbStart = 0;   // along the axis
  int length = 0;
};

struct Span {
  int begin = 0, end = 0;
  bool operator==(const Span&) const = default;
};

// forDrawing: also no thumb when the page covers the whole range.
Layout ComputeLayout(const Input& in, bool forDrawing);
// The part's extent along the axis (part 1 and unknown codes: the far arrow).
Span PartSpan(const Layout& l, int part);
// The part at a distance v along the axis, kNoPart for v < 0.
int HitTest(const Input& in, int v);
// The position a drag reaches after moving `distance` pixels from where it
// began at `dragStartPos`, kept within the range.
int DragPosition(const Input& in, int dragStartPos, int distance);
// The highest position a drag can reach.
int HighestDragPosition(const Input& in);

// What one tick of the auto-repeat does for the held part.
enum class RepeatAction { Nothing, Send, Stop };
RepeatAction RepeatTick(int heldPart, bool paused, int nPos, int nMin, int nMax);

}  // namespace scrollgeom
