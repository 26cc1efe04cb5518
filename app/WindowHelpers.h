// Helpers of the program's windows that need a window or the shell: the
// folder dialog, the shell's open verb and the size of a picture file (the
// window shapes and dragging are in FormShape.h). The
// window-free helpers are in Helpers.h.
#pragma once

#include <windows.h>

#include <string>

#include "FormShape.h"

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
