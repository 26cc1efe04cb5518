// The real main window in a test process: a program folder of its own with a
// fake kernel, the five start windows, and the window shown (settings read).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <functional>

#include "Forms.h"
#include "MainForm.h"
#include "ModalScript.h"
#include "StartForms.h"
#include "TestProgramFolder.h"
#include "WindowPump.h"

namespace windowtest {

using testsupport::Pump;

inline void Settle(DWORD ms = 100) {
  Pump([] { return false; }, ms);
}

// A file of the given size (sparse where the file system allows).
inline void WriteFile(const std::wstring& path, size_t bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(bytes);
  SetFilePointerEx(f, end, nullptr, FILE_BEGIN);
  SetEndOfFile(f);
  CloseHandle(f);
}

class MainWindowRun {
 public:
  // kernel: as MakeProgramFolder takes it ("real" for the shipped one).
  explicit MainWindowRun(const std::wstring& name,
                         const std::function<void(const testsupport::ProgramFolder&)>& prepare = {},
                         const std::wstring& kernel = L"fake_kernel_complete.dll")
      : program_(testsupport::MakeProgramFolder(name, kernel, L"", false)) {
    g_programFolderForTests = program_.folder;
    files_ = program_.folder + L"files\\";
    SHCreateDirectoryExW(nullptr, files_.c_str(), nullptr);
    SHCreateDirectoryExW(nullptr, program_.ConfigFolder().c_str(), nullptr);
    if (prepare) prepare(program_);
    vcl::Application->Initialize();
    CreateStartForms();
    Pump([] { return frmMain->Visible.Get(); }, 5000);
    Settle(200);
  }
  ~MainWindowRun() {
    vcl::ModalScript::End();
    if (frmMain) frmMain->EndDocumentViewer();
    vcl::Application->DestroyForms();
    g_programFolderForTests.clear();
    DeleteFolderTree(program_.ConfigFolder());
  }
  MainWindowRun(const MainWindowRun&) = delete;
  MainWindowRun& operator=(const MainWindowRun&) = delete;

  const testsupport::ProgramFolder& program() const { return program_; }
  // A scratch folder for the files a test lists.
  const std::wstring& files() const { return files_; }

  // A file of `bytes` bytes in the scratch folder, listed as a row.
  std::wstring AddRow(const std::wstring& name, size_t bytes, int previewType = 0, int64_t durationUs = 0,
                      int width = 0, int height = 0) {
    const std::wstring path = files_ + name;
    WriteFile(path, bytes);
    TfrmMain::TAddFileRow row;
    row.sourcePath = path;
    row.listedPath = path;
    row.previewType = previewType;
    row.durationUs = durationUs;
    row.width = width;
    row.height = height;
    row.size = static_cast<int64_t>(bytes);
    frmMain->AddFileRow(row);
    return path;
  }

 private:
  testsupport::ProgramFolder program_;
  std::wstring files_;
};

// The rows' paths (sub-item 4) and the kept path list.
inline std::vector<std::wstring> RowPaths() {
  std::vector<std::wstring> out;
  for (int i = 0; i < frmMain->lvFiles->Items->Count; ++i)
    out.push_back(frmMain->lvFiles->Items->Item(i)->SubItems->Strings(4));
  return out;
}
inline std::vector<std::wstring> KeptPaths() { return frmMain->m_straryPath->ToVector(); }

// Picks a language from the language menu as the author does; false when
// the menu does not offer the file.
inline bool ChooseLanguageFile(const std::wstring& file) {
  for (int i = 0; i < frmMain->popMenuLanguage->Items->GetCount(); ++i) {
    vcl::TMenuItem* item = frmMain->popMenuLanguage->Items->Items(i);
    if (item->Hint == file) {
      frmMain->LanguageMenuItemClick(item);
      return frmMain->m_strSelectedLang == file;
    }
  }
  return false;
}

inline std::wstring ScreenshotFolder() {
  std::wstring folder = testsupport::WinPath(SF_SCREENSHOT_DIR);
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  return folder;
}

}  // namespace windowtest
