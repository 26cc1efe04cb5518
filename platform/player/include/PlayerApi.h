// Player.dll: the playback library. The video window binds every operation by
// its ordinal (PLAYER_ORD_*) through GetProcAddress and calls it through the
// PFN_* types below. Texts are NUL-terminated UTF-8; times are signed 64-bit
// microseconds; the player object is opaque. Every operation and the
// callback use the stdcall convention (PLAYER_CALL).
#pragma once

#include <windows.h>

#include <cstdint>

#define PLAYER_CALL __stdcall

#ifdef PLAYER_BUILDING_DLL
#define PLAYER_API extern "C"
#else
#define PLAYER_API extern "C" __declspec(dllimport)
#endif

// Ordinals of the exported operations, in the order the window binds them.
enum : uint16_t {
  PLAYER_ORD_NdfPlayer_Create2 = 23,
  PLAYER_ORD_NdfPlayer_AddText = 24,
  PLAYER_ORD_NdfPlayer_UpdateTextPos = 25,
  PLAYER_ORD_NdfPlayer_ClearText = 26,
  PLAYER_ORD_NdfPlayer_Close = 2,
  PLAYER_ORD_NdfPlayer_SetSpeed = 27,
  PLAYER_ORD_NdfPlayer_OpenFile = 3,
  PLAYER_ORD_NdfPlayer_Pause = 4,
  PLAYER_ORD_NdfPlayer_Play = 5,
  PLAYER_ORD_NdfPlayer_Stop = 6,
  PLAYER_ORD_NdfPlayer_GetStatus = 7,
  PLAYER_ORD_NdfPlayer_GetDuration = 8,
  PLAYER_ORD_NdfPlayer_GetPlayTime = 9,
  PLAYER_ORD_NdfPlayer_Seek = 10,
  PLAYER_ORD_NdfPlayer_SetVolTimes = 20,
  PLAYER_ORD_NdfPlayer_Resize = 11,
  PLAYER_ORD_NdfPlayer_GetFrameSize = 12,
  PLAYER_ORD_NdfPlayer_SetAudioDispatchFFTCallback = 19,
  PLAYER_ORD_NdfPlyer_GetDisplayApsect = 13,
  PLAYER_ORD_NdfPlayer_SetAspect = 21,
  PLAYER_ORD_NdfPlyer_GetAudioTrackInfo = 28,
  PLAYER_ORD_NdfPlyer_GetSubtitleTrackInfo = 29,
  PLAYER_ORD_NdfPlyer_SetAudioIndex = 30,
  PLAYER_ORD_NdfPlyer_SetSubtitleIndex = 31,
};

// The binding order, for a loop over the ordinals.
inline constexpr uint16_t kPlayerBindingOrder[24] = {
    PLAYER_ORD_NdfPlayer_Create2,       PLAYER_ORD_NdfPlayer_AddText,
    PLAYER_ORD_NdfPlayer_UpdateTextPos, PLAYER_ORD_NdfPlayer_ClearText,
    PLAYER_ORD_NdfPlayer_Close,         PLAYER_ORD_NdfPlayer_SetSpeed,
    PLAYER_ORD_NdfPlayer_OpenFile,      PLAYER_ORD_NdfPlayer_Pause,
    PLAYER_ORD_NdfPlayer_Play,          PLAYER_ORD_NdfPlayer_Stop,
    PLAYER_ORD_NdfPlayer_GetStatus,     PLAYER_ORD_NdfPlayer_GetDuration,
    PLAYER_ORD_NdfPlayer_GetPlayTime,   PLAYER_ORD_NdfPlayer_Seek,
    PLAYER_ORD_NdfPlayer_SetVolTimes,   PLAYER_ORD_NdfPlayer_Resize,
    PLAYER_ORD_NdfPlayer_GetFrameSize,  PLAYER_ORD_NdfPlayer_SetAudioDispatchFFTCallback,
    PLAYER_ORD_NdfPlyer_GetDisplayApsect, PLAYER_ORD_NdfPlayer_SetAspect,
    PLAYER_ORD_NdfPlyer_GetAudioTrackInfo, PLAYER_ORD_NdfPlyer_GetSubtitleTrackInfo,
    PLAYER_ORD_NdfPlyer_SetAudioIndex,  PLAYER_ORD_NdfPlyer_SetSubtitleIndex,
};

// Results of the 32-bit operations. 0 is success; the window relies only on
// that. The rest tell a caller (and the tests) why something failed.
enum : int32_t {
  PLAYER_OK = 0,
  PLAYER_E_ARGUMENT = -1,       // null player object, null or bad pointer or value
  PLAYER_E_PATH = -2,           // the path is not valid UTF-8, too long or not terminated
  PLAYER_E_OPEN = -3,           // the file is missing or holds nothing this library plays
  PLAYER_E_NOT_OPEN = -4,       // the operation needs an opened file
  PLAYER_E_NOT_SUPPORTED = -5,  // an operation this library does not offer
  PLAYER_E_SYSTEM = -6,         // the system refused (thread, memory, decoder)
};

// Status values of NdfPlayer_GetStatus.
enum : int32_t {
  PLAYER_STATUS_IDLE = 0,     // created or opened, not yet played
  PLAYER_STATUS_PLAYING = 1,
  PLAYER_STATUS_PAUSED = 2,
  PLAYER_STATUS_ENDED = 3,    // stopped, or the end of the file was reached
};

// The longest path NdfPlayer_OpenFile takes: 259 bytes of UTF-8 plus the zero.
inline constexpr int kPlayerMaxPathBytes = 259;

// Track descriptions; this library reports no tracks, so only their sizes
// are fixed.
struct TAUDIO_TRACK_INFO {
  uint8_t data[528];
};
struct TSUBTITLE_TRACK_INFO {
  uint8_t data[452];
};
static_assert(sizeof(TAUDIO_TRACK_INFO) == 528);
static_assert(sizeof(TSUBTITLE_TRACK_INFO) == 452);

// Spectrum of the audio being played: size floats. Not called by this library.
typedef int32_t(PLAYER_CALL* CB_AudioDispatchFFT)(const float* buffFFT, int32_t size);

typedef void* (PLAYER_CALL* PFN_NdfPlayer_Create2)(HWND hwnd, const char* szNDFFile, int64_t nOffset,
                                                   const char* pPassword, int32_t nLen);
typedef void* (PLAYER_CALL* PFN_NdfPlayer_AddText)(void* hPlayer, const char* szImgPath, int32_t cx, int32_t cy);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_UpdateTextPos)(void* hPlayer, void* hText, int32_t cx, int32_t cy);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_ClearText)(void* hPlayer);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_Close)(void* hPlayer);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_SetSpeed)(void* hPlayer, double speed);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_OpenFile)(void* hPlayer, const char* szFile);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_Pause)(void* hPlayer);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_Play)(void* hPlayer);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_Stop)(void* hPlayer);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_GetStatus)(void* hPlayer);
typedef int64_t(PLAYER_CALL* PFN_NdfPlayer_GetDuration)(void* hPlayer);
typedef int64_t(PLAYER_CALL* PFN_NdfPlayer_GetPlayTime)(void* hPlayer);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_Seek)(void* hPlayer, int64_t time);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_SetVolTimes)(void* hPlayer, double fTimes);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_Resize)(void* hPlayer, int32_t width, int32_t height);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_GetFrameSize)(void* hPlayer, int32_t* pW, int32_t* pH);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_SetAudioDispatchFFTCallback)(void* hPlayer, CB_AudioDispatchFFT callback);
typedef int32_t(PLAYER_CALL* PFN_NdfPlyer_GetDisplayApsect)(void* hPlayer, double* pAspect);
typedef int32_t(PLAYER_CALL* PFN_NdfPlayer_SetAspect)(void* hPlayer, double apsect);
typedef int32_t(PLAYER_CALL* PFN_NdfPlyer_GetAudioTrackInfo)(void* hNDF, TAUDIO_TRACK_INFO* pInfo, int32_t* pCount);
typedef int32_t(PLAYER_CALL* PFN_NdfPlyer_GetSubtitleTrackInfo)(void* hNDF, TSUBTITLE_TRACK_INFO* pInfo,
                                                               int32_t* pCount);
typedef int32_t(PLAYER_CALL* PFN_NdfPlyer_SetAudioIndex)(void* hNDF, int32_t nIndex);
typedef int32_t(PLAYER_CALL* PFN_NdfPlyer_SetSubtitleIndex)(void* hNDF, int32_t nIndex);

// Declarations for the library's own definitions (and a caller that links
// the import library, as the tests may).
PLAYER_API void* PLAYER_CALL NdfPlayer_Create2(HWND hwnd, const char* szNDFFile, int64_t nOffset,
                                               const char* pPassword, int32_t nLen);
PLAYER_API void* PLAYER_CALL NdfPlayer_AddText(void* hPlayer, const char* szImgPath, int32_t cx, int32_t cy);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_UpdateTextPos(void* hPlayer, void* hText, int32_t cx, int32_t cy);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_ClearText(void* hPlayer);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Close(void* hPlayer);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetSpeed(void* hPlayer, double speed);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_OpenFile(void* hPlayer, const char* szFile);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Pause(void* hPlayer);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Play(void* hPlayer);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Stop(void* hPlayer);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_GetStatus(void* hPlayer);
PLAYER_API int64_t PLAYER_CALL NdfPlayer_GetDuration(void* hPlayer);
PLAYER_API int64_t PLAYER_CALL NdfPlayer_GetPlayTime(void* hPlayer);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Seek(void* hPlayer, int64_t time);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetVolTimes(void* hPlayer, double fTimes);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Resize(void* hPlayer, int32_t width, int32_t height);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_GetFrameSize(void* hPlayer, int32_t* pW, int32_t* pH);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetAudioDispatchFFTCallback(void* hPlayer, CB_AudioDispatchFFT callback);
PLAYER_API int32_t PLAYER_CALL NdfPlyer_GetDisplayApsect(void* hPlayer, double* pAspect);
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetAspect(void* hPlayer, double apsect);
PLAYER_API int32_t PLAYER_CALL NdfPlyer_GetAudioTrackInfo(void* hNDF, TAUDIO_TRACK_INFO* pInfo, int32_t* pCount);
PLAYER_API int32_t PLAYER_CALL NdfPlyer_GetSubtitleTrackInfo(void* hNDF, TSUBTITLE_TRACK_INFO* pInfo,
                                                            int32_t* pCount);
PLAYER_API int32_t PLAYER_CALL NdfPlyer_SetAudioIndex(void* hNDF, int32_t nIndex);
PLAYER_API int32_t PLAYER_CALL NdfPlyer_SetSubtitleIndex(void* hNDF, int32_t nIndex);
