// Lenslab over GDI+ (decoding) and stb_image (TGA, which GDI+ cannot read),
// with the EXIF orientation read by the shared reader, since the platform's
// decoders do not apply it.
#include "LenslabApi.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ExifOrientation.h"
#include "GdiplusStart.h"
#include "Resample.h"
#include <stb_image.h>

namespace {

namespace gp = Gdiplus::DllExports;

using pixmill::Pixels;

// Pixels left uninitialised until they are written: a zoom result is
// written whole, and a large one would otherwise be filled twice.
struct Buffer {
  int width = 0, height = 0;
  std::unique_ptr<uint8_t[]> data;
  void Reset() { *this = Buffer{}; }
};

struct Picture {
  Pixels upright;       // decoded, EXIF orientation applied
  int angle = 0;        // clockwise turn asked by Lenslab_Rotate
  double lastFactor = 0.0;  // 0 until the first zoom
  // The last zoom: its own pixels, or the upright picture itself at real
  // size and no turn (no copy of a large picture for every real-size view).
  Buffer zoomed;
  bool refreshDue = false;  // turned with a refresh asked: the next read makes the last zoom again
  const uint8_t* view = nullptr;
  int viewWidth = 0, viewHeight = 0, viewAngle = 0;
  Pixels thumbUpright;  // made on first use
  Buffer thumb;         // thumbUpright at the angle last asked
  void DropView() {
    zoomed.Reset();
    view = nullptr;
    viewWidth = viewHeight = 0;
  }
};

Buffer NewBuffer(int width, int height) {
  Buffer b;
  b.width = width;
  b.height = height;
  b.data.reset(new uint8_t[static_cast<size_t>(width) * height * 4]);
  return b;
}

// `src` turned clockwise by `angle` into a buffer of its own.
Buffer Turned(const uint8_t* src, int width, int height, int angle) {
  const bool swap = angle % 180 != 0;
  Buffer out = NewBuffer(swap ? height : width, swap ? width : height);
  lenslab::TurnQuarters(src, width, height, angle, out.data.get());
  return out;
}

// Width x height x 4 in 64 bits, against the buffer cap.
bool FitsBuffer(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX &&
         width * height * 4 <= kLenslabMaxBufferBytes;
}

Pixels NewPixels(int width, int height) {
  Pixels p;
  p.width = width;
  p.height = height;
  p.channels = 4;
  p.data.resize(static_cast<size_t>(width) * height * 4);
  return p;
}

bool DecodeGdiplus(const uint8_t* data, size_t size, Pixels& out) {
  if (!standin::StartGdiplus()) return false;
  IStream* stream = SHCreateMemStream(data, static_cast<UINT>(size));
  if (stream == nullptr) return false;
  Gdiplus::GpBitmap* bitmap = nullptr;
  const bool made = gp::GdipCreateBitmapFromStream(stream, &bitmap) == Gdiplus::Ok && bitmap != nullptr;
  stream->Release();
  if (!made) return false;
  std::unique_ptr<Gdiplus::GpBitmap, void (*)(Gdiplus::GpBitmap*)> hold(
      bitmap, [](Gdiplus::GpBitmap* b) { gp::GdipDisposeImage(b); });
  // A multi-frame picture (an animated GIF) shows its first frame.
  UINT dimensions = 0;
  if (gp::GdipImageGetFrameDimensionsCount(bitmap, &dimensions) == Gdiplus::Ok && dimensions > 0) {
    GUID dimension{};
    if (gp::GdipImageGetFrameDimensionsList(bitmap, &dimension, 1) == Gdiplus::Ok)
      gp::GdipImageSelectActiveFrame(bitmap, &dimension, 0);
  }
  UINT w = 0, h = 0;
  gp::GdipGetImageWidth(bitmap, &w);
  gp::GdipGetImageHeight(bitmap, &h);
  if (!FitsBuffer(w, h)) return false;
  out = NewPixels(static_cast<int>(w), static_cast<int>(h));
  // Decoded straight into our buffer, with no second copy.
  Gdiplus::GpRect rect(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  Gdiplus::BitmapData locked{};
  locked.Width = w;
  locked.Height = h;
  locked.Stride = static_cast<INT>(w * 4);
  locked.PixelFormat = PixelFormat32bppARGB;
  locked.Scan0 = out.data.data();
  if (gp::GdipBitmapLockBits(bitmap, &rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                             PixelFormat32bppARGB, &locked) != Gdiplus::Ok)
    return false;
  gp::GdipBitmapUnlockBits(bitmap, &locked);
  return true;
}

bool DecodeStb(const uint8_t* data, size_t size, Pixels& out) {
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || !FitsBuffer(w, h)) return false;
  stbi_uc* p = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (p == nullptr) return false;
  std::unique_ptr<stbi_uc, void (*)(void*)> hold(p, stbi_image_free);
  out = NewPixels(w, h);
  for (size_t i = 0, count = static_cast<size_t>(w) * h; i < count; ++i) {  // RGBA to BGRA
    out.data[i * 4 + 0] = p[i * 4 + 2];
    out.data[i * 4 + 1] = p[i * 4 + 1];
    out.data[i * 4 + 2] = p[i * 4 + 0];
    out.data[i * 4 + 3] = p[i * 4 + 3];
  }
  return true;
}

int ExifOrientationOf(const uint8_t* data, size_t size) {
  const int jpeg = pixmill::JpegExifOrientation(data, size);
  return jpeg != 0 ? jpeg : pixmill::TiffOrientation(data, size);
}

bool NormaliseAngle(int32_t angle, int& out) {
  if (angle % 90 != 0) return false;
  out = ((angle % 360) + 360) % 360;
  return true;
}

int32_t ZoomInto(Picture& picture, double factor) {
  if (!std::isfinite(factor) || factor <= 0.0) return kLenslabBadArgument;
  const Pixels& src = picture.upright;
  const double w = std::floor(src.width * factor + 0.5), h = std::floor(src.height * factor + 0.5);
  if (!(w < 2147483647.0 && h < 2147483647.0) ||
      !FitsBuffer(static_cast<uint64_t>(std::max(1.0, w)), static_cast<uint64_t>(std::max(1.0, h))))
    return kLenslabTooLarge;
  const int dw = lenslab::ScaledSide(src.width, factor), dh = lenslab::ScaledSide(src.height, factor);
  picture.lastFactor = factor;
  // Made unturned, then turned: the turn of the smaller result is cheap.
  const bool swap = picture.angle % 180 != 0;
  const int outW = swap ? dh : dw, outH = swap ? dw : dh;
  if (picture.view != nullptr && picture.viewWidth == outW && picture.viewHeight == outH &&
      picture.viewAngle == picture.angle)
    return kLenslabOk;  // the same picture again (every zoom above real size asks for it)
  picture.DropView();  // the old result goes before the new one is made
  if (dw == src.width && dh == src.height && picture.angle == 0) {
    picture.view = src.data.data();
  } else {
    Buffer scaled = NewBuffer(dw, dh);
    lenslab::ScalePixels(src.data.data(), src.width, src.height, scaled.data.get(), dw, dh);
    picture.zoomed =
        picture.angle == 0 ? std::move(scaled) : Turned(scaled.data.get(), dw, dh, picture.angle);
    picture.view = picture.zoomed.data.get();
  }
  picture.viewWidth = outW;
  picture.viewHeight = outH;
  picture.viewAngle = picture.angle;
  return kLenslabOk;
}

template <typename F>
auto Guarded(F&& f, decltype(f()) onFailure) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    return onFailure;
  }
}

}  // namespace

extern "C" {

void* LENSLAB_CALL Lenslab_Create(const void* data, int32_t length) {
  if (data == nullptr || length <= 0 || length > kLenslabMaxDataBytes) return nullptr;
  return Guarded(
      [&]() -> void* {
        const auto* bytes = static_cast<const uint8_t*>(data);
        const size_t size = static_cast<size_t>(length);
        auto picture = std::make_unique<Picture>();
        // TGA first: it has no signature, and a GDI+ that reads it at all may
        // not honour its row order; the other formats never pass stb's test.
        if (!DecodeStb(bytes, size, picture->upright) && !DecodeGdiplus(bytes, size, picture->upright))
          return nullptr;
        const int orientation = ExifOrientationOf(bytes, size);
        if (orientation >= 2)
          picture->upright = pixmill::ApplyOrientation(picture->upright, orientation);
        return picture.release();
      },
      nullptr);
}

int32_t LENSLAB_CALL Lenslab_GetSize(void* handle, int32_t* width, int32_t* height) {
  if (handle == nullptr || width == nullptr || height == nullptr) return kLenslabBadArgument;
  const Picture& p = *static_cast<Picture*>(handle);
  const bool turned = p.angle % 180 != 0;
  *width = turned ? p.upright.height : p.upright.width;
  *height = turned ? p.upright.width : p.upright.height;
  return kLenslabOk;
}

const void* LENSLAB_CALL Lenslab_GetImageBuff(void* handle) {
  if (handle == nullptr) return nullptr;
  Picture& p = *static_cast<Picture*>(handle);
  if (p.refreshDue) {
    p.refreshDue = false;
    if (Guarded([&] { return ZoomInto(p, p.lastFactor); }, static_cast<int32_t>(kLenslabNoMemory)) != kLenslabOk)
      p.DropView();
  }
  return p.view;
}

int32_t LENSLAB_CALL Lenslab_Zoom(void* handle, double factor, int32_t* width, int32_t* height) {
  if (handle == nullptr || width == nullptr || height == nullptr) return kLenslabBadArgument;
  Picture& p = *static_cast<Picture*>(handle);
  p.refreshDue = false;
  const int32_t result = Guarded([&] { return ZoomInto(p, factor); }, static_cast<int32_t>(kLenslabNoMemory));
  if (result != kLenslabOk) {
    p.DropView();
    return result;
  }
  *width = p.viewWidth;
  *height = p.viewHeight;
  return kLenslabOk;
}

int32_t LENSLAB_CALL Lenslab_Rotate(void* handle, int32_t angle, int32_t autoRefresh) {
  int turn = 0;
  if (handle == nullptr || !NormaliseAngle(angle, turn)) return kLenslabBadArgument;
  Picture& p = *static_cast<Picture*>(handle);
  p.angle = (p.angle + turn) % 360;
  // The refresh is made when the pixels are next read, so that a turn costs
  // its caller nothing when a new zoom follows anyway.
  if (autoRefresh == 1 && p.lastFactor > 0.0) p.refreshDue = true;
  return kLenslabOk;
}

int32_t LENSLAB_CALL Lenslab_Close(void* handle) {
  if (handle == nullptr) return kLenslabBadArgument;
  delete static_cast<Picture*>(handle);
  return kLenslabOk;
}

int32_t LENSLAB_CALL Lenslab_GetViewSize(void* handle, int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return kLenslabBadArgument;
  *width = 0;
  *height = 0;
  if (handle == nullptr) return kLenslabBadArgument;
  const Picture& p = *static_cast<Picture*>(handle);
  *width = p.upright.width;
  *height = p.upright.height;
  return kLenslabOk;
}

const void* LENSLAB_CALL Lenslab_GetThumb(void* handle, int32_t* width, int32_t* height, int32_t angle) {
  int turn = 0;
  if (handle == nullptr || width == nullptr || height == nullptr || !NormaliseAngle(angle, turn)) return nullptr;
  Picture& p = *static_cast<Picture*>(handle);
  return Guarded(
      [&]() -> const void* {
        if (p.thumbUpright.data.empty()) {
          const Pixels& src = p.upright;
          const double factor = std::min(1.0, static_cast<double>(kLenslabThumbSide) / std::max(src.width, src.height));
          const int tw = lenslab::ScaledSide(src.width, factor), th = lenslab::ScaledSide(src.height, factor);
          p.thumbUpright = NewPixels(tw, th);
          lenslab::ScalePixels(src.data.data(), src.width, src.height, p.thumbUpright.data.data(), tw, th);
        }
        p.thumb = Turned(p.thumbUpright.data.data(), p.thumbUpright.width, p.thumbUpright.height, turn);
        *width = p.thumb.width;
        *height = p.thumb.height;
        return p.thumb.data.get();
      },
      nullptr);
}

}  // extern "C"
