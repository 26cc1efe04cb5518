// The result dialog shown after a successful build: says what was made, opens
// it, and for a USB disk or disc offers another copy. The main window fills
// the public fields, shows the dialog modally and reads m_bAgain afterwards.
// This file holds its fields; the design values and the building of its
// controls are in ResultFormLayout.cpp, the handlers in ResultForm.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TwImageButton.h"

class TfrmResult : public vcl::TForm {
 public:
  explicit TfrmResult(vcl::TComponent* AOwner);

  // Filled by the main window before ShowModal.
  std::wstring m_strIniPath;    // language file: texts of section [frmResult]
  std::wstring m_strTitle;      // the application title, shown in lbCaption
  bool m_bPackageFile = false;  // true: a package file was made, false: a self-contained program
  bool m_bOfferAgain = false;   // true for USB or disc output: another copy can be made
  std::wstring m_strOutFile;    // what btnOpen opens (a file, or the burner's root)
  int32_t m_bAgain = 0;         // 1 once another copy was asked for; cleared at every show

  vcl::TImage* ImageCaption = nullptr;
  vcl::TLabel* lbCaption = nullptr;
  TTwImageButton* btnClose = nullptr;  // the close box
  vcl::TLabel* lbInfo = nullptr;
  TTwImageButton* btnOpen = nullptr;
  TTwImageButton* btnMakeAgain = nullptr;
  TTwImageButton* btClose = nullptr;

  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void btnOpenClick(vcl::TObject* Sender);
  void btnMakeAgainClick(vcl::TObject* Sender);
  void btCloseClick(vcl::TObject* Sender);
  void btnCloseClick(vcl::TObject* Sender);
  void FormMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void lbCaptionMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);

  // How btnOpen hands the result to the shell: the "open" verb without an
  // owner window. Tests replace it so that no file browser or program starts.
  static std::function<void(const std::wstring& file)> OpenInShell;

 private:
  void CreateControls();
  // The three buttons at their design places, or without btnMakeAgain the
  // other two centred.
  void PlaceButtons(bool offerAgain);
};
