// The main window's life cycle: creation, binding the kernel before the
// window shows, the update check, closing and destruction; and the small
// actions of its title strip.
#include "MainForm.h"

#include <windows.h>
#include <shellapi.h>

#include "AddFileThread.h"
#include "Cooperation.h"
#include "Dialogs.h"
#include "Helpers.h"
#include "MainFormDesign.h"
#include "OutputChecks.h"
#include "RunLeftovers.h"
#include "SysUtils.h"
#include "TextFormat.h"
#include "WindowHelpers.h"

TfrmMain* frmMain = nullptr;
// Starts at −1 and is set to −1 again in FormCreate.
int g_loadingSettings = -1;
std::wstring g_tempDir;
int g_sortDirection = -1;
std::wstring g_openPath;
std::wstring g_savePath;
std::wstring g_allowedExtensions;
std::wstring g_programFolderForTests;

std::wstring ProgramFolder() {
  // A test folder gets a trailing backslash added, so callers can append a file name directly, as
  // with "VizuRevi.exe".
  return g_programFolderForTests.empty() ? GetProgramFolder() : IncludeTrailingBackslash(g_programFolderForTests);
}

void AllowMeesageForVistaAbove(UINT message, bool allow) {
  using FilterFn = BOOL(WINAPI*)(UINT, DWORD);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // The function is looked up at run time, so on a system without ChangeWindowMessageFilter the
  // call does nothing.
  auto filter = user32 ? reinterpret_cast<FilterFn>(
                             reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilter")))
                       : nullptr;
  if (filter) filter(message, allow ? 1 /* MSGFLT_ADD */ : 2 /* MSGFLT_REMOVE */);
}

std::vector<std::wstring> FixedDriveRoots() {
  std::vector<std::wstring> roots;
  const DWORD present = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit i of the mask stands for drive letter A + i. For example, a mask of 0b101 gives A: and
    // C:; only the fixed drives among them are kept.
    if (!(present & (1u << i))) continue;
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
    if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED) roots.push_back(root);
  }
  return roots;
}

std::wstring GetMaxFreeSizeDisk() {
  std::vector<FixedDriveSpace> drives;
  // Pairs each fixed drive's letter with its free bytes; PickLargestFixedDrive makes the choice.
  for (const std::wstring& root : FixedDriveRoots()) drives.push_back({root[0], DriveFreeBytes(root)});
  return PickLargestFixedDrive(drives);
}

TfrmMain::TfrmMain(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
  Name = L"frmMain";
  m_strLibraryFolder = ProgramFolder();
  m_build = std::make_unique<TBuildShared>(*this);
  CreateControls();
}

TfrmMain::~TfrmMain() = default;

std::wstring TfrmMain::Text(const std::wstring& section, const std::wstring& key) const {
  return ReadIniString(m_strIniPath, section, key, L"error");
}

void TfrmMain::FormCreate(vcl::TObject*) {
  // Shown by TimerPreLoadTimer once the kernel is bound, never by the loop.
  vcl::Application->ShowMainForm = false;
  SetRoundWindowRegion(this, design::kCornerMain);
  m_strSection = L"Main";
  g_loadingSettings = -1;
  // A new unique folder is made for each run; FormDestroy deletes it.
  g_tempDir = CreateUniqueTempFolder();
  MarkRunFolder(g_tempDir);
  g_sortDirection = -1;
  m_hPlayPDFProcess = nullptr;

  LoadMenuItem();
  LoadUIResource();

  // Both messages are let through the filter, so drops from other programs can reach lvFiles while
  // this one runs elevated.
  AllowMeesageForVistaAbove(0x0049, true);
  AllowMeesageForVistaAbove(WM_DROPFILES, true);
  DragAcceptFiles(lvFiles->Handle, TRUE);
  vcl::Application->OnMessage = [this](MSG& msg, bool& handled) { AppOnMessage(msg, handled); };
  // Hints stay up for 15000 ms, that is 15 seconds.
  vcl::Application->HintHidePause = 15000;

  EnsureTmpRootDir();  // chosen now, so that closing removes what a build left there
  m_bLoadDll = false;
  m_nTotalSize = 0;
  m_nTotalTime = 0;
  m_straryPath = std::make_unique<vcl::THashedStringList>();
  m_straryFileDlg = std::make_unique<vcl::TStringList>();

  SHFILEINFOW info = {};
  auto systemList = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L"", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  // With ShareImages set, freeing SystemImages leaves the system's image list alone.
  SystemImages->ShareImages = true;
  if (systemList) SystemImages->Handle = systemList;
  lvFiles->SmallImages = SystemImages;
  // The four file-list columns, 605 pixels in total.
  const int widths[] = {250, 120, 120, 115};
  for (int i = 0; i < 4; ++i) lvFiles->Columns->Items(i)->Width = widths[i];

  m_nStep = 1;
  m_nLastStep = 1;
  lbDemoClr->Transparent = false;
  LayOut();

  LoadKernelFunction();  // looked at again when the loop runs
  SetNavButtonStatus();
  SetEncyptSetCtrlStatus();
  TimerInitDrives->Enabled = true;
}

void TfrmMain::TimerPreLoadTimer(vcl::TObject*) {
  // Disabled first so the timer fires only once.
  TimerPreLoad->Enabled = false;
  const int code = LoadKernelFunction();
  // A code of zero or less means the kernel is bound and the window can show. A positive code is
  // reported in the message, and the program ends without showing the window.
  if (code <= 0) {
    Show();
    return;
  }
  // No owner and no caption: the window was never shown.
  vcl::ShowMessageBox(nullptr, FormatText(MainText(L"Hit1"), {code}), L"", MB_OK | MB_ICONINFORMATION);
  vcl::Application->Terminate();
}

void TfrmMain::FormShow(vcl::TObject*) {
  RefreshTotalInfo();
  SetAppTitle();
  TimerUpdate->Enabled = true;
  GetUserConfig();
  SetProgress(0);
  RemoveLeftoversOfEndedRuns();
}

void TfrmMain::RemoveLeftoversOfEndedRuns() {
  // FormShow can run more than once; the sweep runs only on the first show.
  if (m_bLeftoversChecked) return;
  m_bLeftoversChecked = true;
  // Partial results are looked for only where the program remembers writing:
  // the last output folder, when it lies on a local disk.
  std::wstring output = IncludeTrailingBackslash(edOutput->GetText());
  // Only a path with a drive letter, such as "D:\out\", is kept. Its first three characters,
  // "D:\", then give the drive type, and anything other than a fixed or removable disk is dropped.
  if (!HasDriveColon(output)) output.clear();
  if (!output.empty()) {
    const UINT type = GetDriveTypeW(output.substr(0, 3).c_str());
    if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE) output.clear();
  }
  // A killed build can leave gigabytes: they are deleted beside the window,
  // not before it answers.
  m_leftoverCleaner = std::jthread([output, roots = FixedDriveRoots()] {
    RemoveEndedMarkedFolders(SystemTempFolder(), L"kv_*");
    // For example, "C:\" + kTmpRootName gives "C:\tmp_file_dir\".
    for (const std::wstring& root : roots) RemoveEndedRunFolders(root + kTmpRootName);
    if (!output.empty()) RemoveEndedPartials(output);
  });
}

void TfrmMain::TimerUpdateTimer(vcl::TObject*) {
  // A one-shot check, started by FormShow.
  TimerUpdate->Enabled = false;
  const std::wstring url = Text(L"Product", L"UpdateUrl");
  // The check is skipped for an empty URL, for "error" (the key is missing) or when the kernel has
  // no update function.
  if (url.empty() || url == L"error" || !m_pfg_CheckSoftwareUpdate) return;
  const std::string ansiUrl = vcl::WideToAnsi(url);
  const std::string ansiLang = vcl::WideToAnsi(m_strIniPath);
  RECT r = {};
  GetWindowRect(Handle, &r);
  // The kernel function takes the window handle as a 32-bit number.
  const uint32_t parent = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Handle.Get()));
  // A result of 1 ends the application.
  if (m_pfg_CheckSoftwareUpdate(parent, r, ansiUrl.c_str(), ansiLang.c_str()) == 1) vcl::Application->Terminate();
}

void TfrmMain::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  // The settings are saved first; then this run's build folder is removed and the document viewer
  // is ended.
  SaveUserConfig();
  RemoveRunFolder(m_strTmpRootDir);
  EndDocumentViewer();
}

// The per-run temporary folder goes last, when the window is destroyed.
void TfrmMain::FormDestroy(vcl::TObject*) { DeleteFolderTree(g_tempDir); }

void TfrmMain::btnMinClick(vcl::TObject*) { vcl::Application->Minimize(); }

void TfrmMain::btnHelpClick(vcl::TObject*) {
  POINT p = {};
  GetCursorPos(&p);
  PopupMenuHelp->Popup(p.x, p.y);
}

void TfrmMain::menuHelpReportBugClick(vcl::TObject*) {
  const std::wstring reporter = ProgramFolder() + L"VizuRevi.exe";
  // The language file path is quoted so that a path with spaces reaches the reporter as one
  // argument.
  if (FileExists(reporter))
    OpenWithShell(Handle, reporter, L"\"" + m_strIniPath + L"\"");
  else
    OpenWithShell(Handle, Text(L"Product", L"ProductHelpPage"), L"");
}

void TfrmMain::menuHelpCheckUpdateClick(vcl::TObject*) {
  // A new box is made each time and freed after ShowModal returns, so its FormCreate reads the
  // texts again on every opening.
  auto* box = vcl::Create<TfrmCooperation>(this);
  box->ShowModal();
  box->Free();
}

void TfrmMain::btnHomePageClick(vcl::TObject*) { OpenWithShell(Handle, Text(L"Product", L"ProductHomePage"), L""); }

void TfrmMain::FormMouseMove(vcl::TObject*, vcl::TShiftState Shift, int, int) {
  DragWindowWithMouse(Handle, (Shift & vcl::ssLeft) != 0);
}

LRESULT TfrmMain::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // WMNEXTBLANKDISC is handled first and its own result is returned. The other three custom
  // messages get a MSG and return 0, and everything else goes to the base window procedure.
  if (msg == ::WMNEXTBLANKDISC) return WMNEXTBLANKDISC();
  if (msg != ::WMADDTHREADFINISH && msg != ::WMSETPROGRESS && msg != ::WMSHOWRESULT)
    return vcl::TForm::WndProc(msg, wp, lp);
  // The handlers take a MSG, so one is built from this window's handle with a zero time and point.
  MSG message = {Handle, msg, wp, lp, 0, {}};
  if (msg == ::WMADDTHREADFINISH)
    WMADDTHREADFINISH(message);
  else if (msg == ::WMSETPROGRESS)
    WMSETPROGRESS(message);
  else
    WMSHOWRESULT(message);
  return 0;
}

void TfrmMain::WMADDTHREADFINISH(MSG&) {
  // A second finish message, or one that arrives after the worker is gone, does nothing.
  if (!g_addFileThread) return;
  TThreadAddFile* thread = g_addFileThread;
  // The global is cleared before the delete, so during the wait nothing else reaches the worker
  // through it.
  g_addFileThread = nullptr;
  delete thread;  // waits for its end
}
