/*
 * Shows the dialog that picks where another copy of a finished build goes: a USB folder or a disc
 * burner. The constructor keeps the main window's TMakeAgainSetup, and FormCreate shows just one
 * of the two panels and fills captions from the [Main] and [frmMakeAgain] sections. Browse checks
 * that the folder is on a USB disk and then measures its free space. OK sets m_bRet only when the
 * choice is usable. Refresh rereads the burners through a short timer.
 */
#include "MakeAgainForm.h"

#include "Dialogs.h"
#include "Helpers.h"
#include "OutputChecks.h"
#include "WindowHelpers.h"

// The static default opens the folder through the shell, and tests can put their own function
// here.
std::function<void(HWND, const std::wstring&)> TfrmMakeAgain::OpenInShell = [](HWND owner,
                                                                              const std::wstring& file) {
  OpenWithShell(owner, file);
};

TfrmMakeAgain::TfrmMakeAgain(vcl::TComponent* AOwner, const TMakeAgainSetup& setup)
    : vcl::TForm(AOwner), m_setup(setup) {
  CreateControls();
}

std::wstring TfrmMakeAgain::MainText(const wchar_t* key) const {
  return ReadIniString(m_setup.iniPath, L"Main", key, L"error");
}

int TfrmMakeAgain::Box(const std::wstring& text, UINT flags) {
  return vcl::ShowMessageBox(Handle, text, m_setup.caption, flags);
}

void TfrmMakeAgain::FormCreate(vcl::TObject*) {
  const auto text = [this](const wchar_t* key) {
    return ReadIniString(m_setup.iniPath, L"frmMakeAgain", key, L"error");
  };
  // The disc panel takes the USB panel's place, so whichever is visible stands at the same spot.
  PlOutputDisc->Left = PlOutputHard->Left.Get();
  PlOutputDisc->Top = PlOutputHard->Top.Get();
  if (m_setup.usb) {
    edOutput->Text = std::wstring();
    PlOutputHard->Visible = true;
    PlOutputDisc->Visible = false;
    lblTip->Caption = text(L"lblTip_USB");
  } else {
    for (const std::wstring& burner : m_setup.burners) cbCDRom->Items->Add(burner);
    // With the main window's index of -1, no burner starts selected.
    cbCDRom->ItemIndex = m_setup.burnerIndex;
    PlOutputHard->Visible = false;
    PlOutputDisc->Visible = true;
    lblTip->Caption = text(L"lblTip_CD");
  }
  Caption = text(L"Title");
  lbOutput->Caption = MainText(L"P3_12");
  lblCDRom->Caption = MainText(L"lblCDRom");
  btnRefreshDisc->Caption = MainText(L"btnRefreshDisc");
  btnBrowse->Caption = MainText(L"btnBrowse");
  btnOpenOutput->Caption = MainText(L"btnOpenOutput");
  btnOK->Caption = text(L"btnOK");
  btnCancel->Caption = text(L"btnCancel");
  // The free-space line starts as "N/A" until a folder is chosen.
  SetOutputHit(MainText(L"P3_13") + L" N/A");
}

// Clearing the result at every show keeps a reused dialog from reporting an earlier OK.
void TfrmMakeAgain::FormShow(vcl::TObject*) { m_bRet = 0; }

void TfrmMakeAgain::btnBrowseClick(vcl::TObject*) {
  std::wstring folder = m_setup.savePath ? *m_setup.savePath : std::wstring();
  if (!BrowseForFolder(Handle, MainText(L"strSelectDir"), L"", folder) || folder.empty()) return;
  // The shared last folder is updated even when the USB check below then refuses this folder.
  if (m_setup.savePath) *m_setup.savePath = folder;
  // Without an isUsbDisk callback, every USB folder is refused.
  if (m_setup.usb && !(m_setup.isUsbDisk && m_setup.isUsbDisk(folder[0]))) {
    Box(MainText(L"strNotUSB"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  edOutput->Text = folder;
  CheckDiskSpace();
}

bool TfrmMakeAgain::CheckDiskSpace() {
  const std::wstring folder = TrimBlanks(edOutput->GetText());
  // A path with no drive colon has no drive to measure, so the line returns to "N/A".
  if (!HasDriveColon(folder)) {
    SetOutputHit(MainText(L"P3_13") + L" N/A");
    return false;
  }
  // The main window's figures stay as they are: only this line changes.
  const int64_t need = m_setup.executable ? 2 * m_setup.totalSize : m_setup.totalSize;
  const int64_t freeBytes = DriveFreeBytes(std::wstring(1, folder[0]) + L":\\");
  std::wstring line;
  const bool enough =
      FolderSpaceLine(freeBytes, need, SpaceTexts{MainText(L"P3_13"), MainText(L"P3_14"), MainText(L"P3_15")}, line);
  SetOutputHit(line);
  return enough;
}

void TfrmMakeAgain::SetOutputHit(const std::wstring& text) {
  lbOutputHit->Caption = text;
  PlaceOutputHit();
}

void TfrmMakeAgain::btnOKClick(vcl::TObject*) {
  // OK does not recheck free space: USB only needs a folder, and disc only needs at least one
  // burner.
  if (m_setup.usb) {
    if (edOutput->GetText().empty()) {
      Box(MainText(L"Hit8"), MB_OK | MB_ICONINFORMATION);
      return;
    }
  } else if (cbCDRom->Items->Count() == 0) {
    Box(MainText(L"strNoDevice"), MB_OK);
    return;
  }
  m_bRet = 1;
  Close();
}

void TfrmMakeAgain::btnCancelClick(vcl::TObject*) { Close(); }

void TfrmMakeAgain::btnOpenOutputClick(vcl::TObject*) {
  const std::wstring folder = TrimBlanks(m_setup.buildFolder);
  // The quotes keep a folder with spaces as one argument to the shell.
  if (DirectoryExists(folder) && OpenInShell) OpenInShell(Handle, L"\"" + folder + L"\"");
}

// The list is read in the timer event after the click returns, not inside the click itself.
void TfrmMakeAgain::btnRefreshDiscClick(vcl::TObject*) { TimerInitDrives->Enabled = true; }

void TfrmMakeAgain::TimerInitDrivesTimer(vcl::TObject*) {
  // Disabling the timer first makes each click read the drives only once.
  TimerInitDrives->Enabled = false;
  // Without a listBurners callback, the list comes out empty and ShowBurnerList gets the
  // strNoDevice text.
  ShowBurnerList(cbCDRom, lbOutputDiscHit, m_setup.listBurners ? m_setup.listBurners() : std::vector<std::wstring>{},
                 MainText(L"strNoDevice"));
}
