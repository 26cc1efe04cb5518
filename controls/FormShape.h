// Shapes and moving of borderless windows, shared by every window of the
// program and by the preview windows.
#pragma once

#include <windows.h>

// Gives the window a rounded-rectangle region of its current outer size
// (corner 0: square corners). The window owns the region from then on.
void SetFormRoundRegion(HWND window, int cornerSize);
void SetPanelRoundRegion(HWND panel, int cornerSize);
void SetRoundWindowRegion(HWND window, int cornerSize);

namespace vcl {
class TWinControl;
}
// The same for a control of the class layer, which keeps the region until its
// window exists.
void SetFormRoundRegion(vcl::TWinControl* window, int cornerSize);
void SetPanelRoundRegion(vcl::TWinControl* panel, int cornerSize);
void SetRoundWindowRegion(vcl::TWinControl* window, int cornerSize);

// Lets the system move a borderless window with the mouse, as a press on a
// caption would, while the left button is held (`leftButtonDown`); without
// the button nothing happens, since the move would wait for a release.
void DragWindowWithMouse(HWND window, bool leftButtonDown);
