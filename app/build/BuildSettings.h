// The settings a build reads, copied from the main window's controls on the
// user-interface thread just before a build thread starts. The thread reads
// only this copy, never a control, so the pages may be redrawn or even change
// while it runs without racing it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A page edit with its placeholder: while the text equals the placeholder it
// is drawn grey and counts as empty.
struct TEditText {
  std::wstring Text;
  std::wstring Hint;

  std::wstring Value() const { return Text == Hint ? std::wstring() : Text; }
};

// One row of the file list.
struct TBuildFile {
  // The file that goes into the package: the listed path (`m_straryPath`),
  // which for a converted document or picture is the converted copy in a
  // temporary folder.
  std::wstring Path;
  // The row's caption (the added file's name); names the package of a
  // one-package-per-file build ("PID-" + caption without extension).
  std::wstring Caption;
  // The file the author added. "The folder of the source files" means its
  // folder, never that of a converted copy, which is deleted at exit.
  // Empty means the same as Path.
  std::wstring SourcePath;

  const std::wstring& OriginalPath() const { return SourcePath.empty() ? Path : SourcePath; }
};

struct TBuildSettings {
  // Encryption page.
  bool rdSamePw = false;
  bool rdNoPw = false;
  std::wstring edPw1;
  TEditText edProjectID;

  // Play settings page.
  bool cbStartPlayUrl = false;
  TEditText edStartPlayUrl;
  bool cbEndPlayUrl = false;
  TEditText edEndPlayUrl;
  bool rdAspectOrg = false;
  bool rdAspectSize = false;
  bool rdAspect169 = false;
  bool cbFullScreen = false;
  TEditText edLogoTop;
  TEditText edLogoLeft;
  TEditText edLogoFontSize;
  TEditText edLogoAutoFreq;
  uint32_t lbDemoClr = 0;  // the watermark colour, 0x00BBGGRR
  bool rdLogoAllScreen = false;
  bool rdLogoAutoPos = false;
  bool rdLogoFixPos = false;
  int cmbFixCorner = 0;  // item index, -1 when none
  bool chkSetHomePage = false;
  TEditText edHomePage;

  // Make page.
  bool cbVlp = false;  // ticked: a package file; otherwise a self-contained executable
  bool rdUSB = false;
  bool rdCDROM = false;
  bool rdEncryptSeparate = false;
  int cmbOutputType = 0;       // item index
  int cmbOutputTypeCount = 4;  // 4 entries: index 0 is the sources' own folder
  std::wstring edOutput;

  // The file list in list order.
  std::vector<TBuildFile> Files;

  // Language texts of failures.
  std::wstring m_strIniPath;
  std::wstring m_strSection = L"Main";

  // Where "Sealview.exe" and "Discflow.exe" are taken from; the program's own
  // folder when empty.
  std::wstring ProgramFolder;

  // Receiver of WMSETPROGRESS and WMSHOWRESULT: the main window, or (when no
  // window is given) the queue of thread NotifyThreadId.
  HWND NotifyWindow = nullptr;
  DWORD NotifyThreadId = 0;

  // Called on the build thread before each disc of a one-package-per-file
  // build after the first: a blank disc must be in the burner again. True
  // when one is; false when the author gives up (the build then stops).
  // Unset, the burn is tried on whatever disc is in the burner.
  std::function<bool()> NextBlankDisc;

  // Pauses after the player template is copied, before the package is
  // appended (the build threads' and the make-again thread's).
  DWORD TemplatePauseMs = 4000;
  DWORD MakeAgainPauseMs = 2000;

  // One package per file: asked for, and more than one file listed.
  bool SeparatePackages() const { return rdEncryptSeparate && Files.size() >= 2; }
  bool OutputIsSourceFolder() const { return cmbOutputTypeCount == 4 && cmbOutputType == 0; }
  bool OutputIsFolder() const { return !rdUSB && !rdCDROM; }
};
