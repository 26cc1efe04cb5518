/*
 * Wraps the shell and GDI+ calls the windows need. BrowseForFolder either takes its answer from an
 * active ModalScript or runs the shell folder dialog. In the dialog, BrowseCallback preselects the
 * start folder carried in BrowseState, and ParseRoot turns the root path into an item list that
 * limits the tree. Both ways shape the result with ChosenFolderText. GetImageDimensions starts
 * GDI+ only for the length of one size query.
 */
#include "WindowHelpers.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
// GDI+ headers need min/max and the COM types above.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "Helpers.h"
#include "Controls.h"
#include "ModalScript.h"

namespace {

// Reaches the callback through lParam; it lives on BrowseForFolder's stack, which outlasts the
// dialog because SHBrowseForFolderW returns only after it closes.
struct BrowseState {
  std::wstring initial;
};

// Selects the initial folder and puts the keyboard focus into the tree.
int CALLBACK BrowseCallback(HWND dialog, UINT msg, LPARAM, LPARAM data) {
  if (msg != BFFM_INITIALIZED) return 0;
  const auto* state = reinterpret_cast<const BrowseState*>(data);
  if (state->initial.empty()) return 0;
  HWND tree = nullptr;
  // The tree is looked for inside the namespace host control first, then as a direct child of the
  // dialog.
  if (HWND host = FindWindowExW(dialog, nullptr, L"SHBrowseForFolder ShellNameSpace Control", nullptr))
    tree = FindWindowExW(host, nullptr, L"SysTreeView32", nullptr);
  if (!tree) tree = FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
  if (tree) SetFocus(tree);
  // TRUE marks lParam as a path string rather than an item list.
  SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->initial.c_str()));
  return 0;
}

PIDLIST_ABSOLUTE ParseRoot(const std::wstring& root) {
  // An empty root or any failure gives null, which leaves the dialog rooted at the desktop.
  if (root.empty()) return nullptr;
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
  PIDLIST_RELATIVE pidl = nullptr;
  // ParseDisplayName takes a writable string, hence the copy.
  std::wstring name = root;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &pidl, nullptr))) pidl = nullptr;
  desktop->Release();
  return reinterpret_cast<PIDLIST_ABSOLUTE>(pidl);
}

// A chosen folder keeps its backslash only as a drive root ("C:\").
std::wstring ChosenFolderText(std::wstring path) {
  // For example, "D:\Photos\" becomes "D:\Photos", while "C:\" keeps its backslash because its
  // size is 3.
  if (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

bool BrowseForFolder(HWND owner, const std::wstring& title, const std::wstring& root, std::wstring& folder) {
  // A start folder that no longer exists is dropped, so the callback then selects nothing.
  if (!DirectoryExists(folder)) folder.clear();

  if (vcl::ModalScript::Active()) {
    vcl::ModalRecord asked;
    asked.kind = vcl::ModalKind::FolderDialog;
    asked.caption = title;
    const auto answer = vcl::ModalScript::Take(asked);
    // Only a nonzero result with at least one file counts as a choice; the first file is taken.
    if (answer && answer->result != 0 && !answer->files.empty()) {
      folder = ChosenFolderText(answer->files.front());
      return true;
    }
    folder.clear();
    return false;
  }

  // OLE serves the new dialog style; it is uninitialised only when this call succeeded, so a
  // thread already in another apartment mode is left as it was.
  const HRESULT com = OleInitialize(nullptr);
  BrowseState state{folder};
  wchar_t display[MAX_PATH] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.pidlRoot = ParseRoot(root);
  info.pszDisplayName = display;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_BROWSEFORCOMPUTER;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  bool ok = false;
  if (chosen) {
    wchar_t path[MAX_PATH] = {};
    // An empty path means the chosen item is no file system folder.
    if (SHGetPathFromIDListW(chosen, path) && path[0]) {
      folder = ChosenFolderText(path);
      ok = true;
    }
    CoTaskMemFree(chosen);
  }
  // The root list made by ParseRoot is freed here, as the chosen list was above.
  if (info.pidlRoot) CoTaskMemFree(const_cast<PIDLIST_ABSOLUTE>(info.pidlRoot));
  if (SUCCEEDED(com)) OleUninitialize();
  if (!ok) folder.clear();
  return ok;
}

void OpenWithShell(HWND owner, const std::wstring& file, const std::wstring& parameters) {
  ShellExecuteW(owner, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                SW_SHOWNORMAL);
}

void GetImageDimensions(const std::wstring& path, int& width, int& height) {
  width = 0;
  height = 0;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // Both sizes were zeroed first, so a failed start or an unreadable file leaves 0 by 0.
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return;
  {
    // Embedded colour management stays off: only the size is wanted.
    Gdiplus::Image image(path.c_str(), FALSE);
    if (image.GetLastStatus() == Gdiplus::Ok) {
      width = static_cast<int>(image.GetWidth());
      height = static_cast<int>(image.GetHeight());
    }
  }
  // Runs only after the inner scope has destroyed the image, since GDI+ objects must be gone
  // before shutdown.
  Gdiplus::GdiplusShutdown(token);
}
