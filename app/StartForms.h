// The windows that the program entry creates after the main window. Each one
// lives until the program ends; their contents belong to the add-file worker
// and the preview windows and are filled in there.
#pragma once

#include <string>

#include "AddFileForm.h"
#include "Forms.h"
#include "PlayerForm.h"
#include "VolumeForm.h"

class TfrmImageViewer : public vcl::TForm {
 public:
  explicit TfrmImageViewer(vcl::TComponent* AOwner);
  std::wstring m_strPlayFile;  // the picture to show, set by the file list
};

extern TfrmImageViewer* frmImageViewer;

// Creates the application's five windows in their order; the first one,
// the main window, becomes the application's main form.
void CreateStartForms();
