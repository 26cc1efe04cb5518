#include "StartForms.h"

#include "MainForm.h"

TfrmImageViewer* frmImageViewer = nullptr;
TfrmPlayer* frmPlayer = nullptr;
TfrmVolume* frmVolume = nullptr;

TfrmImageViewer::TfrmImageViewer(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
  Name = L"frmImageViewer";
  BorderStyle = vcl::bsNone;
}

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
