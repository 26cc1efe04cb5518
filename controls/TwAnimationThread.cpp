#include "TwAnimationThread.h"

#include <algorithm>

#include "Forms.h"

void BlendPngImages(const vcl::TPngImage* from, const vcl::TPngImage* to, vcl::TPngImage* into, int width, int height,
                    int factor) {
  if (!from || !to || !into) return;
  // Pictures of different sizes: only what all three hold.
  const int w = std::min({width, from->Width(), to->Width(), into->Width()});
  const int h = std::min({height, from->Height(), to->Height(), into->Height()});
  if (w <= 0 || h <= 0) return;
  const int f = std::clamp(factor, 0, 255);
  const bool alpha = from->HasAlpha() && to->HasAlpha() && into->HasAlpha();
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = from->Scanline(y);
    const uint8_t* b = to->Scanline(y);
    uint8_t* out = into->Scanline(y);
    for (int x = 0; x < w * 4; ++x) {
      if ((x & 3) == 3 && !alpha) continue;
      out[x] = static_cast<uint8_t>((255 - f) * a[x] / 255 + f * b[x] / 255);
    }
  }
}

void StretchPngEdges(const vcl::TPngImage& source, vcl::TPngImage& target, int cx, int right, int left) {
  target = source;
  const int sw = source.Width();
  const int h = source.Height();
  if (cx < 1 || sw < 1 || h < 1) return;
  const int l = std::clamp(left, 0, sw - 1);
  const int r = std::clamp(right, 0, sw);
  vcl::TPngImage out;
  out.SetSize(cx, h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(source.Scanline(y));
    uint32_t* dst = reinterpret_cast<uint32_t*>(out.Scanline(y));
    // What overlaps keeps its pixels (the left edge among them).
    std::copy(src, src + std::min(sw, cx), dst);
    for (int x = l; x < cx - r; ++x) dst[x] = src[l];
    // The right edge, as far as it fits; it wins over the left edge.
    for (int x = std::max(0, cx - r); x < cx; ++x) dst[x] = src[sw - (cx - x)];
  }
  if (!source.HasAlpha()) {
    // Keep an opaque picture opaque: the new columns came from it.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < cx; ++x) out.Scanline(y)[x * 4 + 3] = 255;
  }
  target = out;
}

TTwAnimationThread::TTwAnimationThread(vcl::TImage* image)
    : m_Image(image), m_PngFrom(&m_emptyFrom), m_PngTo(&m_emptyTo), m_Png(&m_frame) {}

TTwAnimationThread::~TTwAnimationThread() {
  m_nStatus.store(stEnd);
  Terminate();
  WaitFor();
}

void TTwAnimationThread::StopAndWait() {
  int32_t status = m_nStatus.load();
  while (status != stEnd && !m_nStatus.compare_exchange_weak(status, stStop)) {
  }
  if (status == stEnd) return;
  if (!Started() || Finished()) {
    m_nStatus.store(stIdle);
    return;
  }
  while (m_nStatus.load() == stStop) {
    vcl::Application->ProcessMessages();
    Sleep(10);
  }
  Sleep(10);
}

void TTwAnimationThread::Execute() {
  while (m_nStatus.load() != stEnd && !Terminated()) {
    int32_t expected = stPosted;
    if (m_nStatus.compare_exchange_strong(expected, stRunning)) {
      ForEachFadeStep(m_nAnimationStart, m_nAnimationEnd, m_nAnimationParam, m_bSpeedAdd, [&](int factor) {
        BlendPngImages(m_PngFrom, m_PngTo, m_Png, m_nWidth, m_nHeight, factor);
        // The frame reaches the screen on the main thread, which owns the
        // displayed picture; a stop that came meanwhile drops it.
        Synchronize([&] {
          if (m_nStatus.load() == stRunning && OnFrame) OnFrame(*m_Png);
        });
        int32_t stop = stStop;
        return !m_nStatus.compare_exchange_strong(stop, stIdle) && m_nStatus.load() != stEnd;
      });
    }
    int32_t stop = stStop;
    m_nStatus.compare_exchange_strong(stop, stIdle);
    Sleep(10);
  }
}
