// Panel, shape, image and timer.
#pragma once

#include "Controls.h"

namespace vcl {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* AOwner);
  TBevelCut GetBevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v) { bevelOuter_ = v; Invalidate(); }
  TBevelCut GetBevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v) { bevelInner_ = v; Invalidate(); }
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; Invalidate(); }
  Property<&TCustomPanel::GetBevelOuter, &TCustomPanel::SetBevelOuter> BevelOuter{this};
  Property<&TCustomPanel::GetBevelInner, &TCustomPanel::SetBevelInner> BevelInner{this};
  Property<&TCustomPanel::GetAlignment, &TCustomPanel::SetAlignment> Alignment{this};

 protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }

 private:
  TBevelCut bevelOuter_ = bvRaised, bevelInner_ = bvNone;
  TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* AOwner);
  TShapeType GetShape() const { return shape_; }
  void SetShape(TShapeType v) { shape_ = v; Invalidate(); }
  Property<&TShape::GetShape, &TShape::SetShape> Shape{this};
  TPen* GetPen() const { return pen_.get(); }
  void SetPen(TPen* v) { pen_->Assign(v); }
  TBrush* GetBrush() const { return brush_.get(); }
  void SetBrush(TBrush* v) { brush_->Assign(v); }
  Property<&TShape::GetPen, &TShape::SetPen> Pen{this};
  Property<&TShape::GetBrush, &TShape::SetBrush> Brush{this};

 protected:
  void Paint() override;

 private:
  TShapeType shape_ = stRectangle;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
};

// Where a w x h picture goes in a cw x ch area, from the top-left corner: at
// its own size, stretched to the area, or scaled keeping its proportions
// (when stretched, or when it is larger than the area).
TRect PictureFitRect(int w, int h, int cw, int ch, bool stretch, bool proportional);

// Shows a picture: at its own size from the top-left corner, centred,
// stretched, or scaled keeping its proportions.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  TPicture* GetPicture() const { return picture_.get(); }
  void SetPicture(TPicture* v) { picture_->Assign(v); }
  Property<&TImage::GetPicture, &TImage::SetPicture> Picture{this};
  bool GetStretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; PictureChanged(); }
  bool GetCenter() const { return center_; }
  void SetCenter(bool v) { center_ = v; PictureChanged(); }
  bool GetProportional() const { return proportional_; }
  void SetProportional(bool v) { proportional_ = v; PictureChanged(); }
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; PictureChanged(); }
  Property<&TImage::GetStretch, &TImage::SetStretch> Stretch{this};
  Property<&TImage::GetCenter, &TImage::SetCenter> Center{this};
  Property<&TImage::GetProportional, &TImage::SetProportional> Proportional{this};
  Property<&TImage::GetTransparent, &TImage::SetTransparent> Transparent{this};
  // Where the picture is drawn inside the control.
  TRect DestRect() const;

 protected:
  void Paint() override;
  bool CanAutoSize(int& width, int& height) override;
  virtual void PictureChanged();

 private:
  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false, center_ = false, proportional_ = false, transparent_ = false;
};

// Fires OnTimer on the thread that made it, every Interval milliseconds
// while Enabled; switching Enabled off inside OnTimer stops it.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool v);
  unsigned GetInterval() const { return interval_; }
  void SetInterval(unsigned v);
  Property<&TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
  Property<&TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
  TNotifyEvent OnTimer;

 private:
  friend struct TimerWindow;
  void Update();
  void Fire();
  bool enabled_ = true;
  unsigned interval_ = 1000;
  UINT_PTR id_ = 0;
  bool running_ = false;
};

}  // namespace vcl
