// How the playback clock follows a sound device's position.
#include <gtest/gtest.h>

#include "PlayerEngine.h"

namespace {

TEST(FollowAudioClock, MovesTowardsTheDeviceByAtMostATenthOfTheElapsedTime) {
  struct Case {
    const char* what;
    int64_t clock, audio, elapsed, expected;
  };
  const Case cases[] = {
      {"device slightly ahead: taken whole", 1000000, 1000500, 10000, 1000500},
      {"device slightly behind: taken whole", 1000000, 999200, 10000, 999200},
      {"device far ahead (a device that eats audio at once)", 1000000, 1300000, 10000, 1001000},
      {"device far behind (its start-up delay, a stall)", 1000000, 700000, 10000, 999000},
      {"no time elapsed: no step", 1000000, 1300000, 0, 1000000},
      {"a clock going backwards gives no step", 1000000, 1300000, -5000, 1000000},
      {"long gap: a larger step", 1000000, 1300000, 1000000, 1100000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player::FollowAudioClock(c.clock, c.audio, c.elapsed), c.expected) << c.what;
  }
}

// A device that runs twice as fast as real time drags playback to at most
// 10% fast; one that stalls halts it only as fast.
TEST(FollowAudioClock, AWrongDeviceRateBendsPlaybackByAtMostTenPercent) {
  for (const double rate : {2.0, 0.0}) {
    int64_t clock = 0;
    int64_t device = 0;
    for (int step = 0; step < 1000; ++step) {  // 10 s in steps of 10 ms
      device += static_cast<int64_t>(10000 * rate);
      clock = player::FollowAudioClock(clock + 10000, device, 10000);
    }
    SCOPED_TRACE(rate);
    EXPECT_LE(clock, 11000000);
    EXPECT_GE(clock, 9000000);
  }
}

}  // namespace
