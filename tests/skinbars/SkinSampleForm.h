// A sample window with every control of the skinned pack: stand-alone
// scroll bars, overlay bars on a list box (with a brother and the corner)
// and on a list view, the combo box with its skinned list and colour
// button, and a colour button of each colour.
#pragma once

#include <string>

#include "Forms.h"
#include "StdCtrls.h"
#include "TwVclButton.h"
#include "TwVclComboBox.h"
#include "TwVclImageButtonPicList.h"
#include "TwVclScrollBar.h"
#include "TwVclScrollbarPicList.h"

class TfrmSkinSample : public vcl::TForm {
 public:
  explicit TfrmSkinSample(vcl::TComponent* AOwner);
  ~TfrmSkinSample() override;

  TTwVclScrollbarPicList* plScroll = nullptr;
  TTwVclImageButtonPicList* plButtons = nullptr;
  vcl::TLabel* lbCaption = nullptr;
  TTwVclScrollBar* sbVert = nullptr;
  TTwVclScrollBar* sbHorz = nullptr;
  TTwVclScrollBar* sbListV = nullptr;
  TTwVclScrollBar* sbListH = nullptr;
  TTwVclScrollBar* sbFiles = nullptr;
  TTwVclScrollBar* sbCombo = nullptr;
  TTwVclComboBox* cmbSkin = nullptr;
  TTwVclButton* btnDrop = nullptr;
  TTwVclButton* btnColors[5] = {};

  // The list box and the list view the overlay bars cover (plain windows).
  HWND m_hList = nullptr;
  HWND m_hFiles = nullptr;

  // Handlers (SkinSampleFormSkins.cpp).
  void LoadSkins(const std::wstring& folder);
  void MakeSkinnedWindows();

 private:
  void InitializeLayout();  // SkinSampleFormLayout.cpp
};
