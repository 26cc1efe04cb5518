/*
 * Loads the branded player's window icon and background picture from files. The icon tries the
 * system icon loader first and falls back to a GDI+ bitmap made into an icon. The background
 * always goes through GDI+ into a GDI bitmap, drawn over white.
 */
#include "BrandPictures.h"

#include <objidl.h>
#include <gdiplus.h>

namespace sealview {

HICON LoadBrandIcon(const std::wstring& path, bool& own) {
  own = false;
  if (HICON icon = static_cast<HICON>(
          LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE))) {
    return icon;
  }
  Gdiplus::Bitmap picture(path.c_str(), FALSE);
  HICON icon = nullptr;
  if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetHICON(&icon) != Gdiplus::Ok) return nullptr;
  own = true;
  return icon;
}

HBITMAP LoadBrandPicture(const std::wstring& path) {
  Gdiplus::Bitmap picture(path.c_str(), FALSE);
  HBITMAP bitmap = nullptr;
  if (picture.GetLastStatus() != Gdiplus::Ok ||
      picture.GetHBITMAP(Gdiplus::Color(255, 255, 255), &bitmap) != Gdiplus::Ok) {
    return nullptr;
  }
  return bitmap;
}

}  // namespace sealview
