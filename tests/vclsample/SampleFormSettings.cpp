// TfrmSample: the settings side (password mode, placeholder edit, corner list).
#include "SampleForm.h"

using namespace vcl;

// FormCreate fills the combo box, the tabs, the placeholder, the logo and the list rows, and it
// enables the timer last.
void TfrmSample::FormCreate(TObject*) {
  SetRoundRectRegion(10, 10);
  for (auto corner : {L"Left top", L"Right top", L"Left bottom", L"Right bottom"}) cmbFixCorner->Items->Add(corner);
  cmbFixCorner->ItemIndex = 0;
  tbPlaySet->Tabs->Add(L"Watermark");
  tbPlaySet->Tabs->Add(L"Pages");
  tbPlaySet->TabIndex = 0;
  // The edit starts in the placeholder state, hint text in grey, the same state edVerifyTitleExit
  // restores when the edit is left empty.
  edStartPlayUrl->Text = edStartPlayUrl->Hint;
  edStartPlayUrl->Font->Color = clGray;
  imgLogo->Picture->Bitmap()->SetSize(16, 16);
  TCanvas* logo = imgLogo->Picture->Bitmap()->Canvas;
  logo->Brush->Color = clYellow;
  // The 16 × 16 logo is a yellow square with a red circle.
  logo->FillRect(Rect(0, 0, 16, 16));
  logo->Brush->Color = clRed;
  logo->Pen->Color = clMaroon;
  logo->Ellipse(2, 2, 14, 14);
  imgLogo->Picture->Bitmap()->SetHasAlpha(false);
  struct Row { const wchar_t* name; const wchar_t* size; const wchar_t* time; };
  for (const Row& row : {Row{L"holiday.mp4", L"1.25 GB", L"01:02:03"}, Row{L"cover.jpg", L"512 KB", L"--"},
                         Row{L"manual.pdf", L"2 MB", L"--"}}) {
    TListItem* item = lvFiles->Items->Add();
    item->Caption = row.name;
    item->SubItems->Add(row.size);
    item->SubItems->Add(row.time);
  }
  // Item 0 exists, because three rows were just added.
  lvFiles->Items->Item(0)->Selected = true;
  TimerStart->Enabled = true;
}

void TfrmSample::rdSamePwClick(TObject*) {
  // The edit and its label both follow rdSamePw, whichever radio was clicked.
  edPw1->Enabled = rdSamePw->Checked;
  lblPW->Enabled = rdSamePw->Checked;
}

void TfrmSample::edVerifyTitleEnter(TObject* Sender) {
  auto* edit = static_cast<TEdit*>(Sender);
  // The text is cleared only when it equals the hint. Any other text is kept, and the colour turns
  // black either way.
  if (edit->Text == edit->Hint) edit->Text = L"";
  edit->Font->Color = clBlack;
}

void TfrmSample::edVerifyTitleExit(TObject* Sender) {
  auto* edit = static_cast<TEdit*>(Sender);
  // Only empty text brings back the hint and the grey colour.
  if (edit->Text().empty()) {
    edit->Text = edit->Hint;
    edit->Font->Color = clGray;
  }
}

void TfrmSample::cmbFixCornerDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* canvas = cmbFixCorner->Canvas;
  canvas->Brush->Color = (State & odSelected) ? TColor(0x00C08040) : clWhite;
  canvas->FillRect(Rect);
  // The background is filled even when the index is negative, meaning no item, and then nothing
  // else is drawn.
  if (Index < 0) return;
  canvas->Font->Color = (State & odSelected) ? clWhite : clBlack;
  canvas->Brush->Style = bsClear;
  TRect text = Rect;
  text.Left += 6;
  canvas->DrawText(cmbFixCorner->Items->Strings(Index), text, DT_SINGLELINE | DT_VCENTER);
}
