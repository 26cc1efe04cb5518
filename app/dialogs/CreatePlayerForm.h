// The player-creation dialog: the author gives a name, a home page, a window
// icon, a background picture and a program icon, then names a folder; the
// kernel writes the branded record "Sealview.dll" there, the player template
// is copied beside it and the copy takes the chosen icon. The entries are
// kept in the settings file's [CreatePlayer] section between openings.
// Design values and controls are in CreatePlayerFormLayout.cpp, the handlers
// in CreatePlayerForm.cpp.
#pragma once

#include <string>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Sealcore.h"
#include "StdCtrls.h"
#include "TwImageButton.h"

class TfrmCreatePlayer : public vcl::TForm {
 public:
  explicit TfrmCreatePlayer(vcl::TComponent* AOwner);

  // Filled by the main window before ShowModal.
  std::wstring m_strIniPath;  // language file: texts of section [frmCreatePlayer]
  std::wstring m_strCaption;  // the application's title: caption of every message box
  std::wstring m_strProgramFolder;  // holds the player template "Sealview.exe"
  PFN_CreateUserPlayerCfgFile m_pfCreateUserPlayerCfgFile = nullptr;  // the bound kernel call

  vcl::TLabel* lblName = nullptr;
  vcl::TShape* spName = nullptr;
  vcl::TEdit* edName = nullptr;
  vcl::TLabel* lblHomepage = nullptr;
  vcl::TShape* spHomepage = nullptr;
  vcl::TEdit* edHomepage = nullptr;
  vcl::TLabel* lblIcon = nullptr;
  vcl::TShape* spIconPath = nullptr;
  vcl::TEdit* edIconPath = nullptr;
  TTwImageButton* btnBrowseICON = nullptr;
  vcl::TLabel* lblICONTip = nullptr;
  vcl::TLabel* lblExeIconTip = nullptr;
  vcl::TShape* spExeIcon = nullptr;
  vcl::TEdit* edExeIcon = nullptr;
  TTwImageButton* btnBrowseExeIcon = nullptr;
  vcl::TLabel* lblExeIcon = nullptr;
  vcl::TLabel* lblBK = nullptr;
  vcl::TShape* spBkPath = nullptr;
  vcl::TEdit* edBkPath = nullptr;
  TTwImageButton* btnBrowseBK = nullptr;
  vcl::TLabel* lblBKTip = nullptr;
  TTwImageButton* btnCreatePlayer = nullptr;
  TTwImageButton* btnCancel = nullptr;
  vcl::TLabel* lblSave = nullptr;
  vcl::TEdit* edSavePath = nullptr;
  TTwImageButton* btnBrowse = nullptr;
  vcl::TSaveDialog DlgSave;
  vcl::TOpenDialog DlgOpen;

  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void btnBrowseICONClick(vcl::TObject* Sender);
  void btnBrowseBKClick(vcl::TObject* Sender);
  void btnBrowseExeIconClick(vcl::TObject* Sender);
  void edBkPathChange(vcl::TObject* Sender);
  void edBkPathEnter(vcl::TObject* Sender);
  void edBkPathExit(vcl::TObject* Sender);
  void btnCreatePlayerClick(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);

  // The [CreatePlayer] section of the settings file.
  void SaveUserConfig();
  void GetUserConfig();

 private:
  void CreateControls();
  std::wstring Text(const wchar_t* key) const;
  void Inform(const std::wstring& text);
  // Runs DlgOpen with the title and filter of the given keys; the chosen
  // existing file, or empty.
  std::wstring ChooseFile(const wchar_t* titleKey, const wchar_t* filterKey);
  // A picture for edit when it fits the limit; otherwise "strErrorImage".
  void ChoosePicture(vcl::TEdit* edit, int maxWidth, int maxHeight);
};
