// Message boxes and the common dialogs (open, save, colour) with the class
// library's names. Each one consults the ModalScript test seam first: while a
// script is active it records what it was asked and takes the scripted
// answer; otherwise the real Windows box or dialog is shown.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Classes.h"
#include "ModalScript.h"

namespace vcl {

// A message box (MB_* flags); the button pressed (IDOK, IDYES, ...).
// Named so because MessageBox is a Windows macro.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags);

// Options of the file dialogs (a bit set).
enum TOpenOption : unsigned {
  ofReadOnly = 1u << 0,
  ofOverwritePrompt = 1u << 1,
  ofHideReadOnly = 1u << 2,
  ofNoChangeDir = 1u << 3,
  ofAllowMultiSelect = 1u << 4,
  ofPathMustExist = 1u << 5,
  ofFileMustExist = 1u << 6,
  ofCreatePrompt = 1u << 7,
  ofNoReadOnlyReturn = 1u << 8,
  ofNoValidate = 1u << 9,
  ofEnableSizing = 1u << 10,
  ofDontAddToRecent = 1u << 11,
  ofForceShowHidden = 1u << 12,
  ofNoDereferenceLinks = 1u << 13,
};

// The open-file dialog. Set the public fields, then Execute. After a
// confirmed choice Files holds every chosen file (full paths, in the
// dialog's order) and FileName the first; the object keeps FileName, so the
// next Execute starts from it.
class TOpenDialog {
 public:
  TOpenDialog() = default;
  virtual ~TOpenDialog() = default;
  TOpenDialog(const TOpenDialog&) = delete;
  TOpenDialog& operator=(const TOpenDialog&) = delete;

  std::wstring Filter;        // "Text|*.a;*.b|Text 2|*.c"
  int FilterIndex = 1;        // 1-based; the chosen one after Execute
  std::wstring InitialDir;
  std::wstring Title;
  std::wstring FileName;
  std::wstring DefaultExt;    // without the dot; empty for none
  unsigned Options = ofHideReadOnly | ofEnableSizing;
  TStringList& Files() { return m_files; }
  const TStringList& Files() const { return m_files; }

  // True when the author confirmed a choice.
  bool Execute(HWND owner = nullptr);

 protected:
  virtual ModalKind Kind() const { return ModalKind::OpenDialog; }

 private:
  void KeepChoice(const std::vector<std::wstring>& files);  // into Files
  TStringList m_files;
};

// The save-file dialog: the same fields; one file.
class TSaveDialog : public TOpenDialog {
 protected:
  ModalKind Kind() const override { return ModalKind::SaveDialog; }
};

// The colour dialog, preset with Color; Color is the choice after a true Execute.
class TColorDialog {
 public:
  COLORREF Color = 0;
  std::array<COLORREF, 16> CustomColors{};
  bool Execute(HWND owner = nullptr);
};

// The folder dialog's seam: while a script is active, records the call
// (title, preset folder) and answers it: a confirmed answer puts its first
// entry into `folder` and gives true, a cancelled one empties `folder` and
// gives false. Without a script it gives no value and the caller shows the
// real dialog.
std::optional<bool> ScriptedFolderDialog(HWND owner, const std::wstring& title, std::wstring& folder);

// The filter text as the common dialogs take it: every "|" a NUL, and a
// closing double NUL.
std::wstring DialogFilterText(const std::wstring& filter);
// The common dialog's result buffer as full paths: one full path, or a
// folder followed by the chosen names, each NUL-terminated, ending in an
// empty string.
std::vector<std::wstring> SplitDialogFileList(const wchar_t* buffer, size_t length);

}  // namespace vcl
