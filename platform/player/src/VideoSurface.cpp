/*
 * Draws the latest decoded BGRA frame into a host window, scaled to its display aspect and
 * letterboxed with black bars. Present, called on the decoding thread, stores the frame and draws
 * it at once through a cached device context, while the subclass that Attach installs on the
 * window's own thread repaints the same picture on WM_PAINT. Every path that reads or changes the
 * picture or host_ holds mutex_, and DrawLocked expects its caller to hold it. A heap-held
 * shared_ptr passed as the subclass data keeps the object alive until Detach on the window's
 * thread or WM_NCDESTROY deletes it.
 */
#include "VideoSurface.h"

#include <commctrl.h>

#include <cmath>

namespace player {

// Fills the width first and falls back to the full height when the picture would be too tall.
// Example: a 1280x720 area at aspect 4/3 gives h = 960, too tall, so h = 720 and w = 960, centred
// as {160, 0, 1120, 720}. An empty area or a non-positive or non-finite aspect gives an empty
// rect, which DrawLocked treats as nothing to draw.
RECT FitRect(int areaWidth, int areaHeight, double aspect) {
  RECT r{0, 0, 0, 0};
  if (areaWidth <= 0 || areaHeight <= 0 || !(aspect > 0.0) || !std::isfinite(aspect)) return r;
  int w = areaWidth;
  int h = static_cast<int>(std::lround(areaWidth / aspect));
  if (h > areaHeight) {
    h = areaHeight;
    w = static_cast<int>(std::lround(areaHeight * aspect));
  }
  w = w < 1 ? 1 : w;
  h = h < 1 ? 1 : h;
  r.left = (areaWidth - w) / 2;
  r.top = (areaHeight - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

std::shared_ptr<VideoSurface> VideoSurface::Attach(HWND host) {
  if (!host || !IsWindow(host)) return nullptr;
  std::shared_ptr<VideoSurface> surface(new VideoSurface(host));
  if (GetWindowThreadProcessId(host, nullptr) == GetCurrentThreadId()) {
    // The subclass owns this extra shared_ptr, so the surface stays alive as long as the subclass
    // can still be called; the raw pointer serves as the subclass id.
    auto* ref = new std::shared_ptr<VideoSurface>(surface);
    if (SetWindowSubclass(host, &VideoSurface::SubclassProc, reinterpret_cast<UINT_PTR>(surface.get()),
                          reinterpret_cast<DWORD_PTR>(ref))) {
      surface->subclassRef_ = ref;
    } else {
      delete ref;
    }
  }
  return surface;
}

VideoSurface::~VideoSurface() = default;

bool VideoSurface::HasPicture() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !pixels_.empty();
}

void VideoSurface::DrawLocked(HDC dc) {
  if (!host_ || pixels_.empty()) return;
  RECT client{};
  GetClientRect(host_, &client);
  // A size set by SetArea wins; 0 falls back to the host's client area.
  const int areaW = areaWidth_ > 0 ? areaWidth_ : client.right;
  const int areaH = areaHeight_ > 0 ? areaHeight_ : client.bottom;
  const RECT pic = FitRect(areaW, areaH, aspect_);
  if (pic.right <= pic.left) return;

  // Black bars beside the picture, drawn apart from it so nothing flickers.
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bars[4] = {{0, 0, areaW, pic.top},
                        {0, pic.bottom, areaW, areaH},
                        {0, pic.top, pic.left, pic.bottom},
                        {pic.right, pic.top, areaW, pic.bottom}};
  for (const RECT& bar : bars) {
    if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
  }

  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = width_;
  bmi.bmiHeader.biHeight = -height_;  // top-down rows
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, pic.left, pic.top, pic.right - pic.left, pic.bottom - pic.top, 0, 0, width_, height_,
                pixels_.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
}

void VideoSurface::Present(std::vector<uint8_t>& pixels, int width, int height, double aspect) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Swapping hands the caller the previous frame's buffer in place of the new one, so no copy of
  // the pixels is made here.
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
  aspect_ = aspect;
  if (!host_) return;
  // Clip to siblings: the control strip may lie over the picture.
  HDC dc = GetDCEx(host_, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN);
  if (!dc) return;
  DrawLocked(dc);
  ReleaseDC(host_, dc);
}

void VideoSurface::Redraw() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!host_ || pixels_.empty()) return;
  HDC dc = GetDCEx(host_, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN);
  if (!dc) return;
  DrawLocked(dc);
  ReleaseDC(host_, dc);
}

void VideoSurface::SetArea(int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_);
  areaWidth_ = width;
  areaHeight_ = height;
}

void VideoSurface::Detach() {
  HWND host = nullptr;
  std::shared_ptr<VideoSurface>* ref = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pixels_.clear();
    pixels_.shrink_to_fit();
    host = host_;
    if (host && subclassRef_ && GetWindowThreadProcessId(host, nullptr) == GetCurrentThreadId()) {
      // Only the thread that owns the window removes the subclass, so the removal and the release
      // of its reference happen only there.
      RemoveWindowSubclass(host, &VideoSurface::SubclassProc, reinterpret_cast<UINT_PTR>(this));
      ref = subclassRef_;
      subclassRef_ = nullptr;
    }
    // From another thread the subclass stays until the window goes; without
    // a picture it passes every message on.
    host_ = nullptr;
  }
  // Erasing the whole client area lets the host paint over the last frame, since the surface no
  // longer draws anything.
  if (host && IsWindow(host)) InvalidateRect(host, nullptr, TRUE);
  delete ref;  // the caller still holds a reference
}

LRESULT CALLBACK VideoSurface::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                            DWORD_PTR refData) {
  auto* ref = reinterpret_cast<std::shared_ptr<VideoSurface>*>(refData);
  VideoSurface* self = ref->get();
  switch (msg) {
    case WM_ERASEBKGND:
      // With a picture, the frame plus its bars covers the whole area, so skipping the erase
      // avoids a flash of background.
      if (self->HasPicture()) return 1;
      break;
    case WM_PAINT:
      if (self->HasPicture()) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        {
          std::lock_guard<std::mutex> lock(self->mutex_);
          self->DrawLocked(dc);
        }
        EndPaint(hwnd, &ps);
        return 0;
      }
      break;
    case WM_SIZE:
      // Invalidates without erasing so the next WM_PAINT refits the picture to the new size.
      if (self->HasPicture()) InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_NCDESTROY: {
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        // Clearing host_ makes later Present and Redraw calls skip drawing into a window that is
        // going away.
        self->host_ = nullptr;
        self->subclassRef_ = nullptr;
      }
      RemoveWindowSubclass(hwnd, &VideoSurface::SubclassProc, id);
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      // Deleted last: this may drop the final reference and destroy self, which is not touched
      // afterwards.
      delete ref;
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace player
