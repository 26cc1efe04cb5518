// The PNG picture button of the preview windows and some dialogs: a picture
// control that, on every state change, composes one picture (state picture,
// small picture, caption) and shows it. It can cross-fade from the plain
// normal picture to the new composition, on the main thread or on its
// worker, and widen its pictures to its own width keeping their edges.
// Its own Enabled flag makes it ignore clicks, presses, releases and the
// mouse entering or leaving; mouse moves still arrive.
#pragma once

#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "PngGraphic.h"
#include "StdCtrls.h"
#include "TextAlign.h"
#include "TwAnimationThread.h"

class TTwVclImageButton : public vcl::TImage {
 public:
  explicit TTwVclImageButton(vcl::TComponent* AOwner);
  ~TTwVclImageButton() override;

  vcl::TPicture* GetPicNormal() const { return m_PicNormal.get(); }
  vcl::TPicture* GetPicMouseOn() const { return m_PicMouseOn.get(); }
  vcl::TPicture* GetPicMouseDown() const { return m_PicMouseDown.get(); }
  vcl::TPicture* GetPicDisabled() const { return m_PicDisabled.get(); }
  vcl::TPicture* GetPicSmallNormal() const { return m_PicSmallNormal.get(); }
  vcl::TPicture* GetPicSmallMouseOn() const { return m_PicSmallMouseOn.get(); }
  vcl::TPicture* GetPicSmallMouseDown() const { return m_PicSmallMouseDown.get(); }
  vcl::TPicture* GetPicSmallDisabled() const { return m_PicSmallDisabled.get(); }
  void SetPicNormal(vcl::TPicture* v);
  void SetPicMouseOn(vcl::TPicture* v);
  void SetPicMouseDown(vcl::TPicture* v);
  void SetPicDisabled(vcl::TPicture* v);
  void SetPicSmallNormal(vcl::TPicture* v);
  void SetPicSmallMouseOn(vcl::TPicture* v);
  void SetPicSmallMouseDown(vcl::TPicture* v);
  void SetPicSmallDisabled(vcl::TPicture* v);

  bool GetEnabled() const override { return m_bEnable; }
  void SetEnabled(bool v) override;
  bool GetNeedStretch() const { return m_bNeedStretch; }
  void SetNeedStretch(bool v) { m_bNeedStretch = v; }
  std::wstring GetCaption() const override { return m_sCaption; }
  void SetCaption(const std::wstring& v) override;
  vcl::TFont* GetCaptionFont() const { return m_CaptionFont.get(); }
  void SetFont(vcl::TFont* v);
  vcl::TFont* GetFontDisable() const { return m_CaptionDisableFont.get(); }
  void SetFontDisable(vcl::TFont* v);
  int GetCaptionLeft() const { return m_nCaptionLeft; }
  void SetCaptionLeft(int v);
  int GetCaptionTop() const { return m_nCaptionTop; }
  void SetCaptionTop(int v);
  int GetPicSmallPosLeft() const { return m_nPicSmallLeft; }
  void SetPicSmallPosLeft(int v);
  int GetPicSmallPosTop() const { return m_nPicSmallTop; }
  void SetPicSmallPosTop(int v);
  bool GetEnableAnimation() const { return m_bEnableAnimation; }
  void SetEnableAnimation(bool v);
  TTextAlign GetCaptionAlign() const { return m_CaptionAlign; }
  void SetCaptionAlign(TTextAlign v);

  vcl::Property<&TTwVclImageButton::GetPicNormal, &TTwVclImageButton::SetPicNormal> PicNormal{this};
  vcl::Property<&TTwVclImageButton::GetPicMouseOn, &TTwVclImageButton::SetPicMouseOn> PicMouseOn{this};
  vcl::Property<&TTwVclImageButton::GetPicMouseDown, &TTwVclImageButton::SetPicMouseDown> PicMouseDown{this};
  vcl::Property<&TTwVclImageButton::GetPicDisabled, &TTwVclImageButton::SetPicDisabled> PicDisabled{this};
  vcl::Property<&TTwVclImageButton::GetPicSmallNormal, &TTwVclImageButton::SetPicSmallNormal> PicSmallNormal{this};
  vcl::Property<&TTwVclImageButton::GetPicSmallMouseOn, &TTwVclImageButton::SetPicSmallMouseOn> PicSmallMouseOn{
      this};
  vcl::Property<&TTwVclImageButton::GetPicSmallMouseDown, &TTwVclImageButton::SetPicSmallMouseDown>
      PicSmallMouseDown{this};
  vcl::Property<&TTwVclImageButton::GetPicSmallDisabled, &TTwVclImageButton::SetPicSmallDisabled>
      PicSmallDisabled{this};
  vcl::Property<&TTwVclImageButton::GetNeedStretch, &TTwVclImageButton::SetNeedStretch> NeedStretch{this};
  vcl::Property<&TTwVclImageButton::GetCaptionFont, &TTwVclImageButton::SetFont> Font{this};
  vcl::Property<&TTwVclImageButton::GetFontDisable, &TTwVclImageButton::SetFontDisable> FontDisable{this};
  vcl::Property<&TTwVclImageButton::GetCaptionLeft, &TTwVclImageButton::SetCaptionLeft> CaptionLeft{this};
  vcl::Property<&TTwVclImageButton::GetCaptionTop, &TTwVclImageButton::SetCaptionTop> CaptionTop{this};
  vcl::Property<&TTwVclImageButton::GetPicSmallPosLeft, &TTwVclImageButton::SetPicSmallPosLeft> PicSmallPosLeft{
      this};
  vcl::Property<&TTwVclImageButton::GetPicSmallPosTop, &TTwVclImageButton::SetPicSmallPosTop> PicSmallPosTop{this};
  vcl::Property<&TTwVclImageButton::GetEnableAnimation, &TTwVclImageButton::SetEnableAnimation> EnableAnimation{
      this};
  vcl::Property<&TTwVclImageButton::GetCaptionAlign, &TTwVclImageButton::SetCaptionAlign> CaptionAlign{this};
  int AnimationStart = 0;
  int AnimationEnd = 64;
  int AnimationParam = 4;

  // When set, ReDrawAll does nothing.
  bool m_bRedrawDisabled = false;

  // Composes the picture of a state (0 normal, 1 mouse on, 2 mouse down)
  // and shows it, cross-fading when armed; `PngSmallTo` replaces the
  // state's small picture when given.
  void ReDrawAll(int nPngStyle, const vcl::TPngImage* PngSmallTo, bool bMouseDown, bool bSpeedAdd);
  // Starts the cross-fade worker (at idle priority).
  void AnimationThreadStart();
  bool AnimationArmed() const { return m_bAnimationActive; }
  TTwAnimationThread* AnimationThread() const { return AThread.get(); }

  void Click() override;
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  void BoundsChanged() override;

 private:
  void Redraw() { ReDrawAll(0, nullptr, false, false); }
  void PicNormalChanged(vcl::TObject* Sender);
  void CaptionFontChanged(vcl::TObject* Sender);
  void WidenPictures();
  void ShowPng(const vcl::TPngImage& png);
  vcl::TPngGraphic* Displayed() const;
  void StopAnimation();

  std::unique_ptr<vcl::TFont> m_tmpFont;
  std::unique_ptr<vcl::TImage> m_tmpImage;
  std::unique_ptr<vcl::TLabel> m_lblTmp;
  bool m_bNeedStretch = false;
  bool m_bWidening = false;
  int32_t m_nLeft = 1, m_nRight = 1;
  std::unique_ptr<vcl::TPngImage> m_png;
  bool m_bAnimationActive = false;
  bool m_bEnableAnimation = true;
  std::unique_ptr<vcl::TPicture> m_PicSmallNormal, m_PicSmallMouseOn, m_PicSmallMouseDown, m_PicSmallDisabled;
  int32_t m_nPicSmallLeft = 10, m_nPicSmallTop = 7;
  bool m_bEnable = true;
  std::wstring m_sCaption;
  std::unique_ptr<vcl::TFont> m_CaptionFont, m_CaptionDisableFont;
  int32_t m_nCaptionLeft = 40, m_nCaptionTop = 8;
  int32_t m_nCaptionDisableLeft = 40, m_nCaptionDisableTop = 8;
  int32_t m_nTmpLeft = 0, m_nTmpTop = 0;
  bool m_bClick = false;
  // The composition the worker's job fades to: kept until the worker has
  // acknowledged a stop.
  std::unique_ptr<vcl::TPngImage> m_jobImage;
  std::unique_ptr<TTwAnimationThread> AThread;
  bool m_bThreadCreated = false;
  TTextAlign m_CaptionAlign = taCustom;
  std::unique_ptr<vcl::TPicture> m_PicNormal, m_PicMouseOn, m_PicMouseDown, m_PicDisabled;
  vcl::TCursor m_nDesignCursor = vcl::crDefault;
};
