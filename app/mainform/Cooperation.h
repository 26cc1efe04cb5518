// The cooperation box of the help menu: a small borderless window with the
// offer text and the contact address, made anew each time it opens.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"
#include "TwVclImageButton.h"

class TfrmCooperation : public vcl::TForm {
 public:
  explicit TfrmCooperation(vcl::TComponent* AOwner);

  vcl::TLabel* lbCaption = nullptr;
  vcl::TLabel* lbInfo = nullptr;
  vcl::TLabel* lbEmail = nullptr;
  TTwVclImageButton* btnClose = nullptr;

  void FormCreate(vcl::TObject* Sender);
  void btnCloseClick(vcl::TObject* Sender);
  void FormMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
};
