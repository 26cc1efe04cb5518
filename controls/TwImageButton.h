// The picture button of the program's windows: a windowless control with
// four state pictures (normal, mouse on, mouse down, disabled), a small
// picture per state drawn over it, and a caption. Its own Enabled flag makes
// it ignore clicks, presses, releases and the mouse entering or leaving while
// the underlying control stays enabled, so mouse moves still arrive.
#pragma once

#include <memory>
#include <string>

#include "Controls.h"
#include "TextAlign.h"

using TProgressStage = int;  // 0 starting, 1 running, 2 ending
using TProgressEvent = std::function<void(vcl::TObject* Sender, TProgressStage Stage, uint8_t PercentDone,
                                          bool RedrawNow, const vcl::TRect& R, const std::wstring& Msg)>;

class TTwImageButton : public vcl::TGraphicControl {
 public:
  explicit TTwImageButton(vcl::TComponent* AOwner);
  ~TTwImageButton() override;

  vcl::TPicture* GetPicNormal() const { return FPicNormal.get(); }
  vcl::TPicture* GetPicMouseOn() const { return FPicMouseOn.get(); }
  vcl::TPicture* GetPicMouseDown() const { return FPicMouseDown.get(); }
  vcl::TPicture* GetPicDisabled() const { return FPicDisabled.get(); }
  vcl::TPicture* GetSmallPicNormal() const { return FSmallPicNormal.get(); }
  vcl::TPicture* GetSmallPicMouseOn() const { return FSmallPicMouseOn.get(); }
  vcl::TPicture* GetSmallPicMouseDown() const { return FSmallPicMouseDown.get(); }
  vcl::TPicture* GetSmallPicDisabled() const { return FSmallPicDisabled.get(); }
  void SetPicNormal(vcl::TPicture* v);
  void SetPicMouseOn(vcl::TPicture* v);
  void SetPicMouseDown(vcl::TPicture* v);
  void SetPicDisabled(vcl::TPicture* v);
  void SetSmallPicNormal(vcl::TPicture* v);
  void SetSmallPicMouseOn(vcl::TPicture* v);
  void SetSmallPicMouseDown(vcl::TPicture* v);
  void SetSmallPicDisabled(vcl::TPicture* v);

  bool GetEnabled() const override { return FbEnable; }
  void SetEnabled(bool v) override;
  std::wstring GetCaption() const override { return FstrCaption; }
  void SetCaption(const std::wstring& v) override;
  vcl::TFont* GetCaptionFont() const { return FCaptionFont.get(); }
  void SetFont(vcl::TFont* v);
  vcl::TFont* GetFontDisable() const { return FCaptionDisableFont.get(); }
  void SetFontDisable(vcl::TFont* v);
  int GetCaptionLeft() const { return FnCaptionLeft; }
  void SetCaptionLeft(int v);
  int GetCaptionTop() const { return FnCaptionTop; }
  void SetCaptionTop(int v);
  TTextAlign GetCaptionAlign() const { return FCaptionAlign; }
  void SetCaptionAlign(TTextAlign v);
  int GetSmallPicLeft() const { return FnSmallPicLeft; }
  void SetSmallPicLeft(int v);
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool v);
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool v);
  bool GetProportional() const { return FProportional; }
  void SetProportional(bool v);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool v);

  vcl::Property<&TTwImageButton::GetPicNormal, &TTwImageButton::SetPicNormal> PicNormal{this};
  vcl::Property<&TTwImageButton::GetPicMouseOn, &TTwImageButton::SetPicMouseOn> PicMouseOn{this};
  vcl::Property<&TTwImageButton::GetPicMouseDown, &TTwImageButton::SetPicMouseDown> PicMouseDown{this};
  vcl::Property<&TTwImageButton::GetPicDisabled, &TTwImageButton::SetPicDisabled> PicDisabled{this};
  vcl::Property<&TTwImageButton::GetSmallPicNormal, &TTwImageButton::SetSmallPicNormal> SmallPicNormal{this};
  vcl::Property<&TTwImageButton::GetSmallPicMouseOn, &TTwImageButton::SetSmallPicMouseOn> SmallPicMouseOn{this};
  vcl::Property<&TTwImageButton::GetSmallPicMouseDown, &TTwImageButton::SetSmallPicMouseDown> SmallPicMouseDown{
      this};
  vcl::Property<&TTwImageButton::GetSmallPicDisabled, &TTwImageButton::SetSmallPicDisabled> SmallPicDisabled{this};
  vcl::Property<&TTwImageButton::GetCaptionFont, &TTwImageButton::SetFont> Font{this};
  vcl::Property<&TTwImageButton::GetFontDisable, &TTwImageButton::SetFontDisable> FontDisable{this};
  vcl::Property<&TTwImageButton::GetCaptionLeft, &TTwImageButton::SetCaptionLeft> CaptionLeft{this};
  vcl::Property<&TTwImageButton::GetCaptionTop, &TTwImageButton::SetCaptionTop> CaptionTop{this};
  vcl::Property<&TTwImageButton::GetCaptionAlign, &TTwImageButton::SetCaptionAlign> CaptionAlign{this};
  vcl::Property<&TTwImageButton::GetSmallPicLeft, &TTwImageButton::SetSmallPicLeft> SmallPicLeft{this};
  vcl::Property<&TTwImageButton::GetCenter, &TTwImageButton::SetCenter> Center{this};
  vcl::Property<&TTwImageButton::GetStretch, &TTwImageButton::SetStretch> Stretch{this};
  vcl::Property<&TTwImageButton::GetProportional, &TTwImageButton::SetProportional> Proportional{this};
  vcl::Property<&TTwImageButton::GetTransparent, &TTwImageButton::SetTransparent> Transparent{this};
  bool IncrementalDisplay = false;
  TProgressEvent OnProgress;

  // The visual state: 0 normal, 1 mouse on, 2 mouse down.
  int MouseStatus() const { return FnMouseStatus; }
  // Where PicNormal is drawn, from its size and the client size.
  vcl::TRect PictureRect() const;

  void Click() override;
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // Progressive decoding of PicNormal or SmallPicNormal.
  virtual void Progress(vcl::TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                        const vcl::TRect& R, const std::wstring& Msg);

 protected:
  void Paint() override;
  bool CanAutoSize(int& width, int& height) override;

 private:
  void SetMouseStatus(int status);
  void PicNormalChanged(vcl::TObject* Sender);

  std::unique_ptr<vcl::TPicture> FPicNormal, FPicMouseOn, FPicMouseDown, FPicDisabled;
  std::unique_ptr<vcl::TPicture> FSmallPicNormal, FSmallPicMouseOn, FSmallPicMouseDown, FSmallPicDisabled;
  bool FStretch = false;
  bool FCenter = false;
  bool FTransparent = false;
  bool FDrawing = false;
  bool FProportional = false;
  bool FbEnable = true;
  int32_t FnMouseStatus = 0;
  std::wstring FstrCaption;
  std::unique_ptr<vcl::TFont> FCaptionFont, FCaptionDisableFont;
  int32_t FnCaptionLeft = 0, FnCaptionTop = 0;  // also while disabled
  int32_t FnSmallPicLeft = 6;
  bool FbClick = false;
  TTextAlign FCaptionAlign = taCenter;
  vcl::TCursor m_nSavedCursor = vcl::crDefault;
};

// Pixels per inch of the monitor that shows a window (or a screen point when
// the window is null); 96 when it cannot be told.
int MonitorPixelsPerInch(HWND window, POINT fallbackPoint);

// A caption font height at the monitor's density, rounded half to even.
int ScaledCaptionHeight(int height, int pixelsPerInch);
