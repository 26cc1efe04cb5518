// The small modal dialog shown while files are added: which file is being
// read, how far the run has come, and Cancel. Its design values and controls
// are made in AddFileFormLayout.cpp, its handlers are in AddFileForm.cpp; the
// work itself runs on TThreadAddFile (AddFileThread.h).
#pragma once

#include <map>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TwImageButton.h"

class TfrmAddFile : public vcl::TForm {
 public:
  explicit TfrmAddFile(vcl::TComponent* AOwner);

  vcl::TLabel* lbCaption = nullptr;
  TTwImageButton* btnClose = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* lblInfo = nullptr;
  vcl::TShape* spPBBK = nullptr;
  vcl::TShape* spPBTop = nullptr;
  vcl::TLabel* lbProgress = nullptr;
  TTwImageButton* btnCancel = nullptr;
  vcl::TTimer* TimerStart = nullptr;

  // Shows a percentage in the bar, its text and the title.
  void SetProgress(float nPos);

  void FormShow(vcl::TObject* Sender);
  void TimerStartTimer(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);
  void FormMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  // [Main] texts of the main window's language file, each read once while
  // the dialog is shown: the progress shows them for every file, and the
  // language cannot change meanwhile.
  std::wstring MainText(const std::wstring& key) const;

 private:
  void InitializeLayout();
  mutable std::map<std::wstring, std::wstring> m_texts;
};

extern TfrmAddFile* frmAddFile;
