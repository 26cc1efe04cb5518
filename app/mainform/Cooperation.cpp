/*
 * The cooperation box of the help menu. The constructor builds a fixed-size borderless window with
 * three white labels and a close button. FormCreate then fills the labels from the main window's
 * language file, using the [frmCooperation] section for the caption and info and the [Product]
 * MarketEmail key for the address. A drag with the left button on the background or the caption
 * moves the box.
 */
#include "Cooperation.h"

#include "FormBuild.h"
#include "Helpers.h"
#include "MainForm.h"
#include "WindowHelpers.h"

using formbuild::MakeFixedLabel;
using formbuild::MakeFixedPngButton;

// Not scaled with the screen: the box keeps its design size.
TfrmCooperation::TfrmCooperation(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
  Name = L"frmCooperation";
  BorderStyle = vcl::bsNone;
  Position = vcl::poMainFormCenter;
  // Keeps the same colour whatever the skin.
  Color = 9397763;
  ClientWidth = 463;
  ClientHeight = 185;
  lbCaption = MakeFixedLabel(this, this, L"lbCaption", 14, 10, vcl::clWhite, -13);
  lbCaption->Font->Style = vcl::TFontStyles(vcl::fsBold);
  lbInfo = MakeFixedLabel(this, this, L"lbInfo", 20, 50, vcl::clWhite, -12);
  lbInfo->AutoSize = false;
  lbInfo->WordWrap = true;
  // AutoSize is off, so the offer text wraps inside a fixed 423 by 80 area that leaves 20-pixel
  // margins on a 463-wide box.
  lbInfo->SetBounds(20, 50, 423, 80);
  lbEmail = MakeFixedLabel(this, this, L"lbEmail", 20, 145, vcl::clWhite, -12);
  // 463 − 34 places the button's left edge 34 pixels from the right edge of the box.
  btnClose = MakeFixedPngButton(this, this, L"btnClose", 463 - 34, 4, L"CLOSE", vcl::clWhite);

  OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
  OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  // The caption reuses the form's own mouse-move handler, so dragging on it moves the box as well.
  lbCaption->OnMouseMove = OnMouseMove;
  btnClose->OnClick = [this](vcl::TObject* s) { btnCloseClick(s); };
}

void TfrmCooperation::FormCreate(vcl::TObject*) {
  // With no main window, the language file path stays empty.
  const std::wstring ini = frmMain ? frmMain->m_strIniPath : std::wstring();
  lbCaption->Caption = ReadIniString(ini, L"frmCooperation", L"Caption", L"error");
  lbInfo->Caption = ReadIniString(ini, L"frmCooperation", L"Info", L"error");
  lbEmail->Caption = ReadIniString(ini, L"Product", L"MarketEmail", L"error");
}

void TfrmCooperation::btnCloseClick(vcl::TObject*) { Close(); }

void TfrmCooperation::FormMouseMove(vcl::TObject*, vcl::TShiftState Shift, int, int) {
  // Only while the left button is held does the mouse move the window.
  DragWindowWithMouse(Handle, (Shift & vcl::ssLeft) != 0);
}
