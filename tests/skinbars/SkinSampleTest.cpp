// The sample window of the skinned pack renders: its screenshot (with the
// combo box open) shows the skinned bars, the skinned list and the colour
// buttons.
#include <gtest/gtest.h>

#include "SkinSampleForm.h"
#include "SkinTestSupport.h"

using namespace skintest;
using testsupport::PumpUntil;

namespace {

// What the display shows over a window, other windows on top included.
std::unique_ptr<vcl::TBitmap> ScreenArea(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  auto bmp = std::make_unique<vcl::TBitmap>(r.right - r.left, r.bottom - r.top);
  HDC screen = GetDC(nullptr);
  BitBlt(bmp->Canvas->GetHandle(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return bmp;
}

// Close enough after halftone stretching.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 12 || d < -12) return false;
  }
  return true;
}

TEST(SkinSample, RendersTheSkinnedControlsWithTheComboBoxOpen) {
  vcl::Application->Initialize();
  auto* form = vcl::Create<TfrmSkinSample>(nullptr);
  form->LoadSkins(Utf8ToWide(SF_SOURCE_DIR) + L"/assets/skin/");
  form->Show();
  form->MakeSkinnedWindows();
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(form->cmbSkin->Handle, &info));
  auto listOpen = [&] {
    return form->sbCombo->SkinnedWindow() && IsWindowVisible(form->sbCombo->Handle) && IsWindowVisible(info.hwndList);
  };
  // Another test's window taking the focus closes the list: the shot is
  // taken again then.
  std::unique_ptr<vcl::TBitmap> shot;
  for (int attempt = 0; attempt < 3 && !shot; ++attempt) {
    ASSERT_TRUE(OpenList(form, form->cmbSkin, form->btnDrop, listOpen));
    // Above every other window of tests running side by side, with the
    // open list and its bar above the form again.
    for (HWND w : {form->GetHandle(), info.hwndList, form->sbCombo->GetHandle()})
      SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(form->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    PumpFor(100);
    auto taken = ScreenArea(form->Handle);
    if (listOpen()) shot = std::move(taken);
  }
  ASSERT_TRUE(shot);
  ASSERT_TRUE(shot->SaveToFile(std::wstring(L"" SF_SCREENSHOT_DIR) + L"/skin-sample.png"));
  EXPECT_EQ(shot->GetWidth(), 520);
  EXPECT_EQ(shot->GetHeight(), 340);

  // The stand-alone bar's up arrow comes from skin 1.
  vcl::TPicture grid1, grid5;
  grid1.LoadFromFile(SkinFile(L"scroll_pic1"));
  grid5.LoadFromFile(SkinFile(L"scroll_pic5"));
  EXPECT_EQ(Rgb(*shot, 12 + 1, 40 + 8), Rgb(*grid1.Bitmap(), 1, 8));
  // The open list's skinned bar shows skin 5's thumb.
  vcl::TPicture thumb5;
  thumb5.LoadFromFile(SkinFile(L"scroll_thumb5"));
  RECT bar, frame;
  GetWindowRect(form->sbCombo->Handle, &bar);
  GetWindowRect(form->Handle, &frame);
  const scrollgeom::Layout l = scrollgeom::ComputeLayout(form->sbCombo->GeometryInput(), true);
  ASSERT_GT(l.thumb, 8) << form->sbCombo->GetMyScrollInfo().nMax << " " << form->sbCombo->GetMyScrollInfo().nPage << " "
                        << bar.bottom - bar.top;
  const int x = (bar.left + bar.right) / 2 - frame.left, y = bar.top + l.thumbStart + 4 - frame.top;
  EXPECT_TRUE(Near(Rgb(*shot, x, y), Rgb(*thumb5.Bitmap(), 8, 8))) << std::hex << Rgb(*shot, x, y);
  // and skin 5's down arrow at its foot.
  EXPECT_TRUE(Near(Rgb(*shot, x, bar.bottom - 2 - frame.top), Rgb(*grid5.Bitmap(), 17 + 8, 15)))
      << bar.top << " " << bar.bottom << " " << frame.top;
  // The colour buttons show their faces.
  EXPECT_NE(Rgb(*shot, 40 + 4, 285 + 4), Rgb(*shot, 70 + 4, 285 + 4));
  SendMessageW(form->cmbSkin->Handle, CB_SHOWDROPDOWN, FALSE, 0);
  form->Free();
}

}  // namespace
