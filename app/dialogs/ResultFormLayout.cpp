// The result dialog's controls with their design values. The dialog keeps its
// design size at every screen density, as the other small boxes do.

#include "FormBuild.h"
#include "ResultForm.h"
#include "Skin.h"

using formbuild::MakeFixed;
using formbuild::MakeFixedButton;
using formbuild::MakeFixedLabel;

namespace {

constexpr int kClientWidth = 500, kClientHeight = 260;
constexpr vcl::TColor kBackground = 5519405;  // dark navy, as the main window
constexpr vcl::TColor kText = 0xFFFFFF;
// The three buttons are 110 wide with 50 pixels between them. For example, 35 + 110 = 145 and the
// next starts at 195; the last ends at 465, leaving 35 on the right, the same margin as on the
// left.
constexpr int kButtonTop = 185, kButtonWidth = 110, kButtonHeight = 30;
constexpr int kOpenLeft = 35, kAgainLeft = 195, kCloseLeft = 355;
// Used only when btnMakeAgain is hidden. With a width of 500: (500 − 220 − 40) / 2 = 120 for
// btnOpen, and 120 + 110 + 40 = 270 for btClose, which leaves 120 pixels on each side.
constexpr int kTwoButtonGap = 40;

}  // namespace

void TfrmResult::CreateControls() {
  Name = L"frmResult";
  // Without a border there is no system title bar. lbCaption and btnClose stand in for it, and
  // FormMouseMove handles dragging.
  BorderStyle = vcl::bsNone;
  Position = vcl::poMainFormCenter;
  Color = kBackground;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;

  ImageCaption = MakeFixed<vcl::TImage>(this, this, L"ImageCaption", 12, 10, 24, 24);
  ImageCaption->Stretch = true;
  LoadSkinPicture(L"LOGO", ImageCaption->Picture);  // stays empty where the skin has no logo
  lbCaption = MakeFixedLabel(this, this, L"lbCaption", 42, 11, vcl::clWindow, -15);
  lbCaption->Font->Style = vcl::TFontStyles(vcl::fsBold);
  // The close box ends at 464 + 28 = 492, which is 8 pixels from the right edge.
  btnClose = MakeFixedButton(this, this, L"btnClose", 464, 3, 28, 26, L"CLOSE", kText);

  lbInfo = MakeFixedLabel(this, this, L"lbInfo", 35, 75, kText, -18);
  lbInfo->AutoSize = false;
  lbInfo->WordWrap = true;
  lbInfo->Alignment = vcl::taCenter;
  // A fixed 430-pixel box with 35-pixel margins on a 500-wide dialog; long texts wrap and are
  // centred inside it.
  lbInfo->SetBounds(35, 75, 430, 50);

  // All three wizard buttons share the top, the size and the "WIZARD" skin picture; only the name
  // and left edge differ.
  const auto wizardButton = [this](const wchar_t* name, int left) {
    return MakeFixedButton(this, this, name, left, kButtonTop, kButtonWidth, kButtonHeight, L"WIZARD", kText);
  };
  btnOpen = wizardButton(L"btnOpen", kOpenLeft);
  btnMakeAgain = wizardButton(L"btnMakeAgain", kAgainLeft);
  btClose = wizardButton(L"btClose", kCloseLeft);

  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  lbCaption->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
    lbCaptionMouseMove(s, sh, x, y);
  };
  btnClose->OnClick = [this](vcl::TObject* s) { btnCloseClick(s); };
  btnOpen->OnClick = [this](vcl::TObject* s) { btnOpenClick(s); };
  btnMakeAgain->OnClick = [this](vcl::TObject* s) { btnMakeAgainClick(s); };
  btClose->OnClick = [this](vcl::TObject* s) { btCloseClick(s); };
}

void TfrmResult::PlaceButtons(bool offerAgain) {
  // btnMakeAgain is shown or hidden first, then the lefts are set for the layout that results.
  btnMakeAgain->Visible = offerAgain;
  if (offerAgain) {
    btnOpen->Left = kOpenLeft;
    btnMakeAgain->Left = kAgainLeft;
    btClose->Left = kCloseLeft;
    return;
  }
  // The pair is centred on the form's current Width rather than on a fixed number.
  btnOpen->Left = (Width - 2 * btnOpen->Width - kTwoButtonGap) / 2;
  btClose->Left = btnOpen->Left.Get() + btnOpen->Width.Get() + kTwoButtonGap;
}
