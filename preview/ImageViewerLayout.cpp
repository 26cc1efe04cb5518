// The image viewer's controls with their design values (design client size
// 1024 x 720; positions that depend on the window's size are set by
// SetCtrlPosition and SetImgCtrlPosition).
#include "Helpers.h"
#include "ImageViewer.h"
#include "Skin.h"

namespace {

// Design client size in pixels; the view panel and the control strip below it are both sized from
// these values.
constexpr int kClientWidth = 1024, kClientHeight = 720;
// The view panel's height subtracts this, so the panel and the strip never overlap.
constexpr int kStripHeight = 51;
constexpr int kButtonSide = 34;
constexpr int kErrorWidth = 267, kErrorHeight = 33;
constexpr vcl::TColor kStripColour = 0x404040;  // grey
constexpr vcl::TColor kText = 0xFFFFFF;
constexpr int kInfoTop = 2;
constexpr int kInfoFontHeight = -12;
constexpr unsigned kStartDelayMs = 50;

// Creates a T owned by owner, which frees it, then names it and places it inside parent.
template <class T>
T* Make(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name) {
  T* c = new T(owner);
  c->Name = name;
  c->Parent = parent;
  return c;
}

}  // namespace

void TfrmImageViewer::CreateControls() {
  Name = L"frmImageViewer";
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  m_bProcessMessagesBeforeLayout = true;
  const int m = m_nFrameMargin;
  // The title bar at its unscaled place, the title centred on its buttons.
  PlaceTitleButtons(5, 5);
  // Centres the title vertically on the maximise button: a 30-high button and a 14-high label put
  // the label 8 below the button's top.
  lblTitle->Top = btnMax->GetTop() + (btnMax->GetHeight() - lblTitle->GetHeight()) / 2;

  PlImgView = Make<vcl::TPanel>(this, this, L"PlImgView");
  PlImgView->Color = vcl::clBlack;
  PlImgView->BevelOuter = vcl::bvNone;
  PlImgView->DoubleBuffered = true;
  PlImgView->Caption = L"";
  // Starts below the title area and ends 4 scaled pixels above the strip. Its height is the client
  // height less the strip, that top offset, the bottom margin and the gap.
  PlImgView->SetBounds(m, ScaleForDpi(35), kClientWidth - 2 * m,
                       kClientHeight - kStripHeight - ScaleForDpi(35) - m - ScaleForDpi(4));

  imgView = Make<vcl::TImage>(this, PlImgView, L"imgView");
  imgView->Stretch = true;
  // With Stretch, the control's bounds decide the shown size, not the picture's size. It starts at
  // zero size, so nothing is drawn until bounds are set.
  imgView->SetBounds(0, 0, 0, 0);
  imgViewThumb = Make<vcl::TImage>(this, PlImgView, L"imgViewThumb");
  imgViewThumb->Visible = false;
  imgErrorPic = Make<vcl::TImage>(this, PlImgView, L"imgErrorPic");
  imgErrorPic->Visible = false;
  imgErrorPic->SetBounds(0, 0, kErrorWidth, kErrorHeight);
  LoadSkinPicture(L"IMAGE_ERROR", imgErrorPic->Picture);

  pnImgControl = Make<TImagePanel>(this, this, L"pnImgControl");
  pnImgControl->Color = kStripColour;
  pnImgControl->BevelOuter = vcl::bvNone;
  pnImgControl->Caption = L"";
  // The strip sits on the bottom margin: its top is 720 - 51 - m, so with m = 4 it covers rows 665
  // to 715.
  pnImgControl->SetBounds(m, kClientHeight - kStripHeight - m, kClientWidth - 2 * m, kStripHeight);

  // Each strip button is a 34 x 34 hand-cursor button without animation, skinned by name and
  // starting at the strip's origin.
  auto button = [this](const wchar_t* name, const wchar_t* skin, bool visible) {
    TTwVclImageButton* b = Make<TTwVclImageButton>(this, pnImgControl, name);
    b->EnableAnimation = false;
    b->SetBounds(0, 0, kButtonSide, kButtonSide);
    b->Cursor = vcl::crHandPoint;
    SetButtonSkin(b, skin);
    b->Visible = visible;
    return b;
  };
  // btnZoomOut enlarges and btnZoomIn reduces, each with the matching picture.
  btnZoomOut = button(L"btnZoomOut", L"ZOOM_PLUS", true);
  btnZoomIn = button(L"btnZoomIn", L"ZOOM_MINUS", true);
  BtnRealSize = button(L"BtnRealSize", L"REAL_SIZE", true);
  // BtnAdaptWindow and, below, BtnFullScreen_Restore start hidden.
  BtnAdaptWindow = button(L"BtnAdaptWindow", L"FIT_WINDOW", false);
  btnRotateLeft = button(L"btnRotateLeft", L"ROTATE_LEFT", true);
  btnRotateRight = button(L"btnRotateRight", L"ROTATE_RIGHT", true);
  BtnFullScreen = button(L"BtnFullScreen", L"FULLSCREEN", true);
  BtnFullScreen_Restore = button(L"BtnFullScreen_Restore", L"FULLSCREEN_RESTORE", false);

  // Info labels share one style: white, transparent, sized to their caption and 2 pixels below the
  // strip's top.
  auto label = [this](const wchar_t* name, const wchar_t* text) {
    vcl::TLabel* l = Make<vcl::TLabel>(this, pnImgControl, name);
    l->Transparent = true;
    l->Font->Color = kText;
    l->Font->Height = kInfoFontHeight;
    l->AutoSize = true;
    l->Top = kInfoTop;
    l->Caption = text;
    return l;
  };
  lblPicName = label(L"lblPicName", L"");
  lblSplit1 = label(L"lblSplit1", L"-");
  lblPicSize = label(L"lblPicSize", L"0 x 0");
  lblSplit2 = label(L"lblSplit2", L"-");
  lblPercent = label(L"lblPercent", L"100%");
  lblExample = label(L"lblExample", L"");
  lblExample->Visible = false;

  // Created disabled with a 50 ms interval; nothing in this method enables it.
  TimerStart = new vcl::TTimer(this);
  TimerStart->Name = L"TimerStart";
  TimerStart->Interval = kStartDelayMs;
  TimerStart->Enabled = false;

  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](vcl::TObject* s) { FormDestroy(s); };
  OnResize = [this](vcl::TObject* s) { FormResize(s); };
  OnMouseWheel = [this](vcl::TObject* s, vcl::TShiftState sh, int d, vcl::TPoint p, bool& h) {
    FormMouseWheel(s, sh, d, p, h);
  };
  TimerStart->OnTimer = [this](vcl::TObject* s) { TimerStartTimer(s); };
  btnZoomOut->OnClick = [this](vcl::TObject* s) { btnZoomOutClick(s); };
  // btnZoomIn shares btnZoomOut's handler, as the rotate and full-screen pairs below share theirs;
  // the clicked control arrives as Sender.
  btnZoomIn->OnClick = [this](vcl::TObject* s) { btnZoomOutClick(s); };
  BtnRealSize->OnClick = [this](vcl::TObject* s) { BtnRealSizeClick(s); };
  BtnAdaptWindow->OnClick = [this](vcl::TObject* s) { BtnAdaptWindowClick(s); };
  btnRotateLeft->OnClick = [this](vcl::TObject* s) { btnRotateLeftClick(s); };
  btnRotateRight->OnClick = [this](vcl::TObject* s) { btnRotateLeftClick(s); };
  BtnFullScreen->OnClick = [this](vcl::TObject* s) { BtnFullScreenClick(s); };
  BtnFullScreen_Restore->OnClick = [this](vcl::TObject* s) { BtnFullScreenClick(s); };
  PlImgView->OnDblClick = [this](vcl::TObject* s) { PlImgViewDblClick(s); };
  PlImgView->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
    PlImgViewMouseMove(s, sh, x, y);
  };
  imgView->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    imgViewMouseDown(s, b, sh, x, y);
  };
  imgView->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
    imgViewMouseMove(s, sh, x, y);
  };
  imgView->OnMouseUp = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    imgViewMouseUp(s, b, sh, x, y);
  };
  imgView->OnMouseLeave = [this](vcl::TObject* s) { imgViewMouseLeave(s); };
}
