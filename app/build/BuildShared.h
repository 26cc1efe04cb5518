// The state a build thread shares with the user-interface thread, owned by
// the main window. Rules that keep the two threads apart:
//  - m_hNDFWrite and m_hMakeISO are published and cleared by the thread under
//    m_lock; the user-interface side reads them and calls the kernel's or the
//    image maker's stop or progress under the same lock (StopBuild,
//    ImageProgress), so it never acts on an object being closed. The lock is
//    never held while the kernel builds or the image is written.
//  - m_fProg, m_bStop, m_bBuilding and m_nCurrentIndex are atomics.
//  - m_strOutFile, m_strTmpVlpFile, m_strTmpISOFile and the error globals are
//    written before the thread posts WMSHOWRESULT and read only after it
//    arrived.
//  - m_settings, m_strTmpRootDir, m_chBurnDriver and m_bExeUseVlp are set by
//    the user-interface thread before it starts a thread (StartBuild,
//    StartMakeAgain) and only read by the thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "BuildSettings.h"
#include "Discmint.h"
#include "KernelBinding.h"
#include "PlayerConfig.h"
#include "SyncObjs.h"

// Posted to the main window: progress timer on or off (WParam 1 / 0), and the
// end of a build (WParam 1 success, 0 failure or stop), exactly once.
inline constexpr UINT WMSETPROGRESS = 0x081C;
inline constexpr UINT WMSHOWRESULT = 0x081D;
// Sent by a build thread to the main window before each disc of a
// one-package-per-file build after the first: the window asks for a blank
// disc and answers 1 when one is ready, 0 when the author gave up.
inline constexpr UINT WMNEXTBLANKDISC = 0x081F;

// Error of the last failed build: a language text, else a code (1 no buffer
// for a UTF-8 text, 2 a copy destination cannot be created, opened or
// written, 3 the temporary package cannot be opened, otherwise the kernel's).
extern std::wstring g_buildErrorText;
extern int32_t g_buildErrorCode;

// Error codes of the program's own failures.
enum : int32_t { kBuildErrNoBuffer = 1, kBuildErrDestination = 2, kBuildErrPackageOpen = 3 };

class TBuildShared {
 public:
  explicit TBuildShared(TKernelBinding& kernel) : m_kernel(kernel) {}
  ~TBuildShared();
  TBuildShared(const TBuildShared&) = delete;
  TBuildShared& operator=(const TBuildShared&) = delete;

  // --- User-interface side -----------------------------------------------
  // Starts BuildSeparatePackagesThread (one package per file, at least two
  // files) or BuildPackageThread with this snapshot. False, and nothing
  // started, while an earlier thread's result has not been handled.
  bool StartBuild(const TBuildSettings& settings);
  // Starts MakeAgainThread on the kept temporary package or disc image.
  bool StartMakeAgain(const TBuildSettings& settings);
  // True from a start until ResultHandled: no second build may start.
  bool HasBuildThread() const { return m_hMake != nullptr; }
  // The result message's handling is done: waits for the thread's last
  // steps after its post, closes its handle (m_hMake = 0).
  void ResultHandled();
  // Cancel: m_bStop, then the kernel's stop and the image maker's stop.
  void StopBuild();
  // Close box during a build: as StopBuild, but a disc image being written is
  // let finish (the thread then sees the stop).
  void StopBuildKeepImage();
  // The image maker's percent while a disc image is written; false when none
  // is being written. The progress timer shows it in place of m_fProg (it
  // does not write it back: m_fProg only rises while a thread runs).
  bool ImageProgress(double& percent);
  // What a failed result tells the author: the cancel text after a stop,
  // else the thread's error text, else the failure text with its code. The
  // texts come from `text` (the window's current language); without it from
  // the language of the last build's settings.
  std::wstring FailureMessage() const;
  std::wstring FailureMessage(const std::function<std::wstring(const wchar_t* key)>& text) const;

  // --- Shared fields -------------------------------------------------------
  void* m_hNDFWrite = nullptr;     // under m_lock
  ISOMaker* m_hMakeISO = nullptr;  // under m_lock
  std::atomic<double> m_fProg{0};
  std::atomic<int32_t> m_nCurrentIndex{0};
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bBuilding{false};
  HANDLE m_hMake = nullptr;
  bool m_bCloseFrm = false;  // user-interface side only: close once the result arrives
  char m_chBurnDriver = 0;
  bool m_bExeUseVlp = false;
  std::wstring m_strOutFile;
  std::wstring m_strTmpVlpFile;
  std::wstring m_strTmpISOFile;
  std::wstring m_strTmpRootDir;  // with a trailing backslash
  VIDEO_PLAYER_CONFIG playerCfg{};
  TBuildSettings m_settings;

  // --- Build-thread side -----------------------------------------------------
  TKernelBinding& Kernel() { return m_kernel; }
  void PublishWriteObject(void* object);
  void CloseWriteObject();
  void PublishImageMaker(ISOMaker* maker);
  void CloseImageMaker();
  // Progress only rises while a thread runs, and never beyond 100.
  void RaiseProgress(double percent);
  void Post(UINT message, WPARAM wParam) const;
  // Text of a failure from the language file.
  std::wstring Text(const wchar_t* key) const;

 private:
  bool Start(LPTHREAD_START_ROUTINE routine, const TBuildSettings& settings);

  TKernelBinding& m_kernel;
  vcl::TCriticalSection m_lock;
};
