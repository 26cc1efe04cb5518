// The borderless frame shared by the preview windows: skin painting, edge
// resizing, a minimum size, dragging, its own minimise, maximise, restore and
// close buttons, maximising to the work area, full screen on the window's
// monitor and a rounded outline. A window derives from it, lays out its
// content in SetCtrlPosition (called after every change of size or mode) and
// names its pair of full-screen buttons.
#pragma once

#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TwImageButton.h"

// The picture button of the title bar.
using TFrameButton = TTwImageButton;

// The size-and-move answer of the frame's edges for a point in window
// coordinates of a window W x H; 0 (HTNOWHERE) lets the default handling decide.
int FrameHitTest(int x, int y, int width, int height);

// The frame's minimum tracking size.
constexpr int kFrameMinWidth = 700, kFrameMinHeight = 460;

class TPreviewFrameForm : public vcl::TForm {
 public:
  explicit TPreviewFrameForm(vcl::TComponent* AOwner);

  // Frame state; closing a preview keeps it for the next one.
  bool m_bMax = false;           // maximised to the work area
  bool m_bFullSrceen = false;    // full screen
  vcl::TPoint m_ptLastMouse;     // last cursor position (cursor hiding)
  bool m_bIsDblClick = false;    // a full-screen toggle is running
  vcl::TRect m_orgPos;           // normal bounds: Left, Top, Width, Height
  int m_nFrameMargin = 4;        // m: the gap between content and window edge

  vcl::TImage* imgBK = nullptr;  // the hidden skin picture
  vcl::TLabel* lblTitle = nullptr;
  TFrameButton* btnMin = nullptr;
  TFrameButton* btnMax = nullptr;
  TFrameButton* btnWindow = nullptr;
  TFrameButton* btnClose = nullptr;

  void FormPaint(vcl::TObject* Sender);
  void FormMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void btnMinClick(vcl::TObject* Sender);
  void btnMaxClick(vcl::TObject* Sender);
  void btnWindowClick(vcl::TObject* Sender);
  void btnCloseClick(vcl::TObject* Sender);
  // Enters or leaves full screen (the picture panel's double click and the
  // full-screen buttons of the content strip).
  void ToggleFullScreen();

  // Lays out the window for its present mode; ends with the region and the
  // title bar (LayoutFrameWindowed / LayoutFrameFullScreen).
  virtual void SetCtrlPosition() = 0;

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 protected:
  // The window's enter and leave full-screen buttons (either may be null).
  virtual vcl::TControl* FullScreenEnterButton() const = 0;
  virtual vcl::TControl* FullScreenLeaveButton() const = 0;
  // The image viewer lets pending messages run before it lays out again.
  bool m_bProcessMessagesBeforeLayout = false;

  void WMNCHitTest(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void WMGetMinMaxInfo(MINMAXINFO* info);

  // Region (rounded) and title bar of the windowed layout.
  void LayoutFrameWindowed();
  // Region without rounding in full screen.
  void LayoutFrameFullScreen();
  // btnClose at (Width - its width - rightGap, top), the others to its left.
  void PlaceTitleButtons(int top, int rightGap);
  // The work area (or, for full screen, the whole area) of the monitor
  // nearest to the window.
  vcl::TRect NearestMonitorRect(bool workArea) const;

 private:
  void InitializeFrameLayout();
};
