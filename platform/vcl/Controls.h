// The control tree: TControl (position, look, mouse events), TWinControl
// (a control with its own window), TGraphicControl (a windowless control
// painted and fed with mouse input by its parent) and TCustomControl (a
// windowed control that paints itself on a canvas).
#pragma once

#include "Graphics.h"

namespace vcl {

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;
HCURSOR CursorHandle(TCursor cursor);  // null for crDefault

// Borders of forms and of edits (which use bsNone and bsSingle only).
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TFormBorderStyle = TBorderStyle;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
// Stored by controls that size themselves by it; the layer lays nothing out by it.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

class TWinControl;
class TCustomForm;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Bounds are relative to the parent's client area (to the screen for a form).
  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual int GetClientWidth() const { return width_; }
  virtual int GetClientHeight() const { return height_; }
  virtual void SetClientWidth(int v) { SetWidth(v); }
  virtual void SetClientHeight(int v) { SetHeight(v); }
  TRect ClientRect() const { return TRect(0, 0, GetClientWidth(), GetClientHeight()); }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }

  bool GetVisible() const { return visible_; }
  virtual void SetVisible(bool v);
  virtual bool GetEnabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  virtual std::wstring GetCaption() const { return caption_; }
  virtual void SetCaption(const std::wstring& v);
  // The parent's colour while ParentColor is set.
  TColor GetColor() const;
  virtual void SetColor(TColor v);
  bool GetParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  TFont* GetFont() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  bool GetParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TCursor GetCursor() const { return cursor_; }
  void SetCursor(TCursor v) { cursor_ = v; }
  TWinControl* GetParent() const { return parent_; }
  virtual void SetParent(TWinControl* v);
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);

  Property<&TControl::GetLeft, &TControl::SetLeft> Left{this};
  Property<&TControl::GetTop, &TControl::SetTop> Top{this};
  Property<&TControl::GetWidth, &TControl::SetWidth> Width{this};
  Property<&TControl::GetHeight, &TControl::SetHeight> Height{this};
  Property<&TControl::GetClientWidth, &TControl::SetClientWidth> ClientWidth{this};
  Property<&TControl::GetClientHeight, &TControl::SetClientHeight> ClientHeight{this};
  Property<&TControl::GetVisible, &TControl::SetVisible> Visible{this};
  Property<&TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};
  Property<&TControl::GetCaption, &TControl::SetCaption> Caption{this};
  Property<&TControl::GetColor, &TControl::SetColor> Color{this};
  Property<&TControl::GetParentColor, &TControl::SetParentColor> ParentColor{this};
  Property<&TControl::GetFont, &TControl::SetFont> Font{this};
  Property<&TControl::GetParentFont, &TControl::SetParentFont> ParentFont{this};
  Property<&TControl::GetCursor, &TControl::SetCursor> Cursor{this};
  Property<&TControl::GetParent, &TControl::SetParent> Parent{this};
  Property<&TControl::GetAutoSize, &TControl::SetAutoSize> AutoSize{this};

  std::wstring Hint;
  bool ShowHint = false;

  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnResize;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  virtual void Invalidate();
  // Paints pending changes now.
  virtual void Update();
  void Repaint() { Invalidate(); Update(); }
  void BringToFront();
  void SendToBack();
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;
  // The form this control sits on (itself for a form).
  TCustomForm* GetParentForm() const;
  virtual bool IsWindowed() const { return false; }
  // Visible here and in every parent.
  bool Showing() const;

  // Overridable reactions, called by the parent's mouse routing; the defaults
  // fire the events of the same name.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Resize();

 protected:
  virtual void FontChanged();
  virtual void ColorChanged() { Invalidate(); }
  virtual void TextChanged() { Invalidate(); }
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() { Invalidate(); }
  // Auto size: the size the control wants; false keeps the present size.
  virtual bool CanAutoSize(int& width, int& height) { (void)width; (void)height; return false; }
  void AdjustSize();
  // Copies the parent's font while ParentFont is set.
  void SyncParentFont();
  // To the top or the bottom of the parent's z-order.
  void MoveInZOrder(bool top);
  friend class TWinControl;

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true, enabled_ = true, autoSize_ = false;
  bool parentColor_ = false, parentFont_ = true;
  bool clicked_ = false;  // a left press that may become a click
  std::wstring caption_;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  TWinControl* parent_ = nullptr;
  std::unique_ptr<TFont> font_;
  bool syncingFont_ = false;
};

// Window-creation values a windowed control may adjust before its window is made.
struct TCreateParams {
  std::wstring ClassName;  // empty: the layer's own window class
  DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD ExStyle = 0;
  std::wstring Caption;
  int X = 0, Y = 0, Width = 0, Height = 0;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window, made on demand once the control has a parent with a window.
  HWND GetHandle() const;
  ReadOnlyProperty<&TWinControl::GetHandle> Handle{this};
  bool HandleAllocated() const { return static_cast<bool>(handle_); }
  // Makes the window (and those of its children) when the parent has one.
  void HandleNeeded();
  // Remakes the window after a change of its creation style.
  void RecreateWnd();

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
  // The enabled visible windowless child at a client point, topmost first.
  TControl* ControlAtPos(const TPoint& p) const;

  bool IsWindowed() const override { return true; }
  void SetBounds(int left, int top, int width, int height) override;
  int GetClientWidth() const override;
  int GetClientHeight() const override;
  void SetClientWidth(int v) override;
  void SetClientHeight(int v) override;
  void Invalidate() override;
  void Update() override;
  void SetParent(TWinControl* v) override;

  void SetFocus();
  bool Focused() const;
  bool CanFocus() const;
  bool GetTabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  Property<&TWinControl::GetTabStop, &TWinControl::SetTabStop> TabStop{this};
  bool DoubleBuffered = true;

  // The window's shape; the window owns the region from then on.
  void SetRegion(UniqueRegion region);
  void SetRoundRectRegion(int cornerWidth, int cornerHeight);

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseWheelEvent OnMouseWheel;

  // The control's message handler; overrides call the inherited one for
  // whatever they do not handle.
  virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);

  static TWinControl* FromHandle(HWND wnd);

 protected:
  virtual void CreateParams(TCreateParams& params);
  // A system control class: child window with the given style bits (and a
  // tab stop when TabStop is set).
  void SystemClassParams(TCreateParams& params, const wchar_t* className, DWORD style, DWORD exStyle = 0);
  // Height of the window for a control height (a combo box adds its list).
  virtual int WindowHeight(int height) const { return height; }
  // After the window exists: push the stored state into it.
  virtual void InitHandle();
  // Before the window goes: read back state that lives in it.
  virtual void SaveHandleState() {}
  LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);
  // Notifications reflected from the parent; return true when handled.
  virtual bool CommandNotify(WORD code) { (void)code; return false; }
  virtual bool Notify(NMHDR* header, LRESULT& result) { (void)header; (void)result; return false; }
  virtual HBRUSH CtlColor(HDC dc);
  virtual bool DrawItem(DRAWITEMSTRUCT* dis) { (void)dis; return false; }
  virtual bool MeasureItem(MEASUREITEMSTRUCT* mis) { (void)mis; return false; }
  // Painting of the layer's own windows: background, own drawing, then the
  // windowless children in z-order.
  virtual void PaintWindow(HDC dc, const TRect& clip);
  virtual void PaintBackground(TCanvas* canvas, const TRect& clip);
  virtual void PaintSelf(TCanvas* canvas) { (void)canvas; }
  void PaintControls(HDC dc, const TRect& clip);
  void FontChanged() override;
  void ColorChanged() override;
  void TextChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  virtual HWND ParentWindow() const;
  bool OwnClass() const { return ownClass_; }
  void DestroyHandle();
  bool tabStop_ = false;

 private:
  friend class TControl;
  friend struct WindowDispatch;
  void CreateHandle();
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  LRESULT MouseMessage(UINT msg, WPARAM wp, LPARAM lp);
  void SetMouseControl(TControl* c);
  void ReadBoundsFromWindow();

  UniqueWindow handle_;
  UINT id_ = 0;
  bool ownClass_ = true;
  bool trackingLeave_ = false;
  bool inCreate_ = false;
  std::vector<TControl*> controls_;  // z-order, bottom first
  TControl* captureControl_ = nullptr;
  UniqueBrush ctlBrush_;
  COLORREF ctlBrushColor_ = CLR_INVALID;
};

// A windowless control: its parent paints it and hands it mouse input.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* GetCanvas() const { return canvas_.get(); }
  ReadOnlyProperty<&TGraphicControl::GetCanvas> Canvas{this};
  // Paints the control onto a DC whose origin is the control's top-left corner.
  void PaintTo(HDC dc);

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> canvas_;
};

// A windowed control of the layer's own class that paints itself.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* GetCanvas() const { return canvas_.get(); }
  ReadOnlyProperty<&TCustomControl::GetCanvas> Canvas{this};

 protected:
  virtual void Paint() {}
  void PaintSelf(TCanvas* canvas) override;

 private:
  std::unique_ptr<TCanvas> canvas_;
};

// Mouse shift state of a mouse or key message.
TShiftState ShiftStateFromKeys(WPARAM keys);
TShiftState KeyboardShiftState();

}  // namespace vcl
