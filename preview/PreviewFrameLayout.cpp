// Design values of the preview frame: the form and its title bar.
#include "Helpers.h"
#include "PreviewFrame.h"
#include "Skin.h"

// The frame is built in the constructor, so a derived window's constructor body already finds the
// title label and buttons.
TPreviewFrameForm::TPreviewFrameForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) { InitializeFrameLayout(); }

void TPreviewFrameForm::InitializeFrameLayout() {
  // With no border the system draws no caption or frame; the title bar, the resizing edges and the
  // buttons all come from this class.
  BorderStyle = vcl::bsNone;
  ClientWidth = 1024;
  ClientHeight = 720;
  Position = vcl::poOwnerFormCenter;
  Caption = L"\u64AD\u653E\u5668";
  Color = vcl::clBlack;
  m_nFrameMargin = ScaleForDpi(4);

  imgBK = new vcl::TImage(this);
  imgBK->Name = L"imgBK";
  imgBK->Visible = false;
  imgBK->AutoSize = true;
  // The skin picture is never shown and only serves as FormPaint's source; AutoSize lets it take
  // the picture's own size over these design bounds.
  imgBK->SetBounds(0, 0, 406, 376);
  LoadSkinPicture(L"PREVIEW_FRAME", imgBK->Picture);
  imgBK->Parent = this;

  lblTitle = new vcl::TLabel(this);
  lblTitle->Name = L"lblTitle";
  lblTitle->Transparent = true;
  lblTitle->Font->Name = L"Tahoma";
  lblTitle->Font->Height = -12;
  lblTitle->Font->Color = vcl::clWhite;
  lblTitle->ShowAccelChar = false;
  lblTitle->AutoSize = true;
  lblTitle->SetBounds(9, 10, 200, 14);
  lblTitle->Parent = this;
  // The title text passes presses on to FormMouseDown, so the window can be dragged by it as well
  // as by the bare frame.
  lblTitle->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    FormMouseDown(s, b, sh, x, y);
  };

  struct Design {
    TFrameButton*& button;
    const wchar_t* name;
    const wchar_t* skin;
    void (TPreviewFrameForm::*click)(vcl::TObject*);
    bool visible;
  } buttons[] = {
      {btnMin, L"btnMin", L"MIN", &TPreviewFrameForm::btnMinClick, true},
      {btnMax, L"btnMax", L"MAX", &TPreviewFrameForm::btnMaxClick, true},
      {btnWindow, L"btnWindow", L"RESTORE", &TPreviewFrameForm::btnWindowClick, false},
      {btnClose, L"btnClose", L"CLOSE", &TPreviewFrameForm::btnCloseClick, true},
  };
  for (const Design& d : buttons) {
    d.button = new TFrameButton(this);
    d.button->Name = d.name;
    d.button->SetBounds(0, 0, 28, 26);
    d.button->Cursor = vcl::crHandPoint;
    d.button->Visible = d.visible;
    SetButtonSkin(d.button, d.skin);
    d.button->Parent = this;
    // The handler is copied into the capture because d refers into a local array that is gone
    // before any click.
    auto click = d.click;
    d.button->OnClick = [this, click](vcl::TObject* s) { (this->*click)(s); };
  }

  OnPaint = [this](vcl::TObject* s) { FormPaint(s); };
  OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    FormMouseDown(s, b, sh, x, y);
  };
}
