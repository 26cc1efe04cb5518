// The wizard: five steps with one page each, the step buttons down the left
// edge, Next and Back with their checks, and the tab row of the play
// settings page.
#include "FileListRules.h"
#include "MainForm.h"

void TfrmMain::GoToStep(int step) {
  if (step == 5 && m_build->HasBuildThread()) return;  // a build or another copy is running
  m_nLastStep = m_nStep;
  m_nStep = step;
  SetNavButtonStatus();
  if (step == 5) {
    // The output list follows the packaging choice and the current files.
    if (rdEncryptPackage->Checked)
      rdEncryptPackageClick(rdEncryptPackage);
    else if (rdEncryptSeparate->Checked)
      rdEncryptSeparateClick(rdEncryptSeparate);
    cmbOutputTypeSelect(cmbOutputType);
    btnMakeFile->Left = cmbOutputType->GetLeft() + (cmbOutputType->GetWidth() - btnMakeFile->GetWidth()) / 2;
    btnCancel->Left = btnMakeFile->GetLeft();
    btnCancel->Top = btnMakeFile->GetTop();
  }
  vcl::TPanel* pages[] = {Pl2, PlEncryptSet, PlConfigInfo, PlPlayConfig, PlMakeFile};
  pages[step - 1]->Visible = true;
  for (int i = 0; i < 5; ++i)
    if (i != step - 1) pages[i]->Visible = false;
}

void TfrmMain::btnNav1Click(vcl::TObject*) { GoToStep(1); }
void TfrmMain::btnNav2Click(vcl::TObject*) { GoToStep(2); }
void TfrmMain::btnNav3Click(vcl::TObject*) { GoToStep(3); }
void TfrmMain::btnNav4Click(vcl::TObject*) { GoToStep(4); }
void TfrmMain::btnNav5Click(vcl::TObject*) { GoToStep(5); }

void TfrmMain::SetNavButtonStatus() {
  if (m_nLastStep == m_nStep) return;
  if (m_nStep >= 1 && m_nStep <= 5) {
    TTwImageButton* current = btnNav[m_nStep - 1];
    current->PicNormal = btnNavSample->GetPicMouseDown();
    current->PicMouseOn = btnNavSample->GetPicMouseDown();
  }
  btnNext->Visible = true;
  btnBack->Visible = true;
  btnNext->Enabled = NextEnabledInStep(m_nStep, lvFiles->Items->Count());
  btnBack->Enabled = BackEnabledInStep(m_nStep);
  if (m_nLastStep >= 1 && m_nLastStep <= 5) {
    TTwImageButton* last = btnNav[m_nLastStep - 1];
    last->PicNormal = btnNavSample->GetPicNormal();
    last->PicMouseOn = btnNavSample->GetPicMouseOn();
  }
  // A step button disabled during a build keeps its look.
  for (TTwImageButton* nav : {btnNav1, btnNav2, btnNav4, btnNav5}) nav->PicDisabled = nav->GetPicNormal();
}

void TfrmMain::btP1NextClick(vcl::TObject*) {
  switch (m_nStep) {
    case 1:
      if (lvFiles->Items->Count() == 0) {
        ShowMainBox(MainText(L"strAddFileTip"), MB_OK | MB_ICONINFORMATION);
        return;
      }
      btnNav2Click(btnNav2);
      btnNext->Caption = MainText(L"btNext");
      btnNext->Visible = true;
      btnBack->Visible = true;
      vcl::Application->ProcessMessages();
      break;
    case 2:
      // Blanks count as a password here; the make button treats them as none.
      if (rdNoPw->Checked || !edPw1->GetText().empty()) {
        btnNav3Click(btnNav3);
        btnNav4Click(btnNav4);
        vcl::Application->ProcessMessages();
      } else {
        ShowMainBox(MainText(L"Hit6"), MB_OK | MB_ICONINFORMATION);
      }
      break;
    case 3: btnNav4Click(btnNav4); break;
    case 4: btnNav5Click(btnNav5); break;
    default: break;
  }
}

void TfrmMain::btnBackClick(vcl::TObject*) {
  for (int step : BackRoute(m_nStep)) GoToStep(step);
}

void TfrmMain::tbPlaySetChange(vcl::TObject* Sender) {
  if (tbPlaySet->TabIndex == 0)
    btnWatermarkSetClick(Sender);
  else if (tbPlaySet->TabIndex == 1)
    btnADSetClick(Sender);
}

void TfrmMain::btnWatermarkSetClick(vcl::TObject*) {
  P4_1->Visible = true;
  P4_5->Visible = false;
}

void TfrmMain::btnADSetClick(vcl::TObject*) {
  P4_5->Visible = true;
  P4_1->Visible = false;
}
