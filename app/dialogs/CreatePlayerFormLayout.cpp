// The player-creation dialog's controls with their design values. The dialog
// keeps its design size at every screen density, as the other small boxes do.

#include "CreatePlayerForm.h"
#include "DialogLayout.h"
#include "FormBuild.h"

using dialoglayout::MakeEditFrame;
using dialoglayout::MakeFramedEdit;
using dialoglayout::MakeDialogButton;
using formbuild::MakeFixedLabel;

namespace {

constexpr int kClientWidth = 670, kClientHeight = 344;
constexpr int kNameFrameWidth = 480, kPathFrameWidth = 399;
// Each edit sits 3 pixels right of and 4 pixels below its frame, and is narrower than the frame:
// 469 against 480, and 393 against 399.
constexpr int kTextEditWidth = 469, kPathEditWidth = 393;
constexpr int kTextMaxLength = 512;

}  // namespace

void TfrmCreatePlayer::CreateControls() {
  Name = L"frmCreatePlayer";
  dialoglayout::SetDialogForm(this, kClientWidth, kClientHeight);

  lblName = MakeFixedLabel(this, this, L"lblName", 40, 34, vcl::clBlack);
  spName = MakeEditFrame(this, L"spName", 153, 30, kNameFrameWidth);
  edName = MakeFramedEdit(this, L"edName", 156, 34, kTextEditWidth);
  edName->MaxLength = kTextMaxLength;
  // MakeFramedEdit makes its edit read-only, so the name and home page must be opened for typing.
  // The path edits stay read-only and change only through Browse.
  edName->ReadOnly = false;
  lblHomepage = MakeFixedLabel(this, this, L"lblHomepage", 40, 79, vcl::clBlack);
  spHomepage = MakeEditFrame(this, L"spHomepage", 153, 75, kNameFrameWidth);
  edHomepage = MakeFramedEdit(this, L"edHomepage", 156, 79, kTextEditWidth);
  edHomepage->MaxLength = kTextMaxLength;
  edHomepage->ReadOnly = false;

  lblIcon = MakeFixedLabel(this, this, L"lblIcon", 40, 127, vcl::clBlack);
  spIconPath = MakeEditFrame(this, L"spIconPath", 153, 123, kPathFrameWidth);
  edIconPath = MakeFramedEdit(this, L"edIconPath", 156, 127, kPathEditWidth);
  // The Browse buttons stand at 573, just right of the path frames, which end at 153 + 399 = 552.
  btnBrowseICON = MakeDialogButton(this, L"btnBrowseICON", 573, 123, 60, 22);
  // The red tips under each row take their size limits from FormShow.
  lblICONTip = MakeFixedLabel(this, this, L"lblICONTip", 153, 151, vcl::clRed);

  lblExeIconTip = MakeFixedLabel(this, this, L"lblExeIconTip", 40, 181, vcl::clBlack);
  spExeIcon = MakeEditFrame(this, L"spExeIcon", 153, 177, kPathFrameWidth);
  edExeIcon = MakeFramedEdit(this, L"edExeIcon", 156, 181, kPathEditWidth);
  btnBrowseExeIcon = MakeDialogButton(this, L"btnBrowseExeIcon", 573, 177, 60, 22);
  lblExeIcon = MakeFixedLabel(this, this, L"lblExeIcon", 153, 205, vcl::clRed);

  lblBK = MakeFixedLabel(this, this, L"lblBK", 40, 239, vcl::clBlack);
  spBkPath = MakeEditFrame(this, L"spBkPath", 153, 235, kPathFrameWidth);
  edBkPath = MakeFramedEdit(this, L"edBkPath", 156, 239, kPathEditWidth);
  btnBrowseBK = MakeDialogButton(this, L"btnBrowseBK", 573, 235, 60, 22);
  lblBKTip = MakeFixedLabel(this, this, L"lblBKTip", 153, 263, vcl::clRed);

  btnCreatePlayer = MakeDialogButton(this, L"btnCreatePlayer", 219, 294, 110, 30);
  btnCancel = MakeDialogButton(this, L"btnCancel", 360, 294, 110, 30);

  // The save folder travels with the settings only; it is never shown.
  lblSave = MakeFixedLabel(this, this, L"lblSave", 72, 321, vcl::clBlack);
  edSavePath = MakeFramedEdit(this, L"edSavePath", 188, 321, kPathEditWidth);
  btnBrowse = MakeDialogButton(this, L"btnBrowse", 605, 317, 60, 22);
  // Hidden, edSavePath still carries the SaveDir value between GetUserConfig and SaveUserConfig.
  lblSave->Visible = false;
  edSavePath->Visible = false;
  btnBrowse->Visible = false;

  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
  btnBrowseICON->OnClick = [this](vcl::TObject* s) { btnBrowseICONClick(s); };
  btnBrowseBK->OnClick = [this](vcl::TObject* s) { btnBrowseBKClick(s); };
  btnBrowseExeIcon->OnClick = [this](vcl::TObject* s) { btnBrowseExeIconClick(s); };
  // Only the three path edits show placeholders, so only they get the placeholder colour and the
  // enter and exit handling. The name and home page have none.
  for (vcl::TEdit* e : {edIconPath, edBkPath, edExeIcon}) {
    e->OnChange = [this](vcl::TObject* s) { edBkPathChange(s); };
    e->OnEnter = [this](vcl::TObject* s) { edBkPathEnter(s); };
    e->OnExit = [this](vcl::TObject* s) { edBkPathExit(s); };
  }
  // Create and Cancel are wired last, like the other handlers, and each calls its member through
  // this.
  btnCreatePlayer->OnClick = [this](vcl::TObject* s) { btnCreatePlayerClick(s); };
  btnCancel->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
}
