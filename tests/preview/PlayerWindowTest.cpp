// The video window with the real Player.dll and the fixture clips: opening,
// playing pictures, pause, the end, a file of no duration, skips, the seek
// bar, mute and the volume popup, full screen; and the window's own rules as
// tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../player/PlayerTestSupport.h"
#include "../support/OwnTestFolder.h"
#include "../support/WindowPump.h"
#include "Helpers.h"
#include "PlayerForm.h"
#include "PlayerWindowChecks.h"
#include "VolumeForm.h"

namespace {

using testsupport::PumpUntil;

// Builds the absolute path of a fixture under the source tree's tests\player\fixtures folder.
// SF_SOURCE_DIR is narrow text, so it is widened before the name is appended.
std::wstring Fixture(const wchar_t* name) {
  return Utf8ToWide(SF_SOURCE_DIR) + L"\\tests\\player\\fixtures\\" + name;
}
// Every SaveWindowImage call below writes a fixed file name into this folder, so each run
// overwrites the pictures of the run before.
const std::wstring kShots = Utf8ToWide(SF_SCREENSHOT_DIR);

// What the window hands the library, recorded on the way through.
std::vector<double> g_volumes;
// Seek times in the order the window passed them. Tests clear this right before the steps they
// inspect, so only those steps' seeks remain.
std::vector<int64_t> g_seeks;
// The library's own entries, saved in SetUp before the recorders replace them. The recorders
// forward through these, so playback still happens while each argument is logged.
PFN_NdfPlayer_SetVolTimes g_realSetVolTimes = nullptr;
PFN_NdfPlayer_Seek g_realSeek = nullptr;
// Logs the factor and returns whatever the real entry returns, so the window sees no difference.
// In the tests below the factor is the volume percentage divided by 100, for example 80 becomes
// 0.8.
int32_t PLAYER_CALL RecordVolume(void* player, double factor) {
  g_volumes.push_back(factor);
  return g_realSetVolTimes(player, factor);
}
// Logs the time, then seeks through the real entry. Times use the unit of m_nTotalTime: the
// two-second clip reads as about 2000000.
int32_t PLAYER_CALL RecordSeek(void* player, int64_t time) {
  g_seeks.push_back(time);
  return g_realSeek(player, time);
}

// Replaces the open entry. It ignores its arguments and reports PLAYER_E_OPEN, so a test can check
// what the window does with the object it created before the refusal.
int32_t PLAYER_CALL RefuseOpen(void*, const char*) { return PLAYER_E_OPEN; }
// Makes every file report a duration of zero, which drives the window into its zero-duration
// paths.
int64_t PLAYER_CALL NoDuration(void*) { return 0; }
// Each object passed to the close entry, so a test can count the closes that follow a refused
// open.
std::vector<void*> g_closed;
PFN_NdfPlayer_Close g_realClose = nullptr;
// g_realClose must be set before this hook is installed, since every close is forwarded through
// it.
int32_t PLAYER_CALL RecordClose(void* player) {
  g_closed.push_back(player);
  return g_realClose(player);
}

// Creates both forms for each test, hooks the volume and seek entries, and fixes the window's
// place and size so pixel probes and screenshots are repeatable.
class PlayerWindow : public testing::Test {
 protected:
  void SetUp() override {
    // The global is assigned as well as the member, because the window's handlers and the popup
    // reach the player through frmPlayer.
    frmPlayer = player = vcl::Create<TfrmPlayer>(nullptr);
    frmVolume = vcl::Create<TfrmVolume>(nullptr);
    // Stops the test here when the library or any of its entries is missing. Without this stop,
    // the hooks below would save null entries and forward to them.
    ASSERT_TRUE(player->PlayerUsable()) << "Player.dll beside the test, all 24 entries";
    // The real entries must be saved before they are overwritten. In the other order the recorders
    // would call themselves without end.
    g_realSetVolTimes = player->m_pfNdfPlayer_SetVolTimes;
    g_realSeek = player->m_pfNdfPlayer_Seek;
    player->m_pfNdfPlayer_SetVolTimes = RecordVolume;
    player->m_pfNdfPlayer_Seek = RecordSeek;
    // The logs are globals and outlive each fixture object, so entries left by the previous test
    // are cleared here.
    g_volumes.clear();
    g_seeks.clear();
    // poDesigned keeps the window at the bounds set next, instead of a position chosen when it is
    // shown.
    player->Position = vcl::poDesigned;
    player->SetBounds(20, 20, 900, 640);
  }
  // Closes only a window that is still shown. The globals are then reset so that no later code
  // reaches freed forms.
  void TearDown() override {
    if (player->Visible) player->Close();
    frmVolume->Free();
    player->Free();
    frmPlayer = nullptr;
    frmVolume = nullptr;
  }
  // Shows the window as the file list does (without the modal loop) and
  // waits for the automatic open and play.
  bool ShowAndPlay(const std::wstring& file) {
    player->m_strPlayFile = file;
    player->Show();
    // Waits up to 8 seconds for status 1, which these tests treat as playing. Status 2 is paused,
    // 3 ended and 0 not playing.
    return PumpUntil([&] { return player->m_nPlayStatus == 1; }, 8000);
  }
  // The mean colour of a quarter's centre of the picture drawn in the panel.
  playertest::Rgb Quarter(int qx, int qy) {
    // Forces a synchronous repaint so the screenshot holds the frame as it is now.
    RedrawWindow(player->pnPlayer->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    playertest::Screenshot shot(player->pnPlayer->Handle);
    const int W = shot.Width(), H = shot.Height();
    // Fits a 4:3 box into the panel. A 900-wide panel gives a 900 by 675 box; if the panel is only
    // 560 high, h becomes 560 and w becomes 746. The box is then centred.
    int w = W, h = W * 3 / 4;  // the clip is 4:3
    if (h > H) { h = H; w = H * 4 / 3; }
    const int left = (W - w) / 2, top = (H - h) / 2;
    // qx and qy are 0 or 1 and pick the centre of a quarter. For w = 746 and qx = 1, x = left +
    // 186 + 373 = left + 559.
    return shot.Mean(left + w / 4 + qx * w / 2, top + h / 4 + qy * h / 2);
  }
  bool ShowsRedAndBlue() {
    // The top-left quarter must be near red and the bottom-left near blue, within 60 per channel,
    // which leaves room for decoding and scaling.
    return playertest::Near(Quarter(0, 0), 255, 0, 0, 60) && playertest::Near(Quarter(0, 1), 0, 0, 255, 60);
  }
  TfrmPlayer* player = nullptr;
};

// SkipTarget clamps position plus delta into the range from 0 to one second before the end. 50 s +
// 30 s in a 60 s file gives 59 s, and 5 s − 10 s gives 0. A file shorter than a second, or of zero
// duration, always gives 0.
TEST(PlayerRules, SkipTargetStaysInsideTheFile) {
  constexpr int64_t s = 1000000;
  struct Case {
    int64_t position, delta, duration, expected;
  } cases[] = {
      {20 * s, -10 * s, 60 * s, 10 * s},  {5 * s, -10 * s, 60 * s, 0},        {0, -10 * s, 60 * s, 0},
      {10 * s, 30 * s, 60 * s, 40 * s},  {50 * s, 30 * s, 60 * s, 59 * s},   {30 * s, 30 * s, 60 * s, 59 * s},
      {0, 30 * s, s / 2, 0},              {0, -10 * s, 0, 0},                  {0, 30 * s, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkipTarget(c.position, c.delta, c.duration), c.expected)
        << c.position << " " << c.delta << " " << c.duration;
}

// PlayerPathUtf8 returns the UTF-8 text only when all of it fits within 259 bytes, and it never
// truncates. 86 three-byte characters take 258 bytes, so one more ASCII letter fits and two do
// not. An embedded null character also gives an empty result.
TEST(PlayerRules, PathMustFitWhole) {
  const std::wstring chinese(86, L'\u4E2D');  // 258 bytes
  struct Case {
    std::wstring path;
    std::string expected;
  } cases[] = {
      {L"C:\\a.mp4", "C:\\a.mp4"},
      {std::wstring(259, L'a'), std::string(259, 'a')},
      {std::wstring(260, L'a'), ""},
      {chinese + L"a", WideToUtf8(chinese) + "a"},
      {chinese + L"ab", ""},          // 260 bytes
      {chinese + L"\u4E2D", ""},      // the last character would not fit whole
      {L"", ""},
      {std::wstring(L"a\0b", 3), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerPathUtf8(c.path, 259), c.expected) << c.path.size();
}

// Times are in microseconds. 3723999999 is 3723.999999 s, cut down to 01:02:03. 90000000000 is 25
// hours, so hours do not wrap at 24. Negative positions show as zero.
TEST(PlayerRules, TimeText) {
  EXPECT_EQ(PlayTimeText(0, 2000000), L"00:00:00 / 00:00:02");
  EXPECT_EQ(PlayTimeText(3723999999LL, 90000000000LL), L"01:02:03 / 25:00:00");
  EXPECT_EQ(PlayTimeText(-5, 0), L"00:00:00 / 00:00:00");
}

// Ties go to the even neighbour, so 0.5 becomes 0 and both 1.5 and 2.5 become 2. Values that are
// not ties round normally.
TEST(PlayerRules, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}

// OpenFile on its own reads the duration and frame size without playing. The status stays 0 and
// the duration must lie within 0.1 s of two seconds.
TEST_F(PlayerWindow, OpensTheClipWithItsDurationAndFrameSize) {
  ASSERT_TRUE(player->OpenFile(Fixture(L"clip.mp4")));
  EXPECT_NE(player->m_hPlayer, nullptr);
  EXPECT_NEAR(static_cast<double>(player->m_nTotalTime), 2000000.0, 100000.0);
  EXPECT_EQ(player->m_szVideo.cx, 320);
  EXPECT_EQ(player->m_szVideo.cy, 240);
  EXPECT_EQ(player->lbTime->Caption.Get(), L"00:00:00 / 00:00:02");
  EXPECT_EQ(player->m_nPlayStatus, 0);
  EXPECT_TRUE(player->btnPlay->Visible);
  EXPECT_FALSE(player->btnStop->Enabled);
}

TEST_F(PlayerWindow, PlaysPicturesPausesAndReturnsToStoppedAtTheEnd) {
  ASSERT_TRUE(ShowAndPlay(Fixture(L"clip.mp4")));
  EXPECT_FALSE(player->btnPlay->Visible);
  EXPECT_TRUE(player->btnPause->Visible);
  EXPECT_TRUE(player->btnStop->Enabled);
  EXPECT_TRUE(player->btnLast->Enabled);
  EXPECT_TRUE(player->btnNext->Enabled);
  // Polls for the pattern, since the first decoded frame can appear after the status has already
  // turned 1.
  ASSERT_TRUE(PumpUntil([&] { return ShowsRedAndBlue(); }, 5000)) << "a decoded frame of the test pattern";
  vcl::SaveWindowImage(player->Handle, kShots + L"\\player-playing.png");

  player->btnPauseClick(player->btnPause);
  EXPECT_EQ(player->m_nPlayStatus, 2);
  EXPECT_TRUE(player->btnPlay->Visible);
  EXPECT_FALSE(player->btnPause->Visible);
  // Waiting 300 ms lets later frames arrive, so a pause that failed to hold the picture would show
  // a changed frame below.
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ShowsRedAndBlue()) << "pause keeps the frame";

  player->btnPlayClick(player->btnPlay);
  EXPECT_EQ(player->m_nPlayStatus, 1);
  // After the end, the time text goes back to zero of the clip's two seconds.
  ASSERT_TRUE(PumpUntil([&] { return player->m_nPlayStatus == 3; }, 8000)) << "the end is reported";
  ExpectNotPlaying(player, L"00:00:00 / 00:00:02");
  // After the end the full-screen button is hidden, whereas a window that never played keeps it
  // shown.
  EXPECT_FALSE(player->BtnFullScreen1->Visible);
  // Play again after the end works.
  player->btnPlayClick(player->btnPlay);
  // A play after the end starts again from status 3 and does not need a new open.
  EXPECT_EQ(player->m_nPlayStatus, 1);
}

// A file whose duration is 0: the time shows none, the seek knob cannot be
// grabbed (a release still seeks to the start), and the first progress tick
// finds the position at the end and stops playback.
TEST_F(PlayerWindow, ZeroDurationStopsAtTheFirstProgressTick) {
  // The duration entry is replaced before opening, so the open reads zero.
  player->m_pfNdfPlayer_GetDuration = NoDuration;
  ASSERT_TRUE(ShowAndPlay(Fixture(L"clip.mp4")));
  EXPECT_EQ(player->m_nTotalTime, 0);
  // With no duration, the progress timer ticks once a second.
  EXPECT_EQ(player->TimerPlayTime->Interval.Get(), 1000u);
  EXPECT_TRUE(player->TimerPlayTime->Enabled);
  const int start = player->ImgPlayButtom->Left.Get() - player->m_nFrameMargin;
  g_seeks.clear();
  player->btnSeekMouseDown(player->btnSeek, vcl::mbLeft, {}, 4, 5);
  // With nothing to grab, the move below leaves the knob at the start, yet the release still seeks
  // once, to 0.
  EXPECT_FALSE(player->m_bBtnSeekMouseDown);
  EXPECT_TRUE(player->TimerPlayTime->Enabled) << "a press that grabs nothing leaves the progress running";
  player->btnSeekMouseMove(player->btnSeek, {}, 300, 5);
  EXPECT_EQ(player->btnSeek->Left.Get(), start);
  player->btnSeekMouseUp(player->btnSeek, vcl::mbLeft, {}, 300, 5);
  EXPECT_EQ(g_seeks, std::vector<int64_t>{0});

  // The stop comes only from a progress tick, and ticks are a second apart, which is why the wait
  // is long.
  ASSERT_TRUE(PumpUntil([&] { return player->m_nPlayStatus == 3; }, 15000)) << "stopped by the progress tick";
  ExpectNotPlaying(player, L"00:00:00 / 00:00:00");
  // Asking the library directly, on the object the window still holds, shows that playback was
  // stopped in the library and not only in the window's state.
  EXPECT_EQ(player->m_pfNdfPlayer_GetStatus(player->m_hPlayer), PLAYER_STATUS_ENDED) << "the library was stopped";
}

TEST_F(PlayerWindow, FullScreenPlaysOverTheWholeMonitorAndComesBack) {
  ASSERT_TRUE(ShowAndPlay(Fixture(L"clip.mp4")));
  RECT before{};
  GetWindowRect(player->Handle, &before);
  player->BtnFullScreen1Click(player->BtnFullScreen1);
  EXPECT_TRUE(player->m_bFullSrceen);
  EXPECT_EQ(player->pnPlayer->Width.Get(), player->Width.Get());
  EXPECT_EQ(player->pnPlayer->Height.Get(), player->Height.Get());
  // In full screen the picture panel fills the whole window and both control strips are hidden.
  EXPECT_FALSE(player->plButtom->Visible);
  EXPECT_FALSE(player->pnPlayBar->Visible);
  // The strip shows when the mouse comes near the bottom, and hides again.
  player->pnPlayerMouseMove(player->pnPlayer, {}, 10, player->Height - 5);
  EXPECT_TRUE(player->plButtom->Visible);
  EXPECT_TRUE(player->pnPlayBar->Visible);
  player->pnPlayerMouseMove(player->pnPlayer, {}, 10, 10);
  EXPECT_FALSE(player->plButtom->Visible);
  // A still cursor disappears; moving it brings it back.
  SetCursorPos(300, 300);
  player->pnPlayerMouseMove(player->pnPlayer, {}, 300, 300);
  EXPECT_TRUE(player->HidePlayerMouse->Enabled);
  // The hide timer is fired by hand rather than waited for; it hides the cursor and switches
  // itself off.
  player->HidePlayerMouseTimer(player->HidePlayerMouse);
  EXPECT_EQ(player->pnPlayer->Cursor.Get(), vcl::crNone);
  EXPECT_FALSE(player->HidePlayerMouse->Enabled);
  SetCursorPos(320, 310);
  player->pnPlayerMouseMove(player->pnPlayer, {}, 320, 310);
  EXPECT_EQ(player->pnPlayer->Cursor.Get(), vcl::crArrow);
  ASSERT_TRUE(PumpUntil([&] { return ShowsRedAndBlue(); }, 5000));
  vcl::SaveWindowImage(player->Handle, kShots + L"\\player-fullscreen.png");
  // The restore button goes to the same handler as the sender, and the window must come back to
  // the exact rectangle saved before.
  player->BtnFullScreen1Click(player->BtnFullScreen_Restore1);
  RECT after{};
  GetWindowRect(player->Handle, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_TRUE(player->plButtom->Visible);
  EXPECT_TRUE(player->BtnFullScreen1->Visible);
}

// A file the library cannot open (opening the truncated fixture sometimes
// crashes inside the system's decoder under Wine, so a folder stands in).
TEST_F(PlayerWindow, UnplayableFileFailsCleanlyAndKeepsNoPlayerObject) {
  struct Case {
    const wchar_t* what;
    std::wstring path;
  } cases[] = {
      {L"missing", Fixture(L"missing.mp4")},
      {L"no file named", L""},
      {L"a folder", Utf8ToWide(SF_SOURCE_DIR) + L"\\tests\\player\\fixtures"},
  };
  // Each path must fail and leave no player object. The play, skip and progress handlers must then
  // do nothing, and the status stays 0.
  for (const Case& c : cases) {
    EXPECT_FALSE(player->OpenFile(c.path)) << c.what;
    EXPECT_EQ(player->m_hPlayer, nullptr) << c.what;
    // Nothing below reaches a player object.
    player->btnPlayClick(player->btnPlay);
    player->btnLastClick(player->btnNext);
    player->TimerPlayTimeTimer(player->TimerPlayTime);
    EXPECT_EQ(player->m_nPlayStatus, 0) << c.what;
    EXPECT_TRUE(player->btnPlay->Visible) << c.what;
  }
  // The library refusing the file: the object it made is closed at once.
  const PFN_NdfPlayer_OpenFile realOpen = player->m_pfNdfPlayer_OpenFile;
  g_realClose = player->m_pfNdfPlayer_Close;
  player->m_pfNdfPlayer_Close = RecordClose;
  player->m_pfNdfPlayer_OpenFile = RefuseOpen;
  g_closed.clear();
  EXPECT_FALSE(player->OpenFile(Fixture(L"clip.mp4")));
  EXPECT_EQ(player->m_hPlayer, nullptr);
  // The object created before the refused open is closed exactly once.
  EXPECT_EQ(g_closed.size(), 1u);
  player->btnPlayClick(player->btnPlay);
  EXPECT_EQ(player->m_nPlayStatus, 0);
  player->m_pfNdfPlayer_OpenFile = realOpen;
  EXPECT_TRUE(player->OpenFile(Fixture(L"clip.mp4"))) << "the window stays usable";
  // A failed open closes the object of the file before it too.
  EXPECT_FALSE(player->OpenFile(Fixture(L"missing.mp4")));
  EXPECT_EQ(player->m_hPlayer, nullptr);
}

TEST_F(PlayerWindow, PathTooLongForTheLibraryFailsTheOpen) {
  const std::wstring folder = testsupport::OwnTestFolder(L"player-long");
  ForceDirectoryChecked(folder);
  // 90 three-byte characters are 270 UTF-8 bytes for the name alone, beyond the 259-byte limit.
  // The wide path still stays under 260 characters, so the copy succeeds and only the library's
  // limit rejects the open.
  const std::wstring name = folder + std::wstring(90, L'\u4E2D') + L".mp4";
  ASSERT_LT(name.size(), 260u);
  ASSERT_TRUE(CopyFileW(Fixture(L"clip.mp4").c_str(), name.c_str(), FALSE));
  EXPECT_FALSE(player->OpenFile(name));
  EXPECT_EQ(player->m_hPlayer, nullptr);
  DeleteFileW(name.c_str());
}

TEST_F(PlayerWindow, SkipsNeverLeaveTheFile) {
  ASSERT_TRUE(ShowAndPlay(Fixture(L"clip.mp4")));
  g_seeks.clear();
  // Right after the start, the back skip clamps to 0 and the forward skip clamps to one second
  // before the end.
  player->btnLastClick(player->btnLast);
  player->btnLastClick(player->btnNext);
  ASSERT_EQ(g_seeks.size(), 2u);
  EXPECT_EQ(g_seeks[0], 0);
  EXPECT_EQ(g_seeks[1], player->m_nTotalTime - 1000000);
  // The library lands there: one second before the end, within a frame.
  testsupport::PumpUntil([] { return false; }, 200);
  const int64_t at = player->m_pfNdfPlayer_GetPlayTime(player->m_hPlayer);
  // The library may land up to 40000 microseconds before the target, but never at or past the end.
  EXPECT_GE(at, player->m_nTotalTime - 1000000 - 40000);
  EXPECT_LT(at, player->m_nTotalTime);
}

TEST_F(PlayerWindow, SeekBarWithoutTravelKeepsTheKnobOnTheTrack) {
  ASSERT_TRUE(ShowAndPlay(Fixture(L"clip.mp4")));
  // In these cases the travel equals the track width minus 16. For none of them may the progress
  // tick fill the bar or move the knob, and a drag must seek only to 0.
  for (int trackWidth : {0, 5, 16}) {  // travel -16, -11, 0
    player->ImgPlayButtom->Width = trackWidth;
    ASSERT_LE(player->SeekTravel(), 0);
    player->TimerPlayTimeTimer(player->TimerPlayTime);
    EXPECT_EQ(player->ImgPlayTop->Width.Get(), 0);
    EXPECT_EQ(player->btnSeek->Left.Get(), player->ImgPlayButtom->Left.Get() - player->m_nFrameMargin);
    g_seeks.clear();
    player->btnSeekMouseDown(player->btnSeek, vcl::mbLeft, {}, 5, 5);
    player->btnSeekMouseMove(player->btnSeek, {}, 200, 5);
    EXPECT_EQ(player->btnSeek->Left.Get(), player->ImgPlayButtom->Left.Get() - player->m_nFrameMargin);
    player->btnSeekMouseUp(player->btnSeek, vcl::mbLeft, {}, 200, 5);
    ASSERT_EQ(g_seeks.size(), 1u);
    EXPECT_EQ(g_seeks[0], 0);
  }
}

TEST_F(PlayerWindow, DraggingTheKnobSeeksOnReleaseAndStopsAtTheEnds) {
  ASSERT_TRUE(ShowAndPlay(Fixture(L"clip.mp4")));
  ASSERT_TRUE(PumpUntil([&] { return ShowsRedAndBlue(); }, 5000));
  const int lowest = player->ImgPlayButtom->Left.Get() - player->m_nFrameMargin;
  const int travel = player->SeekTravel();
  g_seeks.clear();
  // Pressing the knob stops the progress timer, so ticks cannot move the knob during the drag.
  player->btnSeekMouseDown(player->btnSeek, vcl::mbLeft, {}, 4, 5);
  EXPECT_FALSE(player->TimerPlayTime->Enabled);
  // Moving 5000 pixels each way shows the knob is clamped at both ends. At the far end the time
  // text already shows the full duration.
  player->btnSeekMouseMove(player->btnSeek, {}, 4 - 5000, 5);
  EXPECT_EQ(player->btnSeek->Left.Get(), lowest);
  player->btnSeekMouseMove(player->btnSeek, {}, 4 + 5000, 5);
  EXPECT_EQ(player->btnSeek->Left.Get(), lowest + travel);
  EXPECT_EQ(player->lbTime->Caption.Get(), L"00:00:02 / 00:00:02");
  EXPECT_TRUE(g_seeks.empty()) << "no seek while dragging";
  // Move coordinates are relative to the knob, so from the far end a move of minus half the travel
  // leaves it mid-track. The release then seeks to about half the duration, within 5 per cent, and
  // restarts the timer.
  player->btnSeekMouseMove(player->btnSeek, {}, 4 - travel / 2, 5);
  player->btnSeekMouseUp(player->btnSeek, vcl::mbLeft, {}, 0, 5);
  ASSERT_EQ(g_seeks.size(), 1u);
  EXPECT_NEAR(static_cast<double>(g_seeks[0]), player->m_nTotalTime / 2.0, player->m_nTotalTime / 20.0);
  EXPECT_TRUE(player->TimerPlayTime->Enabled);
}

TEST_F(PlayerWindow, ShownMuteAndLibraryVolumeAgreeAcrossOpens) {
  ASSERT_TRUE(player->OpenFile(Fixture(L"clip.mp4")));
  ASSERT_FALSE(g_volumes.empty());
  // A fresh window opens at volume 50, which is passed as 0.5. Muting then passes 0.0.
  EXPECT_DOUBLE_EQ(g_volumes.back(), 0.5);
  player->ImgVolClick(player->ImgVol);
  EXPECT_TRUE(player->btnMute->Visible);
  EXPECT_FALSE(player->ImgVol->Visible);
  EXPECT_DOUBLE_EQ(g_volumes.back(), 0.0);
  // Another file while muted plays silent, as shown.
  g_volumes.clear();
  // Opening another file while muted passes 0.0 again, so the sound matches the mute button that
  // is shown.
  ASSERT_TRUE(player->OpenFile(Fixture(L"audio.m4a")));
  ASSERT_FALSE(g_volumes.empty());
  EXPECT_DOUBLE_EQ(g_volumes.back(), 0.0);
  EXPECT_TRUE(player->btnMute->Visible);
  player->btnMuteClick(player->btnMute);
  EXPECT_DOUBLE_EQ(g_volumes.back(), 0.5);
  // A volume chosen while muted is heard, and the window shows sound on.
  player->ImgVolClick(player->ImgVol);
  // Choosing a volume from the popup while muted unmutes: 80 is applied as 0.8 and the sound-on
  // button returns.
  player->SetVolumeFromPopup(80);
  EXPECT_EQ(player->m_nVolume, 80);
  EXPECT_DOUBLE_EQ(g_volumes.back(), 0.8);
  EXPECT_TRUE(player->ImgVol->Visible);
  EXPECT_FALSE(player->btnMute->Visible);
}

TEST_F(PlayerWindow, VolumePopupOpensOverTheButtonAndSetsTheVolume) {
  player->m_strPlayFile = Fixture(L"clip.mp4");
  player->Show();
  // This waits only for the player object, not for playback, before the popup is tried.
  ASSERT_TRUE(PumpUntil([&] { return player->m_hPlayer != nullptr; }, 8000));
  player->m_nVolume = 30;
  player->ImgVolMouseEnter(player->ImgVol);
  ASSERT_TRUE(frmVolume->Visible);
  EXPECT_EQ(frmVolume->lblSpeed->Caption.Get(), L"30");
  const vcl::TPoint button = player->plButtom->ClientToScreen(
      vcl::TPoint(player->ImgVol->Left.Get() + player->ImgVol->Width.Get() / 2, player->ImgVol->Top.Get()));
  // The popup's bottom edge rests on the top of the volume button, centred within one pixel, and
  // the popup is owned by the player window.
  EXPECT_EQ(frmVolume->Top.Get() + frmVolume->Height.Get(), button.Y);
  EXPECT_NEAR(frmVolume->Left.Get() + frmVolume->Width.Get() / 2, button.X, 1);
  EXPECT_EQ(GetWindow(frmVolume->Handle, GW_OWNER), player->Handle.Get());
  vcl::SaveWindowImage(frmVolume->Handle, kShots + L"\\player-volume.png");

  // A press on the track puts the knob's bottom there and applies the volume.
  g_volumes.clear();
  vcl::TImage* track = frmVolume->imgVolumeBK;
  // A press at half the track height gives about 55 rather than 50, because the press point is
  // taken as the knob's bottom.
  frmVolume->imgVolumeBKMouseDown(track, vcl::mbLeft, {}, 1, track->Height.Get() / 2);
  const int position = frmVolume->tbVolume->Position;
  EXPECT_NEAR(position, 55, 3);
  EXPECT_EQ(player->m_nVolume, position);
  EXPECT_EQ(frmVolume->lblSpeed->Caption.Get(), std::to_wstring(position));
  ASSERT_FALSE(g_volumes.empty());
  EXPECT_DOUBLE_EQ(g_volumes.back(), position / 100.0);

  // Leaving closes it once the cursor is outside.
  SetCursorPos(5, 5);
  // The cursor was moved away first, so the leave finds it outside and the popup closes.
  player->ImgVolMouseLeave(player->ImgVol);
  EXPECT_TRUE(PumpUntil([] { return !frmVolume->Visible; }, 2000));
}

TEST_F(PlayerWindow, VolumeKnobAndPositionAgree) {
  frmVolume->Show();
  struct Case {
    int position, knobTop, readBack;  // the knob's 77 pixels cannot tell 100 steps apart
  } cases[] = {{0, 83, 0}, {100, 6, 100}, {50, 45, 49}, {25, 64, 25}, {1, 82, 1}};
  for (const Case& c : cases) {
    frmVolume->PlaceKnobFromPosition(c.position);
    EXPECT_EQ(frmVolume->btnVolumeSlip->Top.Get(), c.knobTop) << c.position;
    EXPECT_EQ(frmVolume->imgVolumeTop->Top.Get(), c.knobTop + 2) << c.position;
    // The filled part starts two pixels below the knob's top and always ends at 92, so its height
    // grows with the volume.
    EXPECT_EQ(frmVolume->imgVolumeTop->Top.Get() + frmVolume->imgVolumeTop->Height.Get(), 92) << c.position;
    EXPECT_EQ(frmVolume->PositionFromKnob(), c.readBack) << c.position;
  }
  frmVolume->Close();
}

}  // namespace
