// Lenslab: the zoom library of the image viewer. It decodes a picture from
// the bytes it is handed and returns 32-bit pixel buffers (GDI+'s
// PixelFormat32bppARGB: bytes B, G, R, A, not premultiplied; rows top-down,
// stride width * 4) for a zoom factor and a rotation in 90-degree steps.
// Loaded at run time and bound by ordinal; this header is the one declaration
// that the library and its callers share.
#pragma once

#include <cstdint>

#ifdef _WIN32
#define LENSLAB_CALL __stdcall
#else
#define LENSLAB_CALL
#endif

// The ordinals under which the library exports its functions.
enum LenslabOrdinal : uint16_t {
  kLenslabCreate = 1,
  kLenslabGetSize = 2,
  kLenslabGetImageBuff = 3,
  kLenslabZoom = 4,
  kLenslabRotate = 5,
  kLenslabClose = 6,
  kLenslabGetViewSize = 7,
  kLenslabGetThumb = 12,
};

// Results of the calls that return a status.
enum LenslabResult : int32_t {
  kLenslabOk = 0,
  kLenslabBadArgument = 1,   // null handle or pointer, factor or angle out of range
  kLenslabTooLarge = 2,      // the buffer would exceed kLenslabMaxBufferBytes
  kLenslabNoMemory = 3,      // the buffer could not be allocated
};

// The largest file data that Lenslab_Create takes, and the largest pixel
// buffer (decoded picture or zoom result) that the library makes.
constexpr int64_t kLenslabMaxDataBytes = 256ll << 20;
constexpr uint64_t kLenslabMaxBufferBytes = 256ull << 20;
// A thumbnail fits into a square of this many pixels (never enlarged).
constexpr int32_t kLenslabThumbSide = 400;

extern "C" {
// A handle on the picture decoded from `data` (the bytes are copied); null
// when the data is no picture the library reads or is too large.
void* LENSLAB_CALL Lenslab_Create(const void* data, int32_t length);
// The picture's size in the current rotation.
int32_t LENSLAB_CALL Lenslab_GetSize(void* handle, int32_t* width, int32_t* height);
// The pixels of the last zoom; valid until the next call on the handle.
const void* LENSLAB_CALL Lenslab_GetImageBuff(void* handle);
// Makes the picture `factor` times its size in the current rotation; writes
// the size made. kLenslabOk on success.
int32_t LENSLAB_CALL Lenslab_Zoom(void* handle, double factor, int32_t* width, int32_t* height);
// Turns the picture by `angle` degrees clockwise (a multiple of 90); with
// `autoRefresh` 1 the last zoom is made again in the new rotation when its
// pixels are next read (a zoom in between makes that unnecessary).
int32_t LENSLAB_CALL Lenslab_Rotate(void* handle, int32_t angle, int32_t autoRefresh);
int32_t LENSLAB_CALL Lenslab_Close(void* handle);
// The upright picture's size without the rotation of Lenslab_Rotate; 0 x 0
// (and not kLenslabOk) for no handle.
int32_t LENSLAB_CALL Lenslab_GetViewSize(void* handle, int32_t* width, int32_t* height);
// A thumbnail turned by `angle` degrees clockwise from upright, whatever
// Lenslab_Rotate set; writes its size. Valid until the next call on the handle.
const void* LENSLAB_CALL Lenslab_GetThumb(void* handle, int32_t* width, int32_t* height, int32_t angle);
}

// The callers' function pointers, typed from the declarations above.
using PFN_Lenslab_Create = decltype(&Lenslab_Create);
using PFN_Lenslab_GetSize = decltype(&Lenslab_GetSize);
using PFN_Lenslab_GetImageBuff = decltype(&Lenslab_GetImageBuff);
using PFN_Lenslab_Zoom = decltype(&Lenslab_Zoom);
using PFN_Lenslab_Rotate = decltype(&Lenslab_Rotate);
using PFN_Lenslab_Close = decltype(&Lenslab_Close);
using PFN_Lenslab_GetViewSize = decltype(&Lenslab_GetViewSize);
using PFN_Lenslab_GetThumb = decltype(&Lenslab_GetThumb);
