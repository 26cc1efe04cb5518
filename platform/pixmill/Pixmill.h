// Pixmill: picture format detection, EXIF orientation and conversion to JPEG.
// Paths are NUL-terminated UTF-16. Linked at load time (Pixmill.dll).
#pragma once

#include <cstdint>

#ifdef _WIN32
#define PIXMILL_CALL __stdcall
#else
#define PIXMILL_CALL
#endif

// Format codes of Pixmill_GetImageFormat.
enum PixmillFormat : uint8_t {
  kPixmillJpeg = 0,
  kPixmillPng = 1,
  kPixmillBmp = 2,
  kPixmillGif = 3,
  kPixmillTiff = 4,
  kPixmillTga = 5,
  kPixmillWebp = 6,
  kPixmillJpegXr = 7,
  kPixmillIcon = 8,
  kPixmillUnknown = 255,
};

// Quality argument of Pixmill_ConvertImage that asks for the library's default.
constexpr int32_t kPixmillDefaultQuality = -1;

extern "C" {
// The picture's format from its first bytes (a TGA, which has no signature,
// also needs the ".tga" extension); kPixmillUnknown when not a picture.
uint8_t PIXMILL_CALL Pixmill_GetImageFormat(const wchar_t* path);
// A handle on the decoded picture, or null when it cannot be read as one.
void* PIXMILL_CALL Pixmill_OpenFile(const wchar_t* path);
// Clockwise degrees (0, 90, 180, 270) that show the picture upright, plus
// 1000 when it is mirrored left to right first; 0 when nothing is asked.
int32_t PIXMILL_CALL Pixmill_GetRotationFromEXIF(void* handle);
// Writes an upright JPEG (quality 1..100, or -1 for 90); not 0 on success.
int32_t PIXMILL_CALL Pixmill_ConvertImage(void* handle, const wchar_t* outputPath, int32_t quality);
void PIXMILL_CALL Pixmill_CloseFile(void* handle);
}
