#include "BuildShared.h"

#include <algorithm>

#include "BuildThreads.h"
#include "Helpers.h"
#include "OutputPlacement.h"
#include "TextFormat.h"

std::wstring g_buildErrorText;
int32_t g_buildErrorCode = 0;

namespace {

// Waits for a build thread while letting through what it sends to this
// thread's windows (the question for the next blank disc), so that a thread
// waiting for an answer here is never waited for in turn.
void WaitForBuildThread(HANDLE thread) {
  for (;;) {
    if (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

TBuildShared::~TBuildShared() {
  // The window closes only after the result; this guards against anything
  // that still runs when the owner goes away.
  if (m_hMake) {
    StopBuild();
    WaitForBuildThread(m_hMake);
    CloseHandle(m_hMake);
    m_hMake = nullptr;
  }
  CloseWriteObject();
}

bool TBuildShared::Start(LPTHREAD_START_ROUTINE routine, const TBuildSettings& settings) {
  if (m_hMake) return false;
  m_settings = settings;
  m_bStop = false;
  m_hMake = CreateThread(nullptr, 0, routine, this, 0, nullptr);
  return m_hMake != nullptr;
}

bool TBuildShared::StartBuild(const TBuildSettings& settings) {
  if (m_hMake) return false;
  m_nCurrentIndex = 0;
  return Start(settings.SeparatePackages() ? BuildSeparatePackagesThread : BuildPackageThread, settings);
}

bool TBuildShared::StartMakeAgain(const TBuildSettings& settings) {
  if (m_hMake) return false;
  m_fProg = 0;
  return Start(MakeAgainThread, settings);
}

void TBuildShared::ResultHandled() {
  if (!m_hMake) return;
  // The thread's post is its last step; this wait is short.
  WaitForBuildThread(m_hMake);
  CloseHandle(m_hMake);
  m_hMake = nullptr;
}

void TBuildShared::StopBuild() {
  m_bStop = true;
  vcl::TLockGuard guard(m_lock);
  if (m_hNDFWrite && m_kernel.m_pfNDF_StopBuild) m_kernel.m_pfNDF_StopBuild(m_hNDFWrite);
  if (m_hMakeISO) apiISOMakerStop(m_hMakeISO);
}

void TBuildShared::StopBuildKeepImage() {
  m_bStop = true;
  vcl::TLockGuard guard(m_lock);
  if (m_hNDFWrite && m_kernel.m_pfNDF_StopBuild) m_kernel.m_pfNDF_StopBuild(m_hNDFWrite);
}

bool TBuildShared::ImageProgress(double& percent) {
  vcl::TLockGuard guard(m_lock);
  if (!m_hMakeISO) return false;
  percent = apiISOMakerGetProgress(m_hMakeISO);
  return true;
}

void TBuildShared::PublishWriteObject(void* object) {
  vcl::TLockGuard guard(m_lock);
  m_hNDFWrite = object;
}

void TBuildShared::CloseWriteObject() {
  vcl::TLockGuard guard(m_lock);
  if (m_hNDFWrite && m_kernel.m_pfNDF_CloseWriteObject) m_kernel.m_pfNDF_CloseWriteObject(m_hNDFWrite);
  m_hNDFWrite = nullptr;
}

void TBuildShared::PublishImageMaker(ISOMaker* maker) {
  vcl::TLockGuard guard(m_lock);
  m_hMakeISO = maker;
}

void TBuildShared::CloseImageMaker() {
  vcl::TLockGuard guard(m_lock);
  if (m_hMakeISO) apiISOMakerClose(m_hMakeISO);
  m_hMakeISO = nullptr;
}

void TBuildShared::RaiseProgress(double percent) {
  // The shares of one package per file add up to 100 only up to rounding.
  percent = std::min(percent, 100.0);
  double current = m_fProg.load();
  while (percent > current && !m_fProg.compare_exchange_weak(current, percent)) {
  }
}

void TBuildShared::Post(UINT message, WPARAM wParam) const {
  if (m_settings.NotifyWindow)
    PostMessageW(m_settings.NotifyWindow, message, wParam, 0);
  else if (m_settings.NotifyThreadId)
    PostThreadMessageW(m_settings.NotifyThreadId, message, wParam, 0);
}

std::wstring TBuildShared::Text(const wchar_t* key) const {
  return ReadIniString(m_settings.m_strIniPath, m_settings.m_strSection, key, L"error");
}

std::wstring TBuildShared::FailureMessage() const {
  return FailureMessage([this](const wchar_t* key) { return Text(key); });
}

std::wstring TBuildShared::FailureMessage(const std::function<std::wstring(const wchar_t* key)>& text) const {
  if (m_bStop) return text(L"strOperationCancel");
  if (!g_buildErrorText.empty()) return g_buildErrorText;
  return FormatText(text(L"strMakeVideoFailed"), {g_buildErrorCode});
}
