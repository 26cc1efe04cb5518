/*
 * Fills message placeholders from a language file without handing the text to a C formatter.
 * FormatText scans the text once and takes arguments in order. It hands each recognised
 * placeholder to AsText (%s), AsInteger (%d, %.Nd) or AsFixed (%.Nf). Each helper reads the
 * argument's variant, and a text argument passes through unchanged. Anything unrecognised, or any
 * placeholder left without an argument, is copied as written.
 */
#include "TextFormat.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::wstring AsText(const FormatArg& arg) {
  const auto& v = arg.value();
  if (auto s = std::get_if<std::wstring>(&v)) return *s;
  if (auto i = std::get_if<int64_t>(&v)) return std::to_wstring(*i);
  wchar_t buf[64];
  // A double is written with %g, so 0.5 gives "0.5" and 1e20 gives "1e+20".
  swprintf(buf, 64, L"%g", std::get<double>(v));
  return buf;
}

std::wstring AsInteger(const FormatArg& arg, int minDigits) {
  const auto& v = arg.value();
  if (auto s = std::get_if<std::wstring>(&v)) return *s;
  int64_t n = 0;
  if (auto i = std::get_if<int64_t>(&v)) {
    n = *i;
  } else {
    const double d = std::get<double>(v);
    // Truncation goes toward zero, so -2.7 gives -2; an infinity or NaN gives 0.
    n = std::isfinite(d) ? static_cast<int64_t>(std::trunc(d)) : 0;
  }
  // Negating in unsigned arithmetic also handles the most negative int64. Example: n = -5 with
  // minDigits 3 gives magnitude 5, digits "005" and the result "-005".
  const unsigned long long magnitude = n < 0 ? 0ull - static_cast<unsigned long long>(n) : n;
  std::wstring digits = std::to_wstring(magnitude);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), L'0');
  return (n < 0 ? L"-" : L"") + digits;
}

std::wstring AsFixed(const FormatArg& arg, int decimals) {
  const auto& v = arg.value();
  if (auto s = std::get_if<std::wstring>(&v)) return *s;
  double d = 0;
  if (auto i = std::get_if<int64_t>(&v))
    d = static_cast<double>(*i);
  else
    d = std::get<double>(v);
  // %f of the largest double with 20 decimals needs about 309 digits, a point and 20 decimals (330
  // characters), which fits.
  wchar_t buf[400];
  swprintf(buf, 400, L"%.*f", decimals, d);
  std::wstring text = buf;
  // The decimal sign of the user's locale, as every other number on screen.
  static const wchar_t sep = [] {
    wchar_t s[8] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, s, 8) > 0 && s[0] ? s[0] : L'.';
  }();
  for (auto& ch : text)
    if (ch == L'.') ch = sep;
  return text;
}

}  // namespace

std::wstring FormatText(const std::wstring& format, std::initializer_list<FormatArg> args) {
  // Pointers into the initializer list are valid for the whole call, because the list outlives it.
  const std::vector<const FormatArg*> list = [&] {
    std::vector<const FormatArg*> v;
    for (const auto& a : args) v.push_back(&a);
    return v;
  }();
  size_t next = 0;
  std::wstring out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    const wchar_t c = format[i];
    // A lone '%' as the last character is copied as is.
    if (c != L'%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    if (format[i + 1] == L'%') {
      out += L'%';
      ++i;
      continue;
    }
    // Parse an optional ".N" precision and the conversion letter.
    size_t j = i + 1;
    int precision = -1;
    if (format[j] == L'.') {
      size_t k = j + 1;
      int n = 0;
      // The `k - j <= 2` bound lets at most two digits follow the point.
      while (k < format.size() && format[k] >= L'0' && format[k] <= L'9' && k - j <= 2) {
        n = n * 10 + (format[k] - L'0');
        ++k;
      }
      // For "%." without digits, or for a precision such as 25, only the '%' is written. The
      // following characters are then copied one by one on later passes, so "%.25f" appears
      // unchanged.
      if (k == j + 1 || n > 20) {
        out += c;
        continue;
      }
      precision = n;
      j = k;
    }
    if (j >= format.size()) {
      out += c;
      continue;
    }
    const wchar_t kind = format[j];
    // Example: "%.2s" or a bare "%f" is not known and is kept as written, and uses no argument.
    const bool known = (kind == L's' && precision < 0) || kind == L'd' || (kind == L'f' && precision >= 0);
    if (!known || next >= list.size()) {
      out.append(format, i, j - i + 1);  // kept as written
      i = j;
      continue;
    }
    const FormatArg& arg = *list[next++];
    if (kind == L's')
      out += AsText(arg);
    else if (kind == L'd')
      out += AsInteger(arg, precision < 0 ? 0 : precision);
    else
      out += AsFixed(arg, precision);
    i = j;
  }
  return out;
}
