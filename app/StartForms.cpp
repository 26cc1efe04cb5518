/*
 * Creates the five start windows through the application object, the main window first.
 */
#include "StartForms.h"

#include "MainForm.h"

void CreateStartForms() {
  vcl::Application->CreateForm(frmMain);
  vcl::Application->CreateForm(frmAddFile);
  vcl::Application->CreateForm(frmImageViewer);
  vcl::Application->CreateForm(frmPlayer);
  vcl::Application->CreateForm(frmVolume);
}
