// The play settings record a package carries: filled by the maker, handed to
// the packaging kernel by value, stored inside the package and applied by the
// player. Its layout is a file and call format: 12,460 bytes, little-endian,
// no padding, the same on 32-bit and 64-bit builds.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
struct VIDEO_PLAYER_CONFIG {
  uint32_t dwCPFileType;          // 2 password, 1 no password, 0 neither chosen
  uint32_t dwDeviceType;          // 1 folder, 2 USB disk, 3 disc
  uint8_t reserved1[1116];
  char szProjectID[1024];         // UTF-8; a batch identity may sit at its end
  uint8_t reserved2[5120];
  char szStartPlayUrl[1024];      // UTF-8
  char szEndPlayUrl[1024];        // UTF-8
  uint32_t dwApsectType;          // 0 source ratio, 1 source size, 2 16:9
  int32_t nAutoFullScreen;
  int32_t nWatermarkFontSize;
  uint32_t nWatermarkClr;         // 0x00BBGGRR
  int32_t nWatermarkRandom;       // placement code
  int32_t nWatermarkFreq;         // seconds between places of a floating mark
  int32_t nWatermarkLeft;
  int32_t nWatermarkTop;
  uint8_t reserved3[2084];
  uint32_t dwExtraSize;
  uint8_t guid[128];
  uint8_t reserved4[40];
  uint8_t reverse[856];
};
#pragma pack(pop)

static_assert(sizeof(VIDEO_PLAYER_CONFIG) == 12460);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, dwCPFileType) == 0);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, dwDeviceType) == 4);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, reserved1) == 8);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, szProjectID) == 1124);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, reserved2) == 2148);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, szStartPlayUrl) == 7268);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, szEndPlayUrl) == 8292);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, dwApsectType) == 9316);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, nAutoFullScreen) == 9320);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, nWatermarkFontSize) == 9324);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, nWatermarkClr) == 9328);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, nWatermarkRandom) == 9332);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, nWatermarkFreq) == 9336);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, nWatermarkLeft) == 9340);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, nWatermarkTop) == 9344);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, reserved3) == 9348);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, dwExtraSize) == 11432);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, guid) == 11436);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, reserved4) == 11564);
static_assert(offsetof(VIDEO_PLAYER_CONFIG, reverse) == 11604);
