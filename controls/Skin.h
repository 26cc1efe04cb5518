// The skin pictures built into the program (assets/skin, as resources named
// after their files in capitals: "nav_normal.png" is NAV_NORMAL).
#pragma once

#include <string>

#include "Graphics.h"

// Loads a skin picture into `picture`; false (picture unchanged) when the
// resource is missing or cannot be read.
bool LoadSkinPicture(const wchar_t* name, vcl::TPicture* picture);

class TTwImageButton;
class TTwVclImageButton;
// The four state pictures of a button: NAME_NORMAL, _HOVER, _DOWN, _DISABLED
// (a missing one stays empty and falls back to the normal picture).
void SetButtonSkin(TTwImageButton* button, const std::wstring& prefix);
void SetButtonSkin(TTwVclImageButton* button, const std::wstring& prefix);
