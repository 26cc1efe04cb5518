// A stand-in playback library for the video window's failure tests: every
// operation as a stub that would play, counting its calls, which the tests
// read by name. Its variants leave out one ordinal through their .def file.
#define PLAYER_BUILDING_DLL
#include "PlayerApi.h"

namespace {
// Its address is the handle that NdfPlayer_Create2 and NdfPlayer_AddText return, so every handle
// handed out is the same non-null pointer; the int's value is never read or changed.
int g_object = 0;
// Total calls over all the stubs that call Count. It is raised with InterlockedIncrement so that
// calls made from several threads at once are not lost. FakePlayerCalls reads it.
LONG g_calls = 0;
// Counts one call and returns PLAYER_OK, so each stub that returns its result reports success.
int32_t Count() {
  InterlockedIncrement(&g_calls);
  return PLAYER_OK;
}
}  // namespace

extern "C" {
void* PLAYER_CALL NdfPlayer_Create2(HWND, const char*, int64_t, const char*, int32_t) {
  Count();
  return &g_object;
}
void* PLAYER_CALL NdfPlayer_AddText(void*, const char*, int32_t, int32_t) {
  Count();
  return &g_object;
}
int32_t PLAYER_CALL NdfPlayer_UpdateTextPos(void*, void*, int32_t, int32_t) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_ClearText(void*) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_Close(void*) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_SetSpeed(void*, double) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_OpenFile(void*, const char*) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_Pause(void*) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_Play(void*) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_Stop(void*) { return Count(); }
// Reports playing for any handle, on every call.
int32_t PLAYER_CALL NdfPlayer_GetStatus(void*) {
  Count();
  return PLAYER_STATUS_PLAYING;
}
// Fixed values: the duration is 5000000 and NdfPlayer_GetPlayTime gives 1000000, so the position
// always reads as a fifth of the way in.
int64_t PLAYER_CALL NdfPlayer_GetDuration(void*) {
  Count();
  return 5000000;
}
int64_t PLAYER_CALL NdfPlayer_GetPlayTime(void*) {
  Count();
  return 1000000;
}
int32_t PLAYER_CALL NdfPlayer_Seek(void*, int64_t) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_SetVolTimes(void*, double) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_Resize(void*, int32_t, int32_t) { return Count(); }
// Writes 320 x 240 only through the pointers that are non-null, then counts the call and returns
// PLAYER_OK.
int32_t PLAYER_CALL NdfPlayer_GetFrameSize(void*, int32_t* pW, int32_t* pH) {
  if (pW) *pW = 320;
  if (pH) *pH = 240;
  return Count();
}
int32_t PLAYER_CALL NdfPlayer_SetAudioDispatchFFTCallback(void*, CB_AudioDispatchFFT) { return Count(); }
int32_t PLAYER_CALL NdfPlyer_GetDisplayApsect(void*, double*) { return Count(); }
int32_t PLAYER_CALL NdfPlayer_SetAspect(void*, double) { return Count(); }
int32_t PLAYER_CALL NdfPlyer_GetAudioTrackInfo(void*, TAUDIO_TRACK_INFO*, int32_t*) { return Count(); }
int32_t PLAYER_CALL NdfPlyer_GetSubtitleTrackInfo(void*, TSUBTITLE_TRACK_INFO*, int32_t*) { return Count(); }
int32_t PLAYER_CALL NdfPlyer_SetAudioIndex(void*, int32_t) { return Count(); }
int32_t PLAYER_CALL NdfPlyer_SetSubtitleIndex(void*, int32_t) { return Count(); }

// Read by the tests.
LONG FakePlayerCalls(void) { return g_calls; }
}
