// The result dialog's controls with their design values. The dialog keeps its
// design size at every screen density, as the other small boxes do.

#include "ResultForm.h"
#include "Skin.h"

namespace {

constexpr int kClientWidth = 500, kClientHeight = 260;
constexpr vcl::TColor kBackground = 5519405;  // dark navy, as the main window
constexpr vcl::TColor kText = 0xFFFFFF;
constexpr vcl::TColor kDisabledText = 0xB4AAA0;
constexpr int kButtonTop = 185, kButtonWidth = 110, kButtonHeight = 30;
constexpr int kOpenLeft = 35, kAgainLeft = 195, kCloseLeft = 355;
constexpr int kTwoButtonGap = 40;

template <class T>
T* Place(TfrmResult* form, const wchar_t* name, int left, int top, int width, int height) {
  T* c = new T(form);
  c->Name = name;
  c->SetBounds(left, top, width, height);
  c->Parent = form;
  return c;
}

vcl::TLabel* MakeLabel(TfrmResult* form, const wchar_t* name, int left, int top, int fontHeight,
                       vcl::TColor color) {
  auto* l = new vcl::TLabel(form);
  l->Name = name;
  l->Left = left;
  l->Top = top;
  l->Parent = form;
  l->ParentFont = false;
  l->Font->Name = std::wstring(L"Tahoma");
  l->Font->Height = fontHeight;
  l->Font->Color = color;
  l->Transparent = true;
  return l;
}

TTwImageButton* MakeButton(TfrmResult* form, const wchar_t* name, int left, int top, int width, int height,
                           const wchar_t* skin) {
  auto* b = Place<TTwImageButton>(form, name, left, top, width, height);
  b->Stretch = true;
  SetButtonSkin(b, skin);
  b->Font->Color = kText;
  b->FontDisable->Color = kDisabledText;
  return b;
}

}  // namespace

void TfrmResult::CreateControls() {
  Name = L"frmResult";
  BorderStyle = vcl::bsNone;
  Position = vcl::poMainFormCenter;
  Color = kBackground;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;

  ImageCaption = Place<vcl::TImage>(this, L"ImageCaption", 12, 10, 24, 24);
  ImageCaption->Stretch = true;
  LoadSkinPicture(L"LOGO", ImageCaption->Picture);  // stays empty where the skin has no logo
  lbCaption = MakeLabel(this, L"lbCaption", 42, 11, -15, vcl::clWindow);
  lbCaption->Font->Style = vcl::TFontStyles(vcl::fsBold);
  btnClose = MakeButton(this, L"btnClose", 464, 3, 28, 26, L"CLOSE");

  lbInfo = MakeLabel(this, L"lbInfo", 35, 75, -18, kText);
  lbInfo->AutoSize = false;
  lbInfo->WordWrap = true;
  lbInfo->Alignment = vcl::taCenter;
  lbInfo->SetBounds(35, 75, 430, 50);

  btnOpen = MakeButton(this, L"btnOpen", kOpenLeft, kButtonTop, kButtonWidth, kButtonHeight, L"WIZARD");
  btnMakeAgain = MakeButton(this, L"btnMakeAgain", kAgainLeft, kButtonTop, kButtonWidth, kButtonHeight, L"WIZARD");
  btClose = MakeButton(this, L"btClose", kCloseLeft, kButtonTop, kButtonWidth, kButtonHeight, L"WIZARD");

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
  btnMakeAgain->Visible = offerAgain;
  if (offerAgain) {
    btnOpen->Left = kOpenLeft;
    btnMakeAgain->Left = kAgainLeft;
    btClose->Left = kCloseLeft;
    return;
  }
  btnOpen->Left = (Width - 2 * btnOpen->Width - kTwoButtonGap) / 2;
  btClose->Left = btnOpen->Left.Get() + btnOpen->Width.Get() + kTwoButtonGap;
}
