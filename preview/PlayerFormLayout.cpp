// Design values of the video preview window.
#include "Helpers.h"
#include "PlayerForm.h"
#include "Skin.h"

// Builds the video window's controls in code: the black picture panel, the transparent control
// strip under it, the seek bar with its track, played part and knob, the strip's buttons, the time
// label and four timers. It then wires every control and form event to the TfrmPlayer handlers.
// The bounds given here are design values only, and the layout for the real size and mode comes
// later from SetCtrlPosition.
TfrmPlayer* frmPlayer = nullptr;

// The base constructor runs first, so the frame's title label and buttons already exist when
// InitializeLayout adds the player's controls.
TfrmPlayer::TfrmPlayer(vcl::TComponent* AOwner) : TPreviewFrameForm(AOwner) { InitializeLayout(); }

void TfrmPlayer::InitializeLayout() {
  Name = L"frmPlayer";
  DoubleBuffered = true;

  pnPlayer = new vcl::TPanel(this);
  pnPlayer->Name = L"pnPlayer";
  pnPlayer->BevelOuter = vcl::bvNone;
  pnPlayer->Color = vcl::clBlack;
  pnPlayer->SetBounds(2, 35, 1020, 600);
  pnPlayer->Parent = this;
  pnPlayer->OnDblClick = [this](vcl::TObject* s) { pnPlayerDblClick(s); };
  pnPlayer->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) { pnPlayerMouseMove(s, sh, x, y); };

  plButtom = new TImagePanel(this);
  plButtom->Name = L"plButtom";
  plButtom->Transparent = true;
  plButtom->SetBounds(4, 665, 1016, 51);
  plButtom->Parent = this;

  pnPlayBar = new vcl::TPanel(this);
  pnPlayBar->Name = L"pnPlayBar";
  pnPlayBar->BevelOuter = vcl::bvNone;
  pnPlayBar->SetBounds(0, 653, 1024, 12);
  pnPlayBar->Parent = this;

  ImgPlayButtom = new vcl::TImage(this);
  ImgPlayButtom->Name = L"ImgPlayButtom";
  ImgPlayButtom->Stretch = true;
  LoadSkinPicture(L"SEEK_TRACK", ImgPlayButtom->Picture);
  ImgPlayButtom->SetBounds(4, 3, 1016, 5);
  ImgPlayButtom->Parent = pnPlayBar;

  ImgPlayTop = new vcl::TImage(this);
  ImgPlayTop->Name = L"ImgPlayTop";
  ImgPlayTop->Stretch = true;
  LoadSkinPicture(L"SEEK_PLAYED", ImgPlayTop->Picture);
  // Width 0: the played part starts empty at the track's left edge and is widened over the track
  // as playback advances.
  ImgPlayTop->SetBounds(4, 3, 0, 5);
  ImgPlayTop->Parent = pnPlayBar;

  // Each entry binds its field by reference, so the loop can assign the member pointer even
  // through a const element. Of each pair (play and pause, volume and mute, enter and leave full
  // screen) only the first starts visible, and stop, last and next start disabled.
  struct Design {
    TFrameButton*& button;
    const wchar_t* name;
    const wchar_t* skin;
    vcl::TWinControl* parent;
    int width, height;
    bool visible, enabled;
  } buttons[] = {
      {btnSeek, L"btnSeek", L"SEEK_KNOB", pnPlayBar, 24, 13, true, true},
      {btnPlay, L"btnPlay", L"PLAY", plButtom, 78, 49, true, true},
      {btnPause, L"btnPause", L"PAUSE", plButtom, 78, 49, false, true},
      {btnStop, L"btnStop", L"STOP", plButtom, 34, 34, true, false},
      {btnLast, L"btnLast", L"LAST", plButtom, 34, 34, true, false},
      {btnNext, L"btnNext", L"NEXT", plButtom, 34, 34, true, false},
      {ImgVol, L"ImgVol", L"VOLUME", plButtom, 34, 34, true, true},
      {btnMute, L"btnMute", L"MUTE", plButtom, 34, 34, false, true},
      {BtnFullScreen1, L"BtnFullScreen1", L"FULLSCREEN", plButtom, 34, 34, true, true},
      {BtnFullScreen_Restore1, L"BtnFullScreen_Restore1", L"FULLSCREEN_RESTORE", plButtom, 34, 34, false, true},
  };
  for (const Design& d : buttons) {
    d.button = new TFrameButton(this);
    d.button->Name = d.name;
    d.button->SetBounds(0, 0, d.width, d.height);
    d.button->Cursor = vcl::crHandPoint;
    d.button->EnableAnimation = false;
    d.button->Visible = d.visible;
    d.button->Enabled = d.enabled;
    SetButtonSkin(d.button, d.skin);
    // The check runs after SetButtonSkin. When it gave no hover picture, the same skin name is
    // loaded again as a plain picture into PicNormal, and a failed load leaves the button as
    // SetButtonSkin set it.
    if (!d.button->PicMouseOn->Graphic) {  // one-picture skins (the knob)
      vcl::TPicture picture;
      if (LoadSkinPicture(d.skin, &picture)) d.button->PicNormal = &picture;
    }
    d.button->Parent = d.parent;
  }

  lbTime = new vcl::TLabel(this);
  lbTime->Name = L"lbTime";
  lbTime->Parent = plButtom;
  lbTime->Transparent = true;
  lbTime->Font->Name = L"Tahoma";
  lbTime->Font->Height = -12;
  lbTime->Font->Color = vcl::clWhite;
  lbTime->AutoSize = true;
  // Starts with the "HH:MM:SS / HH:MM:SS" text that PlayTimeText gives for a zero position and
  // duration; AutoSize lets the label follow the text's width.
  lbTime->Caption = L"00:00:00 / 00:00:00";

  struct TimerDesign {
    vcl::TTimer*& timer;
    const wchar_t* name;
    unsigned interval;
    void (TfrmPlayer::*handler)(vcl::TObject*);
  } timers[] = {
      {TimerStart, L"TimerStart", 200, &TfrmPlayer::TimerStartTimer},
      {TimerPlayTime, L"TimerPlayTime", 1000, &TfrmPlayer::TimerPlayTimeTimer},
      {HidePlayerMouse, L"HidePlayerMouse", 3000, &TfrmPlayer::HidePlayerMouseTimer},
      {TimerHideVolume, L"TimerHideVolume", 100, &TfrmPlayer::TimerHideVolumeTimer},
  };
  // All four timers are created stopped. Interval is in milliseconds, so TimerPlayTime ticks once
  // a second and HidePlayerMouse waits three seconds.
  for (const TimerDesign& t : timers) {
    t.timer = new vcl::TTimer(this);
    t.timer->Name = t.name;
    t.timer->Enabled = false;
    t.timer->Interval = t.interval;
    // The member pointer is copied into the capture because t refers into the local array, which
    // no longer exists when a timer fires.
    auto handler = t.handler;
    t.timer->OnTimer = [this, handler](vcl::TObject* s) { (this->*handler)(s); };
  }

  btnPlay->OnClick = [this](vcl::TObject* s) { btnPlayClick(s); };
  btnPause->OnClick = [this](vcl::TObject* s) { btnPauseClick(s); };
  btnStop->OnClick = [this](vcl::TObject* s) { btnStopClick(s); };
  btnLast->OnClick = [this](vcl::TObject* s) { btnLastClick(s); };
  btnNext->OnClick = [this](vcl::TObject* s) { btnLastClick(s); };
  btnMute->OnClick = [this](vcl::TObject* s) { btnMuteClick(s); };
  ImgVol->OnClick = [this](vcl::TObject* s) { ImgVolClick(s); };
  ImgVol->OnMouseEnter = [this](vcl::TObject* s) { ImgVolMouseEnter(s); };
  ImgVol->OnMouseLeave = [this](vcl::TObject* s) { ImgVolMouseLeave(s); };
  BtnFullScreen1->OnClick = [this](vcl::TObject* s) { BtnFullScreen1Click(s); };
  BtnFullScreen_Restore1->OnClick = [this](vcl::TObject* s) { BtnFullScreen1Click(s); };
  // Press, move and release on the knob form one drag, with m_bBtnSeekMouseDown and m_nMouseDownX
  // carrying its state between the three handlers.
  btnSeek->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    btnSeekMouseDown(s, b, sh, x, y);
  };
  btnSeek->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) { btnSeekMouseMove(s, sh, x, y); };
  btnSeek->OnMouseUp = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    btnSeekMouseUp(s, b, sh, x, y);
  };

  // The form events are wired last, once every control they may touch exists.
  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](vcl::TObject* s) { FormDestroy(s); };
  OnResize = [this](vcl::TObject* s) { FormResize(s); };
}
