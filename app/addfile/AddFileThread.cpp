#include "AddFileThread.h"

#include <objbase.h>
#include <shellapi.h>

#include "AddFileForm.h"
#include "AddFileRules.h"
#include "Helpers.h"
#include "MainForm.h"
#include "SysUtils.h"
#ifdef SF_EBOOK_BUILD
#include "Ebook.h"
#endif

TThreadAddFile* g_addFileThread = nullptr;
std::wstring g_addSourcePath;
std::wstring g_addFilePath;

namespace {

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

int SmallIconIndex(const std::wstring& path) {
  SHFILEINFOW info = {};
  if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return 0;
  return info.iIcon;
}

}  // namespace

TThreadAddFile::TThreadAddFile(vcl::TStringList& strFileList) : FstrFileList(strFileList) { Start(); }

TThreadAddFile::~TThreadAddFile() {
  // Execute uses this object's fields: it must have ended before they go.
  Terminate();
  WaitFor();
}

void TThreadAddFile::Execute() {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // The termination request also ends a converter that is still running.
  const ConversionContext context =
      MakeConversionContext(ProgramFolder(), g_tempDir, [this] { return Terminated(); });

  // The list is not redrawn while rows go in: a visible list view scrolls
  // and repaints at once for every insert, which costs far more than the
  // work on the file. The end step redraws it once.
  try {
    Synchronize([] { frmMain->lvFiles->Items->BeginUpdate(); });
  } catch (...) {
    DebugTrace(L"Could not hold the file list's drawing");
  }

  const int n = FstrFileList.Count();
  for (int i = 0; i < n; ++i) {
    if (Terminated()) break;
    const std::wstring f = FstrFileList.Get(i);
    g_openPath = FolderOf(f);
    g_addSourcePath = f;
    FnImageIndex = 0;
    FnPreviewType = -1;
    FfPercent = AddProgressPercent(i, n);
    m_hasFollowing = i + 1 < n;
    m_following = m_hasFollowing ? FstrFileList.Get(i + 1) : std::wstring();
    m_followingPercent = AddProgressPercent(i + 1, n);
    Step step = Step::Skip;
    try {
      if (!m_progressShown) Synchronize([this] { ShowAddProgressText(); });
      m_progressShown = false;
      step = AddOneFile(context, f);
    } catch (const std::exception& e) {
      DebugTrace(L"Adding " + f + L" failed: " + Utf8ToWide(e.what()));
    } catch (...) {
      DebugTrace(L"Adding " + f + L" failed");
    }
    if (step == Step::Leave) break;
  }

  // The end step always runs, also after a cancel or a failure.
  HWND mainWindow = nullptr;
  try {
    Synchronize([this, &mainWindow] {
      frmMain->lvFiles->Items->EndUpdate();
      FinishAdding();
      if (frmMain) mainWindow = frmMain->Handle;
    });
  } catch (...) {
    DebugTrace(L"Finishing the add failed");
  }
  if (mainWindow) PostMessageW(mainWindow, WMADDTHREADFINISH, 0, 0);
  if (SUCCEEDED(com)) CoUninitialize();
}

TThreadAddFile::Step TThreadAddFile::ConvertDocument(const ConversionContext& context, const std::wstring& f,
                                                     std::wstring& listed) {
  if (!ConverterArchiveExists(context)) return Step::Skip;
  if (!ConverterReady(context)) {
    ReleaseAsposeDLL(context);
    if (!ConverterReady(context)) return Step::Skip;
  }
  RunOutcome outcome = RunOutcome::NotStarted;
  const std::wstring pdf = ConvertDocumentToPdf(context, f, &outcome);
  // A cancelled or hung converter was ended: no .NET step for those.
  if (outcome == RunOutcome::Cancelled) return Step::Leave;
  if (outcome == RunOutcome::TimedOut) return Step::Skip;
  if (pdf.empty() || !FileExists(pdf)) {
    Synchronize([&context] { InstallDotNetIfMissing(context); });
    return Step::Skip;
  }
  // The PDF takes the document's name and extension. Every conversion has a
  // folder of its own, so a failed move lists the PDF that was just made,
  // never an older file of that name.
  listed = ConvertedDocumentListName(pdf, f);
  if (!MoveFileW(pdf.c_str(), listed.c_str())) listed = pdf;
  return Step::Next;
}

TThreadAddFile::Step TThreadAddFile::AddOneFile(const ConversionContext& context, const std::wstring& f) {
  std::wstring listed;
  bool ebook = false;
#ifdef SF_EBOOK_BUILD
  // The second build's e-books come first; the branches below follow as
  // the alternatives.
  ebook = IsEbookFile(f);
  if (ebook) {
    const EbookStep converted =
        AddEbook(context, f, listed, [this, &context] { Synchronize([&context] { InstallDotNetIfMissing(context); }); });
    if (converted == EbookStep::Leave) return Step::Leave;
    if (converted == EbookStep::Skip) return Step::Skip;
    FnPreviewType = 2;  // e-books get no duplicate test
  } else
#endif
  if (IsOfficeDocument(f)) {
    const Step converted = ConvertDocument(context, f, listed);
    if (converted != Step::Next) return converted;
    FnPreviewType = 2;  // documents get no duplicate test
  } else {
    listed = ProProcessImage(context, f);
    if (IsAlreadyListed(*frmMain->m_straryPath, listed)) return Step::Skip;
    if (!vcl::SameText(listed, f)) FnPreviewType = 1;
  }
  if (Terminated()) return Step::Leave;

  const std::unique_ptr<char[]> utf8 = AllocUTF8(listed.c_str());
  if (!utf8) return Step::Skip;
  ProbeAnswer probe;
  int64_t duration = 0;
  int32_t width = 0, height = 0;
  if (frmMain->m_pfNDFCheckFile) probe.result = frmMain->m_pfNDFCheckFile(utf8.get(), &duration, &width, &height);
  probe.durationUs = duration > 0 ? duration : 0;
  probe.width = width;
  probe.height = height;
  const std::optional<int> kind = DecidePreviewKind(FnPreviewType, probe, listed, f, ebook);
  if (!kind) return Step::Skip;
  FnPreviewType = *kind;
  FnDduration = probe.durationUs;
  FnWidth = width;
  FnHeight = height;
  FnFileSize = static_cast<int64_t>(GetFileSize64(listed));

  g_addSourcePath = f;
  g_addFilePath = listed;
  if (Terminated()) return Step::Leave;
  FnImageIndex = IconIndexOf(f);
  Synchronize([this] {
    AddFileRow();
    // The worker goes on to the next file at once (unless cancelled
    // meanwhile): the dialog names it now.
    if (m_hasFollowing && !Terminated()) {
      g_addSourcePath = m_following;
      FfPercent = m_followingPercent;
      ShowAddProgressText();
      m_progressShown = true;
    }
  });
  return Step::Next;
}

int TThreadAddFile::IconIndexOf(const std::wstring& path) {
  // The shell's small icon of the files that can be added depends on the
  // extension alone; asking the shell for every file costs milliseconds
  // each, so one answer per extension serves the whole run.
  const std::wstring ext = LowerFileExtension(path);
  if (ext.empty()) return SmallIconIndex(path);
  auto found = m_iconByExtension.find(ext);
  if (found != m_iconByExtension.end()) return found->second;
  const int index = SmallIconIndex(path);
  m_iconByExtension.emplace(ext, index);
  return index;
}

void TThreadAddFile::ShowAddProgressText() {
  frmAddFile->lblInfo->Caption = frmAddFile->MainText(L"strImport") + L"\t\n" + g_addSourcePath;
  ShowAddProgressPercent();
}

void TThreadAddFile::ShowAddProgressPercent() { frmAddFile->SetProgress(FfPercent); }

void TThreadAddFile::AddFileRow() {
  TfrmMain::TAddFileRow row;
  row.sourcePath = g_addSourcePath;
  row.listedPath = g_addFilePath;
  row.imageIndex = FnImageIndex;
  row.previewType = FnPreviewType;
  row.durationUs = FnDduration;
  row.width = FnWidth;
  row.height = FnHeight;
  row.size = FnFileSize;
  frmMain->AddFileRow(row);
}

// Empties the chosen files, enables the list's buttons, fills in a default
// project identifier, refreshes the totals and closes the dialog.
void TThreadAddFile::FinishAdding() { frmMain->FinishAdding(); }
