/*
 * Drives a media player window on top of a player library loaded at run time. LoadPlayerDll binds
 * the library's entry points by ordinal, and OpenFile creates a player on pnPlayer and opens a
 * file. Button, timer and mouse handlers then play, pause, stop, skip and seek, with times in
 * microseconds. TimerPlayTime polls the play time to move the seek knob and the time label, and
 * stops at the end. m_hPlayer is checked before calls into the library. SetCtrlPosition lays out
 * windowed and full-screen modes, while other timers hide a still cursor in full screen and close
 * the volume popup.
 */
#include "PlayerForm.h"

#include <algorithm>

#include "FormShape.h"
#include "Helpers.h"
#include "SysUtils.h"
#include "VolumeForm.h"

namespace {

constexpr int64_t kSecondUs = 1000000;
constexpr int64_t kSkipBackUs = 10 * kSecondUs, kSkipForwardUs = 30 * kSecondUs;

// Looks up an export by ordinal and stores it cast to the field's type. On failure it leaves the
// field as it was and returns false, which ends the && chain.
template <class F>
bool Bind(HMODULE module, F& field, uint16_t ordinal) {
  FARPROC proc = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  if (!proc) return false;
  field = reinterpret_cast<F>(proc);
  return true;
}

}  // namespace

// Negative times count as 0, and microseconds are truncated to whole seconds: 90 500 000 shows as
// 90 seconds.
std::wstring PlayTimeText(int64_t positionUs, int64_t durationUs) {
  return SecondsToTimeText(static_cast<int>(std::max<int64_t>(positionUs, 0) / kSecondUs)) + L" / " +
         SecondsToTimeText(static_cast<int>(std::max<int64_t>(durationUs, 0) / kSecondUs));
}

// Returns empty when the path is empty, holds a NUL, converts to nothing or exceeds maxBytes;
// callers treat empty as failure.
std::string PlayerPathUtf8(const std::wstring& path, int maxBytes) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return {};
  std::string utf8 = WideToUtf8(path);
  if (utf8.empty() || utf8.size() > static_cast<size_t>(maxBytes)) return {};
  return utf8;
}

// Skipping 30 s from 100 s in a 120 s file gives 130 ≥ 120, so the target is 119 s. Skipping back
// 10 s from 5 s gives 0.
int64_t SkipTarget(int64_t positionUs, int64_t deltaUs, int64_t durationUs) {
  int64_t t = positionUs + deltaUs;
  if (t < 0) t = 0;
  else if (t >= durationUs) t = durationUs - kSecondUs;
  return std::max<int64_t>(t, 0);  // a file shorter than a second
}

// --------------------------------------------------------------------------- the library
int TfrmPlayer::LoadPlayerDll() {
  m_hModulePlayer = LoadLibraryW((GetProgramFolder() + L"Player.dll").c_str());
  if (!m_hModulePlayer) return 1;
  HMODULE m = m_hModulePlayer;
  // In the library's binding order; the first missing entry ends it.
  Bind(m, m_pfNdfPlayer_Create, PLAYER_ORD_NdfPlayer_Create2) &&
      Bind(m, m_pfNdfPlayer_AddText, PLAYER_ORD_NdfPlayer_AddText) &&
      Bind(m, m_pfNdfPlayer_UpdateTextPos, PLAYER_ORD_NdfPlayer_UpdateTextPos) &&
      Bind(m, m_pfNdfPlayer_ClearText, PLAYER_ORD_NdfPlayer_ClearText) &&
      Bind(m, m_pfNdfPlayer_Close, PLAYER_ORD_NdfPlayer_Close) &&
      Bind(m, m_pfNdfPlayer_SetSpeed, PLAYER_ORD_NdfPlayer_SetSpeed) &&
      Bind(m, m_pfNdfPlayer_OpenFile, PLAYER_ORD_NdfPlayer_OpenFile) &&
      Bind(m, m_pfNdfPlayer_Pause, PLAYER_ORD_NdfPlayer_Pause) &&
      Bind(m, m_pfNdfPlayer_Play, PLAYER_ORD_NdfPlayer_Play) &&
      Bind(m, m_pfNdfPlayer_Stop, PLAYER_ORD_NdfPlayer_Stop) &&
      Bind(m, m_pfNdfPlayer_GetStatus, PLAYER_ORD_NdfPlayer_GetStatus) &&
      Bind(m, m_pfNdfPlayer_GetDuration, PLAYER_ORD_NdfPlayer_GetDuration) &&
      Bind(m, m_pfNdfPlayer_GetPlayTime, PLAYER_ORD_NdfPlayer_GetPlayTime) &&
      Bind(m, m_pfNdfPlayer_Seek, PLAYER_ORD_NdfPlayer_Seek) &&
      Bind(m, m_pfNdfPlayer_SetVolTimes, PLAYER_ORD_NdfPlayer_SetVolTimes) &&
      Bind(m, m_pfNdfPlayer_Resize, PLAYER_ORD_NdfPlayer_Resize) &&
      Bind(m, m_pfNdfPlayer_GetFrameSize, PLAYER_ORD_NdfPlayer_GetFrameSize) &&
      Bind(m, m_pfNdfPlayer_SetAudioDispatchFFTCallback, PLAYER_ORD_NdfPlayer_SetAudioDispatchFFTCallback) &&
      Bind(m, m_pfNdfPlyer_GetDisplayApsect, PLAYER_ORD_NdfPlyer_GetDisplayApsect) &&
      Bind(m, m_pfNdfPlayer_SetAspect, PLAYER_ORD_NdfPlayer_SetAspect) &&
      Bind(m, m_pfNdfPlyer_GetAudioTrackInfo, PLAYER_ORD_NdfPlyer_GetAudioTrackInfo) &&
      Bind(m, m_pfNdfPlyer_GetSubtitleTrackInfo, PLAYER_ORD_NdfPlyer_GetSubtitleTrackInfo) &&
      Bind(m, m_pfNdfPlyer_SetAudioIndex, PLAYER_ORD_NdfPlyer_SetAudioIndex) &&
      Bind(m, m_pfNdfPlyer_SetSubtitleIndex, PLAYER_ORD_NdfPlyer_SetSubtitleIndex);
  return 0;
}

// The last entry of the binding chain is set only after every earlier Bind succeeded, so testing
// it covers all of them. LoadPlayerDll itself returns 0 even when a Bind fails.
bool TfrmPlayer::PlayerUsable() const { return m_hModulePlayer && m_pfNdfPlyer_SetSubtitleIndex; }

// Stop comes before Close; a null handle and status 0 then mark that no file is open.
void TfrmPlayer::ClosePlayer() {
  if (!m_hPlayer) return;
  m_pfNdfPlayer_Stop(m_hPlayer);
  m_pfNdfPlayer_Close(m_hPlayer);
  m_nPlayStatus = 0;
  m_hPlayer = nullptr;
}

// Any earlier player is closed first. After opening, it reads the frame size, rewinds to 0, reads
// the duration, applies the shown volume and shows a stopped state with the play button on top.
bool TfrmPlayer::OpenFile(const std::wstring& strFile) {
  ClosePlayer();
  if (!PlayerUsable() || !FileExists(strFile)) return false;
  // A path that does not fit whole fails: a cut one could name another file.
  const std::string path = PlayerPathUtf8(strFile, kPlayerMaxPathBytes);
  if (path.empty()) return false;
  m_hPlayer = m_pfNdfPlayer_Create(pnPlayer->Handle, nullptr, 0, nullptr, 0);
  if (!m_hPlayer) return false;
  if (m_pfNdfPlayer_OpenFile(m_hPlayer, path.c_str()) != 0) {
    ClosePlayer();  // no later call may reach an object that holds no file
    return false;
  }
  int32_t w = 0, h = 0;
  m_pfNdfPlayer_GetFrameSize(m_hPlayer, &w, &h);
  m_szVideo.cx = w;
  m_szVideo.cy = h;
  m_pfNdfPlayer_Seek(m_hPlayer, 0);
  m_nTotalTime = m_pfNdfPlayer_GetDuration(m_hPlayer);
  m_nPlayStatus = 0;
  ApplyShownVolume();
  ShowStoppedTime();
  btnPlay->Visible = true;
  btnPause->Visible = false;
  btnStop->Enabled = false;
  PlaceFullScreenButtons();
  btnPlay->BringToFront();
  return true;
}

// Muting is shown by whichever of btnMute and ImgVol is visible. A visible btnMute gives 0;
// otherwise m_nVolume / 100 is used, so the default 50 gives 0.5.
void TfrmPlayer::ApplyShownVolume() {
  if (!m_hPlayer) return;
  m_pfNdfPlayer_SetVolTimes(m_hPlayer, btnMute->Visible ? 0.0 : m_nVolume / 100.0);
}

// --------------------------------------------------------------------------- display pieces
void TfrmPlayer::ShowStoppedTime() { lbTime->Caption = PlayTimeText(0, m_nTotalTime); }

void TfrmPlayer::PlaceFullScreenButtons() {
  const int left = ImgVol->Left.Get() + ImgVol->Width + ScaleForDpi(15);
  BtnFullScreen1->Left = left;
  BtnFullScreen_Restore1->Left = left;
}

// The pixels the knob can move. Its left ranges from track left - margin to track left + width +
// margin - knob width, a span of exactly this. E.g. track 400, margin 4 and knob 12 give 396.
int TfrmPlayer::SeekTravel() const { return ImgPlayButtom->Width + 2 * m_nFrameMargin - btnSeek->Width; }

void TfrmPlayer::PlaceSeekKnob(int knobLeft) {
  const int lowest = ImgPlayButtom->Left - m_nFrameMargin;
  // A track shorter than the knob leaves no travel: the knob stays at its start.
  const int highest = std::max(lowest, ImgPlayButtom->Left.Get() + ImgPlayButtom->Width + m_nFrameMargin - btnSeek->Width);
  btnSeek->Left = std::clamp(knobLeft, lowest, highest);
}

void TfrmPlayer::ResetSeekBar() {
  ImgPlayTop->Width = 0;
  PlaceSeekKnob(ImgPlayButtom->Left - m_nFrameMargin);
}

// --------------------------------------------------------------------------- form life
void TfrmPlayer::FormCreate(vcl::TObject*) {
  m_nPlayStatus = 0;
  m_nTotalTime = 0;
  m_bMax = false;
  m_bFullSrceen = false;
  m_bBtnSeekMouseDown = false;
  m_bIsDblClick = false;
  m_nVolume = 50;
  const int m = m_nFrameMargin = ScaleForDpi(4);
  pnPlayBar->Height = ScaleForDpi(12);
  pnPlayBar->Color = vcl::clBlack;
  pnPlayBar->DoubleBuffered = true;
  pnPlayer->SetBounds(m, ScaleForDpi(35), Width - 2 * m,
                      Height - plButtom->Height - pnPlayBar->Height - ScaleForDpi(35) - m);
  plButtom->SetBounds(m, Height - plButtom->Height - m, Width - 2 * m, plButtom->Height);
  pnPlayBar->SetBounds(0, plButtom->Top - pnPlayBar->Height, Width, pnPlayBar->Height);
  const int trackHeight = ScaleForDpi(5);
  ImgPlayButtom->SetBounds(ScaleForDpi(4), (pnPlayBar->Height - trackHeight) / 2, pnPlayBar->Width - ScaleForDpi(8),
                           trackHeight);
  ImgPlayTop->SetBounds(ImgPlayButtom->Left, ImgPlayButtom->Top, ImgPlayTop->Width, ImgPlayButtom->Height);
  btnSeek->Top = ImgPlayTop->Top + (ImgPlayTop->Height - btnSeek->Height) / 2;
  btnSeek->BringToFront();
  PlaceTitleButtons(ScaleForDpi(5), ScaleForDpi(5));
  lblTitle->Top = btnMax->Top + (btnMax->Height - lblTitle->Height) / 2;
  m_bCreated = true;
  LoadPlayerDll();
}

void TfrmPlayer::FormShow(vcl::TObject*) {
  // Opening and playing wait for TimerStart's first tick, after the form is shown.
  TimerStart->Enabled = true;
  SetFormRoundRegion(this, 4);
  ResetSeekBar();
  lblTitle->Caption = vcl::ExtractFileName(m_strPlayFile);
  SetPlayCtrlPosition();
  struct Tip {
    vcl::TControl* control;
    const wchar_t* key;
  } const tips[] = {
      {btnPlay, L"btnPlay_Hint"},         {btnPause, L"btnPause_Hint"},
      {btnStop, L"btnStop_hint"},         {btnLast, L"strFastback"},
      {btnNext, L"strFastforward"},       {btnMute, L"strMuteHint"},
      {ImgVol, L"strClickToMute"},        {BtnFullScreen1, L"BtnFullScreen_hint"},
      {BtnFullScreen_Restore1, L"BtnFullScreen_Restore_hint"},
  };
  for (const Tip& t : tips) {
    // Hints come from the language file's Main section, with "error" shown when a key is absent.
    t.control->Hint = ReadIniString(g_langIniPath, L"Main", t.key, L"error");
    t.control->ShowHint = true;
  }
}

void TfrmPlayer::TimerStartTimer(vcl::TObject*) {
  // Disabled first, so each enabling gives a single open-and-play.
  TimerStart->Enabled = false;
  OpenFile(m_strPlayFile);
  btnPlayClick(btnPlay);
}

void TfrmPlayer::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  // Both timers go off before the player closes, so no tick follows the close.
  TimerStart->Enabled = false;
  TimerPlayTime->Enabled = false;
  ClosePlayer();
  m_strPlayFile.clear();
}

void TfrmPlayer::FormDestroy(vcl::TObject*) {
  // The player is closed before FreeLibrary, since ClosePlayer calls into the library.
  ClosePlayer();
  if (m_hModulePlayer) FreeLibrary(m_hModulePlayer);
  m_hModulePlayer = nullptr;
}

void TfrmPlayer::FormResize(vcl::TObject*) { SetCtrlPosition(); }

// --------------------------------------------------------------------------- playing
void TfrmPlayer::btnPlayClick(vcl::TObject*) {
  if (!m_hPlayer || m_pfNdfPlayer_Play(m_hPlayer) != 0) return;
  btnPlay->Visible = false;
  btnLast->Enabled = true;
  btnNext->Enabled = true;
  btnStop->Enabled = true;
  btnPause->Visible = true;
  btnPause->BringToFront();
  ImgPlayButtom->Visible = true;
  ImgPlayTop->Visible = true;
  btnSeek->Visible = true;
  // m_nPlayStatus is 1 while playing, 2 paused, 3 stopped and 0 after opening or closing.
  // SetCtrlPosition keeps the seek bar only in states 1 and 2.
  m_nPlayStatus = 1;
  TimerPlayTime->Enabled = true;
}

void TfrmPlayer::btnPauseClick(vcl::TObject*) {
  if (!m_hPlayer) return;
  m_pfNdfPlayer_Pause(m_hPlayer);
  m_nPlayStatus = 2;
  btnPlay->Visible = true;
  btnPlay->BringToFront();
  btnPause->Visible = false;
  vcl::Application->ProcessMessages();
}

void TfrmPlayer::btnStopClick(vcl::TObject*) {
  if (!m_hPlayer) return;
  TimerPlayTime->Enabled = false;
  m_pfNdfPlayer_Stop(m_hPlayer);
  btnPlay->Visible = true;
  btnPlay->BringToFront();
  btnPause->Visible = false;
  btnStop->Enabled = false;
  btnLast->Enabled = false;
  btnNext->Enabled = false;
  PlaceFullScreenButtons();
  ResetSeekBar();
  ShowStoppedTime();
  m_nPlayStatus = 3;
  BtnFullScreen1->Visible = false;
  vcl::Application->ProcessMessages();
}

void TfrmPlayer::btnLastClick(vcl::TObject* Sender) {
  if (!m_hPlayer) return;
  // A Sender other than btnLast skips forward 30 s; SkipTarget keeps the target within the file.
  const int64_t delta = Sender == btnLast ? -kSkipBackUs : kSkipForwardUs;
  m_pfNdfPlayer_Seek(m_hPlayer, SkipTarget(m_pfNdfPlayer_GetPlayTime(m_hPlayer), delta, m_nTotalTime));
}

void TfrmPlayer::TimerPlayTimeTimer(vcl::TObject*) {
  if (!m_hPlayer) return;
  const int64_t pos = std::max<int64_t>(m_pfNdfPlayer_GetPlayTime(m_hPlayer), 0);
  const int32_t status = m_pfNdfPlayer_GetStatus(m_hPlayer);
  // Reaching the duration or an ended status stops through btnStopClick, which also resets the bar
  // and the time.
  if (pos >= m_nTotalTime || status == PLAYER_STATUS_ENDED) {
    TimerPlayTime->Enabled = false;
    btnStopClick(btnStop);
    return;
  }
  // During a drag the knob belongs to the mouse. Otherwise, 30 s of 120 s with 396 pixels of
  // travel fills 99 pixels and puts the knob 99 right of its lowest place.
  if (!m_bBtnSeekMouseDown) {
    const int travel = SeekTravel();
    const int played = m_nTotalTime > 0 && travel > 0 ? static_cast<int>(pos * travel / m_nTotalTime) : 0;
    ImgPlayTop->Width = played;
    PlaceSeekKnob(ImgPlayTop->Left + played - m_nFrameMargin);
  }
  lbTime->Caption = PlayTimeText(pos, m_nTotalTime);
}

// --------------------------------------------------------------------------- seek knob
void TfrmPlayer::btnSeekMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int X, int) {
  // A drag needs a known duration. The play timer stops so that only the drag moves the knob until
  // mouse up enables it again.
  if (m_nTotalTime <= 0) return;
  m_bBtnSeekMouseDown = true;
  m_nMouseDownX = X;
  TimerPlayTime->Enabled = false;
}

void TfrmPlayer::btnSeekMouseMove(vcl::TObject*, vcl::TShiftState, int X, int) {
  if (!m_bBtnSeekMouseDown || !m_hPlayer) return;
  // X is relative to the knob, so the knob moves by X minus the press point. The played width then
  // equals the knob's offset from its lowest place.
  PlaceSeekKnob(X + btnSeek->Left - m_nMouseDownX);
  ImgPlayTop->Width = btnSeek->Left + m_nFrameMargin - ImgPlayButtom->Left;
  vcl::Application->ProcessMessages();
  const int travel = SeekTravel();
  // Only the label previews the time under the knob; the seek happens on release.
  const int64_t under = travel > 0 ? m_nTotalTime * ImgPlayTop->Width / travel : 0;
  lbTime->Caption = PlayTimeText(under, m_nTotalTime);
  vcl::Application->ProcessMessages();
}

void TfrmPlayer::btnSeekMouseUp(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
  m_bBtnSeekMouseDown = false;
  if (!m_hPlayer) return;
  const int travel = SeekTravel();
  // Seeks to the same fraction of the duration that the played width is of the travel, then
  // resumes polling.
  m_pfNdfPlayer_Seek(m_hPlayer, travel > 0 ? m_nTotalTime * ImgPlayTop->Width / travel : 0);
  TimerPlayTime->Enabled = true;
}

// --------------------------------------------------------------------------- layout
void TfrmPlayer::SetPlayCtrlPosition() {
  // Each bottom-bar control is centred vertically. Play and pause share the centre, back and stop
  // go to the left, and forward, volume and full screen go to the right.
  auto centre = [this](vcl::TControl* c) { c->Top = (plButtom->Height - c->Height) / 2; };
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(btnPlay), static_cast<vcl::TControl*>(btnPause),
                           static_cast<vcl::TControl*>(btnStop), static_cast<vcl::TControl*>(btnLast),
                           static_cast<vcl::TControl*>(btnNext), static_cast<vcl::TControl*>(lbTime),
                           static_cast<vcl::TControl*>(ImgVol), static_cast<vcl::TControl*>(btnMute),
                           static_cast<vcl::TControl*>(BtnFullScreen1),
                           static_cast<vcl::TControl*>(BtnFullScreen_Restore1)})
    centre(c);
  btnPlay->Left = Width / 2 - btnPlay->Width / 2;
  btnPause->Left = btnPlay->Left;
  btnLast->Left = btnPlay->Left - btnLast->Width - ScaleForDpi(10);
  btnStop->Left = btnLast->Left - btnLast->Width - ScaleForDpi(10);
  lbTime->Left = btnStop->Left - lbTime->Width - ScaleForDpi(20);
  btnNext->Left = btnPlay->Left.Get() + btnPlay->Width + ScaleForDpi(10);
  ImgVol->Left = btnNext->Left.Get() + btnNext->Width + ScaleForDpi(15);
  btnMute->Left = ImgVol->Left;
  btnMute->Top = ImgVol->Top;
  PlaceFullScreenButtons();
  btnSeek->Top = ImgPlayTop->Top + (ImgPlayTop->Height - btnSeek->Height) / 2;
  vcl::Application->ProcessMessages();
}

void TfrmPlayer::SetCtrlPosition() {
  if (!m_bCreated) return;
  const int m = m_nFrameMargin;
  if (!m_bFullSrceen) {
    LayoutFrameWindowed();
    plButtom->SetBounds(m, Height - plButtom->Height - m, Width - 2 * m, plButtom->Height);
    plButtom->Visible = true;
    pnPlayBar->SetBounds(m, plButtom->Top - pnPlayBar->Height, Width, pnPlayBar->Height);
    pnPlayBar->Visible = true;
    pnPlayer->SetBounds(ScaleForDpi(2), ScaleForDpi(35), Width - 2 * ScaleForDpi(2),
                        Height - plButtom->Height - pnPlayBar->Height - ScaleForDpi(35) - m);
    const int trackHeight = ScaleForDpi(5);
    ImgPlayButtom->SetBounds(ScaleForDpi(4), (pnPlayBar->Height - trackHeight) / 2,
                             pnPlayBar->Width - ScaleForDpi(8), trackHeight);
    ImgPlayTop->SetBounds(ImgPlayButtom->Left, ImgPlayButtom->Top, ImgPlayTop->Width, ImgPlayButtom->Height);
    // A seek bar survives a resize only while a file is playing or paused; otherwise it is
    // rewound.
    if (!m_hPlayer || (m_nPlayStatus != 1 && m_nPlayStatus != 2)) ResetSeekBar();
    btnSeek->Top = ImgPlayTop->Top + (ImgPlayTop->Height - btnSeek->Height) / 2;
    SetPlayCtrlPosition();
    DebugTrace(L"Player layout " + std::to_wstring(Width) + L" x " + std::to_wstring(Height) + L", picture " +
               std::to_wstring(pnPlayer->Width) + L" x " + std::to_wstring(pnPlayer->Height));
    if (m_hPlayer) m_pfNdfPlayer_Resize(m_hPlayer, 0, 0);
  } else {
    LayoutFrameFullScreen();
    pnPlayer->SetBounds(0, 0, Width, Height);
    pnPlayer->Visible = true;
    pnPlayer->BringToFront();
    plButtom->SetBounds(0, Height - plButtom->Height, Width, plButtom->Height);
    // Controls are placed while the bar has its full width; the bar and the track are then hidden
    // until pnPlayerMouseMove shows them.
    SetPlayCtrlPosition();
    plButtom->Visible = false;
    pnPlayBar->SetBounds(0, Height - plButtom->Height - pnPlayBar->Height, Width, pnPlayBar->Height);
    const int trackHeight = ScaleForDpi(3);
    ImgPlayButtom->SetBounds(ScaleForDpi(4), (pnPlayBar->Height - trackHeight) / 2,
                             pnPlayBar->Width - ScaleForDpi(8), trackHeight);
    pnPlayBar->Visible = false;
  }
}

// --------------------------------------------------------------------------- full screen and cursor
void TfrmPlayer::pnPlayerDblClick(vcl::TObject*) { ToggleFullScreen(); }

void TfrmPlayer::BtnFullScreen1Click(vcl::TObject*) {
  if (m_hPlayer) ToggleFullScreen();
}

// Windowed, a hidden cursor is simply restored. In full screen, a Y inside the bottom band (bar
// plus track height) shows the controls and stops the hide timer. Elsewhere the controls hide, and
// a cursor that moved in screen coordinates is recorded and arms the timer.
void TfrmPlayer::pnPlayerMouseMove(vcl::TObject*, vcl::TShiftState, int, int Y) {
  if (!m_bFullSrceen) {
    if (pnPlayer->Cursor == vcl::crNone) pnPlayer->Cursor = vcl::crArrow;
    return;
  }
  POINT p{};
  GetCursorPos(&p);
  const bool moved = p.x != m_ptLastMouse.X || p.y != m_ptLastMouse.Y;
  if (moved && pnPlayer->Cursor == vcl::crNone) pnPlayer->Cursor = vcl::crArrow;
  if (Y > Height - plButtom->Height - pnPlayBar->Height) {
    HidePlayerMouse->Enabled = false;
    if (!plButtom->Visible) {
      plButtom->Visible = true;
      pnPlayBar->Visible = true;
      plButtom->BringToFront();
      pnPlayBar->BringToFront();
    }
  } else {
    if (plButtom->Visible) plButtom->Visible = false;
    if (pnPlayBar->Visible) pnPlayBar->Visible = false;
    if (moved) {
      if (!HidePlayerMouse->Enabled) HidePlayerMouse->Enabled = true;
      m_ptLastMouse = vcl::TPoint(p.x, p.y);
    }
  }
}

// Hides the cursor only if it has not moved since the last record. Each tick records the position,
// so a cursor that rests through one interval is hidden.
void TfrmPlayer::HidePlayerMouseTimer(vcl::TObject*) {
  POINT p{};
  GetCursorPos(&p);
  if (m_bFullSrceen) {
    if (p.x == m_ptLastMouse.X && p.y == m_ptLastMouse.Y) {
      pnPlayer->Cursor = vcl::crNone;
      vcl::Application->ProcessMessages();
      DebugTrace(L"Player hides the still cursor");
      HidePlayerMouse->Enabled = false;
    }
  } else {
    if (pnPlayer->Cursor == vcl::crNone) pnPlayer->Cursor = vcl::crArrow;
    HidePlayerMouse->Enabled = false;
  }
  m_ptLastMouse = vcl::TPoint(p.x, p.y);
}

// --------------------------------------------------------------------------- sound
void TfrmPlayer::ImgVolClick(vcl::TObject*) {
  btnMute->Visible = true;
  ImgVol->Visible = false;
  ApplyShownVolume();
}

void TfrmPlayer::btnMuteClick(vcl::TObject*) {
  ImgVol->Visible = true;
  btnMute->Visible = false;
  ApplyShownVolume();
}

// Choosing a volume in the popup also ends muting.
void TfrmPlayer::SetVolumeFromPopup(int volume) {
  m_nVolume = volume;
  if (btnMute->Visible) {
    ImgVol->Visible = true;
    btnMute->Visible = false;
  }
  ApplyShownVolume();
}

void TfrmPlayer::ImgVolMouseEnter(vcl::TObject*) {
  TimerHideVolume->Enabled = false;
  if (!frmVolume) return;
  // The point is taken in plButtom's client space and turned into screen space, so the popup is
  // centred on ImgVol with its bottom at ImgVol's top.
  const vcl::TPoint at =
      plButtom->ClientToScreen(vcl::TPoint(ImgVol->Left + (ImgVol->Width - frmVolume->Width) / 2, ImgVol->Top));
  frmVolume->SetBounds(at.X, at.Y - frmVolume->Height, frmVolume->Width, frmVolume->Height);
  frmVolume->Show();
  // Making this form the popup's owner keeps the popup above it, and SetWindowPos raises it
  // without moving or sizing it.
  SetWindowLongPtrW(frmVolume->Handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Handle.Get()));
  SetWindowPos(frmVolume->Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TfrmPlayer::ImgVolMouseLeave(vcl::TObject*) { TimerHideVolume->Enabled = true; }

void TfrmPlayer::TimerHideVolumeTimer(vcl::TObject*) {
  if (!frmVolume) {
    TimerHideVolume->Enabled = false;
    return;
  }
  POINT p{};
  GetCursorPos(&p);
  const vcl::TRect popup = frmVolume->BoundsRect();
  // The popup stays while the cursor is inside its bounds, right and bottom edges excluded. The
  // first tick outside stops the timer and closes the popup.
  if (p.x >= popup.Left && p.x < popup.Right && p.y >= popup.Top && p.y < popup.Bottom) return;
  TimerHideVolume->Enabled = false;
  if (frmVolume->Visible) frmVolume->Close();
}
