// While a build runs: the progress bar and its timer, cancel and close, and
// at the end the result (the result dialog, or the failure's message), the
// clean-up of temporary files and the page's return to its idle state. The
// build thread only posts messages and writes the shared fields.
#include <windows.h>

#include <cmath>

#include "Helpers.h"
#include "MainForm.h"
#include "TextFormat.h"
#include "WindowHelpers.h"

void TfrmMain::SetProgress(double nPos) {
  if (nPos > 100) nPos = 100;
  if (nPos < 0) nPos = 0;
  // Halves round to even, as the system's default rounding does.
  ShapeProg2->Width = static_cast<int>(std::nearbyint(ShapeProg1->GetWidth() * nPos / 100.0));
  lbProgress->Caption = FormatText(L"%.1f", {nPos}) + L"%";
  lbProgress->BringToFront();
  vcl::Application->ProcessMessages();
}

void TfrmMain::WMSETPROGRESS(MSG& Message) { TimerProg->Enabled = LOBYTE(LOWORD(Message.wParam)) != 0; }

void TfrmMain::TimerProgTimer(vcl::TObject*) {
  double percent = m_build->m_fProg;
  if (percent <= 0) return;
  // While a disc image of one package is written, the bar shows the
  // image's own percent; a reading of 0 waits for the next tick.
  double image = 0;
  if (rdEncryptPackage->Checked && m_build->ImageProgress(image)) {
    if (image <= 0) return;
    percent = image;
  }
  SetProgress(percent);
}

void TfrmMain::WMSHOWRESULT(MSG& Message) {
  // The dialogs below run message loops; a result arriving meanwhile (it can
  // only come from a build started in here) is handled after this one.
  if (m_bShowingResult) {
    PostMessageW(Handle, ::WMSHOWRESULT, Message.wParam, Message.lParam);
    Sleep(10);
    return;
  }
  m_bShowingResult = true;
  Sleep(1000);
  TimerProg->Enabled = false;
  TBuildShared& build = *m_build;

  if (Message.wParam == 1) {
    SetProgress(100);
    if (build.m_bCloseFrm) {
      build.m_bBuilding = false;
      build.ResultHandled();
      m_bShowingResult = false;
      Close();
      return;
    }
    const bool again = ShowResultDialog();
    build.ResultHandled();
    m_bShowingResult = false;
    if (again && MakeAgain()) return;
    DeleteBuildLeftovers(false);
    RestoreIdleState();
    return;
  }

  DeleteBuildLeftovers(false);
  SetProgress(0);
  build.CloseWriteObject();  // a write object the thread left open
  build.ResultHandled();
  build.m_bBuilding = false;
  m_bShowingResult = false;
  if (build.m_bCloseFrm) {
    Close();
    return;
  }
  RestoreIdleState();
  ShowMainBox(build.FailureMessage([this](const wchar_t* key) { return MainText(key); }), MB_OK | MB_ICONINFORMATION);
}

LRESULT TfrmMain::WMNEXTBLANKDISC() {
  // A build being stopped (cancel, close) burns nothing more: no question.
  if (m_build->m_bStop) return 0;
  return CheckBurnDisc() == 0 ? 1 : 0;
}

void TfrmMain::btnCancelClick(vcl::TObject*) {
  if (!m_build->HasBuildThread()) return;
  if (ShowMainBox(MainText(L"P4_3"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The build may have ended while the question was open.
  if (!m_build->HasBuildThread()) return;
  m_build->StopBuild();
  btnMakeFile->Visible = true;
  btnMakeFile->Enabled = true;
  btnCancel->Visible = false;
}

void TfrmMain::btnCloseClick(vcl::TObject*) {
  // A thread that exists may not have marked itself building yet; its
  // window stays until its result has arrived either way.
  if (!m_build->HasBuildThread()) {
    Close();
    return;
  }
  if (ShowMainBox(MainText(L"P4_3"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!m_build->HasBuildThread()) {
    Close();
    return;
  }
  // A disc image being written is let finish; the thread then sees the stop
  // and its result closes the window.
  m_build->m_bCloseFrm = true;
  m_build->StopBuildKeepImage();
}

void TfrmMain::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  // Closing from the system (the task bar, Alt+F4) during a build takes the
  // close box's way: the window goes once the thread has ended.
  if (!m_build->HasBuildThread()) return;
  CanClose = false;
  if (!m_build->m_bCloseFrm) btnCloseClick(btnClose);
}

void TfrmMain::btnOpenOutputClick(vcl::TObject*) {
  const std::wstring folder = TrimBlanks(edOutput->GetText());
  if (!DirectoryExists(folder)) return;
  OpenWithShell(Handle, L"\"" + folder + L"\"");
}
