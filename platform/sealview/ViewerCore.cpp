/*
 * Implements the player's window-free helpers: parsing the command line, turning an entry's UTF-8
 * name into a path inside the temporary folder, checking home-page addresses and formatting the
 * listing. ExtractedFilePath relies on SafeFileName, which first replaces characters Windows
 * refuses. Shorten and Prefix then trim the name, keeping a short extension and whole surrogate
 * pairs.
 */
#include "ViewerCore.h"

#include <algorithm>
#include <cwctype>

#include "Helpers.h"

namespace sealview {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::wstring>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    std::wstring a = args[i];
    std::wstring lower = a;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t ch) { return std::towlower(ch); });
    // Switches match regardless of case, so /LIST works; /list takes the next two arguments as
    // password and output file, and a missing argument or a second /list rejects the whole line.
    if (lower == L"/list") {
      if (i + 2 >= args.size() || c.list) return std::nullopt;
      c.list = true;
      c.password = args[++i];
      c.listOutput = args[++i];
    } else if (!a.empty() && a[0] == L'/' && a.size() > 1 && a.find(L'\\') == std::wstring::npos &&
               a.find(L'/', 1) == std::wstring::npos) {
      return std::nullopt;  // an unknown switch
    } else {
      // Only one non-empty package path is accepted; a slash-led argument holding a backslash or a
      // second slash, such as /dir/file.pkg, counts as a path, not a switch.
      if (!c.package.empty() || a.empty()) return std::nullopt;
      c.package = a;
    }
  }
  return c;
}

namespace {

// At most `length` characters of `text`, never half of a surrogate pair.
std::wstring Prefix(const std::wstring& text, size_t length) {
  if (length >= text.size()) return text;
  // Cutting a 5-unit text to 3 when unit 3 is a high surrogate returns 2 units, so the pair is
  // never split.
  if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  return text.substr(0, length);
}

// Shortened before its extension (kept when it is short, as the program that
// opens the file goes by it).
std::wstring Shorten(const std::wstring& name, size_t maxLength) {
  if (name.size() <= maxLength) return name;
  const size_t dot = name.rfind(L'.');
  // Example: a 300-character name ending in .pdf with maxLength 255 keeps .pdf after 251
  // characters. An extension over 16 characters, one not shorter than maxLength, or a leading dot
  // is cut like the rest.
  const std::wstring extension =
      dot != std::wstring::npos && dot > 0 && name.size() - dot <= 16 && name.size() - dot < maxLength
          ? name.substr(dot)
          : L"";
  return Prefix(name.substr(0, name.size() - extension.size()), maxLength - extension.size()) + extension;
}

}  // namespace

std::wstring SafeFileName(const std::wstring& name, size_t maxLength) {
  const size_t limit = std::max<size_t>(maxLength, 1);
  std::wstring out;
  for (wchar_t ch : name) {
    if (ch < 32 || wcschr(L"<>:\"/\\|?*", ch)) {
      out += L'_';
    } else {
      out += ch;
    }
  }
  out = Shorten(out, limit);
  // Trailing dots and blanks vanish on Windows; keep the name as shown.
  while (!out.empty() && (out.back() == L'.' || out.back() == L' ')) out.back() = L'_';
  if (out.empty()) out = L"_";
  // The stem runs to the first dot, so con.txt and CON.tar.gz both match CON and become _con.txt
  // and _CON.tar.gz, shortened again to the limit.
  std::wstring stem = out.substr(0, out.find(L'.'));
  std::transform(stem.begin(), stem.end(), stem.begin(), [](wchar_t ch) { return std::towupper(ch); });
  static const wchar_t* reserved[] = {L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4",
                                      L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3",
                                      L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9"};
  for (const wchar_t* r : reserved) {
    if (stem == r) return Shorten(L"_" + out, limit);
  }
  return out;
}

std::wstring ExtractedFilePath(const std::wstring& tempFolder, size_t index, const std::string& nameUtf8) {
  const std::wstring folder = tempFolder + std::to_wstring(index) + L"\\";
  // MAX_PATH (260) less the terminating NUL.
  const size_t room = folder.size() + 1 < 259 ? 259 - folder.size() : 1;
  return folder + SafeFileName(Utf8ToWide(nameUtf8), room < 255 ? room : 255);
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
  // Example: a 1024-byte entry named a.txt gives file, 1024 and a.txt separated by tabs.
  for (const ListedFile& f : files) out += "file\t" + std::to_string(f.size) + "\t" + f.name + "\n";
  return out;
}

}  // namespace sealview
