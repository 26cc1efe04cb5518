// The file list of the first step: adding through the open dialog, a folder
// or a drop; sorting, moving, removing and clearing rows; the totals; the
// drawing of the cells, the info tips and the previews.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <unordered_map>

#include "FileListRules.h"
#include "Helpers.h"
#include "MainForm.h"
#include "StartForms.h"
#include "SysUtils.h"
#include "TextFormat.h"
#include "WindowHelpers.h"

namespace {

// Hidden sub-items beside the five of a row: the size counted into the total
// when the row was added, so a removal takes back exactly that; the file the
// author added (the listed path may be a converted copy); and the seconds
// counted into the total, which the duration cell cannot always give back
// (a picture's cell shows "--").
constexpr int kRecordedSizeSubItem = 5;
// The sub-item that holds the seconds counted into m_nTotalTime for the row. Index 6, between the
// two, holds the file as the author added it, and index 4 holds the listed path.
constexpr int kRecordedSecondsSubItem = 7;
// Each row carries eight sub-items in the order AddFileRow adds them: size text, duration, frame
// size, preview kind, listed path, recorded size, source path and recorded seconds. Moving a row
// swaps all eight.
constexpr int kSubItemCount = 8;

// Reads a hidden count back as a 64-bit number. A missing or non-numeric sub-item gives 0, so
// removing such a row takes nothing off the totals.
int64_t RecordedValue(vcl::TListItem* item, int index) {
  int64_t value = 0;
  return vcl::TryStrToInt64(SubItem(item, index), value) ? value : 0;
}

// The caption and the three visible sub-items (size, duration, frame size), from which the sort
// keys and the info tip are built.
FileRowTexts RowTexts(vcl::TListItem* item) {
  return FileRowTexts{item->Caption, SubItem(item, 0), SubItem(item, 1), SubItem(item, 2)};
}

// Keeps what follows the last backslash, slash or colon, so "C:\clips\a.mp4" and "C:a.mp4" both
// give "a.mp4". A name with none of these comes back whole.
std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// An index past the row's sub-items gives an empty string rather than a failed read, so rows with
// fewer sub-items can still be read at any such index.
std::wstring SubItem(vcl::TListItem* item, int index) {
  vcl::TStrings* subs = item->SubItems;
  return index < subs->Count() ? subs->Strings(index) : std::wstring();
}

// The open dialog's extension filter. LoadUIResource also lowercases it into g_allowedExtensions,
// which PassesAddFilter checks on folder and dropped files.
std::wstring TfrmMain::AddFileFilter() const {
#ifdef SF_EBOOK_BUILD
  // The texts carry their own separators.
  return MainText(L"P2_8") + MainText(L"P2_9") + MainText(L"strFilterEbook") + MainText(L"strAllFilter");
#else
  return MainText(L"P2_8");
#endif
}

void TfrmMain::btAddFileClick(vcl::TObject* Sender) { btnAddFilesClick(Sender); }

// Cancelling or choosing nothing returns before the wizard buttons are touched. Otherwise Back and
// Next stay disabled while files are added, and FinishAdding enables Next again once the list has
// rows.
void TfrmMain::btnAddFilesClick(vcl::TObject*) {
  auto dialog = std::make_unique<vcl::TOpenDialog>();
  dialog->Filter = AddFileFilter();
  if (!g_openPath.empty()) dialog->InitialDir = g_openPath;
  dialog->Options |= vcl::ofAllowMultiSelect | vcl::ofPathMustExist | vcl::ofFileMustExist;
  if (!dialog->Execute(Handle) || dialog->Files().Count() == 0) return;
  btnBack->Enabled = false;
  btnNext->Enabled = false;
  m_straryFileDlg->Assign(dialog->Files());
  // The dialog is freed once its names are copied, before the add dialog runs modally.
  dialog.reset();
  ShowAddFileDialog();
}

void TfrmMain::btAddFolderClick(vcl::TObject*) {
  std::wstring folder;
  // A cancelled browse or an empty folder name ends here without changing the pending list.
  if (!BrowseForFolder(Handle, MainText(L"strSelectDir"), L"", folder) || folder.empty()) return;
  folder = IncludeTrailingBackslash(folder);
  // The pending list is cleared so that only this folder's files are added. Nothing is shown when
  // none of them passes the extension filter.
  m_straryFileDlg->Clear();
  std::vector<std::wstring> found;
  ListFilesRecursive(folder, found);
  for (const auto& file : found)
    if (PassesAddFilter(file, g_allowedExtensions)) m_straryFileDlg->Add(file);
  if (m_straryFileDlg->Count() > 0) ShowAddFileDialog();
}

void TfrmMain::AppOnMessage(MSG& Msg, bool& Handled) {
  // Only dropped files are handled; every other message is left unhandled.
  if (Msg.message != WM_DROPFILES) return;
  Handled = true;
  WMDropFiles(reinterpret_cast<HDROP>(Msg.wParam));
}

void TfrmMain::WMDropFiles(HDROP drop) {
  // Passing 0xFFFFFFFF as the index asks for the number of dropped names rather than for a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The name is read at its whole length: a cut name could name another file.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    // The returned length excludes the terminating null, so the buffer gets one more place. The
    // count returned by the second call then trims the string to the name alone.
    if (length == 0) continue;
    std::wstring name(length + 1, L'\0');
    const UINT got = DragQueryFileW(drop, i, name.data(), length + 1);
    name.resize(got);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // A name whose attributes cannot be read is skipped.
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (PassesAddFilter(name, g_allowedExtensions)) m_straryFileDlg->Add(name);
    } else {
      std::vector<std::wstring> found;
      ListFilesRecursive(name, found);
      for (const auto& file : found)
        if (PassesAddFilter(file, g_allowedExtensions)) m_straryFileDlg->Add(file);
    }
  }
  // The drop handle is released once, after every name has been read from it.
  DragFinish(drop);
  // Dropped names are appended to whatever the pending list holds. Nothing happens when none
  // passed the filter.
  if (m_straryFileDlg->Count() == 0) return;
  btnBack->Enabled = false;
  btnNext->Enabled = false;
  ShowAddFileDialog();
}

void TfrmMain::ShowAddFileDialog() {
  // When the add-file dialog exists and has a show handler, it does the adding modally; the loop
  // below runs only otherwise.
  if (frmAddFile && frmAddFile->OnShow) {
    frmAddFile->ShowModal();
    return;
  }
  // Until the add-file dialog runs its worker, the chosen files are listed
  // here with what the file system tells: name, size and a preview kind by
  // extension.
  for (const auto& file : m_straryFileDlg->ToVector()) {
    // A file whose path is already listed is not added a second time.
    if (m_straryPath->IndexOf(file) >= 0) continue;
    TAddFileRow row;
    row.sourcePath = file;
    row.listedPath = file;
    const std::wstring ext = LowerFileExtension(file);
    // These are the preview kinds that lvFilesDblClick reads: 2 opens the document viewer, 1 the
    // image viewer, and 0 the player.
    if (ext == L".pdf" || ExtensionInList(ext, L".docx;.doc;.xlsx;.xls;.rtf;.odt;.ppt;.pptx;.txt"))
      row.previewType = 2;
    else if (IsImageFile(file))
      row.previewType = 1;
    else
      row.previewType = 0;
    SHFILEINFOW info = {};
    // Without a system icon, the row keeps whatever image index it already holds.
    if (SHGetFileInfoW(file.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
      row.imageIndex = info.iIcon;
    row.size = static_cast<int64_t>(GetFileSize64(file));
    AddFileRow(row);
  }
  FinishAdding();
}

void TfrmMain::AddFileRow(const TAddFileRow& row) {
  // The list item and the path entry are added together, so row i and entry i of m_straryPath name
  // the same file.
  vcl::TListItem* item = lvFiles->Items->Add();
  m_straryPath->Add(row.listedPath);
  item->Caption = FileNameOf(row.sourcePath);
  item->ImageIndex = row.imageIndex;
  vcl::TStrings* subs = item->SubItems;
  subs->Add(FormatFileSize(row.listedPath));
  // Microseconds are cut to whole seconds: 90,500,000 gives 90.
  int64_t seconds = row.durationUs > 0 ? row.durationUs / 1000000 : 0;
  if (IsImageFile(row.listedPath)) {
    // A picture shows no duration, so it counts none (an animated GIF may
    // report one).
    seconds = 0;
    subs->Add(L"--");
    subs->Add(FormatText(L"%d x %d", {row.width, row.height}));
  } else {
    subs->Add(row.durationUs > 0 ? SecondsToTimeText(static_cast<int>(seconds)) : std::wstring(L"--"));
    subs->Add(row.width > 0 && row.height > 0 ? FormatText(L"%d x %d", {row.width, row.height})
                                              : std::wstring(L"--"));
  }
  // The order of these adds fixes the sub-item indices that the constants above, the sort (index
  // 4) and the double click (index 3) read.
  subs->Add(std::to_wstring(row.previewType));
  subs->Add(row.listedPath);
  subs->Add(std::to_wstring(row.size));
  subs->Add(row.sourcePath);
  subs->Add(std::to_wstring(seconds));
  // The totals grow by exactly the values stored in sub-items 5 and 7, which removal subtracts.
  m_nTotalSize += row.size;
  m_nTotalTime += seconds;
}

void TfrmMain::FinishAdding() {
  // The pending names are consumed here. Next is enabled only when the list has rows.
  m_straryFileDlg->Clear();
  btnNext->Enabled = false;
  const bool rows = lvFiles->Items->Count() > 0;
  if (rows) {
    btnNext->Enabled = true;
    btClearFile->Enabled = true;
  }
  // An empty project ID is filled from the first row's name. Tag 0 marks it as filled here, so
  // clearing the list clears it too.
  if (vcl::Trim(edProjectID->GetText()).empty() && rows) {
    edProjectID->Text = DefaultProjectId(lvFiles->Items->Item(0)->Caption);
    edProjectID->Tag = 0;
  }
  RefreshTotalInfo();
  if (frmAddFile && frmAddFile->Visible) frmAddFile->Close();
}

void TfrmMain::btReomveFileClick(vcl::TObject*) {
  vcl::TListItem* item = lvFiles->Selected;
  if (!item) return;
  // The index is taken before Delete frees the item.
  const int index = item->Index;
  // What was counted when the row was added: the file may have changed or
  // gone, and the duration cell does not hold every counted second.
  m_nTotalTime -= RecordedValue(item, kRecordedSecondsSubItem);
  m_nTotalSize -= RecordedValue(item, kRecordedSizeSubItem);
  btReomveFile->Enabled = false;
  lvFiles->Items->Delete(index);
  // The path list is shortened only when it holds the entry, which keeps it parallel to the rows.
  if (index < m_straryPath->Count()) m_straryPath->Delete(index);
  if (lvFiles->Items->Count() == 0) {
    btnNext->Enabled = false;
    btClearFile->Enabled = false;
  }
  SetMoveUpAndDownStatus();
  RefreshTotalInfo();
}

void TfrmMain::btClearFileClick(vcl::TObject*) {
  lvFiles->Items->Clear();
  m_straryPath->Clear();
  m_nTotalSize = 0;
  m_nTotalTime = 0;
  RefreshTotalInfo();
  btClearFile->Enabled = false;
  btReomveFile->Enabled = false;
  btnNext->Enabled = false;
  SetMoveUpAndDownStatus();
  // Only an ID that FinishAdding filled in (Tag 0) is cleared; one with another Tag stays.
  if (edProjectID->Tag == 0) edProjectID->Clear();
}

// Serves both move buttons: a click from btnMoveDown swaps with the next row, and any other sender
// swaps with the previous one. Moving the first row up or the last row down stops at the range
// check.
void TfrmMain::btnMoveUpClick(vcl::TObject* Sender) {
  vcl::TListItem* item = lvFiles->Selected;
  const int count = lvFiles->Items->Count();
  if (!item || count <= 1) return;
  const int index = item->Index;
  const int target = Sender == btnMoveDown ? index + 1 : index - 1;
  if (target < 0 || target >= count) return;
  vcl::TListItem* other = lvFiles->Items->Item(target);
  const std::wstring caption = item->Caption;
  item->Caption = other->GetCaption();
  other->Caption = caption;
  const int image = item->ImageIndex;
  item->ImageIndex = other->GetImageIndex();
  other->ImageIndex = image;
  vcl::TStrings* a = item->SubItems;
  vcl::TStrings* b = other->SubItems;
  // All eight sub-items are swapped. Short rows are first padded with empty strings so that Put
  // has a slot at every index.
  for (int i = 0; i < kSubItemCount; ++i) {
    const std::wstring x = SubItem(item, i), y = SubItem(other, i);
    while (a->Count() <= i) a->Add(L"");
    while (b->Count() <= i) b->Add(L"");
    a->Put(i, y);
    b->Put(i, x);
  }
  // The path entries swap too, keeping m_straryPath in row order, and the selection follows the
  // moved row.
  if (index < m_straryPath->Count() && target < m_straryPath->Count()) m_straryPath->Exchange(index, target);
  lvFiles->Selected = other;
  SetMoveUpAndDownStatus();
}

void TfrmMain::SetMoveUpAndDownStatus() {
  vcl::TListItem* item = lvFiles->Selected;
  const int count = lvFiles->Items->Count();
  // Up is off on the first row and Down on the last; both are off with no selection or a single
  // row.
  if (item && count > 1) {
    btnMoveUp->Enabled = item->Index != 0;
    btnMoveDown->Enabled = item->Index != count - 1;
  } else {
    btnMoveUp->Enabled = false;
    btnMoveDown->Enabled = false;
  }
}

void TfrmMain::lvFilesColumnClick(vcl::TObject*, vcl::TListColumn* Column) {
  const int column = Column ? Column->Index : 0;
  // The direction alternates per click on any column: -1 sorts ascending and sets 0, and the next
  // click sorts descending and sets -1 again.
  const bool ascending = g_sortDirection == -1;
  const NumberSeparators separators = UserNumberSeparators();
  // Each row's keys are read once; the control's sort is stable, so rows
  // with equal keys keep their order.
  std::unordered_map<vcl::TListItem*, FileRowKey> keys;
  keys.reserve(static_cast<size_t>(lvFiles->Items->Count()));
  for (int i = 0; i < lvFiles->Items->Count(); ++i) {
    vcl::TListItem* item = lvFiles->Items->Item(i);
    keys.emplace(item, MakeFileRowKey(RowTexts(item), separators));
  }
  // Each comparison looks its keys up by item instead of reparsing the texts. Every item has a
  // key, since all were read above.
  lvFiles->CustomSort([&](vcl::TListItem* a, vcl::TListItem* b) {
    return CompareFileRowKeys(keys.at(a), keys.at(b), column, ascending);
  });
  g_sortDirection = g_sortDirection == -1 ? 0 : -1;
  // The path list is rebuilt from sub-item 4 of each row, in the new order.
  m_straryPath->Clear();
  for (int i = 0; i < lvFiles->Items->Count(); ++i) m_straryPath->Add(SubItem(lvFiles->Items->Item(i), 4));
  SetMoveUpAndDownStatus();
}

void TfrmMain::lvFilesCustomDrawSubItem(vcl::TObject*, vcl::TListItem* Item, int SubItemIndex, vcl::TCustomDrawState,
                                        bool& DefaultDraw) {
  // Only columns 1 to 3 (size, duration, frame size) are drawn here. Column n shows SubItems index
  // n-1.
  if (SubItemIndex < 1 || SubItemIndex > 3 || !Item) return;
  vcl::TRect r = lvFiles->SubItemRect(Item, SubItemIndex, LVIR_LABEL);
  r.Left += 4;
  vcl::TCanvas* canvas = lvFiles->Canvas;
  // The row's own background, then the text alone.
  canvas->Brush->Color = lvFiles->Color;
  canvas->FillRect(lvFiles->SubItemRect(Item, SubItemIndex, LVIR_BOUNDS));
  canvas->Font->Color = static_cast<vcl::TColor>(0x6D6D6D);
  SetBkMode(canvas->Handle, TRANSPARENT);
  std::wstring text = SubItem(Item, SubItemIndex - 1);
  canvas->DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  // Stops the control from drawing the cell again over this text.
  DefaultDraw = false;
}

void TfrmMain::lvFilesInfoTip(vcl::TObject*, vcl::TListItem* Item, std::wstring& InfoTip) {
  if (!Item) return;
  InfoTip = FileRowInfoTip(RowTexts(Item), MainText(L"strTime"), MainText(L"strFrameSize"), MainText(L"strFileSize"));
}

void TfrmMain::lvFilesMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
  btReomveFile->Enabled = lvFiles->Selected.Get() != nullptr;
  SetMoveUpAndDownStatus();
}

void TfrmMain::lvFilesDblClick(vcl::TObject*) {
  vcl::TListItem* item = lvFiles->Selected;
  if (!item || item->Index >= m_straryPath->Count()) return;
  // An unreadable kind gives -1, which opens nothing.
  const int kind = vcl::StrToIntDef(SubItem(item, 3), -1);
  const std::wstring path = m_straryPath->Get(item->Index);
  // A preview window without controls has nothing to show yet and, being
  // borderless, could not be closed again.
  auto ready = [](vcl::TForm* preview) { return preview && preview->ControlCount() > 0; };
  switch (kind) {
    case 0:
      if (!ready(frmPlayer)) return;
      frmPlayer->m_strPlayFile = path;
      frmPlayer->ShowModal();
      break;
    case 1:
      if (!ready(frmImageViewer)) return;
      frmImageViewer->m_strPlayFile = path;
      frmImageViewer->m_strIniPath = m_strIniPath;
      frmImageViewer->ShowModal();
      break;
    case 2:
      // Any viewer opened earlier is ended first, so at most one process handle is held.
      EndDocumentViewer();
      m_hPlayPDFProcess = OpenWithProcess(ProgramFolder() + L"Pagelook.exe", L"\"" + path + L"\"");
      break;
    default:
      break;
  }
}

void TfrmMain::EndDocumentViewer() {
  if (!m_hPlayPDFProcess) return;
  TerminateProcess(m_hPlayPDFProcess, 0);
  CloseHandle(m_hPlayPDFProcess);
  m_hPlayPDFProcess = nullptr;
}

HANDLE TfrmMain::OpenWithProcess(const std::wstring& program, const std::wstring& parameters) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // NOCLOSEPROCESS keeps the process handle for the caller, who closes it through
  // EndDocumentViewer.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT;
  info.hwnd = GetActiveWindow();
  info.lpVerb = L"open";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  // A failed launch returns null, which EndDocumentViewer treats as no viewer.
  if (!ShellExecuteExW(&info)) return nullptr;
  return info.hProcess;
}

void TfrmMain::RefreshTotalInfo() {
  // Negative totals are clamped to zero before they are shown. With both at zero, the label is
  // blanked.
  if (m_nTotalSize < 0) m_nTotalSize = 0;
  if (m_nTotalTime < 0) m_nTotalTime = 0;
  if (m_nTotalSize == 0 && m_nTotalTime == 0) {
    lblFileTip->Caption = std::wstring();
    return;
  }
  lblFileTip->Caption = FormatText(MainText(L"lblFileTip"),
                                   {FormatByteSize(m_nTotalSize), SecondsToTimeText(static_cast<int>(m_nTotalTime))});
}
