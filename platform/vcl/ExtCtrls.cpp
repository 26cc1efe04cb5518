/*
 * Paints a bevelled panel with a caption, a shape and a fitted picture, and drives timers from one
 * hidden window. The panel, shape and image draw in Paint on their own canvas. The shape and the
 * image turn change notifications from their pen, brush or picture into Invalidate. Each running
 * TTimer is registered in a process-wide map under a fresh id. A message-only window receives
 * every WM_TIMER and routes it by that id. TTimer::Update keeps the Windows timer in step with
 * enabled_ and interval_, and running_ records which state is in force.
 */
#include "ExtCtrls.h"

#include <algorithm>
#include <unordered_map>

#include "ControlsInternal.h"

namespace vcl {

// =========================================================================== TCustomPanel
TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  width_ = 185;
  height_ = 41;
}

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas;
  RECT r{0, 0, width_, height_};
  // Each bevel draws a one-pixel edge and then shrinks r by one. The inner bevel and the caption
  // thus sit inside the outer one. bvSpace shrinks r without drawing.
  auto edge = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    if (cut != bvSpace) DrawEdge(canvas->Handle, &r, cut == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&r, -1, -1);
  };
  edge(bevelOuter_);
  edge(bevelInner_);
  if (caption_.empty()) return;
  TRect text(r);
  // A clear brush lets the caption be drawn without filling a box behind it.
  canvas->Brush->Style = bsClear;
  UINT flags = DT_SINGLELINE | DT_VCENTER | (alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT);
  canvas->DrawText(caption_, text, flags);
}

// =========================================================================== TShape
TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  width_ = 65;
  height_ = 65;
  pen_->OnChange = [this](TObject*) { Invalidate(); };
  brush_->OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::Paint() {
  TCanvas* canvas = Canvas;
  canvas->Pen->Assign(pen_.get());
  canvas->Brush->Assign(brush_.get());
  int pw = pen_->Width;
  // Half the pen width falls outside the outline, so the figure is moved in by pw/2 and shrunk.
  // Example: width 65 with pen 3 gives x 1 and w 63 (right edge 64); with pen 1, x 0 and w 65.
  int x = pw / 2, y = pw / 2;
  int w = width_ - pw + 1, h = height_ - pw + 1;
  if (pw == 0) { --w; --h; }
  // Square kinds take the shorter side and are centred on the longer one. Example: w 100 and h 60
  // give side 60 and x moved by 20.
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    int side = std::min(w, h);
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  switch (shape_) {
    case stRectangle: case stSquare: canvas->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect: case stRoundSquare: {
      // The corner is a quarter of the shorter side.
      int corner = std::min(w, h) / 4;
      canvas->RoundRect(x, y, x + w, y + h, corner, corner);
      break;
    }
    case stEllipse: case stCircle: canvas->Ellipse(x, y, x + w, y + h); break;
  }
}

// =========================================================================== TImage
TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>()) {
  width_ = 105;
  height_ = 105;
  picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::PictureChanged() {
  // The control's Transparent setting is pushed onto each new graphic as it arrives.
  if (TGraphic* g = picture_->Graphic) g->Transparent = transparent_;
  AdjustSize();
  Invalidate();
}

bool TImage::CanAutoSize(int& width, int& height) {
  // An empty picture keeps the control's present size.
  if (picture_->Width() <= 0 || picture_->Height() <= 0) return false;
  width = picture_->Width();
  height = picture_->Height();
  return true;
}

// The fit is returned at the origin. Stretching without proportion fills the client. Proportional
// fitting keeps the aspect and, without stretch, only shrinks. Example: 200x100 into 100x100 gives
// aspect 2, so w 100 and h 50.
TRect PictureFitRect(int w, int h, int cw, int ch, bool stretch, bool proportional) {
  if (stretch || (proportional && (w > cw || h > ch))) {
    // Proportional fitting with a zero side falls back to filling the whole client.
    if (proportional && w > 0 && h > 0) {
      double aspect = static_cast<double>(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        if (h > ch) { h = ch; w = static_cast<int>(ch * aspect); }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) { w = cw; h = static_cast<int>(cw / aspect); }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  return TRect(0, 0, w, h);
}

TRect TImage::DestRect() const {
  TRect r = PictureFitRect(picture_->Width(), picture_->Height(), width_, height_, stretch_, proportional_);
  if (center_) {
    // A picture larger than the control gives negative offsets, so it overhangs both sides
    // equally.
    int dx = (width_ - r.Right) / 2, dy = (height_ - r.Bottom) / 2;
    r = TRect(dx, dy, dx + r.Right, dy + r.Bottom);
  }
  return r;
}

void TImage::Paint() {
  // Natural size is also drawn through StretchDraw, onto a rectangle of the picture's own size.
  if (TGraphic* g = picture_->Graphic) Canvas->StretchDraw(DestRect(), g);
}

// =========================================================================== TTimer
namespace {
std::unordered_map<UINT_PTR, TTimer*>& Timers() {
  // Because the map is never deleted, TTimer destructors that run at process exit can still erase
  // from it.
  static auto* map = new std::unordered_map<UINT_PTR, TTimer*>;  // lives as long as the process
  return *map;
}
// Ids only grow and are not reused, so a stale WM_TIMER cannot reach a newer timer.
UINT_PTR g_nextTimerId = 1;
}  // namespace

// One hidden message-only window per process receives every timer's WM_TIMER.
struct TimerWindow {
  static HWND Get() {
    // The window and its class are made on first use.
    static UniqueWindow* window = new UniqueWindow(Make());  // lives as long as the process
    return window->Get();
  }
  static UniqueWindow Make() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SfVclTimerWindow";
    RegisterClassExW(&wc);
    return UniqueWindow(CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        wc.hInstance, nullptr));
  }
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
      // For WM_TIMER, wp carries the timer id given to SetTimer.
      auto it = Timers().find(wp);
      if (it == Timers().end()) {
        KillTimer(wnd, wp);  // a timer message that outlived its timer
        return 0;
      }
      // An exception from OnTimer is reported, not let out of the window procedure.
      try {
        it->second->Fire();
      } catch (...) {
        ReportCallbackException(L"a timer");
      }
      return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
  }
};

// Starts the Windows timer at once if the initial field values call for one.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { Update(); }

TTimer::~TTimer() {
  // Stopping first kills the Windows timer and drops the map entry, so no later WM_TIMER reaches
  // this object.
  enabled_ = false;
  Update();
}

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Update();
}

void TTimer::SetInterval(unsigned v) {
  if (v == interval_) return;
  interval_ = v;
  // A running timer is stopped and then restarted by the second Update, with a new id and the new
  // interval.
  if (running_) {  // start over with the new interval
    enabled_ = false;
    Update();
    enabled_ = true;
  }
  Update();
}

void TTimer::Update() {
  // An interval of zero counts as stopped even while enabled.
  bool want = enabled_ && interval_ > 0;
  if (want == running_) return;
  HWND wnd = TimerWindow::Get();
  if (want) {
    id_ = g_nextTimerId++;
    Timers()[id_] = this;
    SetTimer(wnd, id_, interval_, nullptr);
  } else {
    KillTimer(wnd, id_);
    Timers().erase(id_);
    id_ = 0;
  }
  running_ = want;
}

void TTimer::Fire() {
  if (enabled_ && OnTimer) OnTimer(this);
}

}  // namespace vcl
