// Forms and the application object: modal runs, closing, timers, creation
// order and events, the message hook, placement, regions, and that making and
// freeing forms leaves no window or GDI object behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "ModalScript.h"
#include "StdCtrls.h"
#include "WindowTestSupport.h"

using namespace vcl;

namespace {

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override { Application->Initialize(); }
};

TEST_F(FormsTest, ShowModalEndsWhenModalResultIsSetAndDisablesItsOwner) {
  auto* owner = Create<TForm>(nullptr);
  owner->Show();
  auto* dialog = Create<TForm>(owner);
  dialog->BorderStyle = bsDialog;
  auto* timer = new TTimer(dialog);
  timer->Interval = 20;
  bool ownerWasDisabled = false;
  std::vector<std::string> events;
  dialog->OnShow = [&](TObject*) { events.push_back("show"); };
  dialog->OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    EXPECT_EQ(action, caHide);
  };
  timer->OnTimer = [&](TObject*) {
    timer->Enabled = false;
    ownerWasDisabled = !IsWindowEnabled(owner->Handle);
    EXPECT_TRUE(dialog->Modal());
    dialog->ModalResult = mrOk;
  };
  EXPECT_EQ(GetWindow(dialog->Handle, GW_OWNER), owner->Handle.Get());
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(ownerWasDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner->Handle));
  EXPECT_FALSE(dialog->Visible);
  EXPECT_FALSE(IsWindowVisible(dialog->Handle));
  EXPECT_EQ(events, (std::vector<std::string>{"show", "close"}));
  owner->Free();  // frees the dialog it owns
}

TEST_F(FormsTest, ShowModalEndsWithCancelWhenTheFormClosesUnlessCloseIsRefused) {
  auto* dialog = Create<TForm>(nullptr);
  auto* timer = new TTimer(dialog);
  timer->Interval = 15;
  int ticks = 0;
  int queries = 0;
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    if (ticks == 1) dialog->Close();                  // refused by OnCloseQuery
    if (ticks == 2) PostMessageW(dialog->Handle, WM_CLOSE, 0, 0);  // as the title bar's X does
  };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(ticks, 2);
  timer->Enabled = false;
  dialog->Free();
}

TEST_F(FormsTest, ScriptedShowModalAnswersWithoutShowing) {
  auto* form = Create<TForm>(nullptr);
  form->Name = L"frmCooperation";
  bool shown = false;
  form->OnShow = [&](TObject*) { shown = true; };
  ModalScript::Begin();
  ModalAnswer answer;
  answer.kind = ModalKind::Form;
  answer.result = mrYes;
  ModalScript::Push(answer);
  EXPECT_EQ(form->ShowModal(), mrYes);
  EXPECT_EQ(form->ShowModal(), mrCancel);  // no answer left
  ASSERT_EQ(ModalScript::Asked().size(), 2u);
  EXPECT_EQ(ModalScript::Asked()[0].kind, ModalKind::Form);
  EXPECT_EQ(ModalScript::Asked()[0].caption, L"frmCooperation");
  ModalScript::End();
  EXPECT_FALSE(shown);
  form->Free();
}

TEST_F(FormsTest, TimerFiresOnTheUiThreadAndStopsFromItsOwnHandler) {
  auto* timer = new TTimer(nullptr);
  timer->Interval = 10;
  int fired = 0;
  DWORD thread = 0;
  timer->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, timer);
    ++fired;
    thread = GetCurrentThreadId();
    timer->Enabled = false;
  };
  EXPECT_TRUE(vcltest::PumpUntil([&] { return fired > 0; }));
  vcltest::PumpFor(100);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(thread, GetCurrentThreadId());

  // Running on: it fires again and again; freeing it ends that.
  int repeated = 0;
  timer->OnTimer = [&](TObject*) { ++repeated; };
  timer->Enabled = true;
  EXPECT_TRUE(vcltest::PumpUntil([&] { return repeated >= 3; }));
  timer->Free();
  int before = repeated;
  vcltest::PumpFor(100);
  EXPECT_EQ(repeated, before);
}

class CreatedForm : public TForm {
 public:
  explicit CreatedForm(TComponent* owner) : TForm(owner) {
    OnDestroy = [this](TObject*) { *destroyedLog += L"destroyed " + m_strName; };
  }
  std::wstring m_strName = L"form";
  std::wstring* destroyedLog = nullptr;
};

TEST_F(FormsTest, ApplicationRunsTheLoopWithItsMainFormAndHook) {
  CreatedForm* first = nullptr;
  CreatedForm* second = nullptr;
  std::wstring log;
  Application->CreateForm(first);
  first->destroyedLog = &log;
  Application->CreateForm(second);
  second->destroyedLog = &log;
  second->m_strName = L"second";
  EXPECT_EQ(Application->MainForm, first);
  EXPECT_EQ(GetWindow(second->Handle, GW_OWNER), first->Handle.Get());

  Application->ShowMainForm = false;
  Application->HintHidePause = 15000;
  const UINT kProbe = WM_APP + 7;
  int hooked = 0;
  Application->OnMessage = [&](MSG& msg, bool& handled) {
    if (msg.message == kProbe) {
      ++hooked;
      handled = true;
      EXPECT_FALSE(IsWindowVisible(first->Handle));  // not shown by the loop
      Application->Terminate();
    }
  };
  PostMessageW(first->Handle, kProbe, 0, 0);
  Application->Run();
  Application->OnMessage = nullptr;
  EXPECT_EQ(hooked, 1);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(log, L"destroyed seconddestroyed form");  // last made, first freed
  EXPECT_EQ(Application->ComponentCount(), 0);
}

class GlobalSeeingForm : public TForm {
 public:
  explicit GlobalSeeingForm(TComponent* owner) : TForm(owner) {
    OnCreate = [this](TObject*) { sawItself = instance == this; };
  }
  static GlobalSeeingForm* instance;
  bool sawItself = false;
};
GlobalSeeingForm* GlobalSeeingForm::instance = nullptr;

TEST_F(FormsTest, OnCreateSeesTheGlobalReference) {
  // CreateForm sets the reference before OnCreate runs, as windows expect of their globals.
  TApplication app;
  app.CreateForm(GlobalSeeingForm::instance);
  EXPECT_TRUE(GlobalSeeingForm::instance->sawItself);
  EXPECT_EQ(app.MainForm, GlobalSeeingForm::instance);
}

TEST_F(FormsTest, PlacementBorderAndRegion) {
  auto* owner = Create<TForm>(nullptr);
  owner->BorderStyle = bsNone;
  owner->SetBounds(100, 80, 600, 400);
  auto* form = Create<TForm>(owner);
  form->BorderStyle = bsDialog;
  form->ClientWidth = 463;
  form->ClientHeight = 185;
  EXPECT_EQ(form->ClientWidth, 463);
  EXPECT_EQ(form->ClientHeight, 185);
  EXPECT_GT(form->Width, 463);
  form->BorderStyle = bsNone;
  EXPECT_EQ(form->ClientWidth, 463);
  EXPECT_EQ(form->Width, 463);
  form->Position = poOwnerFormCenter;
  form->Show();
  EXPECT_NEAR(form->Left + form->Width / 2, 100 + 300, 1);
  EXPECT_NEAR(form->Top + form->Height / 2, 80 + 200, 1);

  form->SetRoundRectRegion(10, 10);
  UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(form->Handle, rgn.Get()), ERROR);
  EXPECT_FALSE(PtInRegion(rgn.Get(), 0, 0));
  EXPECT_TRUE(PtInRegion(rgn.Get(), 100, 100));

  auto* centred = Create<TForm>(nullptr);
  centred->Position = poScreenCenter;
  centred->SetBounds(0, 0, 200, 100);
  centred->Show();
  TRect area = Screen->WorkAreaRect();
  EXPECT_NEAR(centred->Left + 100, area.Left + area.Width() / 2, 1);
  centred->Free();
  owner->Free();
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheLoopAndOthersHideOrFree) {
  TForm* mainForm = nullptr;
  TForm* other = nullptr;
  Application->CreateForm(mainForm);
  Application->CreateForm(other);
  other->Show();
  other->Close();
  EXPECT_FALSE(other->Visible);
  bool freed = false;
  other->OnDestroy = [&](TObject*) { freed = true; };
  other->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  other->Close();
  vcltest::PumpUntil([&] { return freed; }, 1000);
  EXPECT_TRUE(freed);
  EXPECT_EQ(Application->ComponentCount(), 1);
  bool mainClosed = false;
  mainForm->OnClose = [&](TObject*, TCloseAction&) { mainClosed = true; };
  auto* timer = new TTimer(mainForm);
  timer->Interval = 10;
  timer->OnTimer = [&](TObject*) { mainForm->Close(); };
  Application->Run();  // ends once the main form closes
  EXPECT_TRUE(mainClosed);
  EXPECT_EQ(Application->ComponentCount(), 0);
}

// A form of every control kind, made and freed many times.
void MakeBusyForm(bool show) {
  auto* form = Create<TForm>(nullptr);
  form->SetBounds(0, 0, 400, 300);
  form->Font->Name = L"Tahoma";
  auto* panel = new TPanel(form);
  panel->Parent = form;
  auto* group = new TGroupBox(form);
  group->Parent = panel;
  for (int i = 0; i < 3; ++i) {
    auto* label = new TLabel(form);
    label->Parent = group;
    label->Caption = L"label";
    label->Font->Style = TFontStyles() << fsBold;
    auto* edit = new TEdit(form);
    edit->Parent = group;
    edit->Font->Color = clGray;
    auto* check = new TCheckBox(form);
    check->Parent = panel;
    check->Checked = true;
    auto* radio = new TRadioButton(form);
    radio->Parent = panel;
  }
  auto* combo = new TComboBox(form);
  combo->Style = csOwnerDrawFixed;
  combo->Parent = form;
  combo->Items->Add(L"a");
  combo->Items->Add(L"b");
  auto* list = new TListView(form);
  list->Parent = form;
  list->Columns->Add()->Caption = L"Name";
  list->Columns->Add()->Caption = L"Size";
  for (int i = 0; i < 20; ++i) {
    auto* item = list->Items->Add();
    item->Caption = L"row";
    item->SubItems->Add(L"1 KB");
  }
  auto* tabs = new TTabControl(form);
  tabs->Parent = form;
  tabs->Tabs->Add(L"one");
  auto* shape = new TShape(form);
  shape->Parent = form;
  shape->Brush->Color = clRed;
  auto* image = new TImage(form);
  image->Parent = form;
  image->Picture->Bitmap()->SetSize(16, 16);
  auto* progress = new TProgressBar(form);
  progress->Parent = form;
  progress->Position = 40;
  auto* button = new TButton(form);
  button->Parent = form;
  auto* timer = new TTimer(form);
  timer->Interval = 1000;
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->Caption = L"item";
  menu->Items->Add(item);
  std::vector<TMenuItem*> commands;
  UniqueMenu built = menu->BuildMenu(commands);
  form->SetRoundRectRegion(5, 5);
  if (show) {
    form->Show();
    form->Update();
  }
  // Paints every control without putting a window on the display.
  TBitmap picture(400, 300);
  SendMessageW(form->Handle, WM_PRINT, reinterpret_cast<WPARAM>(picture.Canvas->Handle.Get()),
               PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
  SendMessageW(form->Handle, WM_PAINT, reinterpret_cast<WPARAM>(picture.Canvas->Handle.Get()), 0);
  vcltest::PumpFor(5);
  form->Free();
}

// Live GDI objects and windows/menus of this process. Where the system does
// not count them (Wine), the handle tables are probed: both accept a handle
// given by its table index alone.
DWORD CountGdiObjects() {
  if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return n;
  DWORD n = 0;
  for (uintptr_t i = 1; i <= 0xFFFF; ++i)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(i)) != 0) ++n;
  return n;
}

DWORD CountUserObjects() {
  if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return n;
  DWORD n = 0;
  // Entries are used from the bottom of the table up: the first 8K cover far
  // more windows than this process ever has.
  for (uintptr_t i = 0x20; i <= 0x4000; i += 2) {
    if (IsWindow(reinterpret_cast<HWND>(i))) {
      DWORD pid = 0;
      GetWindowThreadProcessId(reinterpret_cast<HWND>(i), &pid);
      if (pid == GetCurrentProcessId()) ++n;
    } else if (IsMenu(reinterpret_cast<HMENU>(i))) {
      ++n;
    }
  }
  return n;
}

TEST_F(FormsTest, MakingAndFreeingFormsLeavesNoObjectsBehind) {
  // Warm-up: classes registered, system fonts and caches made.
  DWORD t0 = GetTickCount();
  for (int i = 0; i < 2; ++i) MakeBusyForm(i == 0);
  DWORD t1 = GetTickCount();
  DWORD gdiBefore = CountGdiObjects();
  DWORD t2 = GetTickCount();
  DWORD userBefore = CountUserObjects();
  std::printf("forms %lu ms, gdi count %lu ms, user count %lu ms\n", t1 - t0, t2 - t1, GetTickCount() - t2);
  {
    // The counts see objects that are kept.
    std::vector<UniqueBrush> kept;
    for (int i = 0; i < 10; ++i) kept.emplace_back(CreateSolidBrush(0));
    UniqueWindow window(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(CountGdiObjects(), gdiBefore + 10);
    EXPECT_GT(CountUserObjects(), userBefore);
  }
  for (int i = 0; i < 6; ++i) MakeBusyForm(false);
  DWORD gdiAfter = CountGdiObjects();
  DWORD userAfter = CountUserObjects();
  EXPECT_EQ(gdiAfter, gdiBefore) << "GDI objects left behind";
  EXPECT_EQ(userAfter, userBefore) << "windows or menus left behind";
  std::printf("GDI objects %lu -> %lu, USER objects %lu -> %lu\n", static_cast<unsigned long>(gdiBefore),
              static_cast<unsigned long>(gdiAfter), static_cast<unsigned long>(userBefore),
              static_cast<unsigned long>(userAfter));
}

// Finds this thread's shown popup menu window.
BOOL CALLBACK FindShownMenu(HWND w, LPARAM lp) {
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (wcscmp(cls, L"#32768") == 0 && IsWindowVisible(w)) *reinterpret_cast<HWND*>(lp) = w;
  return TRUE;
}

TEST_F(FormsTest, PopupMenuShowsItemsAsSetAndRunsTheChosenOne) {
  auto* form = Create<TForm>(nullptr);
  form->Show();
  auto* menu = new TPopupMenu(form);
  menu->AutoHotkeys = maManual;
  auto* english = new TMenuItem(form);
  english->Caption = L"English";
  english->Hint = L"Sealforge_English.ini";
  english->Checked = true;
  auto* other = new TMenuItem(form);
  other->Caption = L"Deutsch";
  menu->Items->Add(english);
  menu->Items->Add(other);
  std::vector<TMenuItem*> commands;
  UniqueMenu built = menu->BuildMenu(commands);
  ASSERT_EQ(GetMenuItemCount(built.Get()), 2);
  EXPECT_TRUE(GetMenuState(built.Get(), 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(built.Get(), 1, MF_BYPOSITION) & MF_CHECKED);
  wchar_t text[32] = {};
  GetMenuStringW(built.Get(), 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"English");  // no hot key added

  // Pick the second entry with the keyboard once this thread's menu is up.
  TMenuItem* clicked = nullptr;
  english->OnClick = other->OnClick = [&](TObject* sender) { clicked = static_cast<TMenuItem*>(sender); };
  auto* timer = new TTimer(form);
  timer->Interval = 20;
  int ticks = 0;
  bool keysSent = false;
  int shownTicks = 0;
  timer->OnTimer = [&](TObject*) {
    if (++ticks > 100) {
      EndMenu();
      return;
    }
    HWND menuWindow = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindShownMenu, reinterpret_cast<LPARAM>(&menuWindow));
    // Keys go in only once the menu has been shown for a few ticks: on a busy
    // machine the window appears before the menu loop takes keyboard input.
    if (menuWindow) ++shownTicks;
    if (shownTicks >= 3 && !keysSent) {
      keysSent = true;
      for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(form->Handle, WM_KEYDOWN, key, 0);
    }
  };
  // The menu belongs to this thread's active window. Other test programs
  // share the display and can take the activation, or cancel a menu before
  // it took the keys: then it is shown again (a menu that never takes keys
  // still fails).
  for (int attempt = 0; attempt < 3 && !keysSent; ++attempt) {
    ticks = 0;
    shownTicks = 0;
    SetActiveWindow(form->Handle);
    timer->Enabled = true;
    menu->Popup(form->Left + 10, form->Top + 10);
    timer->Enabled = false;
  }
  EXPECT_TRUE(keysSent);
  EXPECT_EQ(clicked, other);
  form->Free();
}

}  // namespace
