// The windows that the program entry creates after the main window. Each one
// lives until the program ends; their contents belong to the add-file worker
// and the preview windows and are filled in there.
#pragma once

#include <string>

#include "AddFileForm.h"
#include "Forms.h"
#include "ImageViewer.h"  // TfrmImageViewer and its global frmImageViewer
#include "PlayerForm.h"
#include "VolumeForm.h"

// Creates the application's five windows in their order; the first one,
// the main window, becomes the application's main form.
void CreateStartForms();
