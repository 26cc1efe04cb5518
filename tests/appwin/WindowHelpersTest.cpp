// Window regions, the scripted folder dialog and picture sizes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../support/TestPaths.h"
#include "Helpers.h"
#include "ModalScript.h"
#include "WindowHelpers.h"

namespace {



// Makes a borderless popup at (10,10) with no parent, so the region tests start from a plain
// rectangle; each caller destroys the window itself.
HWND MakeWindow(int width, int height) {
  return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, width, height, nullptr, nullptr, nullptr, nullptr);
}

TEST(RoundRegion, CornersCutAndWindowOwnsRegion) {
  HWND wnd = MakeWindow(200, 100);
  ASSERT_NE(wnd, nullptr);
  SetFormRoundRegion(wnd, 20);
  // An empty region only as a target for GetWindowRgn, which copies the window's region into it;
  // the window keeps its own region, so this copy is the test's to delete.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(wnd, rgn), ERROR);
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));      // the corner is cut
  EXPECT_TRUE(PtInRegion(rgn, 100, 50));    // the middle stays
  EXPECT_TRUE(PtInRegion(rgn, 199, 50));    // the full width is covered
  RECT box = {};
  GetRgnBox(rgn, &box);
  // GetRgnBox gives an exclusive right and bottom, so a region covering pixels 0 to 199 reaches at
  // least 200.
  EXPECT_GE(box.right, 200);
  EXPECT_GE(box.bottom, 100);

  // Corner 0 gives square corners.
  SetRoundWindowRegion(wnd, 0);
  ASSERT_NE(GetWindowRgn(wnd, rgn), ERROR);
  EXPECT_TRUE(PtInRegion(rgn, 0, 0));
  DeleteObject(rgn);
  DestroyWindow(wnd);
}

// The script answers folder dialogs in push order: "C:\windows\" comes back without its trailing
// backslash, while the drive root "C:\" keeps it.
TEST(BrowseForFolder, ScriptAnswersAndCancelClears) {
  vcl::ModalScript::Begin();
  vcl::ModalAnswer chosen;
  chosen.kind = vcl::ModalKind::FolderDialog;
  chosen.result = 1;
  chosen.files = {L"C:\\windows\\"};
  vcl::ModalScript::Push(chosen);
  vcl::ModalAnswer drive = chosen;
  drive.files = {L"C:\\"};
  vcl::ModalScript::Push(drive);

  std::wstring folder = L"C:\\no such folder";
  EXPECT_TRUE(BrowseForFolder(nullptr, L"Pick", L"", folder));
  EXPECT_EQ(folder, L"C:\\windows");
  EXPECT_TRUE(BrowseForFolder(nullptr, L"Pick", L"", folder));
  EXPECT_EQ(folder, L"C:\\");
  // No answer left: cancelled, the folder is cleared.
  folder = L"C:\\windows";
  EXPECT_FALSE(BrowseForFolder(nullptr, L"Pick again", L"", folder));
  EXPECT_EQ(folder, L"");

  // Asked records every dialog shown, including the third one that had no answer.
  const auto& asked = vcl::ModalScript::Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, vcl::ModalKind::FolderDialog);
  EXPECT_EQ(asked[2].caption, L"Pick again");
  vcl::ModalScript::End();
}

TEST(ImageDimensions, PictureAndNonPicture) {
  const std::wstring skin = testsupport::WinPath(SF_SOURCE_DIR) + L"assets\\skin\\";
  // Starting at -1 shows that a non-picture and a missing file both write 0 rather than leave the
  // sizes untouched.
  int w = -1, h = -1;
  GetImageDimensions(skin + L"wizard_normal.png", w, h);
  EXPECT_EQ(w, 110);
  EXPECT_EQ(h, 32);
  GetImageDimensions(testsupport::WinPath(SF_SOURCE_DIR) + L"tools\\make_skin.py", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  GetImageDimensions(skin + L"missing.png", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

}  // namespace
