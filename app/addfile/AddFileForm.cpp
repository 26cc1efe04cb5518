// The add-file dialog's handlers: start, progress, Cancel and dragging.
#include "AddFileForm.h"

#include "AddFileRules.h"
#include "AddFileThread.h"
#include "Helpers.h"
#include "MainForm.h"
#include "WindowHelpers.h"

TfrmAddFile* frmAddFile = nullptr;

std::wstring TfrmAddFile::MainText(const std::wstring& key) const {
  if (!frmMain) return L"error";
  const auto known = m_texts.find(key);
  if (known != m_texts.end()) return known->second;
  return m_texts[key] = frmMain->MainText(key);
}

void TfrmAddFile::FormShow(vcl::TObject*) {
  m_texts.clear();  // the language may have changed since the last add
  SetFormRoundRegion(this, 5);
  spPBTop->Left = spPBBK->GetLeft();
  spPBTop->Top = spPBBK->GetTop();
  lbProgress->BringToFront();
  lblInfo->Caption = std::wstring();
  lbCaption->Caption = MainText(L"lblAddFileCaption") + L" (0%)";
  btnCancel->Caption = MainText(L"btCancel");
  SetProgress(0);
  TimerStart->Enabled = true;
}

void TfrmAddFile::TimerStartTimer(vcl::TObject*) {
  // The delay lets the dialog appear before the work starts.
  TimerStart->Enabled = false;
  if (!frmMain || g_addFileThread) return;
  g_addFileThread = new TThreadAddFile(*frmMain->m_straryFileDlg);
}

void TfrmAddFile::SetProgress(float nPos) {
  const double p = ClampPercent(nPos);
  spPBTop->Width = ProgressBarWidth(spPBBK->GetWidth(), p);
  const std::wstring percent = PercentText(p);
  lbProgress->Caption = percent + L"%";
  lbCaption->Caption = MainText(L"lblAddFileCaption") + L" (" + percent + L"%)";
}

void TfrmAddFile::btnCancelClick(vcl::TObject*) {
  // The worker stops at its next check; its end step closes the dialog.
  if (g_addFileThread) g_addFileThread->Terminate();
}

void TfrmAddFile::FormMouseDown(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
  DragWindowWithMouse(Handle, Button == vcl::mbLeft);
}

LRESULT TfrmAddFile::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Closing from the keyboard (Alt+F4) while files are added would hand the
  // main window back to the author while the worker still adds rows: it
  // counts as Cancel, and the worker's end step closes the dialog.
  if (msg == WM_CLOSE && g_addFileThread) {
    btnCancelClick(this);
    return 0;
  }
  return vcl::TForm::WndProc(msg, wp, lp);
}
