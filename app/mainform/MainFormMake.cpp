// The make page's output section: the output list, the folder and burner
// groups with their free-space lines, and the make button's checks that run
// before a build thread starts. Everything here runs on the user-interface
// thread.
#include <windows.h>

#include <tuple>

#include "Blanker.h"
#include "Burndeck.h"
#include "DriveList.h"
#include "Helpers.h"
#include "MainForm.h"
#include "OutputChecks.h"
#include "PlayerConfigFill.h"
#include "RunLeftovers.h"
#include "SysUtils.h"
#include "TextFormat.h"
#include "WindowHelpers.h"

namespace {

// The drive root ("D:\") of a path that starts with a drive letter.
std::wstring DriveRootOf(const std::wstring& path) { return std::wstring(1, path[0]) + L":\\"; }

// A label's text as the name of its field: without its closing colon.
std::wstring FieldName(std::wstring label) {
  while (!label.empty() && (label.back() == L':' || label.back() == L'\uFF1A' || label.back() == L' '))
    label.pop_back();
  return label;
}

// A drive letter as the ANSI code page writes it; 0 when it takes more than one byte.
char AnsiLetter(wchar_t c) {
  const std::string ansi = vcl::WideToAnsi(std::wstring(1, c));
  return ansi.size() == 1 ? ansi[0] : 0;
}

}  // namespace

int TfrmMain::ShowMainBox(const std::wstring& text, UINT flags) {
  return vcl::ShowMessageBox(Handle, text, m_strCaption, flags);
}

// --- The output list and its groups ------------------------------------------

void TfrmMain::cmbOutputTypeSelect(vcl::TObject*) {
  const int count = cmbOutputType->Items->Count();
  const int index = cmbOutputType->ItemIndex;
  // With three entries the sources' own folder is not offered; the others
  // keep their order (folder, USB disk, disc).
  const int kind = count == 4 ? index : index + 1;
  PlOutputDisc->Visible = kind == 3;
  PlOutputHard->Visible = kind != 3;
  switch (kind) {
    case 0:  // the folder of the source files
      rdUSB->Checked = false;
      rdCDROM->Checked = false;
      if (lvFiles->Items->Count() > 0) {
        // The file the author added, not a converted copy in a temporary folder.
        const std::wstring source = SubItem(lvFiles->Items->Item(0), 6);
        const std::wstring first = source.empty() ? m_straryPath->Get(0) : source;
        edOutput->Text = first.substr(0, first.find_last_of(L'\\') + 1);
      }
      CheckDiskSpace();
      break;
    case 1:  // a local folder
      rdUSB->Checked = false;
      rdCDROM->Checked = false;
      if (edOutput->GetText().empty()) edOutput->Text = g_savePath;
      CheckDiskSpace();
      break;
    case 2: {  // a USB disk
      rdCDROM->Checked = false;
      rdUSB->Checked = true;
      const std::wstring folder = edOutput->GetText();
      if (!TrimBlanks(folder).empty() && !IsUsbFolder(folder))
        edOutput->Text = std::wstring();
      CheckDiskSpace();
      break;
    }
    case 3:  // a CD or DVD
      rdUSB->Checked = false;
      rdCDROM->Checked = true;
      break;
    default:
      break;
  }
  EnableOutputFolder();
  SaveUserConfig();
}

void TfrmMain::EnableOutputFolder() {
  // The sources' own folder is neither typed nor browsed.
  const bool editable = !(cmbOutputType->Items->Count() == 4 && cmbOutputType->ItemIndex == 0);
  edOutput->Enabled = editable;
  btnBrowse->Enabled = editable;
}

void TfrmMain::btnBrowseClick(vcl::TObject*) {
  std::wstring folder = g_savePath;
  if (!BrowseForFolder(Handle, MainText(L"strSelectDir"), L"", folder) || folder.empty()) return;
  g_savePath = folder;
  if (rdUSB->Checked && !IsUsbFolder(folder)) {
    ShowMainBox(MainText(L"strNotUSB"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  edOutput->Text = folder;
  CheckDiskSpace();
  SaveUserConfig();
}

void TfrmMain::btnRefreshDiscClick(vcl::TObject*) { TimerInitDrives->Enabled = true; }

void TfrmMain::TimerInitDrivesTimer(vcl::TObject*) {
  TimerInitDrives->Enabled = false;
  ShowBurnerList(cbCDRom, lbOutputDiscHit, ListBurners(), MainText(L"strNoDevice"));
}

// --- Space and disc checks ----------------------------------------------------

const std::wstring& TfrmMain::EnsureTmpRootDir() {
  // Each run builds in a folder of its own, so that a start can remove what an
  // ended run left without touching a copy that still runs.
  if (m_strTmpRootDir.empty()) m_strTmpRootDir = RunFolderIn(GetMaxFreeSizeDisk() + L":\\" + kTmpRootName);
  return m_strTmpRootDir;
}

bool TfrmMain::CheckDiskSpace() {
  const std::wstring& tmpRoot = EnsureTmpRootDir();
  const bool disc = rdCDROM->Checked;
  std::wstring root;
  if (disc) {
    root = DriveRootOf(tmpRoot);
  } else {
    const std::wstring folder = TrimBlanks(edOutput->GetText());
    if (!HasDriveColon(folder)) {
      lbOutputHit->Caption = MainText(L"P3_13") + L" N/A";
      return false;
    }
    root = DriveRootOf(folder);
  }
  const int64_t need = SpaceNeeded(m_nTotalSize, !cbVlp->Checked, m_build->m_bExeUseVlp);
  const int64_t freeBytes = DriveFreeBytes(root);
  m_nFreeSize = freeBytes;
  if (disc) {
    if (need + kSpaceMargin > freeBytes) {
      lbOutputDiscHit->Caption = SpaceFailureLine(freeBytes, need, SpaceLineTexts());
      lbOutputDiscHit->Visible = true;  // the burner group shows it only when asked to
      return false;
    }
    return true;
  }
  std::wstring line;
  const bool enough = FolderSpaceLine(freeBytes, need, SpaceLineTexts(), line);
  lbOutputHit->Caption = line;
  return enough;
}

SpaceTexts TfrmMain::SpaceLineTexts() const {
  return SpaceTexts{MainText(L"P3_13"), MainText(L"P3_14"), MainText(L"P3_15")};
}

bool TfrmMain::CheckTempDiskSpace() {
  const std::wstring root = DriveRootOf(EnsureTmpRootDir());
  if (TempSpaceCheckSkipped(cmbOutputType->Items->Count(), cmbOutputType->ItemIndex, cbVlp->Checked)) return true;
  if (m_nTotalSize + kSpaceMargin <= DriveFreeBytes(root)) return true;
  const std::wstring megabytes = std::to_wstring(m_nTotalSize / 1024 / 1024 + 10);
  ShowMainBox(FormatText(MainText(L"strTempDiskNoEnough"), {megabytes, root}), MB_OK | MB_ICONINFORMATION);
  return false;
}

uint32_t TfrmMain::CheckBurnDisc() {
  const std::wstring chosen = cbCDRom->GetText();
  const char letter = chosen.empty() ? 0 : static_cast<char>(toupper(static_cast<unsigned char>(AnsiLetter(chosen[0]))));
  m_build->m_chBurnDriver = letter;
  DiscCheckCalls calls;
  calls.query = [letter](BURNING_DISC_INFO& info) { return BD_GetBurningDiscInfo(letter, &info); };
  calls.openTray = [letter] { BD_OpenCDDeviceDoor(letter); };
  calls.closeTray = [letter] { BD_CloseCDDeviceDoor(letter); };
  calls.isKind = [](uint32_t kind, uint32_t test) { return apiIsKindOfMediumType(kind, test) != 0; };
  calls.erase = [letter] { return ImplementBlanker(letter - 'A', 0, 1, 2); };
  calls.ask = [this](const wchar_t* key, UINT buttons) {
    return ShowMainBox(MainText(key), buttons | MB_ICONINFORMATION);
  };
  calls.pump = [] { vcl::Application->ProcessMessages(); };
  return RunDiscCheck(calls);
}

// --- The make button -----------------------------------------------------------

void TfrmMain::btnMakeFileClick(vcl::TObject*) {
  // One build at a time: refused while a thread exists (also after a
  // confirmed cancel, until its result has been handled) and while the
  // checks below wait in a message box.
  if (m_bMakeChecking || m_build->HasBuildThread()) return;
  m_bMakeChecking = true;
  btnMakeFile->Enabled = false;
  const auto done = [this](bool started) {
    m_bMakeChecking = false;
    if (!started) btnMakeFile->Enabled = true;
  };
  const auto info = [this](const wchar_t* key) { ShowMainBox(MainText(key), MB_OK | MB_ICONINFORMATION); };

  if (lvFiles->Items->Count() == 0) {
    info(L"strAddFileTip");
    return done(false);
  }
  if (!rdNoPw->Checked && TrimBlanks(edPw1->GetText()).empty()) {
    info(L"strNoPw");
    done(false);
    btnNav2Click(btnNav2);
    edPw1->SetFocus();
    return;
  }
  if (!cbVlp->Checked && ExecutableTooLarge(m_nTotalSize)) {
    info(L"strMoreThan4GB");
    return done(false);
  }
  // A page address too long for the play settings record would leave it and
  // every later play setting out of the package: refused before the output
  // checks create a folder or erase a disc.
  for (const auto& [box, edit, label] : {std::tuple{cbStartPlayUrl, edStartPlayUrl, L"lbStartPlayUrl"},
                                         std::tuple{cbEndPlayUrl, edEndPlayUrl, L"lbEndPlayUrl"}}) {
    if (PageAddressTooLong(box->Checked, TEditText{edit->GetText(), edit->Hint})) {
      ShowMainBox(FormatText(MainText(L"strPageUrlTooLong"), {FieldName(MainText(label))}),
                  MB_OK | MB_ICONINFORMATION);
      return done(false);
    }
  }
  if (!CheckOutputTarget() || !CheckTempDiskSpace()) return done(false);

  DeleteBuildLeftovers(true);
  EnterBuildingState();
  m_build->m_strTmpRootDir = m_strTmpRootDir;
  m_build->m_bCloseFrm = false;
  const bool started = m_build->StartBuild(SnapshotBuildSettings());
  done(started);
  if (!started) {
    // The system refused a thread: nothing runs, so the page goes back.
    const int32_t code = static_cast<int32_t>(GetLastError());
    RestoreIdleState();
    ShowMainBox(FormatText(MainText(L"strMakeVideoFailed"), {code}), MB_OK | MB_ICONINFORMATION);
  }
}

bool TfrmMain::CheckOutputTarget() {
  const auto info = [this](const wchar_t* key) { ShowMainBox(MainText(key), MB_OK | MB_ICONINFORMATION); };
  if (rdCDROM->Checked) {
    if (cbCDRom->Items->Count() == 0) {
      ShowMainBox(MainText(L"strNoDevice"), MB_OK);
      return false;
    }
    return CheckDiskSpace() && CheckBurnDisc() == 0;
  }
  const std::wstring folder = edOutput->GetText();
  if (folder.empty()) {
    info(L"Hit8");
    return false;
  }
  if (folder == MainText(L"P3_10")) {
    ShowMainBox(folder, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (!DirectoryExists(folder) && (!ForceDirectoryChecked(folder) || !DirectoryExists(folder))) {
    info(L"Hit9");
    return false;
  }
  return CheckDiskSpace();
}

void TfrmMain::DeleteBuildLeftovers(bool onlyExisting) {
  for (std::wstring* path : {&m_build->m_strTmpVlpFile, &m_build->m_strTmpISOFile}) {
    const bool exists = !path->empty() && FileExists(*path);
    if (exists) DeleteFileW(path->c_str());
    if (exists || !onlyExisting) path->clear();
  }
}

void TfrmMain::EnterBuildingState() {
  SetProgress(0);
  btnMakeFile->Enabled = false;
  btnMakeFile->Visible = false;
  btnCancel->Visible = true;
  btnCancel->Enabled = true;
  lbProgHit->Visible = true;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           btnNext, btnBack, cmbOutputType, edOutput, btnBrowse, rdEncryptPackage, rdEncryptSeparate, cbCDRom,
           btnRefreshDisc, btnNav1, btnNav2, btnNav4, btnNav5})
    c->Enabled = false;
}

void TfrmMain::RestoreIdleState() {
  btnMakeFile->Visible = true;
  btnMakeFile->Enabled = true;
  btnCancel->Visible = false;
  lbProgHit->Visible = false;
  btnNext->Enabled = false;
  btnBack->Enabled = true;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{cmbOutputType, rdEncryptPackage, rdEncryptSeparate,
                                                                cbCDRom, btnRefreshDisc, btnNav1, btnNav2, btnNav4,
                                                                btnNav5})
    c->Enabled = true;
  EnableOutputFolder();
}

TBuildSettings TfrmMain::SnapshotBuildSettings() {
  const auto edit = [](const vcl::TEdit* e) { return TEditText{e->GetText(), e->Hint}; };
  TBuildSettings s;
  s.rdSamePw = rdSamePw->Checked;
  s.rdNoPw = rdNoPw->Checked;
  s.edPw1 = edPw1->GetText();
  s.edProjectID = edit(edProjectID);
  s.cbStartPlayUrl = cbStartPlayUrl->Checked;
  s.edStartPlayUrl = edit(edStartPlayUrl);
  s.cbEndPlayUrl = cbEndPlayUrl->Checked;
  s.edEndPlayUrl = edit(edEndPlayUrl);
  s.rdAspectOrg = rdAspectOrg->Checked;
  s.rdAspectSize = rdAspectSize->Checked;
  s.rdAspect169 = rdAspect169->Checked;
  s.cbFullScreen = cbFullScreen->Checked;
  s.edLogoTop = edit(edLogoTop);
  s.edLogoLeft = edit(edLogoLeft);
  s.edLogoFontSize = edit(edLogoFontSize);
  s.edLogoAutoFreq = edit(edLogoAutoFreq);
  s.lbDemoClr = static_cast<uint32_t>(lbDemoClr->Color.Get()) & 0xFFFFFF;
  s.rdLogoAllScreen = rdLogoAllScreen->Checked;
  s.rdLogoAutoPos = rdLogoAutoPos->Checked;
  s.rdLogoFixPos = rdLogoFixPos->Checked;
  s.cmbFixCorner = cmbFixCorner->ItemIndex;
  s.chkSetHomePage = chkSetHomePage->Checked;
  s.edHomePage = edit(edHomePage);
  s.cbVlp = cbVlp->Checked;
  s.rdUSB = rdUSB->Checked;
  s.rdCDROM = rdCDROM->Checked;
  s.rdEncryptSeparate = rdEncryptSeparate->Checked;
  s.cmbOutputType = cmbOutputType->ItemIndex;
  s.cmbOutputTypeCount = cmbOutputType->Items->Count();
  s.edOutput = edOutput->GetText();
  for (int i = 0; i < lvFiles->Items->Count(); ++i) {
    vcl::TListItem* item = lvFiles->Items->Item(i);
    s.Files.push_back({SubItem(item, 4), item->Caption, SubItem(item, 6)});
  }
  s.m_strIniPath = m_strIniPath;
  s.m_strSection = m_strSection;
  s.ProgramFolder = ProgramFolder();
  s.NotifyWindow = Handle;
  // Asked from the build thread; the answer comes from this window's thread.
  s.NextBlankDisc = [window = Handle.Get()] { return SendMessageW(window, ::WMNEXTBLANKDISC, 0, 0) == 1; };
  return s;
}
