// A one-line edit for whole numbers: typing lets only digits, '-', '.',
// Backspace and Enter through; the number lives in the text and is read and
// written clamped to the edit's bounds.
#pragma once

#include <string>

#include "StdCtrls.h"

class TMySpinEdit : public vcl::TEdit {
 public:
  explicit TMySpinEdit(vcl::TComponent* AOwner) : vcl::TEdit(AOwner) {}

  int GetMinValue() const { return FMin; }
  void SetMinValue(int v) { FMin = v; }
  int GetMaxValue() const { return FMax; }
  void SetMaxValue(int v) { FMax = v; }
  vcl::Property<&TMySpinEdit::GetMinValue, &TMySpinEdit::SetMinValue> MinValue{this};
  vcl::Property<&TMySpinEdit::GetMaxValue, &TMySpinEdit::SetMaxValue> MaxValue{this};

  // The text as a whole number; MinValue when it is none.
  int GetValue() const;
  // Clamped to [MinValue, MaxValue] and written as decimal text.
  void SetValue(int v);
  vcl::Property<&TMySpinEdit::GetValue, &TMySpinEdit::SetValue> Value{this};
  // The text as a number in the user's decimal format; MinValue when it is none.
  double GetfValue() const;
  void SetfValue(double v);
  vcl::Property<&TMySpinEdit::GetfValue, &TMySpinEdit::SetfValue> fValue{this};

  // Whether a typed character reaches the edit.
  static bool KeyAllowed(wchar_t key);

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  int FMin = 0;
  int FMax = 0;
};

// The number format of fValue, apart for tests: a number written with the
// given decimal separator, and the general format with at most 15
// significant digits.
bool ReadLocaleNumber(const std::wstring& text, wchar_t decimalSeparator, double& value);
std::wstring WriteLocaleNumber(double value, wchar_t decimalSeparator);

// Steps a numeric edit by one within its bounds: mode 1 up, mode 2 down; a
// text that is not a whole number, or any other mode, changes nothing.
void StepSpinEdit(TMySpinEdit* edit, int mode);
