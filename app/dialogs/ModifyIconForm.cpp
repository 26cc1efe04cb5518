/*
 * Shows a dialog that replaces the icon of an existing program with a chosen icon file. All of its
 * texts come from the player-creation dialog's [frmCreatePlayer] section, which FormShow applies.
 * Both Browse buttons share ChooseInto, and Modify reports success or failure in a message box.
 */
#include "ModifyIconForm.h"

#include "Glyphwright.h"
#include "Helpers.h"

TfrmModifyIcon::TfrmModifyIcon(vcl::TComponent* AOwner) : vcl::TForm(AOwner) { CreateControls(); }

std::wstring TfrmModifyIcon::Text(const wchar_t* key) const {
  // A missing key comes back as "error".
  return ReadIniString(m_strIniPath, L"frmCreatePlayer", key, L"error");
}

void TfrmModifyIcon::FormShow(vcl::TObject*) {
  Caption = Text(L"ModifyTitle");
  lblExeIconTip->Caption = Text(L"lblExeIconTip");
  lblExeIcon->Caption = Text(L"lblExeIcon");
  btnModifyIcon->Caption = Text(L"btnModifyIcon");
  btnCancel->Caption = Text(L"btnCancel");
  lblExePath->Caption = Text(L"lblExePath");
  btnBrowseExe->Caption = Text(L"btnBrowse");
  btnBrowseIcon->Caption = Text(L"btnBrowse");
}

void TfrmModifyIcon::ChooseInto(vcl::TEdit* edit, const wchar_t* titleKey, const wchar_t* filterKey) {
  DlgOpen.Title = Text(titleKey);
  DlgOpen.Filter = Text(filterKey);
  // Cancelling, or choosing a file that does not exist, leaves the edit unchanged.
  if (DlgOpen.Execute(Handle) && FileExists(DlgOpen.FileName)) edit->Text = DlgOpen.FileName;
}

void TfrmModifyIcon::btnBrowseExeClick(vcl::TObject*) {
  ChooseInto(edExePath, L"strDlgOpenExeTitle", L"strFilterExeOpen");
}

void TfrmModifyIcon::btnBrowseIconClick(vcl::TObject*) {
  ChooseInto(edIconPath, L"strDlgOpenICONTitle", L"strFilterICONOpen");
}

void TfrmModifyIcon::btnModifyIconClick(vcl::TObject*) {
  const std::wstring exe = edExePath->GetText();
  const std::wstring icon = edIconPath->GetText();
  // When either file is missing, the click does nothing and shows no message.
  if (!FileExists(exe) || !FileExists(icon)) return;
  // 0 also when no image of the icon file has a size the program shows.
  const bool changed = ChangeIcon(icon.c_str(), exe.c_str()) != 0;
  vcl::ShowMessageBox(Handle, Text(changed ? L"strModifySuccessful" : L"strModifyFailed"), m_strCaption,
                      MB_OK | MB_ICONINFORMATION);
}

void TfrmModifyIcon::btnCancelClick(vcl::TObject*) { Close(); }
