// The branded player's pictures: its window icon and its background, from any
// picture file GDI+ reads (PNG, JPEG, BMP, GIF, icon files). GDI+ must be
// started by the caller.
#pragma once

#include <windows.h>

#include <string>

namespace sealview {

// An icon file through the icon loader (which picks the fitting size), any
// other picture made into an icon; `own` is set when the caller must destroy
// it. Null when the file cannot be read.
HICON LoadBrandIcon(const std::wstring& path, bool& own);

// The picture as a bitmap, transparent parts on white; null when unreadable.
HBITMAP LoadBrandPicture(const std::wstring& path);

}  // namespace sealview
