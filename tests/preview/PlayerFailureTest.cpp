// The video window where the playback library is missing or lacks one of its
// entries. This program lives in a folder of its own, so that the test can
// put a library under the name "Player.dll" beside it or leave it out: the
// window opens as usual, its picture area stays black, no library function is
// ever called, its buttons change only their own display, volume changes are
// only kept, and no message shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../player/PlayerTestSupport.h"
#include "../support/WindowPump.h"
#include "Helpers.h"
#include "ModalScript.h"
#include "PlayerForm.h"
#include "PlayerWindowChecks.h"
#include "VolumeForm.h"

namespace {

using testsupport::PumpUntil;

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  const std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

TEST(PlayerWithoutLibrary, OpensBlackAndTheButtonsOnlyChangeTheirOwnDisplay) {
  const std::wstring clip = Utf8ToWide(SF_SOURCE_DIR) + L"\\tests\\player\\fixtures\\clip.mp4";
  const std::wstring library = OwnFolder() + L"Player.dll";
  struct Case {
    const char* what;
    const wchar_t* standIn;  // copied in as "Player.dll"; none: no library at all
    uint16_t missing;        // the ordinal it lacks
  } const cases[] = {
      {"no library", nullptr, 0},
      {"the last entry missing", L"FakePlayerNo31.dll", PLAYER_ORD_NdfPlyer_SetSubtitleIndex},
      {"an entry in the middle missing", L"FakePlayerNo9.dll", PLAYER_ORD_NdfPlayer_GetPlayTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(library.c_str());
    if (c.standIn) {
      ASSERT_TRUE(CopyFileW((OwnFolder() + c.standIn).c_str(), library.c_str(), FALSE));
    }
    vcl::ModalScript::Begin();  // any message box would be recorded, not shown
    frmPlayer = vcl::Create<TfrmPlayer>(nullptr);
    frmVolume = vcl::Create<TfrmVolume>(nullptr);
    TfrmPlayer* player = frmPlayer;
    EXPECT_EQ(player->m_hModulePlayer != nullptr, c.standIn != nullptr);
    EXPECT_FALSE(player->PlayerUsable());
    // The binding stops at the missing entry: what follows stays unbound.
    if (c.missing == PLAYER_ORD_NdfPlayer_GetPlayTime) {
      EXPECT_NE(player->m_pfNdfPlayer_GetDuration, nullptr);
      EXPECT_EQ(player->m_pfNdfPlayer_GetPlayTime, nullptr);
      EXPECT_EQ(player->m_pfNdfPlayer_Seek, nullptr);
      EXPECT_EQ(player->m_pfNdfPlyer_SetSubtitleIndex, nullptr);
    } else if (c.missing == PLAYER_ORD_NdfPlyer_SetSubtitleIndex) {
      EXPECT_NE(player->m_pfNdfPlyer_SetAudioIndex, nullptr);
      EXPECT_EQ(player->m_pfNdfPlyer_SetSubtitleIndex, nullptr);
    }
    using CallCount = LONG (*)();
    const auto calls = player->m_hModulePlayer
                           ? reinterpret_cast<CallCount>(GetProcAddress(player->m_hModulePlayer, "FakePlayerCalls"))
                           : nullptr;
    if (c.standIn) {
      ASSERT_NE(calls, nullptr);
    }

    // Shown as the file list shows it; the start timer opens and plays.
    player->Position = vcl::poDesigned;
    player->SetBounds(20, 20, 900, 640);
    player->m_strPlayFile = clip;
    player->Show();
    ASSERT_TRUE(PumpUntil([&] { return !player->TimerStart->Enabled; }, 10000)) << "the start timer ran";
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(IsWindowVisible(player->Handle));
    EXPECT_EQ(player->lblTitle->Caption.Get(), L"clip.mp4");
    EXPECT_EQ(player->m_hPlayer, nullptr);
    EXPECT_EQ(player->m_nPlayStatus, 0);
    ExpectNotPlaying(player, L"00:00:00 / 00:00:00");
    RedrawWindow(player->pnPlayer->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const playertest::Screenshot picture(player->pnPlayer->Handle);
    for (int qx : {1, 2, 3})
      for (int qy : {1, 2, 3})
        EXPECT_TRUE(playertest::Near(picture.Mean(picture.Width() * qx / 4, picture.Height() * qy / 4), 0, 0, 0, 8))
            << "black at " << qx << "/4, " << qy << "/4";

    // Play, pause, stop, skips and the seek knob: nothing changes.
    player->btnPlayClick(player->btnPlay);
    player->btnPauseClick(player->btnPause);
    player->btnStopClick(player->btnStop);
    player->btnLastClick(player->btnLast);
    player->btnLastClick(player->btnNext);
    player->btnSeekMouseDown(player->btnSeek, vcl::mbLeft, {}, 4, 5);
    player->btnSeekMouseMove(player->btnSeek, {}, 200, 5);
    player->btnSeekMouseUp(player->btnSeek, vcl::mbLeft, {}, 200, 5);
    player->TimerPlayTimeTimer(player->TimerPlayTime);
    EXPECT_EQ(player->m_nPlayStatus, 0);
    ExpectNotPlaying(player, L"00:00:00 / 00:00:00");
    EXPECT_TRUE(player->BtnFullScreen1->Visible);

    // Mute and unmute change only which button shows.
    player->ImgVolClick(player->ImgVol);
    EXPECT_TRUE(player->btnMute->Visible);
    EXPECT_FALSE(player->ImgVol->Visible);
    player->btnMuteClick(player->btnMute);
    EXPECT_TRUE(player->ImgVol->Visible);
    EXPECT_FALSE(player->btnMute->Visible);
    // The volume popup's choice is kept for later.
    player->ImgVolMouseEnter(player->ImgVol);
    ASSERT_TRUE(frmVolume->Visible);
    vcl::TImage* track = frmVolume->imgVolumeBK;
    frmVolume->imgVolumeBKMouseDown(track, vcl::mbLeft, {}, 1, track->Height.Get() / 4);
    EXPECT_NE(player->m_nVolume, 50);
    EXPECT_EQ(player->m_nVolume, frmVolume->tbVolume->Position);
    frmVolume->Close();

    // The full-screen button needs a player object; a double-click on the
    // picture does not, and brings the window back as it was.
    player->BtnFullScreen1Click(player->BtnFullScreen1);
    EXPECT_FALSE(player->m_bFullSrceen);
    player->pnPlayerDblClick(player->pnPlayer);
    EXPECT_TRUE(player->m_bFullSrceen);
    player->pnPlayerDblClick(player->pnPlayer);
    EXPECT_FALSE(player->m_bFullSrceen);

    if (calls) {
      EXPECT_EQ(calls(), 0) << "no library function was called";
    }
    EXPECT_TRUE(vcl::ModalScript::Asked().empty()) << "no message";
    vcl::ModalScript::End();

    player->Close();
    frmVolume->Free();
    player->Free();
    frmPlayer = nullptr;
    frmVolume = nullptr;
    EXPECT_EQ(GetModuleHandleW(library.c_str()), nullptr) << "the library is freed with the window";
    DeleteFileW(library.c_str());
  }
}

}  // namespace
