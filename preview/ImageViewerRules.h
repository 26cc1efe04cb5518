// The image viewer's window-free rules: fitting, zoom steps of the buttons
// and the wheel, the zoom anchored under the cursor, the shortened file
// name, and the queue of zoom requests shared with the zoom worker.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace imageviewer {

constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 600;
constexpr int kZoomButtonStep = 10;

inline int ClampZoom(int percent) { return percent < kMinZoom ? kMinZoom : percent > kMaxZoom ? kMaxZoom : percent; }

// Shrinks w x h to fit maxWidth x maxHeight keeping its proportions; never
// enlarges. Nothing changes when w or h is 0.
void FitPicSize(int maxWidth, int maxHeight, int& width, int& height);

// The percent at which a picture is shown: 100 in real size, else the
// largest whole percent of the fitted width.
int FitZoomPercent(int picWidth, int picHeight, int areaWidth, int areaHeight, bool realSize);

// The zoom after a wheel turn of `delta` (120 a notch) at `zoom` percent.
int WheelZoom(int zoom, int delta);

// The factor to ask the zoom library for: above 100 % the control stretches
// the real-size image.
inline double LibraryFactor(int percent) { return percent <= 100 ? percent / 100.0 : 1.0; }

// A side at `percent`, in 64 bits so that a large picture at 600 % cannot wrap.
int ZoomedSide(int side, int percent);

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

// The picture of w x h centred in a view of viewWidth x viewHeight.
Box Centred(int viewWidth, int viewHeight, int width, int height);

// The picture resized to newWidth x newHeight so that the point under the
// cursor (view coordinates) stays under it; when the cursor is not on the
// visible part of the picture the picture's centre stays put.
Box AnchorZoom(const Box& picture, int viewWidth, int viewHeight, int cursorX, int cursorY, int newWidth,
               int newHeight);

// `text` shortened in its middle by dots until `textWidth` of it is at most
// maxWidth; "..." when nothing shorter fits.
std::wstring GetMidEllipsisText(const std::wstring& text, int maxWidth,
                                const std::function<int(const std::wstring&)>& textWidth);

// Zoom requests in percent. The user-interface thread appends; the worker
// reads the newest and removes what it has handled. Its lock is taken only
// inside these calls, never while the caller holds the zoom library's lock.
class TZoomQueue {
 public:
  void Append(int percent);
  // The newest request and how many requests were queued with it; false when
  // none is queued.
  bool Newest(int& percent, int& count) const;
  // Drops the `count` oldest requests (those handled together with the newest).
  void RemoveOldest(int count);
  void Clear();
  bool Empty() const;
  // Whether a request of `percent` (already limited to 1..600) is still the
  // one to carry out: nothing newer is queued, it is the largest zoom, or it
  // equals the newest request once that is limited the same way.
  bool IsLast(int percent) const;

 private:
  mutable std::mutex lock_;
  std::vector<int> requests_;
};

}  // namespace imageviewer
