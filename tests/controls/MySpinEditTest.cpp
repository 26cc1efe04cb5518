// The numeric edit (value bounds, typed characters, the locale's decimal
// sign, stepping) and the hyperlink label (click, colours).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "MySpinEdit.h"
#include "TwVclUrllabel.h"

namespace {

class SpinEdit : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->SetBounds(50, 50, 300, 200);
    edit = new TMySpinEdit(form);
    edit->SetBounds(10, 10, 100, 22);
    edit->Parent = form;
    // The value range is 1 to 100000, so a bound shows in the cases below as 1 or 100000.
    edit->MinValue = 1;
    edit->MaxValue = 100000;
    form->Show();
  }
  void TearDown() override { form->Free(); }
  vcl::TForm* form = nullptr;
  TMySpinEdit* edit = nullptr;
};

TEST_F(SpinEdit, ValueIsReadAndWrittenWithinItsBounds) {
  const struct {
    const wchar_t* text;
    int value;
  } reads[] = {{L"12", 12}, {L"abc", 1}, {L"-", 1}, {L"", 1}, {L"-7", -7}, {L"2.5", 1}};
  for (const auto& r : reads) {
    edit->Text = std::wstring(r.text);
    EXPECT_EQ(edit->Value, r.value) << r.value;
  }
  const struct {
    int value;
    const wchar_t* text;
  } writes[] = {{0, L"1"}, {250000, L"100000"}, {42, L"42"}};
  for (const auto& w : writes) {
    edit->Value = w.value;
    EXPECT_EQ(edit->Text.Get(), w.text);
  }
  // The floating value is clamped the same way: 2.5 is kept and -3 becomes 1.
  edit->fValue = 2.5;
  EXPECT_DOUBLE_EQ(edit->fValue, 2.5);
  edit->fValue = -3;
  EXPECT_DOUBLE_EQ(edit->fValue, 1);
}

TEST_F(SpinEdit, OnlyDigitsSignsAndPointsAreTyped) {
  std::vector<wchar_t> seen;
  edit->OnKeyPress = [&](vcl::TObject*, wchar_t& key) { seen.push_back(key); };
  edit->Text = std::wstring();
  // Letters and the trailing blank are dropped before OnKeyPress sees them, so the handler and the
  // text both get "12-.3".
  for (wchar_t c : std::wstring(L"1a2-x.3 ")) SendMessageW(edit->Handle, WM_CHAR, c, 0);
  EXPECT_EQ(edit->Text.Get(), L"12-.3");
  EXPECT_EQ(std::wstring(seen.begin(), seen.end()), L"12-.3");
  // Character 8 is Backspace; it removes the last character instead of being filtered out.
  SendMessageW(edit->Handle, WM_CHAR, 8, 0);  // Backspace passes
  EXPECT_EQ(edit->Text.Get(), L"12-.");
  EXPECT_TRUE(TMySpinEdit::KeyAllowed(13));
  // A comma is refused as a typed key.
  EXPECT_FALSE(TMySpinEdit::KeyAllowed(L','));
}

// Only the separator passed in counts as the decimal sign; the other one makes the read fail, and
// blanks around the number are accepted.
TEST(SpinNumbers, TheLocaleDecidesTheDecimalSign) {
  const struct {
    const wchar_t* text;
    wchar_t separator;
    bool ok;
    double value;
  } cases[] = {{L"2.5", L'.', true, 2.5}, {L"2.5", L',', false, 0}, {L"2,5", L',', true, 2.5},
               {L"2,5", L'.', false, 0},  {L"abc", L'.', false, 0}, {L" 7 ", L'.', true, 7}};
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(ReadLocaleNumber(c.text, c.separator, v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  EXPECT_EQ(WriteLocaleNumber(2.5, L','), L"2,5");
  EXPECT_EQ(WriteLocaleNumber(100000, L'.'), L"100000");
  // 0.1 + 0.2 is not exactly 0.3 as a double, yet it is written as "0.3".
  EXPECT_EQ(WriteLocaleNumber(0.1 + 0.2, L'.'), L"0.3");
}

// Mode 1 steps up, mode 2 down, and mode 3 leaves the text as it is; a step stays within the
// bounds, text that is no number stays untouched, and "-4" stepped down becomes the minimum 1.
TEST_F(SpinEdit, StepsWithinTheBounds) {
  const struct {
    const wchar_t* text;
    int mode;
    const wchar_t* after;
  } cases[] = {{L"5", 1, L"6"},           {L"5", 2, L"4"},      {L"1", 2, L"1"},   {L"100000", 1, L"100000"},
               {L"letters", 1, L"letters"}, {L" 9 ", 1, L"10"}, {L"5", 3, L"5"},   {L"-4", 2, L"1"}};
  for (const auto& c : cases) {
    edit->Text = std::wstring(c.text);
    StepSpinEdit(edit, c.mode);
    EXPECT_EQ(edit->Text.Get(), c.after) << c.mode;
  }
}

// Collects every URL handed to the label's opener so the test can check what a click would open.
std::vector<std::wstring> g_opened;
void RecordOpen(const std::wstring& url) { g_opened.push_back(url); }

TEST(UrlLabel, OpensItsUrlAndFollowsTheMouse) {
  auto* form = new vcl::TForm(nullptr);
  auto* link = new TTwVclUrllabel(form);
  link->Parent = form;
  EXPECT_EQ(link->Cursor, vcl::crHandPoint);
  EXPECT_TRUE(link->Font->Style.Get().Contains(vcl::fsUnderline));
  EXPECT_EQ(link->Font->Color, vcl::clBlue);
  TTwVclUrllabel::OpenUrl = RecordOpen;
  int clicks = 0;
  link->OnClick = [&](vcl::TObject*) { ++clicks; };
  // A blank URL opens nothing, yet OnClick still runs, which is why clicks ends at 2.
  link->URL = std::wstring(L"   ");
  link->Click();
  EXPECT_TRUE(g_opened.empty());
  link->URL = std::wstring(L" https://example.org ");
  link->Click();
  // The URL is passed on with its blanks, untrimmed.
  EXPECT_EQ(g_opened, std::vector<std::wstring>{L" https://example.org "});
  EXPECT_EQ(clicks, 2);

  // Entering turns the font red whatever colour it had; leaving restores FontLinkColor, blue by
  // default, not the green set here.
  link->Font->Color = vcl::clGreen;
  link->MouseEnter();
  EXPECT_EQ(link->Font->Color, vcl::clRed);
  link->MouseLeave();
  EXPECT_EQ(link->Font->Color, vcl::clBlue);
  // Setting FontLinkColor recolours the font at once.
  link->FontLinkColor = vcl::clNavy;
  EXPECT_EQ(link->Font->Color, vcl::clNavy);
  form->Free();
}

}  // namespace
