#include "StartForms.h"

#include "MainForm.h"

TfrmPlayer* frmPlayer = nullptr;
TfrmVolume* frmVolume = nullptr;

TfrmPlayer::TfrmPlayer(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
  Name = L"frmPlayer";
  BorderStyle = vcl::bsNone;
}

TfrmVolume::TfrmVolume(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
  Name = L"frmVolume";
  BorderStyle = vcl::bsNone;
}

void CreateStartForms() {
  vcl::Application->CreateForm(frmMain);
  vcl::Application->CreateForm(frmAddFile);
  vcl::Application->CreateForm(frmImageViewer);
  vcl::Application->CreateForm(frmPlayer);
  vcl::Application->CreateForm(frmVolume);
}
