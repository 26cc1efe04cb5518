#include "ViewerCore.h"

#include <algorithm>
#include <cwctype>

namespace sealview {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::wstring>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    std::wstring a = args[i];
    std::wstring lower = a;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t ch) { return std::towlower(ch); });
    if (lower == L"/list") {
      if (i + 2 >= args.size() || c.list) return std::nullopt;
      c.list = true;
      c.password = args[++i];
      c.listOutput = args[++i];
    } else if (!a.empty() && a[0] == L'/' && a.size() > 1 && a.find(L'\\') == std::wstring::npos &&
               a.find(L'/', 1) == std::wstring::npos) {
      return std::nullopt;  // an unknown switch
    } else {
      if (!c.package.empty() || a.empty()) return std::nullopt;
      c.package = a;
    }
  }
  return c;
}

std::wstring SafeFileName(const std::wstring& name) {
  std::wstring out;
  for (wchar_t ch : name) {
    if (ch < 32 || wcschr(L"<>:\"/\\|?*", ch)) {
      out += L'_';
    } else {
      out += ch;
    }
  }
  // Trailing dots and blanks vanish on Windows; keep the name as shown.
  while (!out.empty() && (out.back() == L'.' || out.back() == L' ')) out.back() = L'_';
  if (out.empty()) out = L"_";
  std::wstring stem = out.substr(0, out.find(L'.'));
  std::transform(stem.begin(), stem.end(), stem.begin(), [](wchar_t ch) { return std::towupper(ch); });
  static const wchar_t* reserved[] = {L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4",
                                      L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3",
                                      L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9"};
  for (const wchar_t* r : reserved) {
    if (stem == r) return L"_" + out;
  }
  return out;
}

bool IsWebAddress(const std::wstring& text) {
  std::wstring lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t ch) { return std::towlower(ch); });
  for (const wchar_t* scheme : {L"http://", L"https://"}) {
    const size_t n = wcslen(scheme);
    if (lower.size() > n && lower.compare(0, n, scheme) == 0) {
      // No blanks or quotes: the text goes to the shell as one address.
      return std::none_of(text.begin(), text.end(), [](wchar_t ch) { return ch <= 32 || ch == L'"'; });
    }
  }
  return false;
}

std::string FormatListing(const std::string& homePage, const std::string& title,
                          const std::vector<ListedFile>& files) {
  std::string out = "home\t" + homePage + "\ntitle\t" + title + "\n";
  for (const ListedFile& f : files) out += "file\t" + std::to_string(f.size) + "\t" + f.name + "\n";
  return out;
}

}  // namespace sealview
