// Design conventions shared by the player-creation and icon dialogs: a
// button-face dialog in Tahoma 8 pt, borderless edits on white frames with a
// light grey outline, and hand-cursor picture buttons with black captions.
#pragma once

#include "ExtCtrls.h"
#include "FormBuild.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TwImageButton.h"

namespace dialoglayout {

constexpr vcl::TColor kEditFrame = 0xCFCFCF;
constexpr int kFrameHeight = 22, kEditHeight = 15;

inline void SetDialogForm(vcl::TForm* form, int clientWidth, int clientHeight) {
  form->BorderStyle = vcl::bsDialog;
  form->Position = vcl::poOwnerFormCenter;
  form->Color = vcl::clBtnFace;
  form->Font->Name = std::wstring(L"Tahoma");
  form->Font->Height = -11;
  form->DoubleBuffered = true;
  form->ClientWidth = clientWidth;
  form->ClientHeight = clientHeight;
}

inline vcl::TShape* MakeEditFrame(vcl::TForm* form, const wchar_t* name, int left, int top, int width) {
  auto* frame = formbuild::MakeFixed<vcl::TShape>(form, form, name, left, top, width, kFrameHeight);
  frame->Pen->Color = kEditFrame;
  frame->Brush->Color = vcl::clWhite;
  return frame;
}

// Read-only until the caller allows typing.
inline vcl::TEdit* MakeFramedEdit(vcl::TForm* form, const wchar_t* name, int left, int top, int width) {
  auto* edit = formbuild::MakeFixed<vcl::TEdit>(form, form, name, left, top, width, kEditHeight);
  edit->BorderStyle = vcl::bsNone;
  edit->ReadOnly = true;
  edit->Color = vcl::clWhite;
  edit->ParentFont = false;
  edit->Font->Name = std::wstring(L"Tahoma");
  edit->Font->Height = -11;
  edit->Font->Color = vcl::clBlack;
  return edit;
}

inline TTwImageButton* MakeDialogButton(vcl::TForm* form, const wchar_t* name, int left, int top, int width,
                                        int height) {
  auto* button = formbuild::MakeFixedButton(form, form, name, left, top, width, height, L"PAGE", vcl::clBlack);
  button->Cursor = vcl::crHandPoint;
  button->CaptionAlign = taCenter;
  button->Transparent = true;
  return button;
}

}  // namespace dialoglayout
