// The add-file dialog's controls with their design values.
#include "AddFileForm.h"
#include "Helpers.h"
#include "Skin.h"

namespace {

// Design sizes in unscaled pixels; S scales every position and size to the screen's DPI.
constexpr int kClientWidth = 450, kClientHeight = 206;
constexpr vcl::TColor kBackground = 5519405;
constexpr vcl::TColor kWhite = 0xFFFFFF;
constexpr vcl::TColor kSeparator = 8421440;
constexpr vcl::TColor kTrackPen = 13619151;
constexpr vcl::TColor kBarBrush = 6842472;
constexpr vcl::TColor kDisabledText = 0xB4AAA0;

int S(int v) { return ScaleForDpi(v); }

vcl::TLabel* MakeLabel(vcl::TForm* form, const wchar_t* name, int left, int top, int fontHeight) {
  auto* l = new vcl::TLabel(form);
  l->Name = name;
  l->Left = S(left);
  l->Top = S(top);
  l->Parent = form;
  l->ParentFont = false;
  l->Font->Name = std::wstring(L"Tahoma");
  // Font heights arrive negative; the sign is flipped around S so that the magnitude is scaled,
  // for example -13 becomes -S(13).
  l->Font->Height = -S(-fontHeight);
  l->Font->Color = kWhite;
  l->Transparent = true;
  return l;
}

vcl::TShape* MakeShape(vcl::TForm* form, const wchar_t* name, int left, int top, int width, int height) {
  auto* s = new vcl::TShape(form);
  s->Name = name;
  // All four bounds are scaled, unlike the 1-pixel separator further down.
  s->SetBounds(S(left), S(top), S(width), S(height));
  s->Parent = form;
  s->Pen->Color = kTrackPen;
  return s;
}

TTwImageButton* MakeButton(vcl::TForm* form, const wchar_t* name, int left, int top, int width, int height,
                           const wchar_t* skin) {
  auto* b = new TTwImageButton(form);
  b->Name = name;
  b->SetBounds(S(left), S(top), S(width), S(height));
  b->Parent = form;
  b->Stretch = true;
  // The skin name picks the button's images; Stretch fits them to the scaled bounds.
  SetButtonSkin(b, skin);
  b->FontDisable->Color = kDisabledText;
  return b;
}

}  // namespace

TfrmAddFile::TfrmAddFile(vcl::TComponent* AOwner) : vcl::TForm(AOwner) { InitializeLayout(); }

void TfrmAddFile::InitializeLayout() {
  Name = L"frmAddFile";
  BorderStyle = vcl::bsNone;
  Position = vcl::poMainFormCenter;
  Color = kBackground;
  Font->Name = std::wstring(L"Tahoma");
  Font->Height = -11;
  ClientWidth = S(kClientWidth);
  ClientHeight = S(kClientHeight);

  lbCaption = MakeLabel(this, L"lbCaption", 8, 10, -13);
  lbCaption->Font->Style = vcl::TFontStyles(vcl::fsBold);
  // Anchored top right: placed from the right edge at the scaled width.
  btnClose = MakeButton(this, L"btnClose", kClientWidth - 35, 4, 28, 26, L"CLOSE");
  btnClose->Left = ClientWidth - S(35);

  Label1 = MakeLabel(this, L"Label1", 0, 35, -11);
  Label1->AutoSize = false;
  Label1->Transparent = false;
  Label1->Color = kSeparator;
  Label1->Caption = std::wstring();
  // The separator under the title spans the full width and stays 1 pixel high at any scale.
  Label1->SetBounds(0, S(35), S(kClientWidth), 1);

  lblInfo = MakeLabel(this, L"lblInfo", 14, 53, -12);
  lblInfo->AutoSize = false;
  lblInfo->WordWrap = true;
  // Long paths are shortened in the middle, and ShowAccelChar is off so an "&" in a file name
  // shows as written.
  lblInfo->EllipsisPosition = vcl::epPathEllipsis;
  lblInfo->ShowAccelChar = false;
  lblInfo->SetBounds(S(14), S(53), S(420), S(26));

  // The track and the bar share one position; the bar starts at width 0, FormShow aligns its
  // corner to the track, and SetProgress sets its width from the percent.
  spPBBK = MakeShape(this, L"spPBBK", 14, 102, 420, 22);
  spPBBK->Brush->Color = kBackground;
  spPBTop = MakeShape(this, L"spPBTop", 14, 102, 0, 22);
  spPBTop->Brush->Color = kBarBrush;

  // The percent label lies over the track, centred; FormShow brings it to the front so the bar
  // does not cover it.
  lbProgress = MakeLabel(this, L"lbProgress", 14, 106, -11);
  lbProgress->AutoSize = false;
  lbProgress->Alignment = vcl::taCenter;
  lbProgress->SetBounds(S(14), S(106), S(420), S(14));

  btnCancel = MakeButton(this, L"btnCancel", 344, 151, 90, 30, L"PAGE");
  // Black text on the PAGE skin, while the labels use white.
  btnCancel->Font->Color = vcl::clBlack;

  TimerStart = new vcl::TTimer(this);
  TimerStart->Name = L"TimerStart";
  // FormShow enables the timer; its first tick disables it and starts the worker, so the dialog is
  // visible for about half a second before the work begins.
  TimerStart->Interval = 500;
  TimerStart->Enabled = false;

  // The handlers capture this; the form owns the controls and the timer, so they never outlive it.
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    FormMouseDown(s, b, sh, x, y);
  };
  // Presses on the labels and the track count as presses on the dialog.
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{lbCaption, Label1, lblInfo, spPBBK, spPBTop,
                                                                lbProgress})
    c->OnMouseDown = OnMouseDown;
  TimerStart->OnTimer = [this](vcl::TObject* s) { TimerStartTimer(s); };
  btnCancel->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
  // The close button does what Cancel does: it asks the worker to stop, and the worker's end step
  // closes the dialog.
  btnClose->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
}
