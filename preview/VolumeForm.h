// The small volume popup of the video window: a vertical track with a knob,
// the volume number below it, and an invisible track bar holding the value.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PreviewFrame.h"
#include "StdCtrls.h"

class TfrmVolume : public vcl::TForm {
 public:
  explicit TfrmVolume(vcl::TComponent* AOwner);

  bool m_btnDown = false;  // the knob is being dragged or placed from code
  int32_t m_YDown = 0;     // y of the press inside the knob

  vcl::TImage* imgBK = nullptr;
  vcl::TImage* imgVolumeBK = nullptr;
  vcl::TImage* imgVolumeTop = nullptr;
  TFrameButton* btnVolumeSlip = nullptr;
  vcl::TLabel* lblSpeed = nullptr;
  vcl::TTrackBar* tbVolume = nullptr;

  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void btnVolumeSlipMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void btnVolumeSlipMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void btnVolumeSlipMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void imgVolumeBKMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void tbVolumeChange(vcl::TObject* Sender);

  // Places the knob and the fill for a position of the track bar.
  void PlaceKnobFromPosition(int position);
  // The position the knob's place stands for.
  int PositionFromKnob() const;

 private:
  void InitializeLayout();
  void MoveKnobTo(int knobTop);
  void KnobMovedTo(int knobTop);
  void UpdateLabel();
  void Apply(int position);
};

extern TfrmVolume* frmVolume;

// Rounds to the nearest integer, halves to even.
int RoundHalfEven(double value);
