// The sample window: its handlers work through the layer, and it renders.
#include <gtest/gtest.h>

#include "SampleForm.h"

using namespace vcl;

namespace {

void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    Application->ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

class SampleForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    form = Create<TfrmSample>(nullptr);
  }
  void TearDown() override { form->Free(); }
  TfrmSample* form = nullptr;
};

TEST_F(SampleForm, HandlersRunThroughTheLayer) {
  form->Show();
  // The password mode radios switch the password edit.
  form->rdNoPw->Checked = true;
  EXPECT_FALSE(form->edPw1->Enabled);
  EXPECT_FALSE(form->rdSamePw->Checked);
  form->rdSamePw->Checked = true;
  EXPECT_TRUE(form->edPw1->Enabled);
  // The placeholder edit clears on entering and shows its hint again when left empty.
  form->edStartPlayUrl->SetFocus();
  EXPECT_EQ(form->edStartPlayUrl->Text(), L"");
  form->edPw1->SetFocus();
  EXPECT_EQ(form->edStartPlayUrl->Text(), form->edStartPlayUrl->Hint);
  EXPECT_EQ(form->edStartPlayUrl->Font->Color, clGray);
  // The timer drives the progress to 60 % and stops itself.
  Pump(300);
  EXPECT_EQ(form->pbMake->Position, 60);
  EXPECT_EQ(form->lbProgress->Caption(), L"60%");
  EXPECT_FALSE(form->TimerStart->Enabled);
  EXPECT_EQ(form->FindComponent(L"lvFiles"), form->lvFiles);
  EXPECT_TRUE(form->lbCaption->Font->Style().Contains(fsBold));
  EXPECT_EQ(form->lbCaption->Font->Height, -15);
  EXPECT_EQ(form->lbCaption->Font->Color, clWhite);
}

TEST_F(SampleForm, RendersEveryControlKind) {
  form->Show();
  Pump(300);
  std::wstring path = std::wstring(L"" SF_SCREENSHOT_DIR) + L"/vcl-sample.png";
  ASSERT_TRUE(SaveWindowImage(form->Handle, path));
  TBitmap shot;
  shot.LoadFromFile(path);
  EXPECT_EQ(shot.GetWidth(), 560);
  EXPECT_EQ(shot.GetHeight(), 380);
  // The form's colour shows outside the controls, the panel's colour inside it.
  EXPECT_EQ(shot.Bits()[200 * 560 + 268] & 0xFFFFFF, static_cast<uint32_t>(0x2D3854));
  EXPECT_EQ(shot.Bits()[290 * 560 + 150] & 0xFFFFFF, static_cast<uint32_t>(0xE8EEF4));
}

}  // namespace
