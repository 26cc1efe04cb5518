// Checks shared by the video window's tests.
#pragma once

#include <gtest/gtest.h>

#include "PlayerForm.h"

// The controls of a window that is not playing (before the first play, after
// a stop or the end): the play button, no skips, no progress, the knob at the
// start of the track and the time at zero of the duration.
inline void ExpectNotPlaying(TfrmPlayer* player, const wchar_t* timeText) {
  EXPECT_TRUE(player->btnPlay->Visible);
  EXPECT_FALSE(player->btnPause->Visible);
  EXPECT_FALSE(player->btnStop->Enabled);
  EXPECT_FALSE(player->btnLast->Enabled);
  EXPECT_FALSE(player->btnNext->Enabled);
  EXPECT_FALSE(player->TimerPlayTime->Enabled);
  EXPECT_EQ(player->lbTime->Caption.Get(), timeText);
  EXPECT_EQ(player->ImgPlayTop->Width.Get(), 0);
  EXPECT_EQ(player->btnSeek->Left.Get(), player->ImgPlayButtom->Left.Get() - player->m_nFrameMargin);
}
