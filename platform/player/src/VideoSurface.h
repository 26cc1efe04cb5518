// The host window a player draws into. The decoding thread presents frames
// straight into the window's device context; a subclass on the window's own
// thread repaints the last frame when the window is invalidated (so a paused
// picture survives being covered or resized).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace player {

class VideoSurface : public std::enable_shared_from_this<VideoSurface> {
 public:
  // Null when host is not a window. The repaint subclass is installed only
  // when called on the thread that owns host.
  static std::shared_ptr<VideoSurface> Attach(HWND host);
  ~VideoSurface();
  VideoSurface(const VideoSurface&) = delete;
  VideoSurface& operator=(const VideoSurface&) = delete;

  // Makes pixels (top-down BGRA, width x height) the current picture and
  // draws it; pixels receives the previous picture's storage for reuse.
  void Present(std::vector<uint8_t>& pixels, int width, int height, double aspect);
  // Draws the current picture again (after a resize).
  void Redraw();
  // The drawing area: 0 x 0 follows the host's client area.
  void SetArea(int width, int height);
  // Drops the picture and the subclass; the host repaints itself.
  void Detach();
  bool HasPicture() const;

 private:
  explicit VideoSurface(HWND host) : host_(host) {}
  void DrawLocked(HDC dc);
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

  mutable std::mutex mutex_;
  HWND host_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  double aspect_ = 0.0;
  int areaWidth_ = 0, areaHeight_ = 0;
  // Keeps this object alive for the subclass; owned by the host's thread.
  std::shared_ptr<VideoSurface>* subclassRef_ = nullptr;
};

// Where a picture of display aspect `aspect` (width / height) lands inside
// an area, as large as fits, centred.
RECT FitRect(int areaWidth, int areaHeight, double aspect);

}  // namespace player
