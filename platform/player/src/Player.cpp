// The exported operations: each finds its player object among the live ones
// (so a closed or unknown handle is refused, never used) and lets no
// exception out.
#define PLAYER_BUILDING_DLL
#include "PlayerApi.h"

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>

#include "PlayerEngine.h"
#include "VideoSurface.h"

using player::PlayerEngine;

namespace {

// Guards the handle map; every lookup, insert and erase takes it, and none holds it while an
// engine call runs.
std::mutex g_playersLock;
// Maps each handle to its engine; the handle is the engine's own address, and the map's copy of
// the pointer keeps the engine alive until Close.
std::map<void*, std::shared_ptr<PlayerEngine>>& Players() {
  static auto* players = new std::map<void*, std::shared_ptr<PlayerEngine>>;  // outlives unloading order
  return *players;
}

// A null handle returns at once without locking. The strong reference it returns keeps the engine
// alive for the whole call, even if Close erases it meanwhile.
std::shared_ptr<PlayerEngine> Find(void* handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(g_playersLock);
  auto it = Players().find(handle);
  return it == Players().end() ? nullptr : it->second;
}

// An unknown or closed handle gives PLAYER_E_ARGUMENT before f runs; f's result passes through
// unchanged, and any exception from the lookup or from f becomes PLAYER_E_SYSTEM.
template <class F>
int32_t With(void* handle, F f) {
  try {
    auto engine = Find(handle);
    if (!engine) return PLAYER_E_ARGUMENT;
    return f(*engine);
  } catch (...) {
    return PLAYER_E_SYSTEM;
  }
}

// How long an open waits for the system's decoder: 10 s, unless the tests
// of a slow machine ask for longer through SF_PLAYER_OPEN_LIMIT_MS (under an
// emulator, setting up the decoders alone can take longer than that). The
// limit can only be raised this way.
DWORD OpenLimitMs() {
  constexpr DWORD kDefault = 10000;
  // Computed once on first use; later changes to the variable are ignored.
  static const DWORD limit = [] {
    wchar_t text[16] = {};
    const DWORD n = GetEnvironmentVariableW(L"SF_PLAYER_OPEN_LIMIT_MS", text, 16);
    // Zero means the variable is unset or unreadable; 16 or more is the size it would need, so the
    // value did not fit. Example: "30000" gives 30000 ms, while "5000", "700000" or "abc" (read as
    // 0) all give the default.
    if (n == 0 || n >= 16) return kDefault;
    const unsigned long asked = wcstoul(text, nullptr, 10);
    return asked > kDefault && asked <= 600000 ? static_cast<DWORD>(asked) : kDefault;
  }();
  return limit;
}

}  // namespace

// Without a window the engine gets no surface and plays without drawing. A window that cannot be
// attached refuses the whole create.
PLAYER_API void* PLAYER_CALL NdfPlayer_Create2(HWND hwnd, const char* szNDFFile, int64_t nOffset,
                                               const char* pPassword, int32_t nLen) {
  (void)nOffset;
  (void)pPassword;
  (void)nLen;
  // Packages are opened by the packaging kernel's player, not here.
  if (szNDFFile) return nullptr;
  // On any exception nothing has been registered yet, so a null result leaves no entry behind.
  try {
    std::shared_ptr<player::VideoSurface> surface;
    if (hwnd) {
      surface = player::VideoSurface::Attach(hwnd);
      if (!surface) return nullptr;
    }
    auto engine = std::make_shared<PlayerEngine>(std::move(surface));
    void* handle = engine.get();
    std::lock_guard<std::mutex> lock(g_playersLock);
    Players().emplace(handle, std::move(engine));
    return handle;
  } catch (...) {
    return nullptr;
  }
}

// A null handle, an unknown one, or one already closed gives PLAYER_E_ARGUMENT, so a second Close
// of the same handle is refused.
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Close(void* hPlayer) {
  try {
    std::shared_ptr<PlayerEngine> engine;
    {
      std::lock_guard<std::mutex> lock(g_playersLock);
      auto it = Players().find(hPlayer);
      if (hPlayer == nullptr || it == Players().end()) return PLAYER_E_ARGUMENT;
      // The entry is taken out under the lock, but Shutdown runs after the lock is released, so
      // other handles are not blocked while the playback thread is joined.
      engine = std::move(it->second);
      Players().erase(it);
    }
    engine->Shutdown();
    return PLAYER_OK;
  } catch (...) {
    return PLAYER_E_SYSTEM;
  }
}

PLAYER_API int32_t PLAYER_CALL NdfPlayer_OpenFile(void* hPlayer, const char* szFile) {
  // The open limit is read here on the caller's thread and handed to the engine, which waits at
  // most that long.
  return With(hPlayer, [&](PlayerEngine& e) { return e.Open(szFile, OpenLimitMs()); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Pause(void* hPlayer) {
  return With(hPlayer, [](PlayerEngine& e) { return e.Pause(); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Play(void* hPlayer) {
  return With(hPlayer, [](PlayerEngine& e) { return e.Play(); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Stop(void* hPlayer) {
  return With(hPlayer, [](PlayerEngine& e) { return e.Stop(); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_GetStatus(void* hPlayer) {
  return With(hPlayer, [](PlayerEngine& e) { return e.Status(); });
}
// No error code fits in a time, so an unknown handle and an engine that is not open both give 0.
PLAYER_API int64_t PLAYER_CALL NdfPlayer_GetDuration(void* hPlayer) {
  auto engine = Find(hPlayer);
  return engine ? engine->Duration() : 0;
}
PLAYER_API int64_t PLAYER_CALL NdfPlayer_GetPlayTime(void* hPlayer) {
  auto engine = Find(hPlayer);
  return engine ? engine->Position() : 0;
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Seek(void* hPlayer, int64_t time) {
  return With(hPlayer, [&](PlayerEngine& e) { return e.Seek(time); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetVolTimes(void* hPlayer, double fTimes) {
  return With(hPlayer, [&](PlayerEngine& e) { return e.SetVolume(fTimes); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_Resize(void* hPlayer, int32_t width, int32_t height) {
  return With(hPlayer, [&](PlayerEngine& e) { return e.Resize(width, height); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_GetFrameSize(void* hPlayer, int32_t* pW, int32_t* pH) {
  return With(hPlayer, [&](PlayerEngine& e) { return e.GetFrameSize(pW, pH); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlyer_GetDisplayApsect(void* hPlayer, double* pAspect) {
  return With(hPlayer, [&](PlayerEngine& e) { return e.GetDisplayAspect(pAspect); });
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetAspect(void* hPlayer, double apsect) {
  return With(hPlayer, [&](PlayerEngine& e) { return e.SetAspect(apsect); });
}
// Routed through With, so an unknown handle still gives PLAYER_E_ARGUMENT before the speed is
// checked.
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetSpeed(void* hPlayer, double speed) {
  // Only normal speed.
  return With(hPlayer, [&](PlayerEngine&) { return speed == 1.0 ? PLAYER_OK : PLAYER_E_NOT_SUPPORTED; });
}

// Not offered: overlays, the audio spectrum and track choice.
PLAYER_API void* PLAYER_CALL NdfPlayer_AddText(void*, const char*, int32_t, int32_t) { return nullptr; }
// These never look at the handle, so they give the same result for valid and invalid handles.
PLAYER_API int32_t PLAYER_CALL NdfPlayer_UpdateTextPos(void*, void*, int32_t, int32_t) {
  return PLAYER_E_NOT_SUPPORTED;
}
PLAYER_API int32_t PLAYER_CALL NdfPlayer_ClearText(void*) { return PLAYER_E_NOT_SUPPORTED; }
PLAYER_API int32_t PLAYER_CALL NdfPlayer_SetAudioDispatchFFTCallback(void*, CB_AudioDispatchFFT) {
  return PLAYER_E_NOT_SUPPORTED;
}
// The count is zeroed so a caller that reads it despite the error sees no tracks.
PLAYER_API int32_t PLAYER_CALL NdfPlyer_GetAudioTrackInfo(void*, TAUDIO_TRACK_INFO*, int32_t* pCount) {
  if (pCount) *pCount = 0;
  return PLAYER_E_NOT_SUPPORTED;
}
PLAYER_API int32_t PLAYER_CALL NdfPlyer_GetSubtitleTrackInfo(void*, TSUBTITLE_TRACK_INFO*, int32_t* pCount) {
  if (pCount) *pCount = 0;
  return PLAYER_E_NOT_SUPPORTED;
}
PLAYER_API int32_t PLAYER_CALL NdfPlyer_SetAudioIndex(void*, int32_t) { return PLAYER_E_NOT_SUPPORTED; }
PLAYER_API int32_t PLAYER_CALL NdfPlyer_SetSubtitleIndex(void*, int32_t) { return PLAYER_E_NOT_SUPPORTED; }
