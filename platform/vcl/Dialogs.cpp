/*
 * Implements the message box and the common open, save and colour dialogs, plus the folder
 * dialog's scripted half. Each entry point first fills a ModalRecord with what it was asked and
 * hands it to ModalScript::Take. When that yields an answer, the answer is applied and no window
 * appears; otherwise the Windows call is made. Open and save share one Execute, told apart only by
 * Kind(), and both pass the chosen names through KeepChoice into Files. DialogFilterText and
 * SplitDialogFileList convert between the class library's text forms and the NUL-separated buffers
 * the dialogs use.
 */
#include "Dialogs.h"

#include <commdlg.h>

namespace vcl {

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags) {
  ModalRecord asked;
  asked.kind = ModalKind::MessageBox;
  asked.caption = caption;
  asked.text = text;
  asked.flags = flags;
  asked.owner = owner;
  // A scripted answer's result stands in for the button pressed, so MessageBoxW is not called at
  // all.
  if (auto answer = ModalScript::Take(asked)) return answer->result;
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

std::wstring DialogFilterText(const std::wstring& filter) {
  // An empty filter stays empty, so Execute can pass a null lpstrFilter instead of a bare double
  // NUL.
  if (filter.empty()) return {};
  std::wstring out = filter;
  for (auto& c : out)
    if (c == L'|') c = L'\0';
  // Example: "Text|*.txt" becomes "Text\0*.txt\0\0". The extra NUL ends the list of pairs.
  out.push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

std::vector<std::wstring> SplitDialogFileList(const wchar_t* buffer, size_t length) {
  std::vector<std::wstring> parts;
  size_t i = 0;
  // Each part runs up to its own NUL. The loop stops at an empty part (two NULs in a row) or at
  // length.
  while (i < length && buffer[i] != L'\0') {
    size_t end = i;
    while (end < length && buffer[end] != L'\0') ++end;
    parts.emplace_back(buffer + i, end - i);
    i = end + 1;
  }
  // Zero parts means an empty buffer, and one part is the full path of a single choice; both are
  // returned as they are.
  if (parts.size() <= 1) return parts;
  // A folder and names: join each name to the folder.
  std::wstring folder = parts[0];
  // Example: "C:\dir", "a.txt", "b.txt" gives "C:\dir\a.txt" and "C:\dir\b.txt". A root such as
  // "C:\" already ends in a backslash and gets no second one.
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> files;
  for (size_t k = 1; k < parts.size(); ++k) files.push_back(folder + parts[k]);
  return files;
}

namespace {

DWORD OfnFlags(unsigned options) {
  const struct {
    unsigned option;
    DWORD flag;
  } map[] = {
      {ofReadOnly, OFN_READONLY},
      {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
      {ofHideReadOnly, OFN_HIDEREADONLY},
      {ofNoChangeDir, OFN_NOCHANGEDIR},
      {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
      {ofPathMustExist, OFN_PATHMUSTEXIST},
      {ofFileMustExist, OFN_FILEMUSTEXIST},
      {ofCreatePrompt, OFN_CREATEPROMPT},
      {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
      {ofNoValidate, OFN_NOVALIDATE},
      {ofEnableSizing, OFN_ENABLESIZING},
      {ofDontAddToRecent, OFN_DONTADDTORECENT},
      {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
      {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
  };
  // OFN_EXPLORER is always set, so a multiple choice comes back NUL-separated, as
  // SplitDialogFileList expects.
  DWORD flags = OFN_EXPLORER;
  for (const auto& m : map)
    if (options & m.option) flags |= m.flag;
  return flags;
}

}  // namespace

bool TOpenDialog::Execute(HWND owner) {
  ModalRecord asked;
  asked.kind = Kind();
  asked.caption = Title;
  asked.flags = Options;
  asked.filter = Filter;
  asked.initialDir = InitialDir;
  asked.fileName = FileName;
  asked.owner = owner;
  if (auto answer = ModalScript::Take(asked)) {
    // A scripted cancel leaves Files and FileName as they were.
    if (answer->result == 0) return false;
    KeepChoice(answer->files);
    // A confirmed answer with no files empties Files but keeps the old FileName.
    if (!answer->files.empty()) FileName = answer->files.front();
    return true;
  }

  // Room for many chosen names in a multiple choice; a long path otherwise.
  const bool multi = (Options & ofAllowMultiSelect) != 0;
  // The buffer is zero-filled and the copy stops two characters short. The preset name therefore
  // always ends in NULs, even when it is cut.
  std::vector<wchar_t> buffer(multi ? 256 * 1024 : 32 * 1024, L'\0');
  FileName.copy(buffer.data(), std::min(FileName.size(), buffer.size() - 2));
  const std::wstring filter = DialogFilterText(Filter);
  // The dialog does not open a folder written with forward slashes.
  std::wstring initialDir = InitialDir;
  for (auto& c : initialDir)
    if (c == L'/') c = L'\\';

  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  // A FilterIndex of zero or below selects the first filter.
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex > 0 ? FilterIndex : 1);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  ofn.Flags = OfnFlags(Options);

  const BOOL ok = Kind() == ModalKind::SaveDialog ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // A cancel or a failure leaves FileName, Files and FilterIndex untouched.
  if (!ok) return false;
  // Without multiple choice the buffer holds one full path, up to its first NUL.
  std::vector<std::wstring> files = multi ? SplitDialogFileList(buffer.data(), buffer.size())
                                          : std::vector<std::wstring>{std::wstring(buffer.data())};
  KeepChoice(files);
  FileName = files.empty() ? std::wstring() : files.front();
  // The dialog writes back the 1-based index of the filter in use, so the next Execute starts on
  // it.
  FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

void TOpenDialog::KeepChoice(const std::vector<std::wstring>& files) {
  m_files.BeginUpdate();
  // Files holds only the latest choice.
  m_files.Clear();
  for (const auto& f : files) m_files.Add(f);
  m_files.EndUpdate();
}

bool TColorDialog::Execute(HWND owner) {
  ModalRecord asked;
  asked.kind = ModalKind::ColorDialog;
  asked.color = Color;
  asked.owner = owner;
  if (auto answer = ModalScript::Take(asked)) {
    if (answer->result == 0) return false;
    Color = answer->color;
    return true;
  }
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = owner;
  cc.rgbResult = Color;
  // The dialog may rewrite these sixteen colours, so the user's custom colours carry over to the
  // next Execute.
  cc.lpCustColors = CustomColors.data();
  // CC_RGBINIT opens the dialog on the present Color.
  cc.Flags = CC_RGBINIT;
  if (!ChooseColorW(&cc)) return false;
  Color = cc.rgbResult;
  return true;
}

std::optional<bool> ScriptedFolderDialog(HWND owner, const std::wstring& title, std::wstring& folder) {
  ModalRecord asked;
  asked.kind = ModalKind::FolderDialog;
  asked.caption = title;
  asked.fileName = folder;
  asked.owner = owner;
  auto answer = ModalScript::Take(asked);
  if (!answer) return std::nullopt;
  // A cancel and a confirmation with no entry both empty the folder and give false.
  if (answer->result == 0 || answer->files.empty()) {
    folder.clear();
    return false;
  }
  folder = answer->files.front();
  return true;
}

}  // namespace vcl
