// Helpers of the program's windows that need a window or the shell: rounded
// window regions, the folder dialog and the size of a picture file. The
// window-free helpers are in Helpers.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Gives the window a rounded-rectangle region of its current outer size
// (corner 0: square corners). The window owns the region from then on.
void SetFormRoundRegion(HWND window, int cornerSize);
void SetPanelRoundRegion(HWND panel, int cornerSize);
void SetRoundWindowRegion(HWND window, int cornerSize);

namespace vcl {
class TWinControl;
class TComboBox;
class TLabel;
}

// Fills a burner list with the burners' texts and selects the first; with
// none, the hint label shows `noDevice`, else it hides.
void ShowBurnerList(vcl::TComboBox* list, vcl::TLabel* hint, const std::vector<std::wstring>& burners,
                    const std::wstring& noDevice);
// The same for a control of the class layer, which keeps the region until its
// window exists.
void SetFormRoundRegion(vcl::TWinControl* window, int cornerSize);
void SetPanelRoundRegion(vcl::TWinControl* panel, int cornerSize);
void SetRoundWindowRegion(vcl::TWinControl* window, int cornerSize);

// Lets the system move a borderless window with the mouse, as a press on a
// caption would, while the left button is held (`leftButtonDown`); without
// the button nothing happens, since the move would wait for a release.
void DragWindowWithMouse(HWND window, bool leftButtonDown);

// The shell's folder dialog. `folder` gives the folder selected at the start
// (cleared first when it is no existing folder) and receives the choice:
// without a trailing backslash, except for a drive root. Cancel clears it.
// `root` limits the dialog to that folder when it is not empty. While a
// ModalScript is active the script answers instead of the dialog.
bool BrowseForFolder(HWND owner, const std::wstring& title, const std::wstring& root, std::wstring& folder);

// Hands a file, folder or address to the shell's "open" verb, shown normally,
// and does not wait; `parameters` may be empty.
void OpenWithShell(HWND owner, const std::wstring& file, const std::wstring& parameters = std::wstring());

// Width and height in pixels of a picture file; both 0 when it is no picture.
void GetImageDimensions(const std::wstring& path, int& width, int& height);
