// One player object: opens a media file with Media Foundation's source
// reader and plays it on a thread of its own, drawing video into a host
// window and sending audio to the system's wave output. Every public method
// returns at once (opening waits for the file to be read); none waits for
// decoding.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "PlayerApi.h"

namespace player {

class VideoSurface;

// What a playback has done so far, for measurements.
struct PlaybackStats {
  int64_t framesPresented = 0;
  int64_t framesDropped = 0;
  bool audioDevice = false;  // the clock follows a sound device
};

class PlayerEngine {
 public:
  explicit PlayerEngine(std::shared_ptr<VideoSurface> surface);
  ~PlayerEngine();
  PlayerEngine(const PlayerEngine&) = delete;
  PlayerEngine& operator=(const PlayerEngine&) = delete;

  int32_t Open(const char* utf8Path);
  int32_t Play();
  int32_t Pause();
  int32_t Stop();
  int32_t Seek(int64_t timeUs);
  int32_t SetVolume(double factor);
  int32_t Resize(int32_t width, int32_t height);
  int32_t GetFrameSize(int32_t* width, int32_t* height) const;
  int32_t GetDisplayAspect(double* aspect) const;
  int32_t SetAspect(double aspect);
  int32_t Status() const;
  int64_t Duration() const;
  int64_t Position() const;
  PlaybackStats Stats() const;

  // Ends the playback thread and lets go of the host window. Idempotent.
  void Shutdown();

  struct Worker;

 private:
  friend struct Worker;
  int64_t PositionLocked() const;
  void FreezeClockLocked();

  std::shared_ptr<VideoSurface> surface_;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // commands for the playback thread
  std::condition_variable opened_;   // the open result for Open
  // All below under mutex_.
  enum class OpenState { None, Opening, Open, Failed } openState_ = OpenState::None;
  int32_t openResult_ = PLAYER_OK;
  bool quit_ = false;
  int32_t status_ = PLAYER_STATUS_IDLE;
  bool wantPlay_ = false;
  bool endedAtEnd_ = false;
  bool seekPending_ = false;
  int64_t seekTarget_ = 0;
  // Clock: position anchorPos_ at anchorTick_, advancing while running_.
  int64_t anchorPos_ = 0;
  int64_t anchorTick_ = 0;
  bool running_ = false;
  int64_t duration_ = 0;
  int32_t frameWidth_ = 0, frameHeight_ = 0;
  double fileAspect_ = 0.0;
  double aspectOverride_ = 0.0;

  std::atomic<double> volume_{1.0};
  std::atomic<int64_t> presented_{0};
  std::atomic<int64_t> dropped_{0};
  std::atomic<bool> audioDevice_{false};
};

// Microseconds of a monotonic system clock.
int64_t NowUs();

// The clock moved towards the sound device's position `audio`, by at most a
// tenth of the time elapsed since the last step: playback follows the device
// (its start-up delay, its drift, a stall) without ever running more than
// 10% fast or slow, whatever a device reports.
int64_t FollowAudioClock(int64_t clock, int64_t audio, int64_t elapsedUs);

}  // namespace player
