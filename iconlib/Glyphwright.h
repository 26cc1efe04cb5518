// Glyphwright.dll: replaces the icon images inside an executable by the
// images of an icon file. Linked by name; paths are NUL-terminated UTF-16.
#pragma once

#include <cstdint>

#if defined(__i386__) || defined(_M_IX86)
#define GLYPHWRIGHT_CALL __stdcall
#else
#define GLYPHWRIGHT_CALL
#endif

extern "C" {

// Overwrites each icon image of the executable in place with the icon file's
// image of the same width and height; the file keeps its size, and every
// byte outside the replaced images (appended data included) stays. 1 when at
// least one image was replaced and the executable was replaced by the
// modified copy, 0 otherwise (the executable is then untouched).
int32_t GLYPHWRIGHT_CALL ChangeIcon(const wchar_t* iconPath, const wchar_t* exePath);

// Stores the icon file's first image as icon 1 with a one-image group icon 1
// through the resource update functions. True when the update was committed
// and the executable replaced. An executable with data appended behind its
// image is refused (false, untouched): rebuilding its resources would move
// that data.
bool GLYPHWRIGHT_CALL ChangeExeIcon(const wchar_t* iconPath, const wchar_t* exePath);

}  // extern "C"

static_assert(sizeof(bool) == 1, "ChangeExeIcon returns a 1-byte boolean");
