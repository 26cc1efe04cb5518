// Discmint.dll: writes a UDF disc image file holding given disk files, while
// another thread may read the progress and ask for a stop. Paths are
// NUL-terminated UTF-16 texts.
//
// Order of calls on one thread: apiISOMakerCreate, any number of
// apiISOMakerAddFile / apiISOMakerAddDirectory, apiISOMakerSetOutput, one
// apiISOMakerMake, apiISOMakerClose. apiISOMakerGetProgress and apiISOMakerStop
// may come from any thread between create and close.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The library exports by the names of its .def file alone.
#ifdef DISCMINT_BUILDING
#define DISCMINT_API
#else
#define DISCMINT_API __declspec(dllimport)
#endif

// The handle's record is the library's own.
typedef struct ISOMaker ISOMaker;

// A new image maker, or null on failure.
DISCMINT_API ISOMaker* __stdcall apiISOMakerCreate(void);
// 0 = added, 1 = failure; 0 for a null handle.
DISCMINT_API int32_t __stdcall apiISOMakerAddDirectory(ISOMaker* maker, const wchar_t* imagePath);
DISCMINT_API int32_t __stdcall apiISOMakerAddFile(ISOMaker* maker, const wchar_t* diskFile,
                                                  const wchar_t* imagePath);
// 0; 1 when the path does not fit (at most 259 characters), which leaves no
// output set, so that the make fails.
DISCMINT_API int32_t __stdcall apiISOMakerSetOutput(ISOMaker* maker, const wchar_t* imageFile);
// Blocks until the image is written (0) or stopped (0, shorter file left for
// the caller to delete); 1 on failure, with no output file left behind.
DISCMINT_API int32_t __stdcall apiISOMakerMake(ISOMaker* maker);
// Percent 0 to 100 of the make; 0 for a null handle.
DISCMINT_API uint32_t __stdcall apiISOMakerGetProgress(ISOMaker* maker);
DISCMINT_API int32_t __stdcall apiISOMakerStop(ISOMaker* maker);
DISCMINT_API int32_t __stdcall apiISOMakerClose(ISOMaker* maker);

#ifdef __cplusplus
}
#endif
