// Optical drive library: drive list, drive details, disc state and tray.
// Linked by name at load time. Drive letters are one ANSI byte widened to 32 bits.
#pragma once

#include <cstdint>

#ifdef _WIN32
#define BURNDECK_CALL __stdcall
#else
#define BURNDECK_CALL
#endif

#ifdef BURNDECK_BUILD
#define BURNDECK_API extern "C"  // exported through the .def file
#else
#define BURNDECK_API extern "C" __declspec(dllimport)
#endif

#pragma pack(push, 1)

// Zero-filled by the caller before each query.
struct DEVICE_BASE_INFO {
  uint8_t reserved0[28];
  char szIdentification[28];  // maker (8), product (16), revision (4), blank-padded
  uint8_t reserved1[32];
  char szReadDiscTypes[512];   // e.g. "CD-R,CD-RW,DVD-ROM,DVD-R,"
  char szWriteDiscTypes[512];  // same form
  uint8_t reserved2[256];
  uint32_t nBufferSizeKB;
};
static_assert(sizeof(DEVICE_BASE_INFO) == 1372);
static_assert(offsetof(DEVICE_BASE_INFO, szIdentification) == 28);
static_assert(offsetof(DEVICE_BASE_INFO, szReadDiscTypes) == 88);
static_assert(offsetof(DEVICE_BASE_INFO, szWriteDiscTypes) == 600);
static_assert(offsetof(DEVICE_BASE_INFO, nBufferSizeKB) == 1368);

struct DEVICE_DVD_INFO {
  uint8_t reserved0[256];
  char szRegion[64];        // "ALL", "NONE" or a text beginning with the region digit
  char szUserChanges[64];   // region changes left to the user
  char szMakerChanges[64];  // region changes left to the maker
};
static_assert(sizeof(DEVICE_DVD_INFO) == 448);
static_assert(offsetof(DEVICE_DVD_INFO, szRegion) == 256);
static_assert(offsetof(DEVICE_DVD_INFO, szUserChanges) == 320);
static_assert(offsetof(DEVICE_DVD_INFO, szMakerChanges) == 384);

struct BURNING_DISC_INFO {
  uint32_t nMediumKind;  // see Blanker's apiIsKindOfMediumType
  uint32_t nDiscPresent; // 1 = a disc is in the drive
  uint32_t nDiscBlank;   // 1 = the disc is blank
  uint8_t reserved[24];
};
static_assert(sizeof(BURNING_DISC_INFO) == 36);

#pragma pack(pop)

// Medium kinds of rewritable discs (either one marks a disc that can be erased).
enum : uint32_t { kMediumRewritableCD = 520, kMediumRewritableDVD = 1024 };

BURNDECK_API int32_t BURNDECK_CALL BD_IsCDDevice(int32_t letter);
BURNDECK_API int32_t BURNDECK_CALL BD_GetDeviceBaseInformation(int32_t letter, DEVICE_BASE_INFO* base,
                                                               DEVICE_DVD_INFO* dvd);
// Writes "maker,product,firmware" as NUL-terminated UTF-16 into a buffer of `bufferBytes` bytes.
BURNDECK_API int32_t BURNDECK_CALL BD_GetCDROMDeviceName(int32_t letter, wchar_t* buffer, int32_t bufferBytes,
                                                         int32_t* length);
BURNDECK_API int32_t BURNDECK_CALL BD_IsDriveSupportSimulation(int32_t letter);
BURNDECK_API int32_t BURNDECK_CALL BD_GetBurningDiscInfo(int32_t letter, BURNING_DISC_INFO* info);
BURNDECK_API int32_t BURNDECK_CALL BD_OpenCDDeviceDoor(int32_t letter);
BURNDECK_API int32_t BURNDECK_CALL BD_CloseCDDeviceDoor(int32_t letter);
