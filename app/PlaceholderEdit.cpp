/*
 * Makes an edit's Hint serve as grey placeholder text: entering clears it, leaving a blank edit
 * restores it, and PlaceholderValue reports no entry while it shows.
 */
#include "PlaceholderEdit.h"

#include "SysUtils.h"

void PlaceholderEnter(vcl::TEdit* edit) {
  if (edit && edit->GetText() == edit->Hint) edit->Clear();
}

void PlaceholderColour(vcl::TEdit* edit) {
  if (edit) edit->Font->Color = edit->GetText() == edit->Hint ? vcl::clGray : vcl::clBlack;
}

void PlaceholderExit(vcl::TEdit* edit) {
  if (!edit || !vcl::Trim(edit->GetText()).empty()) return;
  edit->Text = edit->Hint;
  edit->Font->Color = vcl::clGray;
}

std::wstring PlaceholderValue(const vcl::TEdit* edit) {
  const std::wstring text = edit->GetText();
  return text == edit->Hint ? std::wstring() : text;
}
