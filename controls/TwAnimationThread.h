// The cross-fade worker of a PNG picture button, and the pixel work both
// the button and the worker do: blending two pictures and widening one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "Classes.h"
#include "ExtCtrls.h"
#include "PngImage.h"

// into = (255 - factor) * from / 255 + factor * to / 255 for every colour
// byte, then every alpha byte, over `width` x `height` pixels. Only the area
// that all three pictures have is touched; alpha is left alone when one of
// them has none. Nothing happens when a picture is missing.
void BlendPngImages(const vcl::TPngImage* from, const vcl::TPngImage* to, vcl::TPngImage* into, int width, int height,
                    int factor);

// Makes `target` the source widened to `cx` pixels at its height: the first
// `left` columns stay, the last `right` source columns end the row and the
// columns between repeat source column `left`. A width too small for both
// edges keeps as much of the right edge as fits (it wins over the left one);
// a width below 1 leaves the target a plain copy.
void StretchPngEdges(const vcl::TPngImage& source, vcl::TPngImage& target, int cx, int right, int left);

// Factors of a cross-fade: steps from `start` to `end` (to `end` / 2 when
// fast), each `param` (twice that when fast) times the step, at most 255.
template <typename Step>
void ForEachFadeStep(int start, int end, int param, bool fast, Step&& step) {
  const int last = fast ? end / 2 : end;
  for (int i = start; i <= last; ++i) {
    const int64_t f = static_cast<int64_t>(i) * param * (fast ? 2 : 1);
    if (!step(static_cast<int>(f > 255 ? 255 : (f < 0 ? 0 : f)))) return;
  }
}

class TTwAnimationThread : public vcl::TThread {
 public:
  enum : int32_t { stIdle = 0, stPosted = 1, stRunning = 2, stStop = 3, stEnd = 4 };

  // Made suspended: the owner starts it.
  explicit TTwAnimationThread(vcl::TImage* image);
  ~TTwAnimationThread() override;

  std::atomic<int32_t> m_nStatus{stIdle};
  vcl::TImage* m_Image = nullptr;
  bool m_bSpeedAdd = false;
  int32_t m_nAnimationStart = 0, m_nAnimationEnd = 64, m_nAnimationParam = 4;
  int32_t m_nWidth = 0, m_nHeight = 0;
  // A job's pictures: from and to belong to the button and stay untouched
  // until the worker has acknowledged a stop; m_Png is the worker's frame,
  // handed to the main thread after each step.
  const vcl::TPngImage* m_PngFrom = nullptr;
  const vcl::TPngImage* m_PngTo = nullptr;
  vcl::TPngImage* m_Png = nullptr;
  // Runs on the main thread with each finished frame, unless a stop came.
  std::function<void(const vcl::TPngImage& frame)> OnFrame;

  // Asks a running job to stop and waits until the worker is idle, keeping
  // the main thread's messages running.
  void StopAndWait();

 protected:
  void Execute() override;

 private:
  vcl::TPngImage m_emptyFrom, m_emptyTo, m_frame;
};
