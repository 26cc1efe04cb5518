// The icon dialog: replaces the icon images of a chosen program by those of
// a chosen icon file through the icon library. Nothing is kept between
// openings. Design values are in ModifyIconFormLayout.cpp, the handlers in
// ModifyIconForm.cpp.
#pragma once

#include <string>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TwImageButton.h"

class TfrmModifyIcon : public vcl::TForm {
 public:
  explicit TfrmModifyIcon(vcl::TComponent* AOwner);

  // Filled by the main window before ShowModal.
  std::wstring m_strIniPath;  // language file: texts of section [frmCreatePlayer]
  std::wstring m_strCaption;  // the application's title: caption of the message box

  vcl::TLabel* lblExePath = nullptr;
  vcl::TShape* Shape1 = nullptr;
  vcl::TEdit* edExePath = nullptr;
  TTwImageButton* btnBrowseExe = nullptr;
  vcl::TLabel* lblExeIconTip = nullptr;
  vcl::TShape* Shape5 = nullptr;
  vcl::TEdit* edIconPath = nullptr;
  TTwImageButton* btnBrowseIcon = nullptr;
  vcl::TLabel* lblExeIcon = nullptr;
  TTwImageButton* btnModifyIcon = nullptr;
  TTwImageButton* btnCancel = nullptr;
  vcl::TOpenDialog DlgOpen;

  void FormShow(vcl::TObject* Sender);
  void btnBrowseExeClick(vcl::TObject* Sender);
  void btnBrowseIconClick(vcl::TObject* Sender);
  void btnModifyIconClick(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);

 private:
  void CreateControls();
  std::wstring Text(const wchar_t* key) const;
  // Runs DlgOpen; an existing chosen file goes into edit.
  void ChooseInto(vcl::TEdit* edit, const wchar_t* titleKey, const wchar_t* filterKey);
};
