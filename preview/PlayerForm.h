// The video preview window: plays a listed video or audio file through the
// playback library Player.dll, which draws into the black picture panel.
// Around it: play, pause, stop, skip back and forward, a seek bar with a
// draggable knob, the time, mute, the volume popup and full screen with a
// control strip and a cursor that hide themselves.
#pragma once

#include <cstdint>
#include <string>

#include "PlayerApi.h"
#include "PreviewFrame.h"
#include "TransPanel.h"

class TfrmPlayer : public TPreviewFrameForm {
 public:
  explicit TfrmPlayer(vcl::TComponent* AOwner);

  std::wstring m_strPlayFile;          // set by the file list before showing
  HMODULE m_hModulePlayer = nullptr;   // the loaded library
  void* m_hPlayer = nullptr;           // the player object of the open file
  int32_t m_nPlayStatus = 0;           // 0 opened/closed, 1 playing, 2 paused, 3 stopped/ended
  int64_t m_nTotalTime = 0;            // duration in microseconds
  struct { int32_t cx = 0, cy = 0; } m_szVideo;
  int32_t m_nVolume = 50;              // 0..100, kept from one preview to the next
  bool m_bBtnSeekMouseDown = false;    // the seek knob is being dragged
  int32_t m_nMouseDownX = 0;           // x of the press inside the knob

  PFN_NdfPlayer_Create2 m_pfNdfPlayer_Create = nullptr;
  PFN_NdfPlayer_Close m_pfNdfPlayer_Close = nullptr;
  PFN_NdfPlayer_SetSpeed m_pfNdfPlayer_SetSpeed = nullptr;
  PFN_NdfPlayer_OpenFile m_pfNdfPlayer_OpenFile = nullptr;
  PFN_NdfPlayer_Pause m_pfNdfPlayer_Pause = nullptr;
  PFN_NdfPlayer_Play m_pfNdfPlayer_Play = nullptr;
  PFN_NdfPlayer_Stop m_pfNdfPlayer_Stop = nullptr;
  PFN_NdfPlayer_GetStatus m_pfNdfPlayer_GetStatus = nullptr;
  PFN_NdfPlayer_GetDuration m_pfNdfPlayer_GetDuration = nullptr;
  PFN_NdfPlayer_GetPlayTime m_pfNdfPlayer_GetPlayTime = nullptr;
  PFN_NdfPlayer_Seek m_pfNdfPlayer_Seek = nullptr;
  PFN_NdfPlayer_SetVolTimes m_pfNdfPlayer_SetVolTimes = nullptr;
  PFN_NdfPlayer_Resize m_pfNdfPlayer_Resize = nullptr;
  PFN_NdfPlayer_GetFrameSize m_pfNdfPlayer_GetFrameSize = nullptr;
  PFN_NdfPlayer_SetAudioDispatchFFTCallback m_pfNdfPlayer_SetAudioDispatchFFTCallback = nullptr;
  PFN_NdfPlyer_GetDisplayApsect m_pfNdfPlyer_GetDisplayApsect = nullptr;
  PFN_NdfPlayer_SetAspect m_pfNdfPlayer_SetAspect = nullptr;
  PFN_NdfPlayer_AddText m_pfNdfPlayer_AddText = nullptr;
  PFN_NdfPlayer_UpdateTextPos m_pfNdfPlayer_UpdateTextPos = nullptr;
  PFN_NdfPlayer_ClearText m_pfNdfPlayer_ClearText = nullptr;
  PFN_NdfPlyer_GetAudioTrackInfo m_pfNdfPlyer_GetAudioTrackInfo = nullptr;
  PFN_NdfPlyer_GetSubtitleTrackInfo m_pfNdfPlyer_GetSubtitleTrackInfo = nullptr;
  PFN_NdfPlyer_SetAudioIndex m_pfNdfPlyer_SetAudioIndex = nullptr;
  PFN_NdfPlyer_SetSubtitleIndex m_pfNdfPlyer_SetSubtitleIndex = nullptr;

  // Controls (design values in PlayerFormLayout.cpp).
  vcl::TPanel* pnPlayer = nullptr;
  TImagePanel* plButtom = nullptr;
  vcl::TPanel* pnPlayBar = nullptr;
  vcl::TImage* ImgPlayButtom = nullptr;
  vcl::TImage* ImgPlayTop = nullptr;
  TFrameButton* btnSeek = nullptr;
  TFrameButton* btnPlay = nullptr;
  TFrameButton* btnPause = nullptr;
  TFrameButton* btnStop = nullptr;
  TFrameButton* btnLast = nullptr;
  TFrameButton* btnNext = nullptr;
  vcl::TLabel* lbTime = nullptr;
  TFrameButton* ImgVol = nullptr;
  TFrameButton* btnMute = nullptr;
  TFrameButton* BtnFullScreen1 = nullptr;
  TFrameButton* BtnFullScreen_Restore1 = nullptr;
  vcl::TTimer* TimerStart = nullptr;
  vcl::TTimer* TimerPlayTime = nullptr;
  vcl::TTimer* HidePlayerMouse = nullptr;
  vcl::TTimer* TimerHideVolume = nullptr;

  // Loads "Player.dll" from the program's folder and binds its operations by
  // ordinal, stopping at the first missing one; 1 when it did not load.
  int LoadPlayerDll();
  // Whether the library loaded and every operation was bound.
  bool PlayerUsable() const;
  // Opens the file in a new player object; true when it opened.
  bool OpenFile(const std::wstring& strFile);
  void SetPlayCtrlPosition();
  void SetCtrlPosition() override;

  // Sets the library's volume to what the window shows: silent while muted,
  // m_nVolume otherwise.
  void ApplyShownVolume();
  // The volume chosen in the popup: stored, applied to the player object,
  // and shown as not muted, since the sound is audible again.
  void SetVolumeFromPopup(int volume);
  // The travel of the seek knob (may be zero or negative in a small window).
  int SeekTravel() const;
  // Puts the seek knob at a left position, kept on the track.
  void PlaceSeekKnob(int knobLeft);

  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormDestroy(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void btnPlayClick(vcl::TObject* Sender);
  void btnPauseClick(vcl::TObject* Sender);
  void btnStopClick(vcl::TObject* Sender);
  void btnLastClick(vcl::TObject* Sender);
  void btnMuteClick(vcl::TObject* Sender);
  void ImgVolClick(vcl::TObject* Sender);
  void ImgVolMouseEnter(vcl::TObject* Sender);
  void ImgVolMouseLeave(vcl::TObject* Sender);
  void BtnFullScreen1Click(vcl::TObject* Sender);
  void btnSeekMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void btnSeekMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void btnSeekMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void pnPlayerDblClick(vcl::TObject* Sender);
  void pnPlayerMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void TimerStartTimer(vcl::TObject* Sender);
  void TimerPlayTimeTimer(vcl::TObject* Sender);
  void HidePlayerMouseTimer(vcl::TObject* Sender);
  void TimerHideVolumeTimer(vcl::TObject* Sender);

 protected:
  vcl::TControl* FullScreenEnterButton() const override { return BtnFullScreen1; }
  vcl::TControl* FullScreenLeaveButton() const override { return BtnFullScreen_Restore1; }

 private:
  void InitializeLayout();
  void ClosePlayer();
  void ShowStoppedTime();
  void PlaceFullScreenButtons();
  void ResetSeekBar();
  bool m_bCreated = false;
};

extern TfrmPlayer* frmPlayer;

// "HH:MM:SS / HH:MM:SS" of a position and a duration in microseconds.
std::wstring PlayTimeText(int64_t positionUs, int64_t durationUs);
// The UTF-8 form of a path for the library: empty when it does not fit in
// `maxBytes` bytes (a cut path could name another file).
std::string PlayerPathUtf8(const std::wstring& path, int maxBytes);
// Where a skip lands: `delta` from the position, kept within 0 and one second
// before the end (never past the end, never negative).
int64_t SkipTarget(int64_t positionUs, int64_t deltaUs, int64_t durationUs);
