// The program started as the user starts it, from a program folder of its
// own with its own TEMP, watched for its windows and its end.
#pragma once

#include <windows.h>

#include <string>

#include "TestProgramFolder.h"

namespace testsupport {

class Running {
 public:
  Running(const ProgramFolder& program, const std::wstring& arguments)
      : Running(L"\"" + program.folder + L"Sealforge.exe\"" + (arguments.empty() ? L"" : L" " + arguments),
                program.folder, program.temp) {}
  // Any command line, started in `folder` with `temp` as its TEMP, so its
  // temporary folders can be watched.
  Running(std::wstring command, const std::wstring& folder, const std::wstring& temp) {
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    SetEnvironmentVariableW(L"TMP", temp.c_str());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                              &pi_);
    SetEnvironmentVariableW(L"TEMP", savedTemp_.c_str());
    SetEnvironmentVariableW(L"TMP", savedTemp_.c_str());
  }
  ~Running() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  bool Started() const { return started_; }
  HANDLE Process() const { return pi_.hProcess; }

  // Ends the process from outside, as a user or the system would, and waits.
  void Kill() {
    TerminateProcess(pi_.hProcess, 9);
    WaitForSingleObject(pi_.hProcess, 30000);
  }

  // Exit code, or -1 when it is still running after the wait.
  long WaitExit(DWORD ms) {
    if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return static_cast<long>(code);
  }

  // A visible top-level window of the program of the given class (any when empty).
  HWND FindWindowOf(const std::wstring& className, DWORD waitMs) const {
    const DWORD start = GetTickCount();
    do {
      Search search{pi_.dwProcessId, &className, nullptr};
      EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
      if (search.found) return search.found;
      Sleep(50);
    } while (GetTickCount() - start < waitMs);
    return nullptr;
  }

 private:
  struct Search {
    DWORD pid;
    const std::wstring* cls;
    HWND found;
  };
  static BOOL CALLBACK MatchWindow(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || !IsWindowVisible(w)) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    if (!s->cls->empty() && *s->cls != cls) return TRUE;
    if (s->cls->empty() && std::wstring(cls) == L"#32770") return TRUE;
    s->found = w;
    return FALSE;
  }

  PROCESS_INFORMATION pi_ = {};
  bool started_ = false;
  std::wstring savedTemp_ = [] {
    wchar_t buf[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", buf, MAX_PATH);
    return std::wstring(buf);
  }();
};

}  // namespace testsupport
