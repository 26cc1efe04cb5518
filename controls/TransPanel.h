// A panel that composes itself off screen, optionally over the part of its
// parent that lies beneath it, then draws a picture (at its own size,
// stretched or tiled) and a one-line caption, and copies the result in one
// block. It never erases its background, so it does not flicker over video.
#pragma once

#include <memory>

#include "ExtCtrls.h"

enum TDrawStyle { sNormal = 0, sStretch = 1, sTile = 2 };

class TCustomTransPanel : public vcl::TCustomPanel {
 public:
  explicit TCustomTransPanel(vcl::TComponent* AOwner);
  ~TCustomTransPanel() override;

  vcl::TPicture* GetPicture() const { return m_Picture.get(); }
  void SetPicture(vcl::TPicture* v);
  bool GetTransparent() const { return m_Transparent; }
  virtual void SetTransparent(bool v);
  // The panel's own auto size: follows the picture, as far as Align allows.
  bool GetAutoSize() const { return m_AutoSize; }
  void SetAutoSize(bool v);
  TDrawStyle GetDrawStyle() const { return m_DrawStyle; }
  void SetDrawStyle(TDrawStyle v);
  vcl::TAlign GetAlign() const { return m_Align; }
  void SetAlign(vcl::TAlign v) { m_Align = v; }

  vcl::TRect LastDrawCaptionRect() const { return m_LastDrawCaptionRect; }
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void Resize() override;

 protected:
  void Paint() override;
  // The off-screen composition covers everything: no background fill first.
  void PaintBackground(vcl::TCanvas* canvas, const vcl::TRect& clip) override;
  void TextChanged() override;

  virtual void ClearBackground();
  // A hook for descendants, called before a caption change repaints.
  virtual void EraseCaption(const vcl::TRect& rect);
  virtual void PictureChanged();

 private:
  void DrawParentBackground(HDC dc);
  void AutoSizeToPicture();
  void SyncPictureTransparency();

  std::unique_ptr<vcl::TPicture> m_Picture;
  bool m_Transparent = false;
  bool m_AutoSize = false;
  int32_t m_CaptionPosX = -1, m_CaptionPosY = -1;  // -1: placed by Alignment
  TDrawStyle m_DrawStyle = sNormal;
  bool m_EraseBackground = false;
  vcl::TRect m_LastDrawCaptionRect;
  vcl::TAlign m_Align = vcl::alNone;
};

// Draws the picture at its own size repeatedly from the rectangle's top-left
// corner until the rectangle is covered; an empty picture draws nothing.
void TilePicture(vcl::TCanvas* canvas, const vcl::TGraphic* picture, const vcl::TRect& rect);

class TImagePanel : public TCustomTransPanel {
 public:
  explicit TImagePanel(vcl::TComponent* AOwner) : TCustomTransPanel(AOwner) {}
  vcl::Property<&TCustomTransPanel::GetPicture, &TCustomTransPanel::SetPicture> Picture{this};
  vcl::Property<&TCustomTransPanel::GetTransparent, &TCustomTransPanel::SetTransparent> Transparent{this};
  vcl::Property<&TCustomTransPanel::GetAutoSize, &TCustomTransPanel::SetAutoSize> AutoSize{this};
  vcl::Property<&TCustomTransPanel::GetDrawStyle, &TCustomTransPanel::SetDrawStyle> DrawStyle{this};
  vcl::Property<&TCustomTransPanel::GetAlign, &TCustomTransPanel::SetAlign> Align{this};
};
