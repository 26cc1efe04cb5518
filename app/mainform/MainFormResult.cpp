// The result dialog of a finished build and the way to another copy.
#include "DriveList.h"
#include "Helpers.h"
#include "MainForm.h"
#include "MakeAgainForm.h"
#include "ResultForm.h"
#include "SysUtils.h"

namespace {

// A drive letter as the ANSI code page writes it; 0 when it takes more than one byte.
char AnsiDriveLetter(wchar_t c) {
  const std::string ansi = vcl::WideToAnsi(std::wstring(1, c));
  return ansi.size() == 1 ? ansi[0] : 0;
}

}  // namespace

std::vector<std::wstring> TfrmMain::ListBurners() {
  std::vector<std::wstring> burners;
  InitDriveList();
  for (int i = 0; i < g_allDevices.nCount; ++i) {
    const _DriveType& drive = g_allDevices.DeviceType[i];
    if (drive.nType == kBurnerDriveKind) burners.push_back(drive.sDisplay);
  }
  return burners;
}

bool TfrmMain::IsUsbFolder(const std::wstring& folder) const {
  return !folder.empty() && m_pfIsUsbDsik && m_pfIsUsbDsik(AnsiDriveLetter(folder[0]));
}

bool TfrmMain::OffersAnotherCopy() const {
  // One package per file keeps no package or image: each file's went once
  // the file was placed.
  return (rdUSB->Checked || rdCDROM->Checked) && !m_build->m_settings.SeparatePackages();
}

bool TfrmMain::ShowResultDialog() {
  auto* dialog = vcl::Create<TfrmResult>(this);
  dialog->m_strIniPath = m_strIniPath;
  dialog->m_strTitle = m_strCaption;
  dialog->m_bPackageFile = cbVlp->Checked;
  dialog->m_bOfferAgain = OffersAnotherCopy();
  dialog->m_strOutFile = m_build->m_strOutFile;
  dialog->ShowModal();
  const bool asked = dialog->m_bAgain != 0;
  dialog->Free();
  return asked && ChooseAnotherCopy();
}

bool TfrmMain::ChooseAnotherCopy() {
  TMakeAgainSetup setup;
  setup.iniPath = m_strIniPath;
  setup.caption = m_strCaption;
  setup.usb = rdUSB->Checked;
  for (int i = 0; i < cbCDRom->Items->Count(); ++i) setup.burners.push_back(cbCDRom->Items->Strings(i));
  setup.burnerIndex = cbCDRom->ItemIndex;
  setup.totalSize = m_nTotalSize;
  setup.executable = !cbVlp->Checked;
  setup.buildFolder = edOutput->GetText();
  setup.savePath = &g_savePath;
  setup.isUsbDisk = [this](wchar_t letter) { return IsUsbFolder(std::wstring(1, letter)); };
  setup.listBurners = [this] { return ListBurners(); };

  auto* dialog = vcl::Create<TfrmMakeAgain>(this, setup);
  dialog->ShowModal();
  const bool chosen = dialog->m_bRet != 0;
  if (chosen) {
    if (rdUSB->Checked) {
      edOutput->Text = dialog->edOutput->GetText();
      lbOutputHit->Caption = dialog->lbOutputHit->GetCaption();
    } else if (rdCDROM->Checked) {
      cbCDRom->Items->Clear();
      for (int i = 0; i < dialog->cbCDRom->Items->Count(); ++i) cbCDRom->Items->Add(dialog->cbCDRom->Items->Strings(i));
      cbCDRom->ItemIndex = dialog->cbCDRom->ItemIndex;
    }
  }
  dialog->Free();
  return chosen;
}

bool TfrmMain::MakeAgain() {
  // The kept file to copy from; a result that kept none cannot be copied.
  if (rdCDROM->Checked) {
    if (!FileExists(m_build->m_strTmpISOFile)) return false;
  } else if (!rdUSB->Checked || !FileExists(m_build->m_strTmpVlpFile)) {
    return false;
  }
  if (lvFiles->Items->Count() == 0) {
    ShowMainBox(MainText(L"strAddFileTip"), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (!CheckOutputTarget()) return false;
  m_build->m_fProg = 0;
  SetProgress(0);
  if (!CheckTempDiskSpace()) return false;

  btnMakeFile->Enabled = false;
  btnMakeFile->Visible = false;
  btnCancel->Visible = true;
  btnCancel->Enabled = true;
  lbProgHit->Visible = false;  // a copy of the kept result: nothing is built
  btnNext->Enabled = false;
  btnBack->Enabled = false;
  m_build->m_bCloseFrm = false;
  return m_build->StartMakeAgain(SnapshotBuildSettings());
}
