// The make-again dialog: after a build to a USB disk or a disc, the author
// picks another USB folder or the burner for another copy. The main window
// hands it what it needs (TMakeAgainSetup), shows it modally and reads m_bRet
// and the choice afterwards. Design values are in MakeAgainFormLayout.cpp,
// the handlers in MakeAgainForm.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TwVclImageButton.h"

struct TMakeAgainSetup {
  std::wstring iniPath;          // language file
  std::wstring caption;          // caption of the message boxes
  bool usb = true;               // a USB result; false: a disc
  std::vector<std::wstring> burners;  // the main window's burner list
  int burnerIndex = -1;
  int64_t totalSize = 0;         // bytes of the listed files
  bool executable = false;       // the result is a self-contained program
  std::wstring buildFolder;      // the folder of the build being copied (Open shows it)
  std::wstring* savePath = nullptr;  // the last folder chosen, shared with the main window
  // Whether the drive of a path's first letter is a USB disk.
  std::function<bool(wchar_t letter)> isUsbDisk;
  // The burners' list texts, read anew from the drives.
  std::function<std::vector<std::wstring>()> listBurners;
};

class TfrmMakeAgain : public vcl::TForm {
 public:
  TfrmMakeAgain(vcl::TComponent* AOwner, const TMakeAgainSetup& setup);

  int32_t m_bRet = 0;  // 1 when OK was pressed with a usable choice; cleared at every show

  vcl::TLabel* lblTip = nullptr;
  vcl::TPanel* PlOutputHard = nullptr;
  vcl::TLabel* lbOutput = nullptr;
  vcl::TEdit* edOutput = nullptr;
  TTwVclImageButton* btnBrowse = nullptr;
  TTwVclImageButton* btnOpenOutput = nullptr;
  vcl::TLabel* lbOutputHit = nullptr;
  vcl::TPanel* PlOutputDisc = nullptr;
  vcl::TLabel* lblCDRom = nullptr;
  vcl::TComboBox* cbCDRom = nullptr;
  TTwVclImageButton* btnRefreshDisc = nullptr;
  vcl::TLabel* lbOutputDiscHit = nullptr;
  TTwVclImageButton* btnOK = nullptr;
  TTwVclImageButton* btnCancel = nullptr;
  vcl::TTimer* TimerInitDrives = nullptr;

  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void btnBrowseClick(vcl::TObject* Sender);
  void btnOKClick(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);
  void btnOpenOutputClick(vcl::TObject* Sender);
  void btnRefreshDiscClick(vcl::TObject* Sender);
  void TimerInitDrivesTimer(vcl::TObject* Sender);
  // Room on the chosen USB folder's drive; writes lbOutputHit.
  bool CheckDiskSpace();

  // How Open hands the folder, in double quotes, to the shell's "open"; tests
  // replace it.
  static std::function<void(HWND owner, const std::wstring& file)> OpenInShell;

 private:
  void CreateControls();
  // The free-space line's text, and its place: a longer text grows leftwards.
  void SetOutputHit(const std::wstring& text);
  void PlaceOutputHit();
  std::wstring MainText(const wchar_t* key) const;
  int Box(const std::wstring& text, UINT flags);
  TMakeAgainSetup m_setup;
};
