/*
 * Drives the volume popup by keeping the knob on its vertical track and the hidden track bar's
 * position in step, and sending each change the user makes to the player window through Apply.
 * PlaceKnobFromPosition and PositionFromKnob convert between the knob's place and the position,
 * with Min at the track's bottom and Max at its top. m_btnDown marks both a drag and a change made
 * from code, and while it is set tbVolumeChange only updates the label.
 */
#include "VolumeForm.h"

#include <algorithm>
#include <cmath>

#include "FormShape.h"
#include "PlayerForm.h"

// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 43.5 gives 44, 42.5 gives 42.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

void TfrmVolume::FormCreate(vcl::TObject*) {
  m_btnDown = false;
  imgVolumeBK->Left = (Width - imgVolumeBK->Width) / 2;
  imgVolumeBK->Top = 6;
  imgVolumeTop->SetBounds(imgVolumeBK->Left, imgVolumeBK->Top.Get() + imgVolumeBK->Height, imgVolumeBK->Width, 0);
  btnVolumeSlip->Left = imgVolumeBK->Left + (imgVolumeBK->Width - btnVolumeSlip->Width) / 2;
  // The knob starts at the track's bottom, and the position of 50 set below leaves it there until
  // FormShow places it.
  btnVolumeSlip->Top = imgVolumeBK->Top.Get() + imgVolumeBK->Height - btnVolumeSlip->Height;
  DoubleBuffered = true;
  SetRoundWindowRegion(this, 4);
  // While the program starts nothing may run the message loop: only the label follows.
  m_btnDown = true;
  tbVolume->Position = 50;
  m_btnDown = false;
}

void TfrmVolume::FormShow(vcl::TObject*) {
  SetRoundWindowRegion(this, 4);
  m_btnDown = true;  // the change event only updates the label
  // The player's remembered volume is shown without being sent back to the player.
  if (frmPlayer) tbVolume->Position = frmPlayer->m_nVolume;
  UpdateLabel();
  PlaceKnobFromPosition(tbVolume->Position);
  vcl::Application->ProcessMessages();
  m_btnDown = false;
}

void TfrmVolume::FormClose(vcl::TObject*, vcl::TCloseAction&) {}

void TfrmVolume::UpdateLabel() { lblSpeed->Caption = std::to_wstring(tbVolume->Position); }

void TfrmVolume::PlaceKnobFromPosition(int position) {
  const int travel = imgVolumeBK->Height - btnVolumeSlip->Height;
  const int range = tbVolume->Max - tbVolume->Min;
  // Example with Min 0, Max 100, a track of 100 and a knob of 13: travel is 87, and position 50
  // gives 43.5, rounded to 44, so the knob sits 44 px above its lowest place. An empty range puts
  // it at the bottom.
  const int offset = range > 0 ? RoundHalfEven(static_cast<double>(travel) * (position - tbVolume->Min) / range) : 0;
  const int top = imgVolumeBK->Top.Get() + imgVolumeBK->Height - btnVolumeSlip->Height - std::min(travel, offset);
  MoveKnobTo(top);
}

int TfrmVolume::PositionFromKnob() const {
  const int travel = imgVolumeBK->Height - btnVolumeSlip->Height;
  // A knob as tall as the track or taller leaves no travel to measure, so Min is returned.
  if (travel <= 0) return tbVolume->Min;
  const int above = imgVolumeBK->Top.Get() + imgVolumeBK->Height - btnVolumeSlip->Height - btnVolumeSlip->Top;
  // In the same example, a knob 30 px above its lowest place gives 30 × 100 / 87 = 34.48, so 34.
  const int p = RoundHalfEven(static_cast<double>(above) * (tbVolume->Max - tbVolume->Min) / travel) + tbVolume->Min;
  return std::min(p, tbVolume->Max.Get());
}

// The knob and the filled part below it.
void TfrmVolume::MoveKnobTo(int knobTop) {
  const int highest = imgVolumeBK->Top, lowest = imgVolumeBK->Top.Get() + imgVolumeBK->Height - btnVolumeSlip->Height;
  // The upper end is raised to the lower one when the knob is taller than the track, as std::clamp
  // needs its low bound not above its high bound.
  btnVolumeSlip->Top = std::clamp(knobTop, highest, std::max(highest, lowest));
  // The fill starts 2 px below the knob's top and runs to the track's bottom, never with a
  // negative height.
  const int fillTop = btnVolumeSlip->Top + 2;
  imgVolumeTop->SetBounds(imgVolumeBK->Left, fillTop, imgVolumeBK->Width,
                          std::max(0, imgVolumeBK->Top.Get() + imgVolumeBK->Height - fillTop));
}

// The knob moved by the author: the value follows it and is applied.
void TfrmVolume::KnobMovedTo(int knobTop) {
  MoveKnobTo(knobTop);
  vcl::Application->ProcessMessages();
  // The position is read back from the clamped place, so dragging past either end gives Min or
  // Max.
  const int position = PositionFromKnob();
  tbVolume->Position = position;
  UpdateLabel();
  Apply(position);
  vcl::Application->ProcessMessages();
}

void TfrmVolume::Apply(int position) {
  if (frmPlayer) frmPlayer->SetVolumeFromPopup(position);
}

void TfrmVolume::btnVolumeSlipMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int Y) {
  m_btnDown = true;
  m_YDown = Y;
}

void TfrmVolume::btnVolumeSlipMouseMove(vcl::TObject*, vcl::TShiftState, int, int Y) {
  if (!m_btnDown) return;
  // m_YDown keeps the grab point under the cursor: with the knob's top at 50, pressed at Y 5 and
  // now at Y 9, the knob moves to 54.
  KnobMovedTo(btnVolumeSlip->Top + Y - m_YDown);
}

void TfrmVolume::btnVolumeSlipMouseUp(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
  m_btnDown = false;
  UpdateLabel();
  // On release the final value is sent to the player once more.
  Apply(tbVolume->Position);
}

void TfrmVolume::imgVolumeBKMouseDown(vcl::TObject* Sender, vcl::TMouseButton, vcl::TShiftState, int, int Y) {
  auto* pressed = dynamic_cast<vcl::TControl*>(Sender);
  const int pictureTop = pressed ? pressed->Top.Get() : imgVolumeBK->Top.Get();
  // Y is measured inside the pressed picture, so adding its Top gives form coordinates: with the
  // track's top at 6, Y 40 and a 13 px knob, the knob's top goes to 33.
  KnobMovedTo(Y + pictureTop - btnVolumeSlip->Height);  // the knob's bottom goes to the click
}

void TfrmVolume::tbVolumeChange(vcl::TObject*) {
  UpdateLabel();
  if (m_btnDown) return;
  Apply(tbVolume->Position);
  PlaceKnobFromPosition(tbVolume->Position);
  vcl::Application->ProcessMessages();
}
