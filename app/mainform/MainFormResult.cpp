// The result dialog of a finished build and the way to another copy.
#include "MainForm.h"
#include "ResultForm.h"

bool TfrmMain::ShowResultDialog() {
  auto* dialog = vcl::Create<TfrmResult>(this);
  dialog->m_strIniPath = m_strIniPath;
  dialog->m_strTitle = m_strCaption;
  dialog->m_bPackageFile = cbVlp->Checked;
  // Another copy goes to another USB disk or disc; it needs the make-again
  // dialog, which this program does not have yet, so it is not offered.
  dialog->m_bOfferAgain = false;
  dialog->m_strOutFile = m_build->m_strOutFile;
  dialog->ShowModal();
  const bool again = dialog->m_bAgain != 0;
  dialog->Free();
  return again;
}

bool TfrmMain::MakeAgain() { return false; }
