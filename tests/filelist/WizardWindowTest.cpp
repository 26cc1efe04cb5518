// The wizard in the real main window: Next and Back with their checks and
// the passes through step 3, the step buttons, the tab row; screenshots of
// steps 1, 2 and 4 with files listed.
#include "MainWindowRun.h"

#include "Graphics.h"

namespace {

using namespace windowtest;
using vcl::ModalAnswer;
using vcl::ModalKind;
using vcl::ModalScript;

// Returns the one wizard page that is visible, failing the test when two are shown, and returns
// nullptr when none is.
vcl::TPanel* VisiblePage() {
  vcl::TPanel* pages[] = {frmMain->Pl2, frmMain->PlEncryptSet, frmMain->PlConfigInfo, frmMain->PlPlayConfig,
                          frmMain->PlMakeFile};
  vcl::TPanel* shown = nullptr;
  for (vcl::TPanel* p : pages) {
    if (p->Visible) {
      EXPECT_EQ(shown, nullptr) << "two pages shown";
      shown = p;
    }
  }
  return shown;
}

TEST(WizardWindow, NextAndBackWithTheirChecks) {
  MainWindowRun run(L"wiz_steps");
  // The window starts at step 1 with both Next and Back disabled.
  EXPECT_EQ(frmMain->m_nStep, 1);
  EXPECT_FALSE(frmMain->btnNext->Enabled);
  EXPECT_FALSE(frmMain->btnBack->Enabled);
  EXPECT_EQ(VisiblePage(), frmMain->Pl2);

  // Step 1 with an empty list refuses, also when Next was enabled otherwise.
  ModalScript::Begin();
  // ModalScript records each message box, so the refusal is checked by its text, caption and
  // flags. Enabling Next does not get past the empty-list check inside btP1NextClick.
  frmMain->btnNext->Enabled = true;
  frmMain->btP1NextClick(frmMain->btnNext);
  ASSERT_EQ(ModalScript::Asked().size(), 1u);
  EXPECT_EQ(ModalScript::Asked()[0].text, frmMain->MainText(L"strAddFileTip"));
  EXPECT_EQ(ModalScript::Asked()[0].caption, frmMain->m_strCaption);
  EXPECT_EQ(ModalScript::Asked()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(frmMain->m_nStep, 1);

  // With one file added and FinishAdding called, Next moves on to step 2.
  run.AddRow(L"clip.mp4", 10);
  frmMain->FinishAdding();
  frmMain->btP1NextClick(frmMain->btnNext);
  EXPECT_EQ(frmMain->m_nStep, 2);
  EXPECT_EQ(VisiblePage(), frmMain->PlEncryptSet);
  EXPECT_TRUE(frmMain->btnNext->Enabled);
  EXPECT_TRUE(frmMain->btnBack->Enabled);

  // Step 2: a password or the no-password mode is needed.
  frmMain->edPw1->Text = std::wstring();
  frmMain->btP1NextClick(frmMain->btnNext);
  ASSERT_EQ(ModalScript::Asked().size(), 2u);
  EXPECT_EQ(ModalScript::Asked()[1].text, frmMain->MainText(L"Hit6"));
  EXPECT_EQ(frmMain->m_nStep, 2);
  frmMain->edPw1->Text = std::wstring(L"   ");  // blanks count as a password here
  frmMain->btP1NextClick(frmMain->btnNext);
  // From step 2, Next passes over step 3: m_nStep becomes 4 and m_nLastStep records 3.
  EXPECT_EQ(frmMain->m_nStep, 4);
  EXPECT_EQ(frmMain->m_nLastStep, 3);
  EXPECT_EQ(VisiblePage(), frmMain->PlPlayConfig);

  // Back from 4 passes through 3 to 2.
  frmMain->btnBackClick(frmMain->btnBack);
  EXPECT_EQ(frmMain->m_nStep, 2);
  EXPECT_EQ(frmMain->m_nLastStep, 3);
  EXPECT_EQ(VisiblePage(), frmMain->PlEncryptSet);
  // With no password but the no-password mode chosen, Next leaves step 2 without a message, so
  // Asked() still holds two entries.
  frmMain->edPw1->Text = std::wstring();
  frmMain->rdNoPw->Checked = true;
  EXPECT_TRUE(frmMain->lbPlayerConfigHit->Visible);
  frmMain->btP1NextClick(frmMain->btnNext);
  EXPECT_EQ(frmMain->m_nStep, 4);
  EXPECT_EQ(ModalScript::Asked().size(), 2u);

  // Step 5: Next disabled, the output list follows the files' one folder.
  frmMain->btP1NextClick(frmMain->btnNext);
  EXPECT_EQ(frmMain->m_nStep, 5);
  EXPECT_EQ(VisiblePage(), frmMain->PlMakeFile);
  EXPECT_FALSE(frmMain->btnNext->Enabled);
  EXPECT_TRUE(frmMain->btnBack->Enabled);
  EXPECT_EQ(frmMain->cmbOutputType->Items->Count(), 4);
  // The build button is centred under the output list. For example, a list at 100 that is 200 wide
  // with an 80-wide button puts the button at 100 + (200 - 80) / 2 = 160.
  EXPECT_EQ(frmMain->btnMakeFile->GetLeft(),
            frmMain->cmbOutputType->GetLeft() +
                (frmMain->cmbOutputType->GetWidth() - frmMain->btnMakeFile->GetWidth()) / 2);
  frmMain->btnBackClick(frmMain->btnBack);
  EXPECT_EQ(frmMain->m_nStep, 4);

  // Step buttons jump without checks; step 5 is closed while a build runs.
  frmMain->btnNav1Click(frmMain->btnNav1);
  EXPECT_EQ(frmMain->m_nStep, 1);
  EXPECT_FALSE(frmMain->btnBack->Enabled);
  EXPECT_TRUE(frmMain->btnNext->Enabled);
  // A non-null m_hMake keeps btnNav5Click at step 1, while btnNav4Click still moves. The handle is
  // cleared again before the next checks.
  frmMain->m_build->m_hMake = reinterpret_cast<HANDLE>(1);
  frmMain->btnNav5Click(frmMain->btnNav5);
  EXPECT_EQ(frmMain->m_nStep, 1);
  frmMain->btnNav4Click(frmMain->btnNav4);
  EXPECT_EQ(frmMain->m_nStep, 4);
  frmMain->m_build->m_hMake = nullptr;
  // The current step's button changes nothing.
  frmMain->btnBack->Enabled = false;
  // Back was disabled by hand, so finding it still disabled shows the handler did nothing on its
  // own step.
  frmMain->btnNav4Click(frmMain->btnNav4);
  EXPECT_FALSE(frmMain->btnBack->Enabled);
  EXPECT_EQ(frmMain->m_nLastStep, 4);

  // The tab row switches the groups.
  frmMain->tbPlaySet->TabIndex = 1;
  // The test calls tbPlaySetChange itself after setting TabIndex. Tab 1 shows P4_5 and tab 0 shows
  // P4_1, each hiding the other.
  frmMain->tbPlaySetChange(frmMain->tbPlaySet);
  EXPECT_TRUE(frmMain->P4_5->Visible);
  EXPECT_FALSE(frmMain->P4_1->Visible);
  frmMain->tbPlaySet->TabIndex = 0;
  frmMain->tbPlaySetChange(frmMain->tbPlaySet);
  EXPECT_TRUE(frmMain->P4_1->Visible);
  EXPECT_FALSE(frmMain->P4_5->Visible);
}

TEST(WizardWindow, OutputListFollowsThePackagingChoice) {
  MainWindowRun run(L"wiz_output");
  run.AddRow(L"a.mp4", 10);
  // The second file goes into a subfolder, so the list spans two folders.
  SHCreateDirectoryExW(nullptr, (run.files() + L"other").c_str(), nullptr);
  run.AddRow(L"other\\b.mp4", 10);
  frmMain->rdEncryptSeparate->Checked = true;
  EXPECT_EQ(frmMain->cmbOutputType->Items->Count(), 4);
  frmMain->cmbOutputType->ItemIndex = 0;
  // Files from several folders: one package cannot go to "the source folder".
  frmMain->rdEncryptPackage->Checked = true;
  // In package mode with several folders the list loses its first entry: three entries remain and
  // the first string becomes cmbOutputType1.
  EXPECT_EQ(frmMain->cmbOutputType->Items->Count(), 3);
  EXPECT_EQ(frmMain->cmbOutputType->ItemIndex, 0);
  EXPECT_EQ(frmMain->cmbOutputType->Items->Strings(0), frmMain->MainText(L"cmbOutputType1"));
  frmMain->cmbOutputType->ItemIndex = 2;
  // Back in separate mode the removed entry returns in front, so index 2 of the short list becomes
  // index 3. That entry chooses the disc output, whose panel replaces the hard disk one.
  frmMain->rdEncryptSeparate->Checked = true;
  EXPECT_EQ(frmMain->cmbOutputType->ItemIndex, 3);
  EXPECT_TRUE(frmMain->rdCDROM->Checked);
  EXPECT_TRUE(frmMain->PlOutputDisc->Visible);
  EXPECT_FALSE(frmMain->PlOutputHard->Visible);
}

TEST(WizardWindow, ScreenshotsOfStepsOneTwoAndFour) {
  MainWindowRun run(L"wiz_shots");
  run.AddRow(L"Lecture 01 - Introduction.mp4", 734'003'200, 0, 3'725'000'000, 1920, 1080);
  run.AddRow(L"Lecture 02 - Basics.mp4", 512'000'000, 0, 2'710'000'000, 1280, 720);
  run.AddRow(L"Cover.jpg", 245'760, 1, 0, 1600, 1200);
  run.AddRow(L"Workbook.pdf", 3'145'728, 2);
  run.AddRow(L"Theme song.mp3", 5'242'880, 0, 215'000'000);
  frmMain->FinishAdding();
  // The second row is selected before the first capture. Each SaveWindowImage follows Settle(300)
  // so the changes made before it are on screen.
  frmMain->lvFiles->ItemIndex = 1;
  Settle(300);
  const std::wstring folder = ScreenshotFolder();
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, folder + L"filelist_step1.png"));
  frmMain->btP1NextClick(frmMain->btnNext);
  // A password is typed on step 2, so the next Next leads on to step 4.
  frmMain->edPw1->Text = std::wstring(L"secret");
  Settle(300);
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, folder + L"filelist_step2.png"));
  frmMain->btP1NextClick(frmMain->btnNext);
  Settle(300);
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, folder + L"filelist_step4.png"));
  frmMain->tbPlaySet->TabIndex = 1;
  frmMain->tbPlaySetChange(frmMain->tbPlaySet);
  Settle(300);
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, folder + L"filelist_step4_pages.png"));
  frmMain->btP1NextClick(frmMain->btnNext);
  Settle(300);
  EXPECT_TRUE(vcl::SaveWindowImage(frmMain->Handle, folder + L"filelist_step5.png"));
}

}  // namespace
