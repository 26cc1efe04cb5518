/*
 * Handlers of the result dialog. On each show it reads its texts from the language file's
 * [frmResult] section and places its buttons. Every button then closes the dialog: btnOpen first
 * passes m_strOutFile to OpenInShell, and btnMakeAgain first sets m_bAgain to 1.
 */
#include "ResultForm.h"

#include "Helpers.h"
#include "WindowHelpers.h"

std::function<void(const std::wstring&)> TfrmResult::OpenInShell = [](const std::wstring& file) {
  OpenWithShell(nullptr, file);
};

TfrmResult::TfrmResult(vcl::TComponent* AOwner) : vcl::TForm(AOwner) { CreateControls(); }

// The corner rounding is set once, when the form is created, not on every show.
void TfrmResult::FormCreate(vcl::TObject*) { SetFormRoundRegion(this, 5); }

void TfrmResult::FormShow(vcl::TObject*) {
  const auto text = [this](const wchar_t* key) { return ReadIniString(m_strIniPath, L"frmResult", key, L"error"); };
  lbCaption->Caption = m_strTitle;
  // m_bPackageFile chooses between two messages, Hit1 for a package file and Hit2 otherwise.
  lbInfo->Caption = text(m_bPackageFile ? L"Hit1" : L"Hit2");
  btnOpen->Caption = text(L"Hit3");
  btClose->Caption = text(L"Hit4");
  btnMakeAgain->Caption = text(L"btnMakeAgain");
  PlaceButtons(m_bOfferAgain);
  // Reset here because a dialog that is shown again keeps its fields; otherwise an earlier request
  // for another copy would be read a second time.
  m_bAgain = 0;
}

void TfrmResult::btnOpenClick(vcl::TObject*) {
  // An empty OpenInShell opens nothing, but the dialog still closes.
  if (OpenInShell) OpenInShell(m_strOutFile);
  Close();
}

void TfrmResult::btnMakeAgainClick(vcl::TObject*) {
  m_bAgain = 1;
  Close();
}

void TfrmResult::btCloseClick(vcl::TObject*) { Close(); }

void TfrmResult::btnCloseClick(vcl::TObject*) { Close(); }

// Dragging the background or the title moves the borderless dialog.
void TfrmResult::FormMouseMove(vcl::TObject*, vcl::TShiftState Shift, int, int) {
  DragWindowWithMouse(Handle, (Shift & vcl::ssLeft) != 0);
}

void TfrmResult::lbCaptionMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y) {
  // The caption label covers part of the title area, so it forwards its moves and a drag on it
  // also moves the window.
  FormMouseMove(Sender, Shift, X, Y);
}
