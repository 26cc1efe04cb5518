/*
 * Turns images stored as RCDATA resources into vcl pictures and hands them to the picture buttons
 * by state. LoadSkinPicture decodes with GDI+ into a 32-bit bitmap, and SetButtonSkin loads the
 * four state resources under a prefix, assigning only those that load.
 */
#include "Skin.h"

#include <objbase.h>
#include <shlwapi.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstring>

#include "TwImageButton.h"
#include "TwVclImageButton.h"

namespace {

// GDI+ for the life of the program: pictures are decoded on demand.
bool StartGdiPlus() {
  // Initialised once, on first use, even with several threads; the token is kept nowhere, so GDI+
  // stays started.
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

}  // namespace

bool LoadSkinPicture(const wchar_t* name, vcl::TPicture* picture) {
  HRSRC info = FindResourceW(nullptr, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  // A missing resource fails before GDI+ is started, because the resource check comes first.
  if (!info || !StartGdiPlus()) return false;
  HGLOBAL data = LoadResource(nullptr, info);
  const DWORD size = SizeofResource(nullptr, info);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes || size == 0) return false;
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
  if (!stream) return false;
  bool ok = false;
  {
    // The bitmap lives in this block so that it is destroyed before the stream it reads from is
    // released.
    Gdiplus::Bitmap source(stream, FALSE);
    const int w = static_cast<int>(source.GetWidth());
    const int h = static_cast<int>(source.GetHeight());
    Gdiplus::BitmapData locked = {};
    Gdiplus::Rect all(0, 0, w, h);
    if (source.GetLastStatus() == Gdiplus::Ok && w > 0 && h > 0 &&
        source.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &locked) == Gdiplus::Ok) {
      vcl::TBitmap bitmap(w, h);
      bool alpha = false;
      for (int y = 0; y < h; ++y) {
        // Rows are copied one by one because Stride may include padding beyond w * 4 bytes.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.Scan0) + y * locked.Stride);
        uint32_t* out = bitmap.Bits() + static_cast<size_t>(y) * w;
        std::memcpy(out, row, static_cast<size_t>(w) * 4);
        // Alpha is flagged at the first pixel that is not fully opaque; after that the scan stops,
        // but the rows are still copied.
        for (int x = 0; x < w && !alpha; ++x) alpha = (row[x] >> 24) != 0xFF;
      }
      source.UnlockBits(&locked);
      bitmap.SetHasAlpha(alpha);
      picture->SetGraphic(&bitmap);
      ok = true;
    }
  }
  stream->Release();
  return ok;
}

namespace {

template <class Button>
void SetStatePictures(Button* button, const std::wstring& prefix) {
  vcl::TPicture picture;
  // One picture is reused and cleared between loads, so a failed load leaves the button's state
  // picture unchanged instead of handing it the previous one.
  if (LoadSkinPicture((prefix + L"_NORMAL").c_str(), &picture)) button->PicNormal = &picture;
  picture.Clear();
  if (LoadSkinPicture((prefix + L"_HOVER").c_str(), &picture)) button->PicMouseOn = &picture;
  picture.Clear();
  if (LoadSkinPicture((prefix + L"_DOWN").c_str(), &picture)) button->PicMouseDown = &picture;
  picture.Clear();
  if (LoadSkinPicture((prefix + L"_DISABLED").c_str(), &picture)) button->PicDisabled = &picture;
}

}  // namespace

void SetButtonSkin(TTwImageButton* button, const std::wstring& prefix) { SetStatePictures(button, prefix); }

void SetButtonSkin(TTwVclImageButton* button, const std::wstring& prefix) { SetStatePictures(button, prefix); }
