// A combo box whose frame, text colour and drop-down list take the colours
// of a skin style, whose drop-down list gets a skinned scroll bar and whose
// drop-down button can be covered by a colour button. Without a picture list
// it paints and behaves as the platform's combo box.
#pragma once

#include <memory>

#include "StdCtrls.h"
#include "TwVclButton.h"
#include "TwVclScrollBar.h"
#include "TwVclScrollbarPicList.h"

class TTwVclComboBox : public vcl::TComboBox {
 public:
  explicit TTwVclComboBox(vcl::TComponent* AOwner);
  ~TTwVclComboBox() override;

  TTwVclButton* GetMyButton() const { return m_MyButton; }
  void SetMyButton(TTwVclButton* v);
  TTwVclScrollBar* GetMyScrollbar() const { return m_Scrollbar; }
  void SetMyScrollbar(TTwVclScrollBar* v) { m_Scrollbar = v; }
  TTwVclScrollbarPicList* GetPicList() const { return m_lwImagelist; }
  void SetPicList(TTwVclScrollbarPicList* v) { m_lwImagelist = v; }
  int GetPicstyle() const { return m_nStyle; }
  void SetPicstyle(int v);
  vcl::Property<&TTwVclComboBox::GetMyButton, &TTwVclComboBox::SetMyButton> MyButton{this};
  vcl::Property<&TTwVclComboBox::GetMyScrollbar, &TTwVclComboBox::SetMyScrollbar> MyScrollbar{this};
  vcl::Property<&TTwVclComboBox::GetPicList, &TTwVclComboBox::SetPicList> PicList{this};
  vcl::Property<&TTwVclComboBox::GetPicstyle, &TTwVclComboBox::SetPicstyle> Picstyle{this};

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  // Moves the colour button over the drop-down button.
  void PlaceButton();
  HWND ListHandle() const { return m_Listhandle; }

 protected:
  bool CommandNotify(WORD code) override;

 private:
  static LRESULT CALLBACK ButtonWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
  LRESULT ButtonMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void UnhookButton();
  LRESULT ListColors(HDC dc, HWND list);
  void TakeStyleFontColor();
  void AdjustDropDown();

  TTwVclScrollBar* m_Scrollbar = nullptr;
  bool m_IsInitscrollbar = false;
  HWND m_hookedButton = nullptr;
  HWND m_Listhandle = nullptr;
  TTwVclScrollbarPicList* m_lwImagelist = nullptr;
  int m_nStyle = 1;
  std::unique_ptr<vcl::TBrush> m_MyBrush;
  TTwVclButton* m_MyButton = nullptr;
  bool m_isButtonok = true;
  bool m_isInbutton = false;
  bool m_isFocused = false;     // the combo box (or its edit) holds the focus
  bool m_focusChanged = false;  // the focus came or went since the last drop-down began
};
