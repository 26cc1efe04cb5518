// A GIF picture that animates: every frame through GDI+ (composed over the
// frames before it as the file asks), each shown for its own delay on a
// TTimer, as often as the file's loop count says. As a picture holder's
// graphic it makes its holder redraw at each frame. Frames are decoded one
// at a time as they are due, so a long animation costs one frame's pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Graphics.h"
#include "PngImage.h"

namespace vcl {

class TTimer;

class TGIFImage : public TGraphic {
 public:
  TGIFImage();
  ~TGIFImage() override;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  int GetWidth() const override { return frame_.Width(); }
  int GetHeight() const override { return frame_.Height(); }
  // Another GIF picture: its frames, its place and its animation settings.
  void Assign(const TPersistent* source) override;
  void Draw(TCanvas* canvas, const TRect& r) const override;
  // A copy that animates on its own (on the copying thread).
  std::unique_ptr<TGraphic> Clone() const override;
  // Throws std::runtime_error when the file cannot be read, as TBitmap does.
  void LoadFromFile(const std::wstring& path) override;
  // The whole file in memory (the picture keeps its own copy); shows the
  // first frame. False, and an empty picture, when GDI+ cannot read it.
  bool LoadFromMemory(const void* data, size_t size);

  // The frames advance while this is on (off at creation). Switched on, the
  // animation plays its loop count again from the frame it stands on; the
  // rest of a pass begun there does not count.
  bool GetAnimate() const { return animate_; }
  void SetAnimate(bool v);
  Property<&TGIFImage::GetAnimate, &TGIFImage::SetAnimate> Animate{this};
  // Percent of the file's own pace (100 at creation), limited to 1..1000.
  int GetAnimationSpeed() const { return speed_; }
  void SetAnimationSpeed(int v);
  Property<&TGIFImage::GetAnimationSpeed, &TGIFImage::SetAnimationSpeed> AnimationSpeed{this};

  int FrameCount() const { return static_cast<int>(delays_.size()); }
  // The frame shown now, from 0.
  int FrameIndex() const { return index_; }
  // How long a frame stays at speed 100, in milliseconds: the file's delay,
  // but 100 where the file gives none or less than 20 (as browsers do), so
  // that such a picture does not race.
  unsigned FrameDelay(int index) const;
  // How many times the frames play; 0 without end.
  int LoopCount() const { return loops_; }
  // The frames advance now: animation on, more than one frame, and the
  // plays the loop count allows not yet over.
  bool Animating() const;
  // The pixels of the frame shown now.
  const TPngImage& Frame() const { return frame_; }

 private:
  struct Decoder;
  bool Open(std::shared_ptr<const std::vector<uint8_t>> data, int index);
  void Reset();
  bool ShowFrame(int index);
  void NextFrame();
  void UpdateTimer();

  std::shared_ptr<const std::vector<uint8_t>> data_;  // the file, shared with copies
  std::unique_ptr<Decoder> decoder_;
  std::vector<unsigned> delays_;  // per frame, milliseconds at speed 100
  int loops_ = 1;
  int index_ = 0;
  int plays_ = 0;  // passes completed since the animation was switched on
  TPngImage frame_;
  bool animate_ = false;
  int speed_ = 100;
  std::unique_ptr<TTimer> timer_;
};

}  // namespace vcl
