// Disc erasing library: medium kind test and erase. Linked by name at load time.
#pragma once

#include <cstdint>

#ifdef BLANKER_BUILD
#define BLANKER_API extern "C"  // exported through the .def file
#else
#define BLANKER_API extern "C" __declspec(dllimport)
#endif

// True when `mediumKind` (from BD_GetBurningDiscInfo) is of the kind `kindToTest`
// (520: rewritable CD, 1024: rewritable DVD).
BLANKER_API uint8_t __stdcall apiIsKindOfMediumType(uint32_t mediumKind, uint32_t kindToTest);
// Erases the disc in drive `driveIndex` (letter - 'A'); non-zero when erased.
// Returns when the erase has ended.
BLANKER_API int32_t __stdcall ImplementBlanker(int32_t driveIndex, int32_t reserved0, int32_t reserved1,
                                               int32_t reserved2);
