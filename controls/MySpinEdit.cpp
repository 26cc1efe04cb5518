/*
 * Implements the numeric edit and its locale number format. Characters are filtered in WndProc
 * before the edit sees them. The value lives only in the text: GetValue and GetfValue parse it,
 * falling back to FMin. SetValue and SetfValue clamp to [FMin, FMax] before writing it.
 * StepSpinEdit adds or subtracts one within those bounds.
 */
#include "MySpinEdit.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "SysUtils.h"

namespace {

// Reads the separator on every call, so a change of the user's settings is seen by the next read
// or write.
wchar_t UserDecimalSeparator() {
  wchar_t buf[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 0 && buf[0]) return buf[0];
  return L'.';
}

}  // namespace

bool ReadLocaleNumber(const std::wstring& text, wchar_t decimalSeparator, double& value) {
  std::wstring t = vcl::Trim(text);
  if (t.empty()) return false;
  // The C reader knows only the full stop: a full stop that is not the
  // user's separator makes the text no number.
  for (auto& c : t) {
    // Example with ',' as separator: "1,5" becomes "1.5" and reads as 1.5, while "1.5" is
    // rejected.
    if (c == L'.' && decimalSeparator != L'.') return false;
    if (c == decimalSeparator) c = L'.';
  }
  // This filter also rejects spaces, hexadecimal and words such as "inf", which wcstod would
  // otherwise accept.
  for (wchar_t c : t)
    if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E')) return false;
  wchar_t* end = nullptr;
  const double v = std::wcstod(t.c_str(), &end);
  // The whole text must be consumed, so "1-2" (read as 1, with "-2" left over) fails.
  if (!end || *end != 0 || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::wstring WriteLocaleNumber(double value, wchar_t decimalSeparator) {
  wchar_t buf[64];
  // Example: 0.1 gives "0.1" and 1e20 gives "1E+20".
  std::swprintf(buf, 64, L"%.15G", value);
  std::wstring s = buf;
  for (auto& c : s)
    if (c == L'.') c = decimalSeparator;
  return s;
}

int TMySpinEdit::GetValue() const {
  int32_t v = 0;
  return vcl::TryStrToInt(GetText(), v) ? v : FMin;
}

void TMySpinEdit::SetValue(int v) {
  // If FMin exceeds FMax, the second test wins and the value becomes FMax.
  if (v < FMin) v = FMin;
  if (v > FMax) v = FMax;
  SetText(std::to_wstring(v));
}

double TMySpinEdit::GetfValue() const {
  double v = 0;
  return ReadLocaleNumber(GetText(), UserDecimalSeparator(), v) ? v : FMin;
}

void TMySpinEdit::SetfValue(double v) {
  if (v < FMin) v = FMin;
  if (v > FMax) v = FMax;
  SetText(WriteLocaleNumber(v, UserDecimalSeparator()));
}

bool TMySpinEdit::KeyAllowed(wchar_t key) {
  // Character 8 is Backspace and 13 is Enter.
  return (key >= L'0' && key <= L'9') || key == L'-' || key == L'.' || key == 8 || key == 13;
}

LRESULT TMySpinEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Other characters are dropped before the edit or OnKeyPress sees them.
  if (msg == WM_CHAR && !KeyAllowed(static_cast<wchar_t>(wp))) return 0;
  return vcl::TEdit::WndProc(msg, wp, lp);
}

void StepSpinEdit(TMySpinEdit* edit, int mode) {
  if (!edit) return;
  int32_t value = 0;
  if (!vcl::TryStrToInt(vcl::Trim(edit->GetText()), value)) return;
  // Widened to 64 bits so that v + 1 at the largest int32 cannot overflow.
  const int64_t v = value;
  int64_t next = 0;
  if (mode == 1)
    next = v + 1 > edit->GetMaxValue() ? edit->GetMaxValue() : v + 1;
  else if (mode == 2)
    next = v - 1 < edit->GetMinValue() ? edit->GetMinValue() : v - 1;
  else
    return;
  // The text is rewritten even when the value sits at a bound, which also normalises it, for
  // example from " 7" to "7".
  edit->SetText(std::to_wstring(next));
}
