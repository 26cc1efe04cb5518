/*
 * Window-free geometry and zoom arithmetic for the image viewer, plus a mutex-guarded queue of
 * zoom requests. Products of a side and a percent or ratio are taken in 64 bits before dividing,
 * so large pictures cannot wrap an int. Each TZoomQueue method holds the lock only for its own
 * body.
 */
#include "ImageViewerRules.h"

#include <cstdint>

namespace imageviewer {

void FitPicSize(int maxWidth, int maxHeight, int& width, int& height) {
  if (width == 0 || height == 0) return;
  // Height is capped first and width follows in proportion; if that width is still too wide, width
  // is capped and height recomputed. E.g. 1600 x 900 in 800 x 600: h 600, w 1066 > 800, so the
  // result is 800 x 450.
  int h = maxHeight < height ? maxHeight : height;
  int w = static_cast<int>(static_cast<int64_t>(width) * h / height);
  if (w > maxWidth) {
    w = maxWidth;
    h = static_cast<int>(static_cast<int64_t>(height) * maxWidth / width);
  }
  width = w;
  height = h;
}

int FitZoomPercent(int picWidth, int picHeight, int areaWidth, int areaHeight, bool realSize) {
  if (picWidth <= 0 || picHeight <= 0) return 100;
  int w = picWidth, h = picHeight;
  if (!realSize) FitPicSize(areaWidth, areaHeight, w, h);
  // The fitted width as a truncated percent of the real width: 1600 fitted to 800 gives 50, and an
  // unfitted picture gives 100.
  return static_cast<int>(static_cast<int64_t>(w) * 100 / picWidth);
}

int WheelZoom(int zoom, int delta) {
  int step;
  // At or below 100 % the step shrinks as the zoom falls: q is 100/zoom rounded up. A 120 notch at
  // 50 % gives q 2 and step 3 (53 %); at 10 % it gives q 10 and step 0, raised to 1. Above 100 %
  // the step grows with each full hundred: 200 % gives 12, so 212 %.
  if (zoom <= 100) {
    const int z = zoom < 1 ? 1 : zoom;
    const int q = 100 / z + (100 % z != 0 ? 1 : 0);
    step = ((delta / 10) / q) / 2;
    if (step == 0) step = delta < 0 ? -1 : 1;
  } else {
    step = ((zoom / 100) * (delta / 10)) / 2;
  }
  return ClampZoom(zoom + step);
}

int ZoomedSide(int side, int percent) { return static_cast<int>(static_cast<int64_t>(side) * percent / 100); }

Box Centred(int viewWidth, int viewHeight, int width, int height) {
  return {(viewWidth - width) / 2, (viewHeight - height) / 2, width, height};
}

Box AnchorZoom(const Box& picture, int viewWidth, int viewHeight, int cursorX, int cursorY, int newWidth,
               int newHeight) {
  // The visible part of the picture, in view coordinates.
  const int visLeft = picture.left > 0 ? picture.left : 0, visTop = picture.top > 0 ? picture.top : 0;
  const int right = picture.left + picture.width, bottom = picture.top + picture.height;
  const int visRight = right < viewWidth ? right : viewWidth, visBottom = bottom < viewHeight ? bottom : viewHeight;
  // The cursor's fraction across the picture is kept. A picture at left 100 and width 200 with the
  // cursor at 150 has fx 0.25, so a new width of 400 starts at 150 - 100 = 50. When the cursor is
  // off the visible part, or the picture is empty, the old centre and 0.5 are used.
  double fx = 0.5, fy = 0.5;
  int anchorX = picture.left + picture.width / 2, anchorY = picture.top + picture.height / 2;
  if (picture.width > 0 && picture.height > 0 && cursorX >= visLeft && cursorX < visRight && cursorY >= visTop &&
      cursorY < visBottom) {
    anchorX = cursorX;
    anchorY = cursorY;
    fx = static_cast<double>(cursorX - picture.left) / picture.width;
    fy = static_cast<double>(cursorY - picture.top) / picture.height;
  }
  return {anchorX - static_cast<int>(newWidth * fx), anchorY - static_cast<int>(newHeight * fy), newWidth,
          newHeight};
}

std::wstring GetMidEllipsisText(const std::wstring& text, int maxWidth,
                                const std::function<int(const std::wstring&)>& textWidth) {
  const int b = static_cast<int>(text.size());
  if (b < 2) return text;
  auto fits = [&](const std::wstring& s) { return textWidth(s) <= maxWidth; };
  // The first three tries overwrite characters in place (the middle one, then the one after, then
  // the one before), so the length is kept. The loop then drops d characters on each side. For
  // "abcdef" the tries are "ab.def", "ab..ef", "a...ef", "a...f", then "...", which is returned
  // even if it does not fit.
  const int mid = (b + 1) / 2;  // 1-based middle character
  std::wstring t = text;
  t[mid - 1] = L'.';
  if (fits(t)) return t;
  if (mid < b) {
    t[mid] = L'.';
    if (fits(t)) return t;
  }
  if (b > 2 && mid >= 2) {
    t[mid - 2] = L'.';
    if (fits(t)) return t;
  }
  for (int d = 1;; ++d) {
    const int leftCount = mid - 1 - d, rightCount = b - mid - 1 - d;
    const std::wstring left = leftCount > 0 ? t.substr(0, leftCount) : std::wstring();
    const std::wstring right = rightCount > 0 ? t.substr(t.size() - rightCount) : std::wstring();
    const std::wstring candidate = left + L"..." + right;
    if (fits(candidate) || (left.empty() && right.empty())) return candidate;
  }
}

void TZoomQueue::Append(int percent) {
  std::lock_guard<std::mutex> hold(lock_);
  requests_.push_back(percent);
}

bool TZoomQueue::Newest(int& percent, int& count) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (requests_.empty()) return false;
  percent = requests_.back();
  count = static_cast<int>(requests_.size());
  return true;
}

void TZoomQueue::RemoveOldest(int count) {
  std::lock_guard<std::mutex> hold(lock_);
  // count is limited to 0..size, so a negative count removes nothing and a count past the end
  // empties the queue.
  const size_t n = count < 0 ? 0 : static_cast<size_t>(count) < requests_.size() ? count : requests_.size();
  requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(n));
}

void TZoomQueue::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  requests_.clear();
}

bool TZoomQueue::Empty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_.empty();
}

bool TZoomQueue::IsLast(int percent) const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_.empty() || percent == kMaxZoom || percent == ClampZoom(requests_.back());
}

}  // namespace imageviewer
