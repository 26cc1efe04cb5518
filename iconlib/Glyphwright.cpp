// Glyphwright.dll: the exported entry points. The work is in IconReplace.cpp.
#include "Glyphwright.h"

#include <windows.h>

#include "IconReplace.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" int32_t GLYPHWRIGHT_CALL ChangeIcon(const wchar_t* iconPath, const wchar_t* exePath) {
  return ReplaceIconImages(iconPath, exePath);
}

extern "C" bool GLYPHWRIGHT_CALL ChangeExeIcon(const wchar_t* iconPath, const wchar_t* exePath) {
  return UpdateIconResource(iconPath, exePath);
}
