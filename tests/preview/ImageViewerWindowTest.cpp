// The image viewer as the file list shows it, with the real zoom library
// beside the test and the zoom library's fixture pictures: opening, fit and
// real size, turns, the wheel anchored under the cursor, dragging with the
// mouse, bursts of requests, damaged and unreadable files, closing while the
// worker runs, animated GIFs; screenshots into <build>/screenshots.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

#include "Forms.h"
#include "GifImage.h"
#include "Helpers.h"
#include "ImageViewer.h"
#include "ModalScript.h"
#include "PngImage.h"
#include "TestPaths.h"
#include "WindowPump.h"

using namespace imageviewer;
using testsupport::PumpUntil;

namespace {

std::wstring Fixture(const std::wstring& name) { return testsupport::WinPath(SF_LENSLAB_FIXTURES) + name; }

class ImageViewerWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vcl::Application->Initialize();
    // The program's main window comes first: closing the viewer only hides it.
    vcl::TForm* mainForm = nullptr;
    vcl::Application->CreateForm(mainForm);
    vcl::Application->CreateForm(frmImageViewer);
  }

  void SetUp() override {
    viewer = frmImageViewer;
    ASSERT_TRUE(viewer->LibraryUsable()) << "Lenslab.dll beside the test, all eight functions bound";
  }

  void TearDown() override {
    if (viewer->Visible) viewer->Close();
    vcl::Application->ProcessMessages();
  }

  // Shows the viewer on `file` as the file list does (without the modal
  // loop) and waits for the first picture.
  void Open(const std::wstring& file) {
    if (viewer->Visible) viewer->Close();
    viewer->m_strPlayFile = Fixture(file);
    viewer->Show();
    // Wholly on the (small) test screen, for the cursor and the screenshots.
    viewer->SetBounds(0, 0, viewer->GetWidth(), viewer->GetHeight());
    // Showing starts the 50 ms timer that opens the file.
    ASSERT_TRUE(PumpUntil([&] { return viewer->TimerStart->Enabled.Get(); }, 2000));
    ASSERT_TRUE(PumpUntil([&] { return !viewer->TimerStart->Enabled; }, 5000));
    Settled();
  }

  // True once the newest request has been drawn: nothing queued, and the
  // label and the picture show the viewer's zoom.
  bool Drawn() const {
    if (!viewer->m_ListZoom.Empty()) return false;
    if (viewer->lblPercent->Caption.Get() != std::to_wstring(viewer->m_nZoom.load()) + L"%") return false;
    const int p = viewer->m_nZoom;
    const int want = p <= 100 ? std::max(1, ZoomedSide(viewer->m_PicSrcSize.cx, p)) : viewer->m_PicSrcSize.cx;
    return std::abs(viewer->imgView->Picture->Width() - want) <= 1;
  }

  void Settled() {
    if (viewer->m_bInvalidPic || viewer->m_bIsGif) return;
    EXPECT_TRUE(PumpUntil([&] { return Drawn(); }, 15000)) << "zoom " << viewer->m_nZoom.load();
  }

  void Click(TTwVclImageButton* button) {
    button->Click();
    vcl::Application->ProcessMessages();
  }

  void Wheel(int delta) {
    bool handled = false;
    viewer->FormMouseWheel(viewer, vcl::TShiftState(), delta, vcl::TPoint(), handled);
  }

  // A pixel of the shown picture (0xAARRGGBB).
  uint32_t Shown(int x, int y) const {
    vcl::TBitmap* b = viewer->imgView->Picture->Bitmap();
    return b->Bits()[static_cast<size_t>(y) * b->GetWidth() + x];
  }

  // The viewer's GIF picture; null when it shows none.
  vcl::TGIFImage* Gif() const { return dynamic_cast<vcl::TGIFImage*>(viewer->imgView->Picture->Graphic.Get()); }

  // Saves the window as the screen shows it and reads the pixel at the
  // picture's centre back from the saved file (0xRRGGBB).
  uint32_t SavedPictureCentre(const std::wstring& path) const {
    if (!vcl::SaveWindowImage(viewer->Handle, path)) return 0xFFFFFFFF;
    vcl::TBitmap shot;
    shot.LoadFromFile(path);
    const vcl::TPoint centre = viewer->ScreenToClient(viewer->PlImgView->ClientToScreen(ImageCentre()));
    if (centre.X < 0 || centre.Y < 0 || centre.X >= shot.GetWidth() || centre.Y >= shot.GetHeight()) return 0xFFFFFFFF;
    return shot.Bits()[static_cast<size_t>(centre.Y) * shot.GetWidth() + centre.X] & 0xFFFFFF;
  }

  vcl::TPoint ImageCentre() const {
    return {viewer->imgView->GetLeft() + viewer->imgView->GetWidth() / 2,
            viewer->imgView->GetTop() + viewer->imgView->GetHeight() / 2};
  }

  TfrmImageViewer* viewer = nullptr;
};

TEST_F(ImageViewerWindow, OpensFittedAndSwitchesToRealSize) {
  struct Case {
    const wchar_t* file;
    int width, height;
  };
  for (const Case& c : {Case{L"photo.png", 301, 199}, Case{L"large.jpg", 1200, 800}}) {
    SCOPED_TRACE(WideToUtf8(c.file));
    Open(c.file);
    const int areaW = viewer->PlImgView->GetWidth() - 8, areaH = viewer->PlImgView->GetHeight() - 8;
    const int fit = FitZoomPercent(c.width, c.height, areaW, areaH, false);
    EXPECT_EQ(viewer->m_nZoom, fit);
    EXPECT_EQ(viewer->lblPicSize->Caption.Get(), std::to_wstring(c.width) + L" x " + std::to_wstring(c.height));
    EXPECT_EQ(viewer->lblPercent->Caption.Get(), std::to_wstring(fit) + L"%");
    const Box want = Centred(viewer->PlImgView->GetWidth(), viewer->PlImgView->GetHeight(),
                             ZoomedSide(c.width, fit), ZoomedSide(c.height, fit));
    EXPECT_EQ(viewer->imgView->GetLeft(), want.left);
    EXPECT_EQ(viewer->imgView->GetTop(), want.top);
    EXPECT_EQ(viewer->imgView->GetWidth(), want.width);
    EXPECT_TRUE(viewer->btnZoomOut->Enabled);
    EXPECT_TRUE(viewer->BtnRealSize->Visible);
    EXPECT_FALSE(viewer->BtnAdaptWindow->Visible);

    Click(viewer->BtnRealSize);
    Settled();
    EXPECT_EQ(viewer->m_nZoom, 100);
    EXPECT_EQ(viewer->imgView->GetWidth(), c.width);
    EXPECT_EQ(viewer->imgView->GetHeight(), c.height);
    EXPECT_TRUE(viewer->BtnAdaptWindow->Visible);
    EXPECT_FALSE(viewer->BtnRealSize->Visible);
    Click(viewer->BtnAdaptWindow);
    Settled();
    EXPECT_EQ(viewer->m_nZoom, fit);
  }
}

TEST_F(ImageViewerWindow, DamagedOrForeignFilesShowTheInvalidStateAndTheWindowStaysUsable) {
  for (const wchar_t* file : {L"notes.txt", L"truncated.jpg", L"empty.png"}) {
    SCOPED_TRACE(WideToUtf8(file));
    Open(file);
    EXPECT_TRUE(viewer->m_bInvalidPic);
    EXPECT_EQ(viewer->m_hZoom, nullptr);
    EXPECT_EQ(viewer->lblPicSize->Caption.Get(), L"0 x 0");
    for (TTwVclImageButton* b : {viewer->btnZoomOut, viewer->btnZoomIn, viewer->BtnRealSize, viewer->btnRotateLeft,
                             viewer->btnRotateRight, viewer->BtnFullScreen})
      EXPECT_FALSE(b->Enabled);
    // The error picture, centred at its own size.
    EXPECT_EQ(viewer->imgView->Picture->Width(), viewer->imgErrorPic->GetWidth());
    EXPECT_EQ(viewer->imgView->GetLeft(), (viewer->PlImgView->GetWidth() - viewer->imgErrorPic->GetWidth()) / 2);
    // Requests of every kind do nothing.
    Click(viewer->btnZoomOut);
    Wheel(120);
    Click(viewer->btnRotateRight);
    EXPECT_TRUE(viewer->m_ListZoom.Empty());
  }
  Open(L"photo.png");
  EXPECT_FALSE(viewer->m_bInvalidPic);
  EXPECT_TRUE(viewer->btnZoomOut->Enabled);
  EXPECT_EQ(viewer->lblPicSize->Caption.Get(), L"301 x 199");
}

TEST_F(ImageViewerWindow, MissingFileLeavesTheViewEmpty) {
  EXPECT_FALSE(viewer->OpenFile(Fixture(L"no-such-picture.png")));
}

TEST_F(ImageViewerWindow, AFileThatCannotBeReadIsRefusedAndLeavesTheViewEmpty) {
  const std::wstring tmp = testsupport::WinPath(SF_TEST_TMP) + std::to_wstring(GetCurrentProcessId());
  // Held by another without sharing.
  const std::wstring locked = tmp + L"-locked.png";
  ASSERT_TRUE(CopyFileW(Fixture(L"photo.png").c_str(), locked.c_str(), FALSE));
  HANDLE hold = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  // Larger than the zoom library takes: refused with a message.
  const std::wstring huge = tmp + L"-huge.jpg";
  HANDLE f = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  size.QuadPart = kLenslabMaxDataBytes + 1;
  SetFilePointerEx(f, size, nullptr, FILE_BEGIN);  // sparse where the file system allows
  SetEndOfFile(f);
  CloseHandle(f);
  struct Case {
    const char* what;
    std::wstring path;
    size_t messages;
  };
  for (const Case& c : {Case{"locked", locked, 0}, Case{"too large", huge, 1}}) {
    SCOPED_TRACE(c.what);
    Open(L"photo.png");  // something shown before
    vcl::ModalScript::Begin();
    vcl::ModalScript::Push({vcl::ModalKind::MessageBox, IDOK, {}, 0});
    EXPECT_FALSE(viewer->OpenFile(c.path));
    EXPECT_EQ(vcl::ModalScript::Asked().size(), c.messages);
    vcl::ModalScript::End();
    EXPECT_EQ(viewer->imgView->Picture->Width(), 0) << "the view is empty";
    EXPECT_TRUE(viewer->m_PicStream.empty()) << "not read";
    EXPECT_EQ(viewer->m_hZoom, nullptr);
    EXPECT_TRUE(viewer->m_bInvalidPic);
    EXPECT_FALSE(viewer->btnZoomOut->Enabled);
    Click(viewer->btnZoomOut);
    Wheel(120);
    EXPECT_TRUE(viewer->m_ListZoom.Empty()) << "requests do nothing";
  }
  CloseHandle(hold);
  DeleteFileW(locked.c_str());
  DeleteFileW(huge.c_str());
}

TEST_F(ImageViewerWindow, TurnsShowInTheCornersAndSwapTheSize) {
  Open(L"quad.png");  // 40 x 20: red, lime / blue, yellow
  ASSERT_EQ(viewer->m_nZoom, 100);
  struct Step {
    TTwVclImageButton* button;
    int angle, width, height;
    uint32_t topLeft, bottomRight;
  };
  const Step steps[] = {
      {viewer->btnRotateRight, 90, 20, 40, 0xFF0000FF, 0xFF00FF00},
      {viewer->btnRotateRight, 180, 40, 20, 0xFFFFFF00, 0xFFFF0000},
      {viewer->btnRotateLeft, 90, 20, 40, 0xFF0000FF, 0xFF00FF00},
      {viewer->btnRotateLeft, 0, 40, 20, 0xFFFF0000, 0xFFFFFF00},
      {viewer->btnRotateLeft, 270, 20, 40, 0xFF00FF00, 0xFF0000FF},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.angle);
    Click(s.button);
    Settled();
    EXPECT_EQ(viewer->m_nAngle, s.angle);
    EXPECT_EQ(viewer->m_PicSrcSize.cx, s.width);
    EXPECT_EQ(viewer->imgView->GetWidth(), s.width);
    EXPECT_EQ(viewer->imgView->GetHeight(), s.height);
    ASSERT_EQ(viewer->imgView->Picture->Width(), s.width);
    EXPECT_EQ(Shown(1, 1), s.topLeft);
    EXPECT_EQ(Shown(s.width - 2, s.height - 2), s.bottomRight);
  }
}

TEST_F(ImageViewerWindow, WheelKeepsThePointUnderTheCursor) {
  Open(L"large.jpg");
  // The cursor over a point a quarter into the picture.
  const vcl::TPoint inView{viewer->imgView->GetLeft() + viewer->imgView->GetWidth() / 4,
                           viewer->imgView->GetTop() + viewer->imgView->GetHeight() / 3};
  const vcl::TPoint onScreen = viewer->PlImgView->ClientToScreen(inView);
  ASSERT_TRUE(SetCursorPos(onScreen.X, onScreen.Y));
  POINT cursor{};
  GetCursorPos(&cursor);
  ASSERT_EQ(cursor.x, onScreen.X);
  ASSERT_EQ(cursor.y, onScreen.Y);
  const vcl::TPoint back = viewer->PlImgView->ScreenToClient(vcl::TPoint(cursor.x, cursor.y));
  ASSERT_EQ(back.X, inView.X);
  ASSERT_EQ(back.Y, inView.Y);
  // Each step keeps the picture's point under the cursor within rounding.
  for (int delta : {120, 120, -120, 240}) {
    const double fx = double(inView.X - viewer->imgView->GetLeft()) / viewer->imgView->GetWidth();
    const double fy = double(inView.Y - viewer->imgView->GetTop()) / viewer->imgView->GetHeight();
    const int want = WheelZoom(viewer->m_nZoom, delta);
    Wheel(delta);
    EXPECT_EQ(viewer->lblPercent->Caption.Get(), std::to_wstring(want) + L"%") << "shown at once";
    Settled();
    EXPECT_EQ(viewer->m_nZoom, want);
    const double gx = double(inView.X - viewer->imgView->GetLeft()) / viewer->imgView->GetWidth();
    const double gy = double(inView.Y - viewer->imgView->GetTop()) / viewer->imgView->GetHeight();
    EXPECT_NEAR(gx * viewer->imgView->GetWidth(), fx * viewer->imgView->GetWidth(), 2.0) << "zoom " << want;
    EXPECT_NEAR(gy * viewer->imgView->GetHeight(), fy * viewer->imgView->GetHeight(), 2.0) << "zoom " << want;
  }
}

TEST_F(ImageViewerWindow, DraggingHasNoLimits) {
  struct Case {
    const wchar_t* file;
    bool realSize;
  };
  // Larger than the view, and smaller than it: both go wherever they are
  // dragged, also wholly out of view.
  for (const Case& c : {Case{L"large.jpg", true}, Case{L"photo.png", false}}) {
    SCOPED_TRACE(WideToUtf8(c.file));
    Open(c.file);
    if (c.realSize) {
      Click(viewer->BtnRealSize);
      Settled();
    }
    const int left = viewer->imgView->GetLeft(), top = viewer->imgView->GetTop();
    TfrmImageViewer* v = viewer;
    auto drag = [v](int dx, int dy) {
      v->imgViewMouseDown(v->imgView, vcl::mbLeft, vcl::TShiftState(), 10, 10);
      v->imgViewMouseMove(v->imgView, vcl::TShiftState(), 10 + dx, 10 + dy);
      v->imgViewMouseUp(v->imgView, vcl::mbLeft, vcl::TShiftState(), 10 + dx, 10 + dy);
    };
    drag(-5000, -4000);
    EXPECT_EQ(viewer->imgView->GetLeft(), left - 5000);
    EXPECT_EQ(viewer->imgView->GetTop(), top - 4000);
    EXPECT_LT(viewer->imgView->GetLeft() + viewer->imgView->GetWidth(), 0) << "wholly out of view";
    drag(30, 20);
    EXPECT_EQ(viewer->imgView->GetLeft(), left - 5000 + 30);
    EXPECT_EQ(viewer->imgView->GetTop(), top - 4000 + 20);
    drag(10000, 9000);
    EXPECT_EQ(viewer->imgView->GetLeft(), left + 5030);
    EXPECT_EQ(viewer->imgView->GetTop(), top + 5020);
    EXPECT_GT(viewer->imgView->GetLeft(), viewer->PlImgView->GetWidth());
    // Without a press nothing moves.
    viewer->imgViewMouseMove(viewer->imgView, vcl::TShiftState(), -300, -300);
    EXPECT_EQ(viewer->imgView->GetLeft(), left + 5030);
  }
}

TEST_F(ImageViewerWindow, APressLetsTheMouseGoSoTheDragEndsOffThePictureAndAMoveFocusesTheViewer) {
  Open(L"photo.png");  // smaller than the view: there is room beside it
  HWND panel = viewer->PlImgView->Handle;
  const int left = viewer->imgView->GetLeft(), top = viewer->imgView->GetTop();
  // Real mouse messages to the view area, the pointer put where they say.
  auto send = [&](UINT msg, WPARAM keys, int x, int y) {
    const vcl::TPoint onScreen = viewer->PlImgView->ClientToScreen(vcl::TPoint(x, y));
    SetCursorPos(onScreen.X, onScreen.Y);
    SendMessageW(panel, msg, keys, MAKELPARAM(x, y));
  };
  const int x = left + 20, y = top + 20;
  ::SetFocus(nullptr);
  send(WM_MOUSEMOVE, 0, x, y);
  EXPECT_EQ(GetFocus(), viewer->Handle) << "a move over the picture focuses the viewer, for the wheel";

  send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  EXPECT_TRUE(viewer->m_bIsSlipDown);
  EXPECT_EQ(GetCapture(), nullptr) << "the press does not keep the mouse";
  EXPECT_EQ(viewer->imgView->Cursor.Get(), vcl::crHandPoint);
  send(WM_MOUSEMOVE, MK_LBUTTON, x + 30, y + 15);
  EXPECT_EQ(viewer->imgView->GetLeft(), left + 30);
  EXPECT_EQ(viewer->imgView->GetTop(), top + 15);
  // Off the picture the drag ends: the picture stays where it was left.
  send(WM_MOUSEMOVE, MK_LBUTTON, 2, 2);
  EXPECT_FALSE(viewer->m_bIsSlipDown);
  EXPECT_EQ(viewer->imgView->Cursor.Get(), vcl::crArrow);
  send(WM_MOUSEMOVE, MK_LBUTTON, x + 60, y + 40);
  EXPECT_EQ(viewer->imgView->GetLeft(), left + 30);
  send(WM_LBUTTONUP, 0, x + 60, y + 40);
  EXPECT_EQ(GetCapture(), nullptr);

  // A press and release on the picture: nothing keeps the mouse afterwards.
  send(WM_LBUTTONDOWN, MK_LBUTTON, x + 60, y + 40);
  send(WM_LBUTTONUP, 0, x + 60, y + 40);
  EXPECT_FALSE(viewer->m_bIsSlipDown);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(viewer->imgView->Cursor.Get(), vcl::crArrow);
  vcl::Application->ProcessMessages();
}

TEST_F(ImageViewerWindow, ZoomingOutBelowTenPercentShowsOnePercent) {
  Open(L"large.jpg");
  for (int i = 0; i < 12 && viewer->m_nZoom > 1; ++i) {
    Click(viewer->btnZoomIn);
    Settled();
  }
  EXPECT_EQ(viewer->m_nZoom, 1);
  EXPECT_EQ(viewer->lblPercent->Caption.Get(), L"1%");
  EXPECT_EQ(viewer->imgView->GetWidth(), 12);
  // And back up by the other button.
  Click(viewer->btnZoomOut);
  Settled();
  EXPECT_EQ(viewer->lblPercent->Caption.Get(), L"11%");
}

TEST_F(ImageViewerWindow, BurstsOfRequestsEndOnTheNewest) {
  Open(L"large.jpg");
  int want = viewer->m_nZoom;
  for (int i = 0; i < 25; ++i) {
    want = WheelZoom(want, 120);
    Wheel(120);
  }
  Settled();
  EXPECT_EQ(viewer->m_nZoom, want);
  EXPECT_EQ(viewer->lblPercent->Caption.Get(), std::to_wstring(want) + L"%");

  // Requests of every kind in a random order with hardly a pause, then the
  // picture settles on what the last one asked. Sixty give every kind
  // several times.
  std::mt19937 random(20);
  for (int i = 0; i < 60; ++i) {
    switch (random() % 6) {
      case 0: Click(viewer->btnZoomOut); break;
      case 1: Click(viewer->btnZoomIn); break;
      case 2: Wheel(random() % 2 ? 120 : -120); break;
      case 3: Click(random() % 2 ? viewer->btnRotateLeft : viewer->btnRotateRight); break;
      case 4: Click(random() % 2 ? viewer->BtnRealSize : viewer->BtnAdaptWindow); break;
      default: vcl::Application->ProcessMessages(); break;
    }
  }
  Settled();
  EXPECT_TRUE(Drawn());
  EXPECT_EQ(viewer->imgView->GetWidth(), ZoomedSide(viewer->m_PicSrcSize.cx, viewer->m_nZoom));
}

TEST_F(ImageViewerWindow, ClosingWhileTheWorkerRunsFreesEverything) {
  for (int round = 0; round < 5; ++round) {
    Open(L"large.jpg");
    for (int i = 0; i < 10; ++i) Wheel(i % 2 ? 120 : -240);
    viewer->Close();
    EXPECT_EQ(viewer->m_ThreadZoomPic, nullptr);
    EXPECT_EQ(viewer->m_hZoom, nullptr);
    EXPECT_TRUE(viewer->m_PicStream.empty());
    EXPECT_TRUE(viewer->m_ListZoom.Empty());
    EXPECT_TRUE(viewer->m_strPlayFile.empty());
  }
}

TEST_F(ImageViewerWindow, GifShowsAnimatedAtItsSizeWithoutZoom) {
  Open(L"anim.gif");
  EXPECT_TRUE(viewer->m_bIsGif);
  EXPECT_EQ(viewer->m_hZoom, nullptr);
  EXPECT_FALSE(viewer->btnZoomOut->Enabled);
  EXPECT_EQ(viewer->imgView->GetWidth(), 30);
  const Box want = Centred(viewer->PlImgView->GetWidth(), viewer->PlImgView->GetHeight(), 30, 20);
  EXPECT_EQ(viewer->imgView->GetLeft(), want.left);
  Wheel(120);
  EXPECT_TRUE(viewer->m_ListZoom.Empty());
  vcl::TGIFImage* gif = Gif();
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->FrameCount(), 2);
  EXPECT_EQ(gif->AnimationSpeed.Get(), 100);
  EXPECT_TRUE(gif->Animating());
  // Another file stops it, and so does closing; opened again it animates again.
  Open(L"photo.png");
  EXPECT_EQ(Gif(), nullptr);
  Open(L"anim.gif");
  ASSERT_NE(Gif(), nullptr);
  EXPECT_TRUE(Gif()->Animating());
  viewer->Close();
  EXPECT_EQ(viewer->imgView->Picture->Graphic.Get(), nullptr);
}

TEST_F(ImageViewerWindow, GifFramesFollowEachOtherOnScreenAtTheirDelays) {
  const std::wstring folder = testsupport::WinPath(SF_SCREENSHOT_DIR);
  CreateDirectoryW(folder.c_str(), nullptr);
  // Red 0.4 s, lime 1 s, blue 0.4 s, without end.
  Open(L"frames.gif");
  ASSERT_NE(Gif(), nullptr);
  struct Step {
    const wchar_t* name;
    uint32_t colour;
  };
  const Step steps[] = {{L"1-red", 0xFF0000}, {L"2-lime", 0x00FF00}, {L"3-blue", 0x0000FF}, {L"4-red", 0xFF0000}};
  DWORD limeFirst = 0, limeLast = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(WideToUtf8(s.name));
    // Each screenshot is read back until it shows the frame's colour; the
    // one that does is kept.
    const std::wstring path = folder + L"imageviewer-gif-" + s.name + L".png";
    uint32_t seen = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
          seen = SavedPictureCentre(path);
          if (seen == 0x00FF00) {
            if (limeFirst == 0)
              limeFirst = GetTickCount();
            else
              limeLast = GetTickCount();
          }
          return seen == s.colour;
        },
        20000))
        << std::hex << "last seen " << seen;
  }
  // Lime stayed on screen for a good part of its second (a picture that
  // ignored the delays would change every 0.1 s at most).
  ASSERT_NE(limeLast, 0u);
  EXPECT_GE(limeLast - limeFirst, 300u);
}

TEST_F(ImageViewerWindow, FullScreenFitsTheWholeMonitorAndComesBack) {
  Open(L"large.jpg");
  const vcl::TRect before(viewer->GetLeft(), viewer->GetTop(), viewer->GetWidth(), viewer->GetHeight());
  const int windowed = viewer->m_nZoom;
  Click(viewer->BtnFullScreen);
  Settled();
  EXPECT_TRUE(viewer->m_bFullSrceen);
  EXPECT_EQ(viewer->PlImgView->GetWidth(), viewer->GetWidth());
  EXPECT_EQ(viewer->PlImgView->GetHeight(), viewer->GetHeight());
  EXPECT_FALSE(viewer->pnImgControl->Visible) << "the strip waits for the mouse near the bottom";
  EXPECT_EQ(viewer->m_nZoom, FitZoomPercent(1200, 800, viewer->GetWidth(), viewer->GetHeight(), false));
  // The mouse near the bottom brings the strip back; in full screen a move
  // leaves the focus where it is.
  ::SetFocus(nullptr);
  viewer->PlImgViewMouseMove(viewer->PlImgView, vcl::TShiftState(), 10, viewer->GetHeight() - 5);
  EXPECT_TRUE(viewer->pnImgControl->Visible);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(viewer->BtnFullScreen_Restore->Visible);
  Click(viewer->BtnFullScreen_Restore);
  Settled();
  EXPECT_FALSE(viewer->m_bFullSrceen);
  EXPECT_EQ(vcl::TRect(viewer->GetLeft(), viewer->GetTop(), viewer->GetWidth(), viewer->GetHeight()), before);
  EXPECT_EQ(viewer->m_nZoom, windowed);
  EXPECT_TRUE(viewer->pnImgControl->Visible);
}

TEST_F(ImageViewerWindow, Screenshots) {
  const std::wstring folder = testsupport::WinPath(SF_SCREENSHOT_DIR);
  CreateDirectoryW(folder.c_str(), nullptr);
  Open(L"large.jpg");
  EXPECT_TRUE(vcl::SaveWindowImage(viewer->Handle, folder + L"imageviewer-fitted.png"));
  Wheel(240);
  Wheel(240);
  // The thumbnail stands in, stretched, while the zoom is made.
  vcl::Application->ProcessMessages();
  EXPECT_TRUE(vcl::SaveWindowImage(viewer->Handle, folder + L"imageviewer-zooming.png"));
  Settled();
  EXPECT_TRUE(vcl::SaveWindowImage(viewer->Handle, folder + L"imageviewer-zoomed.png"));
  Click(viewer->btnRotateRight);
  Settled();
  EXPECT_TRUE(vcl::SaveWindowImage(viewer->Handle, folder + L"imageviewer-rotated.png"));
  vcl::TBitmap shot;
  shot.LoadFromFile(folder + L"imageviewer-rotated.png");
  EXPECT_EQ(shot.GetWidth(), viewer->GetWidth());
}

}  // namespace
