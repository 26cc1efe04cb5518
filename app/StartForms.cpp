#include "StartForms.h"

#include "MainForm.h"

TfrmImageViewer* frmImageViewer = nullptr;

TfrmImageViewer::TfrmImageViewer(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
  Name = L"frmImageViewer";
  BorderStyle = vcl::bsNone;
}

void CreateStartForms() {
  vcl::Application->CreateForm(frmMain);
  vcl::Application->CreateForm(frmAddFile);
  vcl::Application->CreateForm(frmImageViewer);
  vcl::Application->CreateForm(frmPlayer);
  vcl::Application->CreateForm(frmVolume);
}
