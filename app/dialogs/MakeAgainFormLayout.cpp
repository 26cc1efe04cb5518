// The make-again dialog's controls with their design values.
#include <algorithm>

#include "FormBuild.h"
#include "MakeAgainForm.h"

using formbuild::MakeFixed;
using formbuild::MakeFixedLabel;
using formbuild::MakeFixedPngButton;

namespace {

// Both panels and the OK and Cancel buttons are placed within this client area.
constexpr int kClientWidth = 640, kClientHeight = 233;
constexpr vcl::TColor kText = vcl::clBlack;
constexpr vcl::TColor kTipRed = vcl::clRed;

vcl::TPanel* MakeGroup(TfrmMakeAgain* form, const wchar_t* name) {
  // Both groups get the same bounds so they can swap in one place; FormCreate also aligns them.
  auto* p = MakeFixed<vcl::TPanel>(form, form, name, 10, 44, 620, 65);
  p->BevelOuter = vcl::bvNone;
  p->ParentColor = true;
  return p;
}

// The free-space line stands right-aligned at (381, 48); its right edge, that
// of btnOpenOutput above it, stays put while a longer text grows to the left.
constexpr int kHitLeft = 381, kHitTop = 48, kHitRight = 610, kHitHeight = 14;

// The label is fixed in width from left to kHitRight and right-justified, so its text ends at
// kHitRight.
vcl::TLabel* MakeHitLabel(TfrmMakeAgain* form, vcl::TWinControl* parent, const wchar_t* name, vcl::TColor color,
                          int left) {
  vcl::TLabel* l = MakeFixedLabel(form, parent, name, left, kHitTop, color);
  l->AutoSize = false;
  l->SetBounds(left, kHitTop, kHitRight - left, kHitHeight);
  l->Alignment = vcl::taRightJustify;
  return l;
}

}  // namespace

void TfrmMakeAgain::PlaceOutputHit() {
  // The caption is measured on a screen device context using the label's own font.
  vcl::WindowDC screen(nullptr);
  vcl::TCanvas canvas(screen.Get());
  canvas.Font->Assign(lbOutputHit->GetFont());
  // For example, a text 150 pixels wide gives min(381, 460) = 381; a 300-pixel text gives 310; a
  // 700-pixel text gives -90, clamped to 0.
  const int left = std::max(0, std::min(kHitLeft, kHitRight - canvas.TextWidth(lbOutputHit->GetCaption())));
  lbOutputHit->SetBounds(left, kHitTop, kHitRight - left, kHitHeight);
}

void TfrmMakeAgain::CreateControls() {
  Name = L"frmMakeAgain";
  BorderStyle = vcl::bsDialog;
  Position = vcl::poMainFormCenter;
  Color = vcl::clWhite;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;

  lblTip = MakeFixedLabel(this, this, L"lblTip", 10, 15, kText);

  PlOutputHard = MakeGroup(this, L"PlOutputHard");
  lbOutput = MakeFixedLabel(this, PlOutputHard, L"lbOutput", 10, 6, kText);
  edOutput = MakeFixed<vcl::TEdit>(this, PlOutputHard, L"edOutput", 10, 24, 380, 22);
  // The folder changes only through Browse, which runs the USB and space checks.
  edOutput->ReadOnly = true;
  btnBrowse = MakeFixedPngButton(this, PlOutputHard, L"btnBrowse", 400, 23, L"DLGTOOL", kText);
  btnOpenOutput = MakeFixedPngButton(this, PlOutputHard, L"btnOpenOutput", 500, 23, L"DLGWIDE", kText);
  lbOutputHit = MakeHitLabel(this, PlOutputHard, L"lbOutputHit", kText, kHitLeft);

  PlOutputDisc = MakeGroup(this, L"PlOutputDisc");
  lblCDRom = MakeFixedLabel(this, PlOutputDisc, L"lblCDRom", 10, 6, kText);
  cbCDRom = MakeFixed<vcl::TComboBox>(this, PlOutputDisc, L"cbCDRom", 10, 24, 380, 22);
  // A drop-down list allows only the listed burners to be chosen, never typed text.
  cbCDRom->Style = vcl::csDropDownList;
  btnRefreshDisc = MakeFixedPngButton(this, PlOutputDisc, L"btnRefreshDisc", 400, 23, L"DLGTOOL", kText);
  // The disc panel's red line stays hidden until ShowBurnerList decides to show it.
  lbOutputDiscHit = MakeHitLabel(this, PlOutputDisc, L"lbOutputDiscHit", kTipRed, 10);
  lbOutputDiscHit->Visible = false;

  btnOK = MakeFixedPngButton(this, this, L"btnOK", 186, 159, L"DLG", kText);
  btnCancel = MakeFixedPngButton(this, this, L"btnCancel", 332, 159, L"DLG", kText);

  TimerInitDrives = new vcl::TTimer(this);
  TimerInitDrives->Name = L"TimerInitDrives";
  // The timer stays idle until Refresh enables it; the 100 ms interval lets the click finish
  // first.
  TimerInitDrives->Enabled = false;
  TimerInitDrives->Interval = 100;

  // No OnClose is wired, so the dialog stores no settings of its own.
  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnShow = [this](vcl::TObject* s) { FormShow(s); };
  btnBrowse->OnClick = [this](vcl::TObject* s) { btnBrowseClick(s); };
  btnOpenOutput->OnClick = [this](vcl::TObject* s) { btnOpenOutputClick(s); };
  btnRefreshDisc->OnClick = [this](vcl::TObject* s) { btnRefreshDiscClick(s); };
  btnOK->OnClick = [this](vcl::TObject* s) { btnOKClick(s); };
  btnCancel->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
  TimerInitDrives->OnTimer = [this](vcl::TObject* s) { TimerInitDrivesTimer(s); };
}
