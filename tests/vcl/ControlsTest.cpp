// The control tree's semantics that the windows rely on: check and radio
// clicks from code, combo box selection without events, edits, mouse routing
// to windowless controls, z-order, painting and exceptions in handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Helpers.h"
#include "StdCtrls.h"
#include "WindowTestSupport.h"

using namespace vcl;

namespace {

// Each test gets a fresh borderless white form at (100,100) sized 300x200, so client coordinates
// equal form coordinates and unpainted pixels read as clWhite.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    form = Create<TForm>(nullptr);
    form->BorderStyle = bsNone;
    form->SetBounds(100, 100, 300, 200);
    form->Color = clWhite;
  }
  // Controls created with the form as owner are freed along with it, so the tests do not free them
  // one by one.
  void TearDown() override { form->Free(); }
  TForm* form = nullptr;
};

// A windowless control that writes down what reaches it.
class Recorder : public TGraphicControl {
 public:
  explicit Recorder(TComponent* owner) : TGraphicControl(owner) {}
  // Entries in the order the events arrive; mouse coordinates are relative to the control, not the
  // form.
  std::vector<std::string> log;
  // Used by Paint so pixel reads can tell which of two overlapping recorders was painted last.
  TColor fill = clRed;
  void Click() override { log.push_back("click"); }
  void DblClick() override { log.push_back("dblclick"); }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseMove(TShiftState, int x, int y) override {
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseEnter() override { log.push_back("enter"); }
  void MouseLeave() override { log.push_back("leave"); }

 protected:
  void Paint() override {
    Canvas->Brush->Color = fill;
    Canvas->FillRect(ClientRect());
  }
};

// Assigning Checked from code fires OnClick only when the value actually changes, and the native
// button state follows each assignment.
TEST_F(ControlsTest, CheckedFromCodeRunsOnClickOnlyOnChange) {
  auto* box = new TCheckBox(form);
  box->Parent = form;
  int clicks = 0;
  box->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, box);
    ++clicks;
  };
  struct Step { bool value; int clicksAfter; };
  // Each step sets a value and gives the expected running click count; repeating a value leaves it
  // unchanged, e.g. true,true gives 1 then 1, and the switch to false gives 2.
  for (Step step : {Step{true, 1}, Step{true, 1}, Step{false, 2}, Step{false, 2}, Step{true, 3}}) {
    box->Checked = step.value;
    EXPECT_EQ(clicks, step.clicksAfter);
    EXPECT_EQ(SendMessageW(box->Handle, BM_GETCHECK, 0, 0), step.value ? BST_CHECKED : BST_UNCHECKED);
  }
  // A user's click toggles and runs the handler once.
  SendMessageW(form->Handle, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(box->Handle.Get()));
  // The simulated BN_CLICKED flips the state from the last step's true to false and adds exactly
  // one click, reaching 4.
  EXPECT_FALSE(box->Checked);
  EXPECT_EQ(clicks, 4);
}

// Radio buttons are grouped by parent: groupA holds a1 and a2, groupB holds only b1, so checking
// in one panel never clears the other.
TEST_F(ControlsTest, RadioFromCodeClicksOnlyWhenNotCheckedAndUnchecksSiblings) {
  auto* groupA = new TPanel(form);
  groupA->Parent = form;
  auto* groupB = new TPanel(form);
  groupB->Parent = form;
  auto* a1 = new TRadioButton(form);
  auto* a2 = new TRadioButton(form);
  auto* b1 = new TRadioButton(form);
  a1->Parent = groupA;
  a2->Parent = groupA;
  b1->Parent = groupB;
  std::vector<std::string> log;
  a1->OnClick = [&](TObject*) { log.push_back("a1"); };
  a2->OnClick = [&](TObject*) { log.push_back("a2"); };
  b1->OnClick = [&](TObject*) { log.push_back("b1"); };

  b1->Checked = true;
  a1->Checked = true;
  a1->Checked = true;  // already checked: nothing
  a2->Checked = true;  // a1 goes off without a click of its own
  // Three clicks for four assignments: the repeated a1 adds nothing, and a1 losing its check when
  // a2 is checked is silent.
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "a2"}));
  EXPECT_FALSE(a1->Checked);
  EXPECT_TRUE(a2->Checked);
  EXPECT_TRUE(b1->Checked);  // another parent, another group
  EXPECT_EQ(SendMessageW(a1->Handle, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  // A user's click on the checked radio does nothing; on the other it moves the check.
  SendMessageW(groupA->Handle, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(a2->Handle.Get()));
  SendMessageW(groupA->Handle, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(a1->Handle.Get()));
  // Of the two simulated clicks only the one on a1 logs anything, because a2 was already checked.
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "a2", "a1"}));
  EXPECT_TRUE(a1->Checked);
  EXPECT_FALSE(a2->Checked);
}

// Runs once with the combo box's window created before the items are filled and once after, so the
// stored state is checked in both orders.
TEST_F(ControlsTest, ComboBoxSelectionFromCodeRunsNoEvent) {
  for (bool withWindow : {false, true}) {
    auto* combo = new TComboBox(form);
    combo->Style = csOwnerDrawFixed;
    combo->ItemHeight = 18;
    int events = 0;
    combo->OnSelect = [&](TObject*) { ++events; };
    combo->OnChange = [&](TObject*) { ++events; };
    combo->OnClick = [&](TObject*) { ++events; };
    if (withWindow) combo->Parent = form;
    for (auto s : {L"left-top", L"right-top", L"left-bottom"}) combo->Items->Add(s);
    // Index 2 selects the third entry, so Text() reads it back.
    combo->ItemIndex = 2;
    EXPECT_EQ(combo->ItemIndex, 2);
    EXPECT_EQ(combo->Text(), L"left-bottom");
    combo->ItemIndex = 7;  // out of range: nothing selected
    EXPECT_EQ(combo->ItemIndex, -1);
    combo->ItemIndex = 1;
    // Clearing the items drops the selection made just before.
    combo->Items->Clear();
    EXPECT_EQ(combo->ItemIndex, -1);
    combo->Items->Add(L"x");
    combo->Items->Add(L"y");
    combo->ItemIndex = 0;
    // Inserting "w" at 0 shifts "x" from 0 to 1, and the selection follows it.
    combo->Items->Insert(0, L"w");
    EXPECT_EQ(combo->ItemIndex, 1) << "the selected entry moves with an insert";
    // None of the assignments, clears or inserts above fire OnSelect, OnChange or OnClick.
    EXPECT_EQ(events, 0);
    // In the windowless pass the window is first created here and has to receive the three items
    // and the selection at index 1.
    if (!withWindow) combo->Parent = form;  // the window takes over the stored state
    EXPECT_EQ(SendMessageW(combo->Handle, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo->Handle, CB_GETCURSEL, 0, 0), 1);
    // A user's choice runs OnClick and then OnSelect.
    SendMessageW(combo->Handle, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL sends no notification, so this WM_COMMAND plays the user's selection change.
    // The count of 2 means two of the three handlers ran.
    SendMessageW(form->Handle, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->Handle.Get()));
    EXPECT_EQ(events, 2);
    EXPECT_EQ(combo->ItemIndex, 2);
    // Freed at the end of each pass so the second pass starts with a new combo box.
    combo->Free();
  }
}

TEST_F(ControlsTest, EditTextLimitsAndKeys) {
  auto* edit = new TEdit(form);
  std::vector<std::wstring> changes;
  edit->OnChange = [&](TObject*) { changes.push_back(edit->Text); };
  edit->Text = L"before window";  // no window yet: the change is still reported
  // MaxLength and PasswordChar are set while there is still no window, and must reach it when
  // Parent is assigned.
  edit->MaxLength = 5;
  edit->PasswordChar = static_cast<wchar_t>(7);
  edit->Parent = form;
  EXPECT_EQ(changes, std::vector<std::wstring>{L"before window"});
  wchar_t buffer[32] = {};
  GetWindowTextW(edit->Handle, buffer, 32);
  EXPECT_STREQ(buffer, L"before window");
  EXPECT_EQ(SendMessageW(edit->Handle, EM_GETPASSWORDCHAR, 0, 0), 7);
  edit->Text = L"";
  EXPECT_EQ(changes.back(), L"");
  // Typing: the key-press handler can drop a key; the length limit holds.
  edit->OnKeyPress = [](TObject*, wchar_t& key) {
    if (key == L'x') key = 0;
  };
  // With a limit of 5, the characters of "abxcdefg" are sent one by one: 'x' is zeroed by the
  // handler, "abcde" fills the limit, and "f" and "g" are refused.
  for (wchar_t c : std::wstring(L"abxcdefg")) SendMessageW(edit->Handle, WM_CHAR, c, 1);
  EXPECT_EQ(edit->Text(), L"abcde");
  // The native read-only style follows the property.
  edit->ReadOnly = true;
  EXPECT_TRUE(GetWindowLongPtrW(edit->Handle, GWL_STYLE) & ES_READONLY);
  // No border: the window is remade and keeps its text.
  edit->BorderStyle = bsNone;
  // Dropping the border removes WS_EX_CLIENTEDGE. Text and password char must survive the new
  // window.
  EXPECT_FALSE(GetWindowLongPtrW(edit->Handle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(edit->Text(), L"abcde");
  EXPECT_EQ(SendMessageW(edit->Handle, EM_GETPASSWORDCHAR, 0, 0), 7);
}

// Mouse messages go to the form's window, in the form's client coordinates. The recorder covers x
// 50..110 and y 40..70.
TEST_F(ControlsTest, MouseReachesTheWindowlessControlUnderTheCursor) {
  auto* rec = new Recorder(form);
  rec->SetBounds(50, 40, 60, 30);
  rec->Parent = form;
  std::vector<std::string> formLog;
  form->OnClick = [&](TObject*) { formLog.push_back("form click"); };
  HWND h = form->Handle;
  using vcltest::Point;
  // Outside the recorder: it logs nothing. The next move at (55,45) enters it at local (5,5).
  SendMessageW(h, WM_MOUSEMOVE, 0, Point(10, 10));
  SendMessageW(h, WM_MOUSEMOVE, 0, Point(55, 45));
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(56, 46));
  SendMessageW(h, WM_LBUTTONUP, 0, Point(57, 47));
  // The click is logged between down and up. The release leaves no mouse capture behind.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "move 5,5", "down 6,6", "click", "up 7,7"}));
  EXPECT_EQ(GetCapture(), nullptr);

  // Held button: the control keeps the mouse outside its bounds; no click there.
  rec->log.clear();
  // Local (10,10). While the button is down the form holds the capture.
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 50));
  EXPECT_EQ(GetCapture(), h);
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, Point(200, 150));
  SendMessageW(h, WM_LBUTTONUP, 0, Point(200, 150));
  // Moving to (200,150) leaves the bounds, which gives "leave", yet the move and the release still
  // arrive at local (150,110), i.e. 200-50 and 150-40. Because the release is outside, no click is
  // logged.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down 10,10", "leave", "move 150,110", "up 150,110"}));
  EXPECT_EQ(GetCapture(), nullptr);

  // A double click gives one click and one double click.
  rec->log.clear();
  SendMessageW(h, WM_MOUSEMOVE, 0, Point(55, 45));
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(55, 45));
  SendMessageW(h, WM_LBUTTONUP, 0, Point(55, 45));
  // The system sends down, up, double click and up for a double click. The double click message
  // yields "dblclick" followed by a second "down".
  SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(55, 45));
  SendMessageW(h, WM_LBUTTONUP, 0, Point(55, 45));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "move 5,5", "down 5,5", "click", "up 5,5", "dblclick",
                                                "down 5,5", "up 5,5"}));

  // A disabled windowless control lets the press through to its parent.
  rec->log.clear();
  // Disabled, the control no longer takes the press. It may still log a "leave", which the check
  // below allows.
  rec->Enabled = false;
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(55, 45));
  SendMessageW(h, WM_LBUTTONUP, 0, Point(55, 45));
  EXPECT_TRUE(rec->log.empty() || rec->log == std::vector<std::string>{"leave"});
  // The form logs exactly one click, so the press and release reached the form.
  EXPECT_EQ(formLog, std::vector<std::string>{"form click"});
}

// Lower spans 10..60 and upper spans 30..80 in both directions. The point (40,40) lies in both,
// (15,15) only in lower, and (5,5) in neither.
TEST_F(ControlsTest, ZOrderDecidesWhoGetsTheClickAndWhatIsPaintedOnTop) {
  auto* lower = new Recorder(form);
  auto* upper = new Recorder(form);
  lower->SetBounds(10, 10, 50, 50);
  upper->SetBounds(30, 30, 50, 50);
  lower->fill = clRed;
  upper->fill = clBlue;
  lower->Parent = form;
  upper->Parent = form;

  // WM_PRINTCLIENT paints the form's client area into an off-screen bitmap, which is then read at
  // one pixel.
  auto paintedAt = [&](int x, int y) {
    TBitmap bmp(300, 200);
    SendMessageW(form->Handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bmp.Canvas->Handle.Get()), PRF_CLIENT);
    return bmp.Canvas->GetPixel(x, y);
  };
  auto clickAt = [&](int x, int y) {
    lower->log.clear();
    upper->log.clear();
    SendMessageW(form->Handle, WM_LBUTTONDOWN, MK_LBUTTON, vcltest::Point(x, y));
    SendMessageW(form->Handle, WM_LBUTTONUP, 0, vcltest::Point(x, y));
  };
  EXPECT_EQ(paintedAt(40, 40), clBlue);
  EXPECT_EQ(paintedAt(15, 15), clRed);
  EXPECT_EQ(paintedAt(5, 5), clWhite);
  // The control added later lies on top, so it both covers (40,40) and gets the click there.
  clickAt(40, 40);
  EXPECT_TRUE(lower->log.empty());
  EXPECT_FALSE(upper->log.empty());

  // Bringing lower to the front changes the painting and the hit testing together.
  lower->BringToFront();
  EXPECT_EQ(paintedAt(40, 40), clRed);
  clickAt(40, 40);
  EXPECT_FALSE(lower->log.empty());
  EXPECT_TRUE(upper->log.empty());

  lower->SendToBack();
  EXPECT_EQ(paintedAt(40, 40), clBlue);
  // A hidden control is skipped in painting, so the red one beneath shows.
  upper->Visible = false;
  EXPECT_EQ(paintedAt(40, 40), clRed);
}

TEST_F(ControlsTest, PaintsIntoTheDcGivenWithWmPaint) {
  // A see-through panel asks its parent for the background this way.
  auto* shape = new TShape(form);
  shape->SetBounds(20, 20, 40, 40);
  shape->Brush->Color = clLime;
  shape->Pen->Color = clNavy;
  shape->Parent = form;
  form->OnPaint = [&](TObject*) {
    form->Canvas->Brush->Color = clYellow;
    form->Canvas->FillRect(Rect(200, 0, 300, 200));
  };
  TBitmap bmp(300, 200);
  // The DC goes in wParam. The control should paint into it instead of calling BeginPaint.
  SendMessageW(form->Handle, WM_PAINT, reinterpret_cast<WPARAM>(bmp.Canvas->Handle.Get()), 0);
  EXPECT_EQ(bmp.Canvas->GetPixel(5, 5), clWhite);
  EXPECT_EQ(bmp.Canvas->GetPixel(40, 40), clLime);
  // x=20 is the shape's left edge, so that pixel comes from the pen and not the brush.
  EXPECT_EQ(bmp.Canvas->GetPixel(20, 40), clNavy);
  EXPECT_EQ(bmp.Canvas->GetPixel(250, 100), clYellow);
}

// A label takes its colour and font from its parent until it is given its own.
TEST_F(ControlsTest, LabelAutoSizeWrapAndParentLook) {
  auto* panel = new TPanel(form);
  panel->Parent = form;
  panel->Color = clTeal;
  panel->Font->Name = L"Tahoma";
  panel->Font->Height = -20;
  auto* label = new TLabel(form);
  label->Parent = panel;
  EXPECT_EQ(label->Color, clTeal);
  EXPECT_EQ(label->Font->Height, -20);
  label->Caption = L"Some words for the label";
  int oneLineWidth = label->Width;
  int oneLineHeight = label->Height;
  EXPECT_GT(oneLineWidth, 100);
  label->WordWrap = true;
  label->AutoSize = false;
  // Wrapping to a third of the one-line width needs at least two lines, so with AutoSize back on
  // the height grows while the width set here is kept.
  label->Width = oneLineWidth / 3;
  label->AutoSize = true;
  EXPECT_EQ(label->Width, oneLineWidth / 3);
  EXPECT_GE(label->Height, 2 * oneLineHeight);
  label->Font->Color = clRed;  // the label's own font from now on
  panel->Font->Height = -30;
  // Since the label's font was changed, the panel's new height of -30 no longer reaches it.
  EXPECT_EQ(label->Font->Height, -20);
  EXPECT_FALSE(label->ParentFont);
}

TEST_F(ControlsTest, ExceptionInAHandlerIsReportedAndStopsThere) {
  std::vector<std::wstring> lines;
  // The debug trace lines are collected so the test can check that the handler's exception was
  // reported.
  SetDebugTraceSink([&](const std::wstring& line) { lines.push_back(line); });
  auto* button = new TButton(form);
  button->Parent = form;
  button->OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
  // The throw must not leave SendMessageW: it is reported, and the test carries on.
  SendMessageW(form->Handle, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button->Handle.Get()));
  // The sink is reset before the assert, since a failing ASSERT returns early.
  SetDebugTraceSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(L"handler failed"), std::wstring::npos);
}

// Window creation waits until the parent chain reaches a control with a window, and then runs down
// through every nested child.
TEST_F(ControlsTest, ChildrenGetWindowsWhenTheirParentDoes) {
  auto* outer = new TPanel(form);
  auto* inner = new TPanel(form);
  auto* edit = new TEdit(form);
  edit->Parent = inner;
  inner->Parent = outer;  // no window anywhere yet
  EXPECT_FALSE(edit->HandleAllocated());
  ASSERT_NE(form->Handle, nullptr);
  // Attaching outer to the form, whose window exists, creates windows for outer, inner and edit in
  // one step.
  outer->Parent = form;
  ASSERT_TRUE(edit->HandleAllocated());
  EXPECT_EQ(GetParent(edit->Handle), inner->Handle);
  EXPECT_EQ(GetParent(inner->Handle), outer->Handle);
  // Moving a control to another parent moves its window.
  edit->Parent = outer;
  EXPECT_EQ(GetParent(edit->Handle), outer->Handle);
  // Edit was already moved to outer, so freeing inner leaves outer with exactly one child.
  inner->Free();
  EXPECT_EQ(outer->ControlCount(), 1);
  EXPECT_EQ(form->FindComponent(L""), nullptr);
}

}  // namespace

namespace {

// The hint timing is global on Application, so the values are reset at the end.
TEST_F(ControlsTest, HintShowsAfterThePauseAndHidesAfterTheHidePause) {
  auto* rec = new Recorder(form);
  rec->SetBounds(10, 10, 40, 40);
  rec->Parent = form;
  // CurrentHint should hold only the part before '|', line break included.
  rec->Hint = L"Line one\r\nLine two|long text";
  rec->ShowHint = true;
  // The form is shown because the hint needs a shown form before it appears.
  form->Show();
  Application->HintPause = 10;
  // Shown long enough to be seen between two turns of the message loop on a
  // busy machine, where showing the tip window alone can take a while.
  Application->HintHidePause = 700;
  SendMessageW(form->Handle, WM_MOUSEMOVE, 0, vcltest::Point(20, 20));
  // With a 10 ms pause the hint appears once the message loop runs, and it goes away again after
  // the 700 ms hide pause.
  EXPECT_TRUE(vcltest::PumpUntil([] { return !Application->CurrentHint().empty(); }, 2000));
  EXPECT_EQ(Application->CurrentHint(), L"Line one\r\nLine two");
  EXPECT_TRUE(vcltest::PumpUntil([] { return Application->CurrentHint().empty(); }, 3000));
  // Leaving the control before the pause shows nothing.
  Application->HintPause = 100;
  // Enter and leave within one burst, with no pumping in between. The 200 ms wait covers the 100
  // ms pause twice over, so no hint appears late.
  SendMessageW(form->Handle, WM_MOUSEMOVE, 0, vcltest::Point(100, 100));
  SendMessageW(form->Handle, WM_MOUSEMOVE, 0, vcltest::Point(20, 20));
  SendMessageW(form->Handle, WM_MOUSEMOVE, 0, vcltest::Point(100, 100));
  vcltest::PumpFor(200);
  EXPECT_EQ(Application->CurrentHint(), L"");
  // Resets the pause values that later tests may depend on.
  Application->HintPause = 500;
  Application->HintHidePause = 2500;
}

// Position is clamped to 0..Max, and OnChange fires for each real change even without a window.
TEST_F(ControlsTest, TrackBarKeepsItsPositionInRangeAndReportsChanges) {
  auto* bar = new TTrackBar(form);
  bar->Max = 100;
  std::vector<int> changes;
  bar->OnChange = [&](TObject*) { changes.push_back(bar->Position); };
  struct Step {
    int set, position;
  } steps[] = {{50, 50}, {50, 50}, {150, 100}, {-5, 0}, {30, 30}};
  for (const Step& s : steps) {
    bar->Position = s.set;
    EXPECT_EQ(bar->Position.Get(), s.position) << s.set;
  }
  // Four changes for five steps: setting 50 twice reports once, and 150 and -5 report as the
  // clamped 100 and 0.
  EXPECT_EQ(changes, (std::vector<int>{50, 100, 0, 30})) << "once per change, also from code";
  bar->Parent = form;  // the window shows the stored position
  form->Show();
  EXPECT_EQ(SendMessageW(bar->Handle, TBM_GETPOS, 0, 0), 30);
  EXPECT_EQ(SendMessageW(bar->Handle, TBM_GETRANGEMAX, 0, 0), 100);
  // Lowering Max below the current 30 pulls Position down to 20.
  bar->Max = 20;
  EXPECT_EQ(bar->Position.Get(), 20);
}

// AlphaBlend makes the form's window layered with AlphaBlendValue as its constant alpha.
TEST_F(ControlsTest, AlphaBlendedFormIsLayeredWithItsOpacity) {
  form->AlphaBlend = true;
  form->AlphaBlendValue = 200;
  form->Show();
  EXPECT_TRUE(GetWindowLongPtrW(form->Handle, GWL_EXSTYLE) & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(form->Handle, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 200);
  EXPECT_TRUE(flags & LWA_ALPHA);
}

}  // namespace
