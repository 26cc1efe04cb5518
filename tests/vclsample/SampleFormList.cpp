// TfrmSample: the file list, the progress and the help menu.
#include "SampleForm.h"

using namespace vcl;

void TfrmSample::lvFilesCustomDrawSubItem(TObject*, TListItem* Item, int SubItem, TCustomDrawState, bool& DefaultDraw) {
  // Sub-item 0 is the caption column, which keeps default drawing.
  if (SubItem == 0) return;
  TRect r = lvFiles->SubItemRect(Item, SubItem);
  r.Left += 4;
  TCanvas* canvas = lvFiles->Canvas;
  canvas->Brush->Style = bsClear;
  canvas->Font->Color = 0x6D6D6D;
  // Column n reads SubItems[n-1], so the Size column reads index 0. Clearing DefaultDraw keeps the
  // grey text from being drawn over.
  canvas->DrawText(Item->SubItems->Strings(SubItem - 1), r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  DefaultDraw = false;
}

void TfrmSample::TimerStartTimer(TObject*) {
  ++m_nTicks;
  // Each tick adds 20: three ticks give 20, 40 and 60, and at 60 the timer stops. The min caps the
  // bar at 100.
  pbMake->Position = std::min(100, m_nTicks * 20);
  lbProgress->Caption = std::to_wstring(pbMake->Position) + L"%";
  if (pbMake->Position >= 60) TimerStart->Enabled = false;
}

void TfrmSample::menuHelpReportBugClick(TObject* Sender) {
  m_strLastMenu = static_cast<TMenuItem*>(Sender)->Caption;
}
