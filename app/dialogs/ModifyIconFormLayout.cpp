// The icon dialog's controls with their design values, in its design size at
// every screen density.

#include "DialogLayout.h"
#include "FormBuild.h"
#include "ModifyIconForm.h"

using dialoglayout::MakeDialogButton;
using dialoglayout::MakeEditFrame;
using dialoglayout::MakeFramedEdit;
using formbuild::MakeFixedLabel;

namespace {

// The dialog's client size in pixels, passed to SetDialogForm; every position below is measured in
// this 670 by 236 area.
constexpr int kClientWidth = 670, kClientHeight = 236;
// Each frame is 6 pixels wider than its edit, so the edit sits 3 pixels inside it on both sides.
// For example, edExePath starts at 156 beside Shape1 at 153, and both end at 552.
constexpr int kFrameWidth = 399, kEditWidth = 393;

}  // namespace

void TfrmModifyIcon::CreateControls() {
  Name = L"frmModifyIcon";
  dialoglayout::SetDialogForm(this, kClientWidth, kClientHeight);

  lblExePath = MakeFixedLabel(this, this, L"lblExePath", 40, 40, vcl::clBlack);
  Shape1 = MakeEditFrame(this, L"Shape1", 153, 36, kFrameWidth);
  edExePath = MakeFramedEdit(this, L"edExePath", 156, 40, kEditWidth);
  // Each browse button starts 21 pixels right of its frame's end: 153 + 399 = 552, plus 21 gives
  // 573.
  btnBrowseExe = MakeDialogButton(this, L"btnBrowseExe", 573, 36, 60, 22);

  lblExeIconTip = MakeFixedLabel(this, this, L"lblExeIconTip", 40, 89, vcl::clBlack);
  Shape5 = MakeEditFrame(this, L"Shape5", 153, 85, kFrameWidth);
  edIconPath = MakeFramedEdit(this, L"edIconPath", 156, 89, kEditWidth);
  btnBrowseIcon = MakeDialogButton(this, L"btnBrowseIcon", 573, 85, 60, 22);
  lblExeIcon = MakeFixedLabel(this, this, L"lblExeIcon", 153, 113, vcl::clRed);
  // AutoSize is off before SetBounds, so the red hint keeps the frame's width of 399 and wraps
  // longer texts inside its 32 pixels of height.
  lblExeIcon->AutoSize = false;
  lblExeIcon->WordWrap = true;
  lblExeIcon->SetBounds(153, 113, 399, 32);

  btnModifyIcon = MakeDialogButton(this, L"btnModifyIcon", 219, 169, 110, 30);
  btnCancel = MakeDialogButton(this, L"btnCancel", 360, 169, 110, 30);

  // Each event is routed through a lambda to the handler of the same name.
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  btnBrowseExe->OnClick = [this](vcl::TObject* s) { btnBrowseExeClick(s); };
  btnBrowseIcon->OnClick = [this](vcl::TObject* s) { btnBrowseIconClick(s); };
  btnModifyIcon->OnClick = [this](vcl::TObject* s) { btnModifyIconClick(s); };
  btnCancel->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
}
