// A window-based button that paints one of twenty pictures by colour and
// mouse state, stretched over its whole size; meant to cover a skinned combo
// box's drop-down button.
#pragma once

#include <memory>

#include "Controls.h"
#include "TwVclImageButtonPicList.h"

class TTwVclButton : public vcl::TCustomControl {
 public:
  explicit TTwVclButton(vcl::TComponent* AOwner);
  ~TTwVclButton() override;

  TButtonColor GetButtonColor() const { return m_CurColor; }
  void SetButtonColor(TButtonColor v);
  int GetPicstyle() const { return m_nStyle; }
  void SetPicstyle(int v);
  TTwVclImageButtonPicList* GetXPicList() const { return m_PicList; }
  void SetXPicList(TTwVclImageButtonPicList* v);
  virtual bool GetChecked() const { return false; }
  void SetChecked(bool) {}
  bool GetClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool v) { FClicksDisabled = v; }
  bool GetisDown() const { return m_isDown; }
  void SetisDown(bool v) { m_isDown = v; }
  int GetnMousestatue() const { return m_nMouse; }
  void SetnMousestatue(int v) { m_nMouse = v; }
  bool GetObjActive() const { return m_isActive; }
  void SetObjActive(bool v) { m_isActive = v; }

  vcl::Property<&TTwVclButton::GetButtonColor, &TTwVclButton::SetButtonColor> ButtonColor{this};
  vcl::Property<&TTwVclButton::GetPicstyle, &TTwVclButton::SetPicstyle> Picstyle{this};
  vcl::Property<&TTwVclButton::GetXPicList, &TTwVclButton::SetXPicList> XPicList{this};
  vcl::Property<&TTwVclButton::GetClicksDisabled, &TTwVclButton::SetClicksDisabled> ClicksDisabled{this};
  vcl::Property<&TTwVclButton::GetisDown, &TTwVclButton::SetisDown> isDown{this};
  vcl::Property<&TTwVclButton::GetnMousestatue, &TTwVclButton::SetnMousestatue> nMousestatue{this};
  vcl::Property<&TTwVclButton::GetObjActive, &TTwVclButton::SetObjActive> ObjActive{this};

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  // Repaints at once.
  void ForcePaint();

 protected:
  // Command notifications (a click) are swallowed while ClicksDisabled is set.
  bool CommandNotify(WORD code) override;

 private:
  void PaintButton(HDC dc);

  bool FClicksDisabled = false;
  std::unique_ptr<vcl::TBitmap> m_Bit;
  std::unique_ptr<vcl::TPicture> m_Pic;
  TTwVclImageButtonPicList* m_PicList = nullptr;
  int m_nStatue = 0;
  int m_nStyle = 1;
  POINT m_tmpPoint{-1, -1};
  TButtonColor m_CurColor = fBlue;
  bool m_isButtonok = false;
  bool m_isDown = false;
  int m_nMouse = 0;  // 0 normal, 1 down, 2 mouse over
  bool m_isActive = true;
};
