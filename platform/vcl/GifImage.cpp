#include "GifImage.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "ExtCtrls.h"
#include "GifFormat.h"
#include "SysUtils.h"

namespace vcl {

namespace gp = Gdiplus::DllExports;

namespace {

constexpr PROPID kFrameDelayTag = 0x5100;  // PropertyTagFrameDelay: hundredths of a second per frame
constexpr unsigned kShortestDelayMs = 20;
constexpr unsigned kStandInDelayMs = 100;
constexpr int kMinSpeed = 1, kMaxSpeed = 1000;

// The frame delays GDI+ reads, in milliseconds; frames it gives none for,
// or too short a one, get the stand-in delay.
std::vector<unsigned> FrameDelays(Gdiplus::GpBitmap* bitmap, UINT frames) {
  std::vector<unsigned> delays(frames, kStandInDelayMs);
  UINT size = 0;
  if (gp::GdipGetPropertyItemSize(bitmap, kFrameDelayTag, &size) != Gdiplus::Ok || size < sizeof(Gdiplus::PropertyItem))
    return delays;
  std::vector<uint8_t> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (gp::GdipGetPropertyItem(bitmap, kFrameDelayTag, size, item) != Gdiplus::Ok || item->value == nullptr ||
      item->type != 4 /* PropertyTagTypeLong */)
    return delays;
  const size_t given = std::min<size_t>(item->length / 4, frames);
  const auto* hundredths = static_cast<const int32_t*>(item->value);
  for (size_t i = 0; i < given; ++i) {
    const int32_t h = hundredths[i];
    if (h >= static_cast<int32_t>(kShortestDelayMs / 10)) delays[i] = static_cast<unsigned>(h) * 10;
  }
  return delays;
}

}  // namespace

// The GDI+ bitmap of one picture's frames and the stream it reads them from;
// GDI+ composes each frame it selects over those before it.
struct TGIFImage::Decoder {
  IStream* stream = nullptr;
  Gdiplus::GpBitmap* bitmap = nullptr;
  ~Decoder() {
    if (bitmap) gp::GdipDisposeImage(bitmap);
    if (stream) stream->Release();
  }
};

TGIFImage::TGIFImage() = default;

TGIFImage::~TGIFImage() = default;

void TGIFImage::Reset() {
  timer_.reset();
  decoder_.reset();
  data_.reset();
  delays_.clear();
  frame_.Clear();
  loops_ = 1;
  index_ = 0;
  plays_ = 0;
}

bool TGIFImage::Open(std::shared_ptr<const std::vector<uint8_t>> data, int index) {
  Reset();
  if (!data || data->empty() || data->size() > 0x7FFFFFFF || !EnsureGdiPlus()) return false;
  auto decoder = std::make_unique<Decoder>();
  decoder->stream = SHCreateMemStream(data->data(), static_cast<UINT>(data->size()));
  if (decoder->stream == nullptr ||
      gp::GdipCreateBitmapFromStream(decoder->stream, &decoder->bitmap) != Gdiplus::Ok || decoder->bitmap == nullptr)
    return false;
  UINT frames = 0;
  if (gp::GdipImageGetFrameCount(decoder->bitmap, &Gdiplus::FrameDimensionTime, &frames) != Gdiplus::Ok || frames == 0)
    frames = 1;  // a still picture
  decoder_ = std::move(decoder);
  data_ = std::move(data);
  delays_ = FrameDelays(decoder_->bitmap, frames);
  loops_ = GifPlayCount(GifLoopValue(data_->data(), data_->size()));
  if (!ShowFrame(index < FrameCount() ? index : 0) && !ShowFrame(0)) {
    Reset();
    return false;
  }
  return true;
}

bool TGIFImage::ShowFrame(int index) {
  if (!decoder_) return false;
  if (FrameCount() > 1 &&
      gp::GdipImageSelectActiveFrame(decoder_->bitmap, &Gdiplus::FrameDimensionTime, static_cast<UINT>(index)) !=
          Gdiplus::Ok)
    return false;
  // The frame replaces the shown one only once it is whole.
  try {
    if (!frame_.LoadFromGdiPlus(decoder_->bitmap)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  index_ = index;
  return true;
}

bool TGIFImage::LoadFromMemory(const void* data, size_t size) {
  if (data == nullptr || size == 0) {
    Reset();
    Changed();
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  bool ok = false;
  try {
    ok = Open(std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size), 0);
  } catch (const std::bad_alloc&) {
    Reset();
  }
  UpdateTimer();
  Changed();
  return ok;
}

void TGIFImage::LoadFromFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes) || !LoadFromMemory(bytes.data(), bytes.size()))
    throw std::runtime_error("picture cannot be read");
}

void TGIFImage::Assign(const TPersistent* source) {
  auto* g = dynamic_cast<const TGIFImage*>(source);
  if (!g) return TGraphic::Assign(source);
  if (g == this) return;
  try {
    if (!g->data_ || !Open(g->data_, g->index_)) Reset();
  } catch (const std::bad_alloc&) {
    Reset();
  }
  Transparent = g->Transparent;
  speed_ = g->speed_;
  animate_ = g->animate_;
  plays_ = g->plays_;
  UpdateTimer();
  Changed();
}

std::unique_ptr<TGraphic> TGIFImage::Clone() const {
  auto copy = std::make_unique<TGIFImage>();
  copy->Assign(this);
  return copy;
}

void TGIFImage::Draw(TCanvas* canvas, const TRect& r) const {
  if (!canvas || !canvas->Handle || frame_.Empty()) return;
  frame_.StretchDraw(canvas->Handle, r.ToRECT());
}

unsigned TGIFImage::FrameDelay(int index) const {
  if (index < 0 || index >= FrameCount()) return 0;
  return delays_[static_cast<size_t>(index)];
}

bool TGIFImage::Animating() const { return timer_ && timer_->GetEnabled(); }

void TGIFImage::SetAnimate(bool v) {
  if (v == animate_) return;
  animate_ = v;
  // The plays count afresh; a pass begun after the first frame is not one.
  plays_ = index_ == 0 ? 0 : -1;
  UpdateTimer();
}

void TGIFImage::SetAnimationSpeed(int v) {
  v = std::clamp(v, kMinSpeed, kMaxSpeed);
  if (v == speed_) return;
  speed_ = v;
  UpdateTimer();
}

// The timer runs for the shown frame's delay while the frames advance.
void TGIFImage::UpdateTimer() {
  const bool run = animate_ && FrameCount() > 1 && (loops_ == 0 || plays_ < loops_);
  if (!run) {
    // Switched off rather than freed: this may run inside the timer's own call.
    if (timer_) timer_->Enabled = false;
    return;
  }
  const auto interval = static_cast<unsigned>(static_cast<uint64_t>(FrameDelay(index_)) * 100 / speed_);
  if (!timer_) {
    timer_ = std::make_unique<TTimer>(nullptr);
    timer_->Enabled = false;
    timer_->OnTimer = [this](TObject*) { NextFrame(); };
  }
  // Started again for each frame, so that its delay counts from when it shows.
  timer_->Enabled = false;
  timer_->Interval = std::max(1u, interval);
  timer_->Enabled = true;
}

void TGIFImage::NextFrame() {
  int next = index_ + 1;
  if (next >= FrameCount()) {
    ++plays_;
    next = 0;
    // The last play ends on the last frame, as browsers leave it.
    if (loops_ != 0 && plays_ >= loops_) {
      UpdateTimer();
      return;
    }
  }
  // A frame GDI+ cannot give ends the animation on the last good one.
  if (!ShowFrame(next)) {
    animate_ = false;
    UpdateTimer();
    return;
  }
  UpdateTimer();
  Changed();
}

}  // namespace vcl
