// Another copy of a USB or disc result. The make-again dialog on its own with
// scripted folder choices and boxes; then the real main window with the
// shipped kernel and burning program: a USB result copied to further folders
// of the removable drive R: (which the Wine session provides) and a disc
// result burnt again to a second virtual blank disc, the author answering the
// result and make-again dialogs as they show.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>

#include "Cooperation.h"
#include "MainWindowRun.h"
#include "MakeAgainForm.h"
#include "OutputChecks.h"
#include "PackageReader.h"
#include "PictureFiles.h"
#include "ResultForm.h"
#include "TestFiles.h"

namespace {

using namespace windowtest;
using vcl::ModalAnswer;
using vcl::ModalKind;
using vcl::ModalRecord;
using vcl::ModalScript;

std::wstring Main(const wchar_t* key) { return frmMain->MainText(key); }

std::wstring TestFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// A folder of this test on the removable drive, emptied first.
std::wstring RemovableFolder(const std::wstring& name) {
  const std::wstring folder = L"R:\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + name + L"\\";
  DeleteFolderTree(folder);
  return folder;
}

bool RemovableDriveReady() { return GetDriveTypeW(L"R:\\") == DRIVE_REMOVABLE; }

void AnswerFolder(const std::wstring& folder) {
  ModalAnswer a;
  a.kind = ModalKind::FolderDialog;
  a.result = 1;
  a.files = {folder};
  ModalScript::Push(a);
}

std::vector<std::wstring> BoxTexts() {
  std::vector<std::wstring> out;
  for (const ModalRecord& r : ModalScript::Asked())
    if (r.kind == ModalKind::MessageBox) out.push_back(r.text);
  return out;
}

TMakeAgainSetup SetupFor(bool usb) {
  TMakeAgainSetup s;
  s.iniPath = frmMain->m_strIniPath;
  s.caption = frmMain->m_strCaption;
  s.usb = usb;
  s.burners = {L"E: Virtual Burn DVD-RW", L"F: Other"};
  s.burnerIndex = 1;
  s.totalSize = 1024;
  s.savePath = &g_savePath;
  s.isUsbDisk = [](wchar_t letter) { return frmMain->IsUsbFolder(std::wstring(1, letter)); };
  s.listBurners = [] { return std::vector<std::wstring>{}; };
  return s;
}

// Width of a text in the dialogs' font (Tahoma, 11 pixels high), measured
// by GDI on its own.
int TahomaTextWidth(const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The leftmost and rightmost column holding a dark pixel within rows
// [top, bottom) of a saved window picture; -1, -1 when there is none.
std::pair<int, int> DarkColumns(const std::wstring& picture, int top, int bottom) {
  testsupport::GdiplusSession gdiplus;
  Gdiplus::Bitmap bitmap(picture.c_str());
  int left = -1, right = -1;
  for (int y = top; y < bottom && y < static_cast<int>(bitmap.GetHeight()); ++y) {
    for (int x = 0; x < static_cast<int>(bitmap.GetWidth()); ++x) {
      Gdiplus::Color c;
      bitmap.GetPixel(x, y, &c);
      if (c.GetR() + c.GetG() + c.GetB() >= 3 * 128) continue;
      if (left < 0 || x < left) left = x;
      if (x > right) right = x;
    }
  }
  return {left, right};
}

// ---------------------------------------------------------------------------
// The dialog.

TEST(MakeAgainDialog, UsbFolderMustBeOnARemovableDrive) {
  ASSERT_TRUE(RemovableDriveReady()) << "the Wine session gives the prefix a removable drive R:";
  MainWindowRun run(L"again_usb_dialog", nullptr, L"real");  // the shipped kernel tells USB disks
  auto* dialog = vcl::Create<TfrmMakeAgain>(frmMain, SetupFor(true));
  EXPECT_TRUE(dialog->PlOutputHard->Visible);
  EXPECT_FALSE(dialog->PlOutputDisc->Visible);
  EXPECT_EQ(dialog->PlOutputDisc->Left, dialog->PlOutputHard->Left);
  EXPECT_EQ(dialog->lblTip->Caption, ReadIniString(frmMain->m_strIniPath, L"frmMakeAgain", L"lblTip_USB", L""));
  EXPECT_EQ(dialog->lbOutputHit->GetCaption(), Main(L"P3_13") + L" N/A");
  EXPECT_EQ(dialog->btnBrowse->Caption, Main(L"btnBrowse"));
  // The picture buttons take their skin pictures' size.
  EXPECT_EQ(dialog->btnOK->Width, 110);
  EXPECT_EQ(dialog->btnOK->Height, 30);

  const std::wstring usb = RemovableFolder(L"dialog");
  ForceDirectoryChecked(usb);
  ModalScript::Begin();
  // A folder on a fixed disk is refused and leaves the folder empty, so OK asks for one.
  AnswerFolder(run.files());
  dialog->btnBrowseClick(dialog->btnBrowse);
  EXPECT_EQ(dialog->edOutput->GetText(), L"");
  dialog->btnOKClick(dialog->btnOK);
  EXPECT_EQ(dialog->m_bRet, 0);
  // A folder on the removable drive is taken, with its free-space line.
  AnswerFolder(usb);
  dialog->btnBrowseClick(dialog->btnBrowse);
  const std::wstring chosen = usb.substr(0, usb.size() - 1);  // as the folder dialog gives it
  EXPECT_EQ(dialog->edOutput->GetText(), chosen);
  EXPECT_EQ(dialog->lbOutputHit->GetCaption().rfind(Main(L"P3_13"), 0), 0u);
  EXPECT_NE(dialog->lbOutputHit->GetCaption(), Main(L"P3_13") + L" N/A");
  EXPECT_EQ(g_savePath, chosen);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{Main(L"strNotUSB"), Main(L"Hit8")}));
  for (const ModalRecord& r : ModalScript::Asked()) {
    if (r.kind != ModalKind::MessageBox) continue;
    EXPECT_EQ(r.caption, frmMain->m_strCaption);
    EXPECT_EQ(r.owner, static_cast<void*>(dialog->Handle.Get()));
  }
  ModalScript::End();

  dialog->Show();
  Settle(200);
  EXPECT_TRUE(vcl::SaveWindowImage(dialog->Handle, ScreenshotFolder() + L"makeagain_usb.png"));
  ASSERT_FALSE(dialog->edOutput->GetText().empty());
  dialog->btnOKClick(dialog->btnOK);
  EXPECT_EQ(dialog->m_bRet, 1);
  dialog->Free();
  DeleteFolderTree(usb);
}

// The free-space line of the dialog: the drive of the dialog's own folder, a
// need of the listed bytes (twice that for a self-contained program) plus
// 10 MiB that must lie below the free bytes, and the short-of-space text. The
// line stands right-aligned at (381, 48); a longer text grows to the left,
// whole, and still ends under btnOpenOutput's right edge. The main window's
// own line stays as it was.
TEST(MakeAgainDialog, FreeSpaceLineOfTheChosenDrive) {
  MainWindowRun run(L"again_space");
  struct FreeBytesSeam {
    std::function<int64_t(const std::wstring&)> saved = g_driveFreeBytes;
    ~FreeBytesSeam() { g_driveFreeBytes = saved; }
  } seam;
  std::vector<std::wstring> asked;
  int64_t freeBytes = 0;
  g_driveFreeBytes = [&](const std::wstring& root) {
    asked.push_back(root);
    return freeBytes;
  };
  const std::wstring mainLine = frmMain->lbOutputHit->GetCaption();
  constexpr int64_t kGiB = 1LL << 30, kMiB = 1LL << 20;
  constexpr int kPanelLeft = 10, kPanelTop = 44, kHitLeft = 381, kHitTop = 48, kHitRight = 610;

  TMakeAgainSetup shown = SetupFor(true);
  shown.totalSize = kGiB;
  auto* dialog = vcl::Create<TfrmMakeAgain>(frmMain, shown);
  vcl::TLabel* hit = dialog->lbOutputHit;
  EXPECT_EQ(hit->Alignment.Get(), vcl::taRightJustify);
  EXPECT_EQ(hit->Left.Get(), kHitLeft);
  EXPECT_EQ(hit->Top.Get(), kHitTop);
  EXPECT_EQ(hit->Left.Get() + hit->Width.Get(), kHitRight);
  dialog->Show();
  Settle(200);
  const std::wstring shots = ScreenshotFolder();
  ASSERT_TRUE(vcl::SaveWindowImage(dialog->Handle, shots + L"makeagain_space_na.png"));
  const int bandTop = kPanelTop + kHitTop, bandBottom = bandTop + hit->Height.Get();
  // Right-aligned: the text begins its own width (as GDI measures it) left
  // of the right edge. (Wine draws Tahoma a little narrower than it
  // measures, so where the last glyph ends tells nothing.)
  const auto na = DarkColumns(shots + L"makeagain_space_na.png", bandTop, bandBottom);
  EXPECT_GT(na.first, kPanelLeft + kHitLeft);
  EXPECT_NEAR(na.first, kPanelLeft + kHitRight - TahomaTextWidth(hit->GetCaption()), 2);
  EXPECT_LT(na.second, kPanelLeft + kHitRight);

  struct Case {
    int64_t total;
    bool executable;
    int64_t free;
    bool enough;
  } const cases[] = {
      {kGiB, false, kGiB + 10 * kMiB + 1, true},
      {kGiB, false, kGiB + 10 * kMiB, false},  // the need and the margin must lie below the free bytes
      {kGiB, true, 2 * kGiB + 10 * kMiB + 1, true},
      {kGiB, true, kGiB + kGiB / 2, false},  // a program needs room for the package and itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.free) + (c.executable ? " program" : " package"));
    TMakeAgainSetup setup = SetupFor(true);
    setup.totalSize = c.total;
    setup.executable = c.executable;
    auto* d = vcl::Create<TfrmMakeAgain>(frmMain, setup);
    d->edOutput->Text = std::wstring(L"q:\\copies");
    freeBytes = c.free;
    asked.clear();
    EXPECT_EQ(d->CheckDiskSpace(), c.enough);
    EXPECT_EQ(asked, std::vector<std::wstring>{L"q:\\"});
    const int64_t need = c.executable ? 2 * c.total : c.total;
    const std::wstring expected =
        c.enough ? Main(L"P3_13") + GigabyteText(c.free)
                 : Main(L"P3_13") + GigabyteText(c.free) + L"  " + Main(L"P3_14") + GigabyteText(need) + L"  " +
                       Main(L"P3_15");
    EXPECT_EQ(d->lbOutputHit->GetCaption(), expected);
    d->Free();
  }

  // The short-of-space text on the shown dialog: whole, from further left.
  dialog->edOutput->Text = std::wstring(L"q:\\copies");
  freeBytes = kGiB / 2;
  EXPECT_FALSE(dialog->CheckDiskSpace());
  const std::wstring shortText = hit->GetCaption();
  EXPECT_EQ(shortText.rfind(Main(L"P3_13"), 0), 0u);
  EXPECT_NE(shortText.find(Main(L"P3_15")), std::wstring::npos);
  EXPECT_LT(hit->Left.Get(), kHitLeft);
  EXPECT_EQ(hit->Top.Get(), kHitTop);
  EXPECT_EQ(hit->Left.Get() + hit->Width.Get(), kHitRight);
  EXPECT_GE(hit->Width.Get(), TahomaTextWidth(shortText));
  Settle(200);
  ASSERT_TRUE(vcl::SaveWindowImage(dialog->Handle, shots + L"makeagain_short_of_space.png"));
  const auto full = DarkColumns(shots + L"makeagain_short_of_space.png", bandTop, bandBottom);
  EXPECT_LT(full.first, kPanelLeft + kHitLeft);
  EXPECT_GE(full.first, kPanelLeft + hit->Left.Get() - 1) << "the text begins inside its label";
  EXPECT_NEAR(full.first, kPanelLeft + kHitRight - TahomaTextWidth(shortText), 2);
  EXPECT_LT(full.second, kPanelLeft + kHitRight);
  // Going back to no folder brings the short line back to its place.
  dialog->edOutput->Text = std::wstring();
  EXPECT_FALSE(dialog->CheckDiskSpace());
  EXPECT_EQ(hit->GetCaption(), Main(L"P3_13") + L" N/A");
  EXPECT_EQ(hit->Left.Get(), kHitLeft);
  EXPECT_EQ(frmMain->lbOutputHit->GetCaption(), mainLine);
  dialog->Free();
}

TEST(MakeAgainDialog, DiscModeStartsWithTheMainListAndRefreshes) {
  MainWindowRun run(L"again_disc_dialog");
  auto* dialog = vcl::Create<TfrmMakeAgain>(frmMain, SetupFor(false));
  EXPECT_FALSE(dialog->PlOutputHard->Visible);
  EXPECT_TRUE(dialog->PlOutputDisc->Visible);
  ASSERT_EQ(dialog->cbCDRom->Items->Count(), 2);
  EXPECT_EQ(dialog->cbCDRom->ItemIndex, 1);
  EXPECT_EQ(dialog->lblTip->Caption, ReadIniString(frmMain->m_strIniPath, L"frmMakeAgain", L"lblTip_CD", L""));
  dialog->Show();
  Settle(200);
  EXPECT_TRUE(vcl::SaveWindowImage(dialog->Handle, ScreenshotFolder() + L"makeagain_disc.png"));

  // Refreshed from drives that have no burner: the list empties and says so.
  dialog->btnRefreshDiscClick(dialog->btnRefreshDisc);
  Pump([&] { return dialog->cbCDRom->Items->Count() == 0; }, 3000);
  EXPECT_TRUE(dialog->lbOutputDiscHit->Visible);
  EXPECT_EQ(dialog->lbOutputDiscHit->GetCaption(), Main(L"strNoDevice"));
  ModalScript::Begin();
  dialog->btnOKClick(dialog->btnOK);
  ASSERT_EQ(ModalScript::Asked().size(), 1u);
  EXPECT_EQ(ModalScript::Asked()[0].text, Main(L"strNoDevice"));
  EXPECT_EQ(ModalScript::Asked()[0].flags, static_cast<unsigned>(MB_OK));
  EXPECT_EQ(dialog->m_bRet, 0);
  ModalScript::End();
  dialog->Free();
}

TEST(MakeAgainDialog, CooperationBoxWithItsPictureButton) {
  MainWindowRun run(L"again_cooperation");
  auto* box = vcl::Create<TfrmCooperation>(frmMain);
  box->Show();
  Settle(200);
  EXPECT_EQ(box->btnClose->Width, 28);
  EXPECT_EQ(box->btnClose->Height, 26);
  ASSERT_NE(box->btnClose->GetPicture()->GetGraphic(), nullptr);
  EXPECT_TRUE(vcl::SaveWindowImage(box->Handle, ScreenshotFolder() + L"cooperation_box.png"));
  bool closed = false;
  box->OnHide = [&](vcl::TObject*) { closed = true; };
  const LPARAM at = MAKELPARAM(box->btnClose->Left + 10, box->btnClose->Top + 10);
  SendMessageW(box->Handle, WM_MOUSEMOVE, 0, at);
  SendMessageW(box->Handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(box->Handle, WM_LBUTTONUP, 0, at);
  EXPECT_TRUE(closed);
  box->Free();
}

TEST(MakeAgainStart, MissingKeptFileReturnsSilently) {
  MainWindowRun run(L"again_missing");
  run.AddRow(L"clip.mp4", 16);
  struct Case {
    bool disc;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    frmMain->rdCDROM->Checked = c.disc;
    frmMain->rdUSB->Checked = !c.disc;
    frmMain->m_build->m_strTmpISOFile = run.files() + L"gone.iso";
    frmMain->m_build->m_strTmpVlpFile = run.files() + L"gone.vlp";
    ModalScript::Begin();
    EXPECT_FALSE(frmMain->MakeAgain());
    EXPECT_TRUE(ModalScript::Asked().empty());
    EXPECT_FALSE(frmMain->m_build->HasBuildThread());
    ModalScript::End();
  }
  // Folder output has nothing kept to copy from.
  frmMain->rdUSB->Checked = false;
  frmMain->rdCDROM->Checked = false;
  sealtest::WriteBytes(frmMain->m_build->m_strTmpVlpFile, {1});
  EXPECT_FALSE(frmMain->MakeAgain());
}

// ---------------------------------------------------------------------------
// End to end.

// Plays the author at the modal dialogs from a timer that runs inside their
// message loops: each step waits for its dialog and acts on it.
class Author {
 public:
  using Step = std::function<bool()>;  // true once it acted
  Author() {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, Tick);
  }
  ~Author() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty(); }

  static TfrmResult* ResultDialog() {
    auto* f = dynamic_cast<TfrmResult*>(frmMain->FindComponent(L"frmResult"));
    return f && f->Modal() ? f : nullptr;
  }
  static TfrmMakeAgain* CopyDialog() {
    auto* f = dynamic_cast<TfrmMakeAgain*>(frmMain->FindComponent(L"frmMakeAgain"));
    return f && f->Modal() ? f : nullptr;
  }

  // Texts of the message boxes that showed (each answered with its default button).
  std::vector<std::wstring> boxes;

 private:
  static BOOL CALLBACK AnswerBox(HWND wnd, LPARAM param) {
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(wnd)) return TRUE;
    wchar_t text[1024] = {};
    GetDlgItemTextW(wnd, 0xFFFF, text, 1024);
    reinterpret_cast<Author*>(param)->boxes.push_back(text);
    PostMessageW(wnd, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(wnd, WM_KEYUP, VK_RETURN, 0);
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Author* a = current_;
    if (!a) return;
    // A box nobody expected would wait for ever: note it and let it go.
    EnumThreadWindows(GetCurrentThreadId(), AnswerBox, reinterpret_cast<LPARAM>(a));
    if (a->busy_ || a->steps_.empty()) return;
    a->busy_ = true;
    Step step = a->steps_.front();
    if (step()) a->steps_.pop_front();
    a->busy_ = false;
  }
  static inline Author* current_ = nullptr;
  std::deque<Step> steps_;
  UINT_PTR timer_ = 0;
  bool busy_ = false;
};

class AnotherCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<MainWindowRun>(
        Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name()), nullptr, L"real");
    frmMain->m_strTmpRootDir = run_->files() + L"tmp_file_dir\\";
    CopyFileW((testsupport::WinPath(SF_DIST_DIR) + L"Discflow.exe").c_str(),
              (run_->program().folder + L"Discflow.exe").c_str(), FALSE);
  }
  void TearDown() override { run_.reset(); }

  void Prepare(int outputIndex) {
    uint32_t seed = 11;
    for (const wchar_t* name : {L"one.mp4", L"two.png"}) {
      bytes_[name] = sealtest::RandomBytes(200000 + seed, seed);
      ++seed;
      const std::wstring path = run_->files() + name;
      sealtest::WriteBytes(path, bytes_[name]);
      TfrmMain::TAddFileRow row;
      row.sourcePath = path;
      row.listedPath = path;
      row.size = static_cast<int64_t>(bytes_[name].size());
      frmMain->AddFileRow(row);
    }
    frmMain->FinishAdding();
    frmMain->btnNav5Click(frmMain->btnNav5);
    frmMain->rdSamePw->Checked = true;
    frmMain->edPw1->Text = std::wstring(L"secret");
    frmMain->cbVlp->Checked = true;
    frmMain->cmbOutputType->ItemIndex = frmMain->cmbOutputType->Items->Count() == 4 ? outputIndex : outputIndex - 1;
    frmMain->cmbOutputTypeSelect(frmMain->cmbOutputType);
  }

  // Each result dialog: whether it offered another copy, and the kept files then.
  Author::Step PressAgain() {
    return [this] {
      TfrmResult* r = Author::ResultDialog();
      if (!r) return false;
      offered_.push_back(r->btnMakeAgain->Visible);
      kept_.push_back(frmMain->m_build->m_strTmpVlpFile);
      keptImages_.push_back(frmMain->m_build->m_strTmpISOFile);
      r->btnMakeAgainClick(r->btnMakeAgain);
      return true;
    };
  }
  Author::Step CloseResult() {
    return [this] {
      TfrmResult* r = Author::ResultDialog();
      if (!r) return false;
      offered_.push_back(r->btnMakeAgain->Visible);
      r->btCloseClick(r->btClose);
      return true;
    };
  }
  static Author::Step ChooseFolder(const std::wstring& folder) {
    return [folder] {
      TfrmMakeAgain* d = Author::CopyDialog();
      if (!d) return false;
      d->edOutput->Text = folder;
      d->CheckDiskSpace();
      d->btnOKClick(d->btnOK);
      return true;
    };
  }
  static Author::Step ChooseBurner(const std::function<void()>& insertBlankDisc) {
    return [insertBlankDisc] {
      TfrmMakeAgain* d = Author::CopyDialog();
      if (!d) return false;
      if (insertBlankDisc) insertBlankDisc();
      d->btnOKClick(d->btnOK);
      return true;
    };
  }
  static Author::Step CancelCopy() {
    return [] {
      TfrmMakeAgain* d = Author::CopyDialog();
      if (!d) return false;
      d->btnCancelClick(d->btnCancel);
      return true;
    };
  }

  void MakeAndFollow(Author& author) {
    frmMain->btnMakeFileClick(frmMain->btnMakeFile);
    ASSERT_TRUE(frmMain->m_build->HasBuildThread());
    Pump([&] { return author.Done() && !frmMain->m_build->HasBuildThread() && frmMain->btnMakeFile->Visible; },
         180000);
    ASSERT_TRUE(author.Done());
    ASSERT_FALSE(frmMain->m_build->HasBuildThread());
  }

  void ExpectIdleAndCleaned() {
    EXPECT_TRUE(frmMain->btnMakeFile->Visible);
    EXPECT_TRUE(frmMain->btnMakeFile->Enabled);
    EXPECT_FALSE(frmMain->btnCancel->Visible);
    EXPECT_FALSE(frmMain->lbProgHit->Visible);
    EXPECT_TRUE(frmMain->cmbOutputType->Enabled);
    EXPECT_TRUE(frmMain->m_build->m_strTmpVlpFile.empty());
    EXPECT_TRUE(frmMain->m_build->m_strTmpISOFile.empty());
    for (const auto* files : {&kept_, &keptImages_}) {
      for (const std::wstring& f : *files) {
        EXPECT_TRUE(f.empty() || !sealtest::Exists(f)) << WideToUtf8(f);
      }
    }
  }

  void ExpectPackage(const std::wstring& path) {
    sealcore::PackageReader reader;
    ASSERT_EQ(reader.Open(path), sealcore::ReadStatus::Ok) << WideToUtf8(path);
    ASSERT_EQ(reader.Unlock("secret"), sealcore::ReadStatus::Ok);
    ASSERT_EQ(reader.Files().size(), 2u);
  }

  std::unique_ptr<MainWindowRun> run_;
  std::map<std::wstring, std::vector<uint8_t>> bytes_;
  std::vector<bool> offered_;
  std::vector<std::wstring> kept_, keptImages_;
};

// Open in the make-again dialog shows the folder of the build being copied
// (the main window's folder, blanks trimmed), never the folder chosen in the
// dialog: in double quotes, owned by the dialog. A folder that is gone opens
// nothing.
TEST(MakeAgainDialog, OpenShowsTheFolderOfTheBuildBeingCopied) {
  MainWindowRun run(L"again_open");
  struct OpenSeam {
    std::function<void(HWND, const std::wstring&)> saved = TfrmMakeAgain::OpenInShell;
    ~OpenSeam() { TfrmMakeAgain::OpenInShell = saved; }
  } seam;
  std::vector<std::pair<HWND, std::wstring>> opened;
  TfrmMakeAgain::OpenInShell = [&](HWND owner, const std::wstring& file) { opened.emplace_back(owner, file); };
  const std::wstring built = run.files() + L"first copy";
  ASSERT_TRUE(ForceDirectoryChecked(built + L"\\"));
  frmMain->rdUSB->Checked = true;
  frmMain->edOutput->Text = L"  " + built + L" ";

  std::vector<HWND> dialogs;
  const auto pressOpenThenCancel = [&] {
    TfrmMakeAgain* d = Author::CopyDialog();
    if (!d) return false;
    d->edOutput->Text = run.files();  // another folder, chosen in the dialog
    d->btnOpenOutputClick(d->btnOpenOutput);
    dialogs.push_back(d->Handle);
    d->btnCancelClick(d->btnCancel);
    return true;
  };
  {
    Author author;
    author.Then(pressOpenThenCancel);
    EXPECT_FALSE(frmMain->ChooseAnotherCopy());
    EXPECT_TRUE(author.Done());
    EXPECT_TRUE(author.boxes.empty());
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second, L"\"" + built + L"\"");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(opened[0].first, dialogs[0]);

  ASSERT_TRUE(RemoveDirectoryW(built.c_str()));
  {
    Author author;
    author.Then(pressOpenThenCancel);
    EXPECT_FALSE(frmMain->ChooseAnotherCopy());
    EXPECT_TRUE(author.Done());
  }
  EXPECT_EQ(opened.size(), 1u) << "a folder that is gone opens nothing";
  EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(AnotherCopy, UsbResultToASecondAndAThirdRemovableFolder) {
  ASSERT_TRUE(RemovableDriveReady());
  Prepare(2);
  ASSERT_TRUE(frmMain->rdUSB->Checked);
  const std::wstring first = RemovableFolder(L"first"), second = RemovableFolder(L"second"),
                     third = RemovableFolder(L"third");
  frmMain->edOutput->Text = first;
  Author author;
  author.Then(PressAgain());
  author.Then(ChooseFolder(second));
  author.Then(PressAgain());  // yet another copy after a successful one
  author.Then(ChooseFolder(third));
  author.Then(CloseResult());
  MakeAndFollow(author);

  EXPECT_TRUE(author.boxes.empty());
  EXPECT_EQ(offered_, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(frmMain->edOutput->GetText(), third);
  std::vector<std::vector<uint8_t>> copies;
  for (const std::wstring& folder : {first, second, third}) {
    const std::vector<std::wstring> made = sealtest::ListFolder(folder);
    ASSERT_EQ(made.size(), 1u) << WideToUtf8(folder);
    ExpectPackage(folder + made[0]);
    copies.push_back(sealtest::ReadBytes(folder + made[0]));
  }
  EXPECT_EQ(copies[1], copies[0]);
  EXPECT_EQ(copies[2], copies[0]);
  ExpectIdleAndCleaned();
  for (const std::wstring& folder : {first, second, third}) DeleteFolderTree(folder);
}

TEST_F(AnotherCopy, CancelKeepsThePageIdleAndDeletesTheKeptPackage) {
  ASSERT_TRUE(RemovableDriveReady());
  Prepare(2);
  const std::wstring first = RemovableFolder(L"cancel");
  frmMain->edOutput->Text = first;
  Author author;
  author.Then(PressAgain());
  author.Then(CancelCopy());
  MakeAndFollow(author);
  ASSERT_EQ(kept_.size(), 1u);
  EXPECT_FALSE(kept_[0].empty());
  ExpectIdleAndCleaned();
  EXPECT_EQ(sealtest::ListFolder(first).size(), 1u);
  DeleteFolderTree(first);
}

TEST_F(AnotherCopy, KeptPackageGoneBeforeTheCopyReturnsThePageToIdleSilently) {
  ASSERT_TRUE(RemovableDriveReady());
  Prepare(2);
  const std::wstring first = RemovableFolder(L"gone1"), second = RemovableFolder(L"gone2");
  frmMain->edOutput->Text = first;
  Author author;
  author.Then(PressAgain());
  author.Then([&] {
    if (!Author::CopyDialog()) return false;
    DeleteFileW(kept_.at(0).c_str());  // removed behind the program's back
    return ChooseFolder(second)();
  });
  MakeAndFollow(author);
  EXPECT_TRUE(author.boxes.empty());
  ExpectIdleAndCleaned();
  EXPECT_EQ(sealtest::ListFolder(first).size(), 1u);
  EXPECT_TRUE(sealtest::ListFolder(second).empty());
  for (const std::wstring& folder : {first, second}) DeleteFolderTree(folder);
}

TEST_F(AnotherCopy, NotOfferedForFolderOutputOrOnePackagePerFile) {
  struct Case {
    int output;
    bool separate;
  };
  const std::wstring usb = RemovableFolder(L"separate");
  for (const Case c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.output);
    offered_.clear();
    if (c.output == 1 || frmMain->lvFiles->Items->Count() == 0) Prepare(c.output);
    frmMain->rdEncryptSeparate->Checked = c.separate;
    frmMain->rdEncryptPackage->Checked = !c.separate;
    frmMain->edOutput->Text = c.output == 2 ? usb : run_->files() + L"out\\";
    Author author;
    author.Then(CloseResult());
    MakeAndFollow(author);
    EXPECT_EQ(offered_, std::vector<bool>{false});
    ExpectIdleAndCleaned();
  }
  DeleteFolderTree(usb);
}

// A burner with a blank disc, described beside the drive library (this test's
// folder) and beside the burning program (the program folder).
const char kBurner[] =
    "[Drives]\r\nLetters=E\r\n"
    "[E]\r\nIdentification=VIRTBURNDVD-RW WRITER 241.00\r\nRead=CD-R,CD-RW,DVD-R,DVD-RW,\r\n"
    "Write=CD-R,CD-RW,DVD-R,DVD-RW,\r\nDisc=1\r\nBlank=1\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n";

TEST_F(AnotherCopy, DiscResultBurntAgainToASecondBlankDisc) {
  const std::wstring burnerFolder = run_->program().folder;
  for (const std::wstring& folder : {TestFolder(), burnerFolder}) {
    std::ofstream((folder + L"VirtualDrives.ini").c_str(), std::ios::binary) << kBurner;
    DeleteFolderTree(folder + L"DiscE\\");
    ForceDirectoryChecked(folder + L"DiscE\\");
  }
  Prepare(3);
  ASSERT_TRUE(frmMain->rdCDROM->Checked);
  frmMain->TimerInitDrivesTimer(frmMain->TimerInitDrives);
  ASSERT_EQ(frmMain->cbCDRom->Items->Count(), 1);

  // The first disc comes out of the burner; a blank one goes in.
  const std::wstring firstDisc = burnerFolder + L"DiscE-first\\";
  const auto swapDisc = [&] {
    DeleteFolderTree(firstDisc);
    MoveFileW((burnerFolder + L"DiscE").c_str(), firstDisc.substr(0, firstDisc.size() - 1).c_str());
    ForceDirectoryChecked(burnerFolder + L"DiscE\\");
    WritePrivateProfileStringW(L"E", L"Blank", L"1", (burnerFolder + L"VirtualDrives.ini").c_str());
  };
  Author author;
  author.Then(PressAgain());
  author.Then(ChooseBurner(swapDisc));
  author.Then(CloseResult());
  MakeAndFollow(author);

  EXPECT_TRUE(author.boxes.empty());
  EXPECT_EQ(offered_, (std::vector<bool>{true, true}));
  EXPECT_EQ(frmMain->m_build->m_strOutFile, L"E:\\");
  const std::vector<std::wstring> burnt1 = sealtest::ListFolder(firstDisc);
  const std::vector<std::wstring> burnt2 = sealtest::ListFolder(burnerFolder + L"DiscE\\");
  ASSERT_FALSE(burnt1.empty());
  ASSERT_EQ(burnt2, burnt1);
  for (const std::wstring& name : burnt1)
    EXPECT_EQ(sealtest::ReadBytes(burnerFolder + L"DiscE\\" + name), sealtest::ReadBytes(firstDisc + name))
        << WideToUtf8(name);
  ExpectIdleAndCleaned();
  DeleteFileW((TestFolder() + L"VirtualDrives.ini").c_str());
  DeleteFolderTree(TestFolder() + L"DiscE\\");
}

}  // namespace
