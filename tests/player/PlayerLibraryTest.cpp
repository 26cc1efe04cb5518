// Player.dll through its ordinals, playing the committed clips into a real
// window under Wine and reading the picture back from the screen.
//
// clip.mp4 (see tools/make-player-fixtures): 2.0 s, 320 x 240, 25 frames per
// second; top left red, top right a grey telling the frame number, bottom
// left blue, bottom right a moving pattern. audio.m4a: 1.5 s of AAC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Helpers.h"
#include "PlayerTestSupport.h"
#include "TestPaths.h"

namespace {

using playertest::HostWindow;
using playertest::Near;
using playertest::PlayerLibrary;
using playertest::PumpFor;
using playertest::PumpUntil;
using playertest::Rgb;
using playertest::Screenshot;

// 2 s at 25 frames per second gives 50 frames of 40000 us each, numbered 0 to 49.
constexpr int64_t kClipUs = 2000000;
constexpr int64_t kFrameUs = 40000;
constexpr int kLastFrame = 49;
// Waits are generous: the machine may be busy.
constexpr DWORD kWaitMs = 8000;

// Loads the library once per process in a function-local static. Tests that find nothing bound
// fail through LibBound rather than here.
PlayerLibrary& Lib() {
  static PlayerLibrary lib;
  static const int bound = lib.Load(testsupport::WinPath(SF_DIST_DIR));
  (void)bound;
  return lib;
}

// Binding is judged by SetSubtitleIndex having been set.
bool LibBound() { return Lib().SetSubtitleIndex != nullptr; }

// The source directory may use forward slashes, so the path is turned into backslashes for the
// Windows calls.
std::string Fixture(const char* name) {
  std::string path = std::string(SF_SOURCE_DIR) + "/tests/player/fixtures/" + name;
  for (auto& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// The frame number shown by the grey quarter: luma 16 + 4 x frame.
int FrameFromGrey(const Rgb& c) {
  // The mean channel scaled by 219/255 gives the luma above 16, and dividing by 4 gives the frame.
  // For example, a grey of 116 scales to about 99.6, then 24.9, which rounds to frame 25.
  const double luma = (c.r + c.g + c.b) / 3.0 * 219.0 / 255.0;
  return static_cast<int>(std::lround(luma / 4.0));
}

// The host panel is 480 x 240: the 4:3 picture fills 320 x 240 in its middle.
constexpr int kPanelW = 480, kPanelH = 240, kPicLeft = 80;

// Each test gets its own host window and player object. TearDown closes player_ only if it is
// still set, so a test that closes it itself must clear it first.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LibBound());
    host_ = std::make_unique<HostWindow>(kPanelW, kPanelH);
    player_ = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
    ASSERT_NE(player_, nullptr);
  }
  void TearDown() override {
    if (player_) {
      EXPECT_EQ(Lib().Close(player_), PLAYER_OK);
    }
    // The player is closed before the host window is destroyed.
    host_.reset();
  }

  void OpenClip() { ASSERT_EQ(Lib().OpenFile(player_, Fixture("clip.mp4").c_str()), PLAYER_OK); }

  Screenshot Shot() { return Screenshot(host_->Panel()); }
  // The grey quarter is centred at x 320 and y 60: the picture spans x 80 to 400, so its top right
  // quarter spans 240 to 400.
  int ShownFrame() { return FrameFromGrey(Shot().Mean(kPicLeft + 240, 60, 10)); }

  // Waits until the picture shows frame `frame`.
  bool WaitForFrame(int frame) {
    // PumpUntil keeps messages flowing while it polls, so the panel can repaint between samples.
    return PumpUntil([&] { return ShownFrame() == frame; }, kWaitMs);
  }

  std::unique_ptr<HostWindow> host_;
  void* player_ = nullptr;
};

TEST(PlayerBinding, EveryOrdinalOfTheBindingOrderIsExported) {
  PlayerLibrary lib;
  // 24 is the number of ordinals Load bound.
  EXPECT_EQ(lib.Load(testsupport::WinPath(SF_DIST_DIR)), 24);
  // By ordinal only: the names are not exported.
  EXPECT_EQ(GetProcAddress(lib.module, "NdfPlayer_Play"), nullptr);
}

TEST_F(PlayerTest, OpeningReportsDurationAndFrameSize) {
  struct Case {
    const char* file;
    int64_t duration;
    int32_t width, height;
  };
  // An audio-only file reports a 0 x 0 frame.
  const Case cases[] = {{"clip.mp4", kClipUs, 320, 240}, {"audio.m4a", 1500000, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A separate object per file, closed within the loop, leaves the fixture's player_ unused.
    void* p = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(Lib().OpenFile(p, Fixture(c.file).c_str()), PLAYER_OK);
    // Durations may differ from the nominal length by up to 50 ms.
    EXPECT_NEAR(static_cast<double>(Lib().GetDuration(p)), static_cast<double>(c.duration), 50000.0);
    int32_t w = -1, h = -1;
    EXPECT_EQ(Lib().GetFrameSize(p, &w, &h), PLAYER_OK);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(Lib().GetStatus(p), PLAYER_STATUS_IDLE);
    EXPECT_EQ(Lib().GetPlayTime(p), 0);
    EXPECT_EQ(Lib().Close(p), PLAYER_OK);
  }
}

// The same pictures as Flash video (H.264) and as Windows Media: each opens
// with its size, plays with a picture and runs on through its frames.
TEST_F(PlayerTest, FlashAndWindowsMediaClipsPlayWithAPicture) {
  for (const char* file : {"clip.flv", "clip.wmv"}) {
    SCOPED_TRACE(file);
    void* p = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(Lib().OpenFile(p, Fixture(file).c_str()), PLAYER_OK);
    // These containers get a wider 150 ms tolerance on the duration.
    EXPECT_NEAR(static_cast<double>(Lib().GetDuration(p)), static_cast<double>(kClipUs), 150000.0);
    int32_t w = -1, h = -1;
    EXPECT_EQ(Lib().GetFrameSize(p, &w, &h), PLAYER_OK);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    ASSERT_EQ(Lib().Play(p), PLAYER_OK);
    const bool picture = PumpUntil(
        [&] {
          const Screenshot s = Shot();
          // Red is sampled at the centre of the top left quarter and blue at the centre of the
          // bottom left quarter.
          return Near(s.Mean(kPicLeft + 80, 60), 255, 0, 0, 40) && Near(s.Mean(kPicLeft + 80, 180), 0, 0, 255, 40);
        },
        kWaitMs);
    EXPECT_TRUE(picture) << "no red and blue quarters on the screen";
    const int first = ShownFrame();
    // Three frames of progress are required, capped at the last frame so a start near the end
    // cannot wait forever.
    EXPECT_TRUE(PumpUntil([&] { return ShownFrame() >= std::min(first + 3, kLastFrame); }, kWaitMs))
        << "still at frame " << ShownFrame() << " after " << first;
    EXPECT_EQ(Lib().Close(p), PLAYER_OK);
  }
}

TEST_F(PlayerTest, PlayDrawsTheClipScaledToFitAndPauseKeepsTheFrame) {
  OpenClip();
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  EXPECT_EQ(Lib().GetStatus(player_), PLAYER_STATUS_PLAYING);
  // Waits for 0.6 s, so the frame shown afterwards is about frame 15.
  ASSERT_TRUE(PumpUntil([&] { return Lib().GetPlayTime(player_) >= 600000; }, kWaitMs));
  ASSERT_EQ(Lib().Pause(player_), PLAYER_OK);
  EXPECT_EQ(Lib().GetStatus(player_), PLAYER_STATUS_PAUSED);
  const int64_t pausedAt = Lib().GetPlayTime(player_);
  PumpFor(300);
  // The clock must stand still while paused.
  EXPECT_EQ(Lib().GetPlayTime(player_), pausedAt);

  // The frame shown settles on the one of the paused time (one frame of
  // slack for the pause landing between a frame's time and its drawing); on a
  // slow machine the drawing may trail the clock for a moment.
  int frame = -1;
  EXPECT_TRUE(PumpUntil(
      [&] {
        frame = ShownFrame();
        // For example, a pause at 612000 us maps to frame 15, so frames 14 to 16 pass.
        return std::abs(frame - static_cast<int>(pausedAt / kFrameUs)) <= 1;
      },
      kWaitMs))
      << "shows frame " << frame << ", paused at " << pausedAt << " us";
  EXPECT_GE(frame, 10);
  const Screenshot shot = Shot();
  // The four quarters in the middle, black bars at the sides.
  EXPECT_TRUE(Near(shot.Mean(kPicLeft + 80, 60), 255, 0, 0, 40)) << "red";
  EXPECT_TRUE(Near(shot.Mean(kPicLeft + 80, 180), 0, 0, 255, 40)) << "blue";
  // x 40 and x 440 lie outside the picture's span of 80 to 400.
  EXPECT_TRUE(Near(shot.Mean(40, 120), 0, 0, 0, 4)) << "left bar";
  EXPECT_TRUE(Near(shot.Mean(440, 120), 0, 0, 0, 4)) << "right bar";
  EXPECT_EQ(FrameFromGrey(shot.Mean(kPicLeft + 240, 60, 10)), frame);

  // Still there after a while and after the window repaints itself.
  PumpFor(300);
  // Forces a full repaint, so the frame must come from the paint path and not from an earlier
  // drawing.
  InvalidateRect(host_->Panel(), nullptr, TRUE);
  UpdateWindow(host_->Panel());
  PumpFor(50);
  const Screenshot again = Shot();
  EXPECT_TRUE(Near(again.Mean(kPicLeft + 80, 60), 255, 0, 0, 40));
  EXPECT_EQ(FrameFromGrey(again.Mean(kPicLeft + 240, 60, 10)), frame);

  // Resumes from where it paused.
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  EXPECT_GE(Lib().GetPlayTime(player_), pausedAt);
  ASSERT_TRUE(PumpUntil([&] { return ShownFrame() > frame; }, kWaitMs));
}

// Targets are clamped to 0 to 2 s, and the frame shown is the target divided by 40000, capped at
// 49. So 1960000 and 2000000 both show frame 49. A seek never starts playback.
TEST_F(PlayerTest, SeekShowsTheFrameOfTheTimeClampedToTheClip) {
  OpenClip();
  struct Case {
    int64_t target;
    int64_t lands;
    int frame;
  };
  const Case cases[] = {
      {1000000, 1000000, 25}, {520000, 520000, 13},   {1960000, 1960000, kLastFrame},
      {0, 0, 0},              {-5000000, 0, 0},       {10000000, kClipUs, kLastFrame},
      {kClipUs, kClipUs, kLastFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ASSERT_EQ(Lib().Seek(player_, c.target), PLAYER_OK);
    EXPECT_EQ(Lib().GetPlayTime(player_), c.lands);
    EXPECT_TRUE(WaitForFrame(c.frame)) << "shows " << ShownFrame();
    EXPECT_EQ(Lib().GetStatus(player_), PLAYER_STATUS_IDLE);
  }
}

TEST_F(PlayerTest, SeekWhilePlayingContinuesFromTheTarget) {
  OpenClip();
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  ASSERT_TRUE(PumpUntil([&] { return Lib().GetPlayTime(player_) >= 200000; }, kWaitMs));
  // The clock may run on between the seek and the pause, which is why the next check allows up to
  // 0.5 s beyond the target.
  ASSERT_EQ(Lib().Seek(player_, 1200000), PLAYER_OK);
  ASSERT_EQ(Lib().Pause(player_), PLAYER_OK);
  const int64_t at = Lib().GetPlayTime(player_);
  EXPECT_GE(at, 1200000);
  EXPECT_LT(at, 1200000 + 500000);
  EXPECT_TRUE(PumpUntil([&] { return std::abs(ShownFrame() - static_cast<int>(at / kFrameUs)) <= 1; }, kWaitMs));
}

TEST_F(PlayerTest, PlayingToTheEndReportsItAndPlayStartsOver) {
  OpenClip();
  // Starts 0.5 s before the end so the end is reached quickly.
  ASSERT_EQ(Lib().Seek(player_, 1500000), PLAYER_OK);
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  ASSERT_TRUE(PumpUntil([&] { return Lib().GetStatus(player_) == PLAYER_STATUS_ENDED; }, kWaitMs));
  EXPECT_EQ(Lib().GetPlayTime(player_), Lib().GetDuration(player_));
  EXPECT_TRUE(WaitForFrame(kLastFrame));

  // Playing again after the end restarts from the beginning rather than staying at the end.
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  EXPECT_EQ(Lib().GetStatus(player_), PLAYER_STATUS_PLAYING);
  EXPECT_LT(Lib().GetPlayTime(player_), 500000);
}

TEST_F(PlayerTest, StopGoesBackToTheStart) {
  OpenClip();
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  ASSERT_TRUE(PumpUntil([&] { return Lib().GetPlayTime(player_) >= 400000; }, kWaitMs));
  ASSERT_EQ(Lib().Stop(player_), PLAYER_OK);
  // After Stop the status is ENDED, not IDLE, and the time returns to 0.
  EXPECT_EQ(Lib().GetStatus(player_), PLAYER_STATUS_ENDED);
  EXPECT_EQ(Lib().GetPlayTime(player_), 0);
  EXPECT_TRUE(WaitForFrame(0));
  // The time must stay at 0 after Stop, with no playback running in the background.
  PumpFor(200);
  EXPECT_EQ(Lib().GetPlayTime(player_), 0);

  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  ASSERT_TRUE(PumpUntil([&] { return Lib().GetPlayTime(player_) > 0; }, kWaitMs));
  EXPECT_LT(Lib().GetPlayTime(player_), 1000000);
}

// With no picture, time still advances, and the end is reached with the time equal to the
// duration.
TEST_F(PlayerTest, AudioOnlyFilePlaysOnTheSystemClockToItsEnd) {
  ASSERT_EQ(Lib().OpenFile(player_, Fixture("audio.m4a").c_str()), PLAYER_OK);
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  ASSERT_TRUE(PumpUntil([&] { return Lib().GetPlayTime(player_) > 300000; }, kWaitMs));
  EXPECT_EQ(Lib().GetStatus(player_), PLAYER_STATUS_PLAYING);
  ASSERT_TRUE(PumpUntil([&] { return Lib().GetStatus(player_) == PLAYER_STATUS_ENDED; }, kWaitMs));
  EXPECT_EQ(Lib().GetPlayTime(player_), Lib().GetDuration(player_));
}

// A parent composing its children off screen asks the panel for its picture
// in a DC of its own.
TEST_F(PlayerTest, ThePictureCanBePrintedIntoAnotherDc) {
  OpenClip();
  ASSERT_EQ(Lib().Seek(player_, 800000), PLAYER_OK);
  ASSERT_TRUE(WaitForFrame(20));
  // WM_PAINT also carries the DC in wParam, to check that the panel draws into a DC it is handed
  // under both messages.
  for (const UINT message : {static_cast<UINT>(WM_PRINTCLIENT), static_cast<UINT>(WM_PAINT)}) {
    SCOPED_TRACE(message);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = kPanelW;
    // A negative height makes a top-down DIB, so row y starts at px[y * kPanelW].
    bmi.bmiHeader.biHeight = -kPanelH;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Starts white so that a black bar can only come from the panel's own painting.
    PatBlt(mem, 0, 0, kPanelW, kPanelH, WHITENESS);
    SendMessageW(host_->Panel(), message, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    // GDI may batch drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    auto at = [&](int x, int y) {
      const uint32_t p = px[y * kPanelW + x];
      // In a 32-bit DIB each pixel reads as 0x00RRGGBB.
      return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    };
    EXPECT_TRUE(Near(at(kPicLeft + 80, 60), 255, 0, 0, 40)) << "red";
    EXPECT_TRUE(Near(at(kPicLeft + 80, 180), 0, 0, 255, 40)) << "blue";
    EXPECT_TRUE(Near(at(40, 120), 0, 0, 0, 4)) << "bar";
    // A seek to 800000 us is frame 20.
    EXPECT_EQ(FrameFromGrey(at(kPicLeft + 240, 60)), 20);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
}

TEST_F(PlayerTest, ResizeFitsThePictureToTheNewPanel) {
  OpenClip();
  ASSERT_EQ(Lib().Seek(player_, 400000), PLAYER_OK);
  ASSERT_TRUE(WaitForFrame(10));
  // A square panel: the 4:3 picture is 240 x 180 with bars above and below.
  SetWindowPos(host_->Panel(), nullptr, 0, 0, 240, 240, SWP_NOMOVE | SWP_NOZORDER);
  // Width and height of 0 are accepted together here, while a single zero or a negative side is
  // refused below.
  ASSERT_EQ(Lib().Resize(player_, 0, 0), PLAYER_OK);
  bool fitted = PumpUntil(
      [&] {
        const Screenshot s = Shot();
        // In a 240 x 240 panel the picture spans y 30 to 210. The top left quarter is centred at
        // 60,75 and the bottom left at 60,165, with bars sampled at y 12 and y 228.
        return Near(s.Mean(60, 75, 4), 255, 0, 0, 40) && Near(s.Mean(120, 12, 4), 0, 0, 0, 4) &&
               Near(s.Mean(60, 165, 4), 0, 0, 255, 40) && Near(s.Mean(120, 228, 4), 0, 0, 0, 4);
      },
      kWaitMs);
  EXPECT_TRUE(fitted);
  EXPECT_EQ(FrameFromGrey(Shot().Mean(180, 75, 6)), 10);

  const int32_t bad[][2] = {{-1, 100}, {100, 0}, {0, 100}};
  for (const auto& b : bad) EXPECT_EQ(Lib().Resize(player_, b[0], b[1]), PLAYER_E_ARGUMENT);
}

TEST_F(PlayerTest, OpenFailuresAreCleanAndLeaveNothingUsable) {
  const std::string folder = std::string(SF_SOURCE_DIR) + "\\tests\\player\\fixtures";
  struct Case {
    const char* what;
    std::string path;
    int32_t result;
  };
  // Any file or folder that cannot be opened gives PLAYER_E_OPEN. An empty or badly encoded path
  // gives PLAYER_E_PATH.
  const Case cases[] = {
      {"broken file", Fixture("broken.mp4"), PLAYER_E_OPEN},
      {"not a media file", std::string(SF_SOURCE_DIR) + "\\tests\\player\\CMakeLists.txt", PLAYER_E_OPEN},
      {"missing file", Fixture("missing.mp4"), PLAYER_E_OPEN},
      {"folder", folder, PLAYER_E_OPEN},
      {"empty path", "", PLAYER_E_PATH},
      {"not UTF-8", Fixture("\xC3\x28.mp4"), PLAYER_E_PATH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* p = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Lib().OpenFile(p, c.path.c_str()), c.result);
    // After a failed open the object remains valid but unopened, so playback calls give
    // PLAYER_E_NOT_OPEN instead of PLAYER_E_ARGUMENT.
    EXPECT_EQ(Lib().Play(p), PLAYER_E_NOT_OPEN);
    EXPECT_EQ(Lib().Seek(p, 1000), PLAYER_E_NOT_OPEN);
    EXPECT_EQ(Lib().GetDuration(p), 0);
    EXPECT_EQ(Lib().GetPlayTime(p), 0);
    EXPECT_EQ(Lib().Close(p), PLAYER_OK);
    // A closed object is refused, never used.
    EXPECT_EQ(Lib().Close(p), PLAYER_E_ARGUMENT);
    EXPECT_EQ(Lib().Play(p), PLAYER_E_ARGUMENT);
    EXPECT_EQ(Lib().GetStatus(p), PLAYER_E_ARGUMENT);
  }
  // A null path is an argument error, unlike an empty path.
  EXPECT_EQ(Lib().OpenFile(player_, nullptr), PLAYER_E_ARGUMENT);
  // The panel is left as it was: black.
  PumpFor(50);
  EXPECT_TRUE(Near(Shot().Mean(240, 120, 20), 0, 0, 0, 4));
}

// A path one byte longer than the limit is refused whole, even where the
// path cut to the limit names an existing clip.
TEST_F(PlayerTest, PathLongerThanTheLimitIsRefusedNotCut) {
  std::wstring dir = testsupport::WinPath(SF_TEST_TMP) + L"player-long\\";
  std::string base = WideToUtf8(dir);
  // Nested folders of 60 characters up to where a file name of 20 to 79
  // bytes ends the path at exactly 259 bytes.
  while (base.size() + 80 < static_cast<size_t>(kPlayerMaxPathBytes)) {
    base += std::string(60, 'd') + "\\";
  }
  ASSERT_TRUE(ForceDirectoryChecked(Utf8ToWide(base)));
  const std::string fitting = base + std::string(kPlayerMaxPathBytes - base.size() - 4, 'n') + ".mp4";
  // The copy lands exactly at the limit, so the path cut from longer names a real clip.
  ASSERT_EQ(fitting.size(), static_cast<size_t>(kPlayerMaxPathBytes));
  ASSERT_TRUE(CopyFileW(Utf8ToWide(Fixture("clip.mp4")).c_str(), Utf8ToWide(fitting).c_str(), FALSE));

  const std::string longer = fitting + "x";
  EXPECT_EQ(Lib().OpenFile(player_, longer.c_str()), PLAYER_E_PATH);

  void* p = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
  EXPECT_EQ(Lib().OpenFile(p, fitting.c_str()), PLAYER_OK);
  EXPECT_EQ(Lib().Close(p), PLAYER_OK);

  // A name outside ASCII opens as well: the path is UTF-8.
  const std::string wide = WideToUtf8(dir) + "\xE8\xA7\x86\xE9\xA2\x91.mp4";
  ASSERT_TRUE(CopyFileW(Utf8ToWide(Fixture("clip.mp4")).c_str(), Utf8ToWide(wide).c_str(), FALSE));
  p = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
  EXPECT_EQ(Lib().OpenFile(p, wide.c_str()), PLAYER_OK);
  EXPECT_EQ(Lib().Close(p), PLAYER_OK);
  // Removes the nested folders and both copies.
  DeleteFolderTree(dir);
}

TEST_F(PlayerTest, ClosingWhilePlayingStopsDrawingAndTheDestroyedHostIsSafe) {
  OpenClip();
  ASSERT_EQ(Lib().Play(player_), PLAYER_OK);
  ASSERT_TRUE(PumpUntil([&] { return ShownFrame() > 2; }, kWaitMs));
  EXPECT_EQ(Lib().Close(player_), PLAYER_OK);
  // Cleared so TearDown does not close this player a second time.
  player_ = nullptr;
  InvalidateRect(host_->Panel(), nullptr, TRUE);
  // Once closed, the player no longer draws, and the panel's own black painting returns.
  EXPECT_TRUE(PumpUntil([&] { return Near(Shot().Mean(kPicLeft + 80, 60), 0, 0, 0, 4); }, kWaitMs))
      << "the panel paints itself again";

  // The host goes away under a playing object.
  void* p = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
  ASSERT_EQ(Lib().OpenFile(p, Fixture("clip.mp4").c_str()), PLAYER_OK);
  ASSERT_EQ(Lib().Play(p), PLAYER_OK);
  PumpFor(200);
  // The panel is destroyed while p is still playing; the object must keep its state and still
  // close.
  DestroyWindow(host_->Panel());
  PumpFor(200);
  EXPECT_EQ(Lib().GetStatus(p), PLAYER_STATUS_PLAYING);
  EXPECT_EQ(Lib().Close(p), PLAYER_OK);
}

// The video window makes a new object for every preview and closes it at
// any moment: right after opening (while the first seek is still under
// way), while playing, right after a seek.
TEST_F(PlayerTest, ObjectsOpenedAndClosedInQuickSuccessionStayStable) {
  const char* files[] = {"clip.mp4", "audio.m4a", "clip.mp4", "audio.m4a"};
  // Rounds 0, 3, 6 and 9 only open and stop. The others play for 0 to 80 ms, and the odd ones
  // among them also seek.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    void* p = Lib().Create2(host_->Panel(), nullptr, 0, nullptr, 0);
    ASSERT_NE(p, nullptr);
    const char* file = files[round % 4];
    const int32_t opened = Lib().OpenFile(p, Fixture(file).c_str());
    EXPECT_EQ(opened, PLAYER_OK);
    if (opened == PLAYER_OK && round % 3 != 0) {
      EXPECT_EQ(Lib().Play(p), PLAYER_OK);
      PumpFor(static_cast<DWORD>(20 * (round % 5)));
      if (round % 2) {
        EXPECT_EQ(Lib().Seek(p, 700000), PLAYER_OK);
      }
    }
    // Stop is expected to give PLAYER_E_NOT_OPEN only when the open failed.
    EXPECT_EQ(Lib().Stop(p), opened == PLAYER_OK ? PLAYER_OK : PLAYER_E_NOT_OPEN);
    EXPECT_EQ(Lib().Close(p), PLAYER_OK);
  }
  // The fixture's player still opens, seeks and draws after the churn.
  OpenClip();
  ASSERT_EQ(Lib().Seek(player_, 400000), PLAYER_OK);
  EXPECT_TRUE(WaitForFrame(10));
}

TEST_F(PlayerTest, SettingsAndTheOperationsNotOfferedGiveTheirCodes) {
  OpenClip();
  struct VolumeCase {
    double factor;
    int32_t result;
  };
  // Any finite factor is accepted, even negative or above 1; NaN and infinity are refused.
  const VolumeCase volumes[] = {{0.0, PLAYER_OK}, {0.5, PLAYER_OK}, {1.0, PLAYER_OK},
                                {1.5, PLAYER_OK}, {-1.0, PLAYER_OK}, {std::nan(""), PLAYER_E_ARGUMENT},
                                {HUGE_VAL, PLAYER_E_ARGUMENT}};
  for (const auto& v : volumes) EXPECT_EQ(Lib().SetVolTimes(player_, v.factor), v.result) << v.factor;

  double aspect = 0;
  EXPECT_EQ(Lib().GetDisplayApsect(player_, &aspect), PLAYER_OK);
  // The aspect reported before any SetAspect is the clip's own 4:3.
  EXPECT_NEAR(aspect, 4.0 / 3.0, 1e-9);
  EXPECT_EQ(Lib().SetAspect(player_, 16.0 / 9.0), PLAYER_OK);
  EXPECT_EQ(Lib().GetDisplayApsect(player_, &aspect), PLAYER_OK);
  EXPECT_NEAR(aspect, 16.0 / 9.0, 1e-9);
  EXPECT_EQ(Lib().SetAspect(player_, -1.0), PLAYER_E_ARGUMENT);

  EXPECT_EQ(Lib().SetSpeed(player_, 1.0), PLAYER_OK);
  // Only normal speed is supported.
  EXPECT_EQ(Lib().SetSpeed(player_, 2.0), PLAYER_E_NOT_SUPPORTED);
  EXPECT_EQ(Lib().AddText(player_, "x.png", 1, 1), nullptr);
  EXPECT_EQ(Lib().UpdateTextPos(player_, nullptr, 1, 1), PLAYER_E_NOT_SUPPORTED);
  EXPECT_EQ(Lib().ClearText(player_), PLAYER_E_NOT_SUPPORTED);
  EXPECT_EQ(Lib().SetAudioDispatchFFTCallback(player_, nullptr), PLAYER_E_NOT_SUPPORTED);
  TAUDIO_TRACK_INFO audio{};
  TSUBTITLE_TRACK_INFO subtitle{};
  int32_t count = 5;
  EXPECT_EQ(Lib().GetAudioTrackInfo(player_, &audio, &count), PLAYER_E_NOT_SUPPORTED);
  // The count is reset to 0 on refusal, so a caller cannot read stale entries.
  EXPECT_EQ(count, 0);
  count = 5;
  EXPECT_EQ(Lib().GetSubtitleTrackInfo(player_, &subtitle, &count), PLAYER_E_NOT_SUPPORTED);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Lib().SetAudioIndex(player_, 0), PLAYER_E_NOT_SUPPORTED);
  EXPECT_EQ(Lib().SetSubtitleIndex(player_, 0), PLAYER_E_NOT_SUPPORTED);
}

TEST(PlayerCreate, RefusesWhatItCannotDrawIntoOrOpen) {
  ASSERT_TRUE(LibBound());
  // A handle value that names no window is refused at creation.
  EXPECT_EQ(Lib().Create2(reinterpret_cast<HWND>(static_cast<intptr_t>(0x7FFF0)), nullptr, 0, nullptr, 0), nullptr);
  // Packages are not played by this library.
  EXPECT_EQ(Lib().Create2(nullptr, "a.vlp", 0, "secret", 6), nullptr);
  // Without a window it plays without a picture.
  void* p = Lib().Create2(nullptr, nullptr, 0, nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Lib().OpenFile(p, Fixture("clip.mp4").c_str()), PLAYER_OK);
  EXPECT_EQ(Lib().Play(p), PLAYER_OK);
  EXPECT_TRUE(PumpUntil([&] { return Lib().GetPlayTime(p) > 100000; }, kWaitMs));
  EXPECT_EQ(Lib().Close(p), PLAYER_OK);
  // Closing a null object is an argument error.
  EXPECT_EQ(Lib().Close(nullptr), PLAYER_E_ARGUMENT);
}

}  // namespace
