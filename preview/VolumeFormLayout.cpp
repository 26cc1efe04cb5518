// Design values of the volume popup.
#include "PlayerForm.h"
#include "Skin.h"
#include "VolumeForm.h"

TfrmVolume* frmVolume = nullptr;

// Builds every child control in code through InitializeLayout, so the form is complete as soon as
// it is constructed.
TfrmVolume::TfrmVolume(vcl::TComponent* AOwner) : vcl::TForm(AOwner) { InitializeLayout(); }

// Makes a borderless 26 × 112 popup drawn at AlphaBlendValue 200 of 255, so it is partly
// see-through, then creates its children and wires its events.
void TfrmVolume::InitializeLayout() {
  Name = L"frmVolume";
  BorderStyle = vcl::bsNone;
  ClientWidth = 26;
  ClientHeight = 112;
  Color = static_cast<vcl::TColor>(2894892);
  AlphaBlend = true;
  AlphaBlendValue = 200;

  // Kept hidden, so it only holds the VOLUME_BK skin picture and is never drawn.
  imgBK = new vcl::TImage(this);
  imgBK->Name = L"imgBK";
  imgBK->Visible = false;
  LoadSkinPicture(L"VOLUME_BK", imgBK->Picture);
  imgBK->Parent = this;

  // Takes the field by reference so the member itself is assigned. Both track images get the same
  // stretched picture and bounds (x 7–9, y 6–91), so they overlap exactly, and a click on either
  // goes to imgVolumeBKMouseDown.
  auto track = [this](vcl::TImage*& image, const wchar_t* name) {
    image = new vcl::TImage(this);
    image->Name = name;
    image->Stretch = true;
    LoadSkinPicture(L"VOLUME_TRACK", image->Picture);
    image->SetBounds(7, 6, 3, 86);
    image->Parent = this;
    image->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
      imgVolumeBKMouseDown(s, b, sh, x, y);
    };
  };
  track(imgVolumeBK, L"imgVolumeBK");
  track(imgVolumeTop, L"imgVolumeTop");

  btnVolumeSlip = new TFrameButton(this);
  btnVolumeSlip->Name = L"btnVolumeSlip";
  // The 9-pixel knob spans x 4–12, centred on the track's middle column 8. Its bottom edge, 83 + 9
  // = 92, meets the track's bottom edge, 6 + 86 = 92.
  btnVolumeSlip->SetBounds(4, 83, 9, 9);
  btnVolumeSlip->Cursor = vcl::crHandPoint;
  btnVolumeSlip->EnableAnimation = false;
  {
    // The picture lives only in this block. PicNormal is set only when LoadSkinPicture reports
    // success.
    vcl::TPicture knob;
    if (LoadSkinPicture(L"VOLUME_KNOB", &knob)) btnVolumeSlip->PicNormal = &knob;
  }
  btnVolumeSlip->Parent = this;
  // Down, move and up together make the knob drag.
  btnVolumeSlip->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    btnVolumeSlipMouseDown(s, b, sh, x, y);
  };
  btnVolumeSlip->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
    btnVolumeSlipMouseMove(s, sh, x, y);
  };
  btnVolumeSlip->OnMouseUp = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    btnVolumeSlipMouseUp(s, b, sh, x, y);
  };

  lblSpeed = new vcl::TLabel(this);
  lblSpeed->Name = L"lblSpeed";
  lblSpeed->AutoSize = false;
  lblSpeed->Transparent = true;
  lblSpeed->Alignment = vcl::taCenter;
  lblSpeed->Font->Color = vcl::clWhite;
  // Spans the full 26-pixel width below the track, at y 97–109, inside the 112-pixel client
  // height.
  lblSpeed->SetBounds(0, 97, 26, 13);
  lblSpeed->Parent = this;

  // Hidden, so it only holds the 0–100 value, and its changes reach tbVolumeChange.
  tbVolume = new vcl::TTrackBar(this);
  tbVolume->Name = L"tbVolume";
  tbVolume->Visible = false;
  tbVolume->Min = 0;
  tbVolume->Max = 100;
  tbVolume->Parent = this;
  tbVolume->OnChange = [this](vcl::TObject* s) { tbVolumeChange(s); };

  // Form events are wired last, after every child exists.
  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
}
