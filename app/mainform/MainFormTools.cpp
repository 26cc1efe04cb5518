// The tool buttons' dialogs: each opening starts from a fresh dialog.
#include "CreatePlayerForm.h"
#include "MainForm.h"
#include "ModifyIconForm.h"

void TfrmMain::btnCreatePlayerClick(vcl::TObject*) {
  // The dialog receives the program folder and the creation callback as they are, and it is freed
  // as soon as ShowModal returns.
  auto* dialog = vcl::Create<TfrmCreatePlayer>(this);
  dialog->m_strIniPath = m_strIniPath;
  dialog->m_strCaption = m_strCaption;
  dialog->m_strProgramFolder = ProgramFolder();
  dialog->m_pfCreateUserPlayerCfgFile = m_pfCreateUserPlayerCfgFile;
  dialog->ShowModal();
  dialog->Free();
}

void TfrmMain::btnModifyPlayerIconClick(vcl::TObject*) {
  // Only the settings path and the caption are handed over.
  auto* dialog = vcl::Create<TfrmModifyIcon>(this);
  dialog->m_strIniPath = m_strIniPath;
  dialog->m_strCaption = m_strCaption;
  dialog->ShowModal();
  dialog->Free();
}
