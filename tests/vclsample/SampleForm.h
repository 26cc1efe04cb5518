// A small window with one control of every kind, written the way the
// program's windows are: the class with its controls and handlers here, the
// design values in SampleFormLayout.cpp, the behaviour in handler files.
#pragma once

#include <string>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

class TfrmSample : public vcl::TForm {
 public:
  explicit TfrmSample(vcl::TComponent* AOwner);

  // Controls (made by the layout).
  vcl::TLabel* lbCaption = nullptr;
  vcl::TShape* spLine = nullptr;
  vcl::TPanel* plSettings = nullptr;
  vcl::TGroupBox* gbEncryptMode = nullptr;
  vcl::TRadioButton* rdSamePw = nullptr;
  vcl::TRadioButton* rdNoPw = nullptr;
  vcl::TCheckBox* cbFullScreen = nullptr;
  vcl::TLabel* lblPW = nullptr;
  vcl::TEdit* edPw1 = nullptr;
  vcl::TEdit* edStartPlayUrl = nullptr;
  vcl::TComboBox* cmbFixCorner = nullptr;
  vcl::TTabControl* tbPlaySet = nullptr;
  vcl::TListView* lvFiles = nullptr;
  vcl::TImage* imgLogo = nullptr;
  vcl::TProgressBar* pbMake = nullptr;
  vcl::TLabel* lbProgress = nullptr;
  vcl::TButton* btnOk = nullptr;
  vcl::TTimer* TimerStart = nullptr;
  vcl::TPopupMenu* PopupMenuHelp = nullptr;
  vcl::TMenuItem* menuHelpReportBug = nullptr;

  // What the handlers keep.
  int m_nTicks = 0;
  std::wstring m_strLastMenu;

  // Handlers: settings (SampleFormSettings.cpp).
  void FormCreate(vcl::TObject* Sender);
  void rdSamePwClick(vcl::TObject* Sender);
  void edVerifyTitleEnter(vcl::TObject* Sender);
  void edVerifyTitleExit(vcl::TObject* Sender);
  void cmbFixCornerDrawItem(vcl::TWinControl* Control, int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State);
  // Handlers: file list and progress (SampleFormList.cpp).
  void lvFilesCustomDrawSubItem(vcl::TObject* Sender, vcl::TListItem* Item, int SubItem, vcl::TCustomDrawState State,
                                bool& DefaultDraw);
  void TimerStartTimer(vcl::TObject* Sender);
  void menuHelpReportBugClick(vcl::TObject* Sender);

 private:
  void InitializeLayout();  // SampleFormLayout.cpp
};
