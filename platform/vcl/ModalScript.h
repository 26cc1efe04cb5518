// Test seam for everything modal: message boxes, file, folder and colour
// dialogs and ShowModal of forms. A test pushes scripted answers; while a
// script is active every modal call records what it asked and takes the next
// answer instead of showing anything. Without a script the real thing runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vcl {

enum class ModalKind { MessageBox, OpenDialog, SaveDialog, ColorDialog, FolderDialog, Form };

struct ModalAnswer {
  ModalKind kind = ModalKind::MessageBox;
  int result = 0;              // IDOK/IDYES/... for boxes, mrOk/... for forms, 1/0 for dialogs
  std::vector<std::wstring> files;  // chosen file(s) or folder for file/folder dialogs
  uint32_t color = 0;          // COLORREF for the colour dialog
};

struct ModalRecord {
  ModalKind kind = ModalKind::MessageBox;
  std::wstring caption;        // box caption, dialog title or form name
  std::wstring text;           // box text (empty for dialogs and forms)
  unsigned flags = 0;          // MB_* flags of a box, the options of a file dialog
  std::wstring filter;         // file dialogs: the filter text as set ("Text|*.a|...")
  std::wstring initialDir;     // file dialogs: the initial folder
  std::wstring fileName;       // file dialogs: the preset name; folder dialog: the preset folder
  uint32_t color = 0;          // colour dialog: the preset colour
  void* owner = nullptr;       // the owner window handed to the call
};

class ModalScript {
 public:
  // Test side.
  static void Begin();                       // activates the script (even with no answers yet)
  static void Push(const ModalAnswer& answer);
  static void End();                         // deactivates and clears answers and records
  static const std::vector<ModalRecord>& Asked();
  static size_t Pending();                   // answers not yet taken

  // Library side: true and an answer when scripted. A scripted call with no
  // answer left, or an answer of another kind, yields a Cancel-like answer
  // (IDCANCEL / mrCancel / 0) and is still recorded.
  static bool Active();
  static std::optional<ModalAnswer> Take(const ModalRecord& asked);
};

}  // namespace vcl
