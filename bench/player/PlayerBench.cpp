// Plays a clip through the playback engine into a 1280 x 720 window, the way
// the video window uses the library, and reports whether playback keeps up:
// frames drawn per second, frames dropped, the time to reach the end, and
// the longest time any call or the message loop held this (user-interface)
// thread. Halfway it pauses for half a second, and later seeks back two
// seconds, timing those calls too.
//   player_bench CLIP
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "Helpers.h"
#include "PlayerEngine.h"
#include "PlayerTestSupport.h"
#include "VideoSurface.h"

namespace {

// Runs f and keeps the longest time it took, in milliseconds.
template <class F>
auto Timed(double& longest, F f) {
  const double start = bench::Seconds();
  auto result = f();
  longest = std::max(longest, (bench::Seconds() - start) * 1000.0);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: player_bench CLIP\n");
    return 2;
  }
  playertest::HostWindow host(1280, 720);
  auto owner = std::make_shared<player::PlayerEngine>(player::VideoSurface::Attach(host.Panel()));
  player::PlayerEngine& engine = *owner;

  double openMs = 0;
  const int32_t opened = Timed(openMs, [&] { return engine.Open(WideToUtf8(argv[1]).c_str()); });
  if (opened != PLAYER_OK) {
    fprintf(stderr, "player_bench: the clip does not open (%d)\n", opened);
    return 1;
  }
  int32_t w = 0, h = 0;
  engine.GetFrameSize(&w, &h);
  const double duration = engine.Duration() / 1e6;
  printf("clip: %d x %d, %.1f s; open took %.0f ms; %s\n", w, h, duration, openMs,
         engine.Stats().audioDevice ? "clock from the sound device" : "no sound device: system clock");

  double longestCall = 0, longestGap = 0, pausedFor = 0;
  bool paused = false, resumed = false, soughtBack = false;
  const double start = bench::Seconds();
  Timed(longestCall, [&] { return engine.Play(); });
  double last = start;
  while (Timed(longestCall, [&] { return engine.Status(); }) != PLAYER_STATUS_ENDED) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    const double now = bench::Seconds();
    longestGap = std::max(longestGap, (now - last) * 1000.0);
    last = now;
    const double pos = Timed(longestCall, [&] { return engine.Position(); }) / 1e6;
    if (!paused && pos >= duration / 2) {
      Timed(longestCall, [&] { return engine.Pause(); });
      paused = true;
      pausedFor = now;
    } else if (paused && !resumed && now - pausedFor >= 0.5) {
      Timed(longestCall, [&] { return engine.Play(); });
      resumed = true;
      pausedFor = now - pausedFor;
    } else if (resumed && !soughtBack && pos >= duration * 3 / 4) {
      Timed(longestCall, [&] { return engine.Seek(engine.Position() - 2000000); });
      soughtBack = true;
    }
    if (now - start > duration * 3 + 30) {
      fprintf(stderr, "player_bench: playback did not end in time\n");
      break;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  const double wall = bench::Seconds() - start - pausedFor;
  const player::PlaybackStats s = engine.Stats();
  const double played = duration + (soughtBack ? 2.0 : 0.0);
  printf("played %.1f s of video in %.2f s (%.0f%% of real time)\n", played, wall, 100.0 * played / wall);
  printf("frames drawn: %lld (%.1f per second); frames dropped: %lld\n", static_cast<long long>(s.framesPresented),
         s.framesPresented / wall, static_cast<long long>(s.framesDropped));
  printf("user-interface thread: longest call %.2f ms, longest message-loop gap %.2f ms\n", longestCall, longestGap);
  engine.Shutdown();
  return 0;
}
