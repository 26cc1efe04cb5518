// The main window: a borderless wizard window with its own title strip. This
// file holds its fields; the design values and the building of its controls
// are in MainFormLayout.cpp, the handlers in MainForm*.cpp by concern.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "BuildShared.h"
#include "KernelBinding.h"
#include "OutputChecks.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "MySpinEdit.h"
#include "TwImageButton.h"

class TfrmMain : public vcl::TForm, public TKernelBinding {
 public:
  explicit TfrmMain(vcl::TComponent* AOwner);
  ~TfrmMain() override;

  // Title strip.
  vcl::TImage* ImageCaption = nullptr;
  vcl::TLabel* lbCaption = nullptr;
  vcl::TLabel* lblMenuLang = nullptr;
  vcl::TLabel* lbHomePage = nullptr;
  TTwImageButton* btnHelp = nullptr;
  TTwImageButton* btnMin = nullptr;
  TTwImageButton* btnClose = nullptr;
  TTwImageButton* btnHomePage = nullptr;
  vcl::TButton* btnFocus = nullptr;

  // Wizard pages.
  vcl::TPanel* Pl2 = nullptr;
  vcl::TPanel* PlEncryptSet = nullptr;
  vcl::TPanel* PlConfigInfo = nullptr;
  vcl::TPanel* PlPlayConfig = nullptr;
  vcl::TPanel* PlMakeFile = nullptr;

  // Step 1: the file list page.
  vcl::TLabel* lbAddFileHit = nullptr;
  vcl::TListView* lvFiles = nullptr;
  vcl::TImageList* SystemImages = nullptr;
  TTwImageButton* btAddFile = nullptr;
  TTwImageButton* btAddFolder = nullptr;
  TTwImageButton* btReomveFile = nullptr;
  TTwImageButton* btClearFile = nullptr;
  vcl::TLabel* lblFileTip = nullptr;

  // Step 4: the fixed watermark's margin row and corner list.
  vcl::TPanel* P4_1 = nullptr;
  vcl::TPanel* P4_5 = nullptr;
  vcl::TShape* spP4_1 = nullptr;
  vcl::TShape* spP4_5 = nullptr;
  vcl::TLabel* lbLogoFixPos = nullptr;
  vcl::TComboBox* cmbFixCorner = nullptr;
  vcl::TLabel* lbLogoTop = nullptr;
  vcl::TShape* spLogoTop = nullptr;
  TMySpinEdit* edLogoTop = nullptr;
  TTwImageButton* btnLogoTop_Up = nullptr;
  TTwImageButton* btnLogoTop_Down = nullptr;
  vcl::TLabel* lbLogoLeft = nullptr;
  vcl::TShape* spLogoLeft = nullptr;
  TMySpinEdit* edLogoLeft = nullptr;
  TTwImageButton* btnLogoLeft_Up = nullptr;
  TTwImageButton* btnLogoLeft_Down = nullptr;
  vcl::TLabel* lbDemoClr = nullptr;

  // Step 5: the output groups.
  vcl::TPanel* PlOutputHard = nullptr;
  vcl::TPanel* PlOutputDisc = nullptr;

  // Steps and wizard buttons.
  TTwImageButton* btnNav[5] = {};
  TTwImageButton*& btnNav1 = btnNav[0];
  TTwImageButton*& btnNav2 = btnNav[1];
  TTwImageButton*& btnNav3 = btnNav[2];
  TTwImageButton*& btnNav4 = btnNav[3];
  TTwImageButton*& btnNav5 = btnNav[4];
  TTwImageButton* btnNavSample = nullptr;
  TTwImageButton* btnNext = nullptr;
  TTwImageButton* btnBack = nullptr;
  TTwImageButton* btnCreatePlayer = nullptr;
  TTwImageButton* btnModifyPlayerIcon = nullptr;

  // Menus and timers.
  vcl::TPopupMenu* PopupMenuHelp = nullptr;
  vcl::TMenuItem* menuHelpReportBug = nullptr;
  vcl::TMenuItem* menuHelpCheckUpdate = nullptr;
  vcl::TPopupMenu* popMenuLanguage = nullptr;
  vcl::TTimer* TimerPreLoad = nullptr;
  vcl::TTimer* TimerUpdate = nullptr;
  vcl::TTimer* TimerInitDrives = nullptr;
  vcl::TTimer* TimerProg = nullptr;

  // Language.
  std::wstring m_strIniPath;
  std::wstring m_strSection;
  std::wstring m_strSelectedLang;
  std::wstring m_strCaption;

  // Life cycle and the build's shared state.
  HANDLE m_hPlayPDFProcess = nullptr;
  std::wstring m_strTmpRootDir;
  // The build's temporary root (this run's own folder in "tmp_file_dir" on
  // the fixed drive with the most free space), chosen again whenever it is empty.
  const std::wstring& EnsureTmpRootDir();
  // Removes, once per start and without a word to the author, what earlier
  // runs ended from outside left behind; a copy still running keeps its own.
  // The removal runs on a thread of its own, joined when the window goes.
  void RemoveLeftoversOfEndedRuns();
  bool m_bLeftoversChecked = false;
  std::jthread m_leftoverCleaner;
  // What a build thread shares with this window: its handle, the kernel's
  // write object, progress, stop, and the results it leaves behind.
  std::unique_ptr<TBuildShared> m_build;
  int64_t m_nFreeSize = 0;
  int64_t m_nTotalSize = 0;
  int64_t m_nTotalTime = 0;
  // The listed paths in row order; hashed, since every added file is looked up in it.
  std::unique_ptr<vcl::THashedStringList> m_straryPath;
  std::unique_ptr<vcl::TStringList> m_straryFileDlg;
  int m_nStep = 1;
  int m_nLastStep = 1;

  // Handlers of the window's life cycle.
  void FormCreate(vcl::TObject* Sender);
  void TimerPreLoadTimer(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void TimerUpdateTimer(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormDestroy(vcl::TObject* Sender);
  void TimerInitDrivesTimer(vcl::TObject* Sender);
  void TimerProgTimer(vcl::TObject* Sender);

  // Title strip.
  void btnMinClick(vcl::TObject* Sender);
  void btnHelpClick(vcl::TObject* Sender);
  void btnCloseClick(vcl::TObject* Sender);
  void menuHelpReportBugClick(vcl::TObject* Sender);
  void menuHelpCheckUpdateClick(vcl::TObject* Sender);
  void btnHomePageClick(vcl::TObject* Sender);
  // Tool buttons: the player-creation and icon dialogs.
  void btnCreatePlayerClick(vcl::TObject* Sender);
  void btnModifyPlayerIconClick(vcl::TObject* Sender);
  void FormMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);

  // Language texts.
  void LoadMenuItem();
  void LoadUIResource();
  void LanguageMenuItemClick(vcl::TObject* Sender);
  void lblMenuLangClick(vcl::TObject* Sender);
  void SetAppTitle();
  void ChangeFixWatermarkTip();
  void lbHomePageClick(vcl::TObject* Sender);
  void lbHomePageMouseEnter(vcl::TObject* Sender);
  void lbHomePageMouseLeave(vcl::TObject* Sender);
  void cmbFixCornerSelect(vcl::TObject* Sender);

  // Parts of the wizard that this window's start needs in their first state.
  void SetNavButtonStatus();
  void SetEncyptSetCtrlStatus();
  void RefreshTotalInfo();
  void GetUserConfig();
  void SaveUserConfig();
  void SetProgress(double percent);
  void AppOnMessage(MSG& Msg, bool& Handled);

  // The add-file worker has ended: free it.
  void WMADDTHREADFINISH(MSG& Message);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

#include "MainFormPages.inc"

 public:
  // A text of the chosen language file ("error" when missing).
  std::wstring Text(const std::wstring& section, const std::wstring& key) const;
  std::wstring MainText(const std::wstring& key) const { return Text(m_strSection, key); }
  // The open dialog's filter; lower-cased, the extension test for folders
  // and drops. The second build joins the e-book filters to it.
  std::wstring AddFileFilter() const;
  // The [Product] key of this build's product title.
  static const wchar_t* ProductTitleKey();

 private:
  void CreateControls();
  void LayOut();
  void FormPaint(vcl::TObject* Sender);
  std::unique_ptr<vcl::TPicture> m_picBackground, m_picTitleStrip;
  void FillLanguageMenu(const std::vector<std::wstring>& files, const std::vector<bool>& checked);
};

// The program's folder, or the folder a test puts in its place.
std::wstring ProgramFolder();
extern std::wstring g_programFolderForTests;

// A row's sub-item text, empty when the row has fewer.
std::wstring SubItem(vcl::TListItem* item, int index);

// Lets a message through the filter of an elevated program (when the system has one).
void AllowMeesageForVistaAbove(UINT message, bool allow);

// The letter of the fixed drive with the most free space, or "0" when none.
std::wstring GetMaxFreeSizeDisk();
// The folder of every fixed drive that holds the builds' temporary folders.
inline constexpr wchar_t kTmpRootName[] = L"tmp_file_dir\\";
// The roots ("C:\\") of the fixed drives.
std::vector<std::wstring> FixedDriveRoots();

// Window instances created at start.
extern TfrmMain* frmMain;

// Globals of the main window's source module.
extern int g_loadingSettings;
extern std::wstring g_tempDir;
extern int g_sortDirection;
extern std::wstring g_openPath;
extern std::wstring g_savePath;
extern std::wstring g_allowedExtensions;
