/*
 * Works out which language file the program starts with and applies small text rules.
 * ChooseLanguage reads everything through the callbacks of LanguageSources, so it can run without
 * a window or disk. SystemLanguageSources supplies the real readers. Its remembered-choice reader
 * sets g_langIniPath to the first listed file before reading Lang.ini. RememberLanguage writes the
 * choice back to that same Lang.ini.
 */
#include "LanguageRules.h"

#include <windows.h>

#include "Helpers.h"

std::vector<std::wstring> ParseLanguageList(const std::wstring& value) {
  std::vector<std::wstring> tags;
  if (value.empty() || value == L"error") return tags;
  size_t start = 0;
  // Looping while start is at most the size also visits the piece after the final ";": "en;;de;"
  // gives "en" and "de".
  while (start <= value.size()) {
    size_t end = value.find(L';', start);
    if (end == std::wstring::npos) end = value.size();
    if (end > start) tags.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return tags;
}

std::wstring LanguageFileName(const std::wstring& tag) { return L"Sealforge_" + tag + L".ini"; }

std::wstring LanguageFolder(const std::wstring& programFolder) { return programFolder + L"Lang\\"; }

namespace {

std::wstring TrimSpaces(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  const size_t last = text.find_last_not_of(L' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

LanguageChoice ChooseLanguage(const LanguageSources& sources) {
  LanguageChoice choice;
  const std::wstring folder = LanguageFolder(sources.programFolder);
  const std::vector<std::wstring> tags = ParseLanguageList(sources.readLanguageList());
  // Without a list nothing is chosen: every text reads "error" and the
  // language label stays, opening an empty menu.
  if (tags.empty()) return choice;

  for (const std::wstring& tag : tags) {
    choice.itemFiles.push_back(LanguageFileName(tag));
    choice.checked.push_back(choice.itemFiles.size() == 1);
  }
  // The first listed file is chosen for now, since reading the remembered choice needs a language
  // file path.
  choice.selectedLang = choice.itemFiles.front();
  choice.iniPath = folder + choice.selectedLang;

  // The remembered choice is found in the configuration folder that the first
  // listed language names.
  const std::wstring remembered = TrimSpaces(sources.readRemembered(choice.iniPath));
  // A remembered name, trimmed of spaces, is taken only when its file exists in the language
  // folder; an unreadable or missing one falls back to the first listed file with only the first
  // item checked.
  if (remembered != L"error") {
    choice.selectedLang = remembered;
    choice.iniPath = folder + remembered;
    if (!sources.fileExists(choice.iniPath)) {
      choice.selectedLang.clear();
      choice.iniPath.clear();
    }
  }

  if (choice.selectedLang.empty()) {
    choice.checked.assign(choice.itemFiles.size(), false);
    choice.checked[0] = true;
    choice.selectedLang = choice.itemFiles[0];
    choice.iniPath = folder + choice.selectedLang;
  } else {
    // A remembered file outside the list is used with no item checked.
    for (size_t i = 0; i < choice.itemFiles.size(); ++i) choice.checked[i] = choice.itemFiles[i] == choice.selectedLang;
  }
  // Example: the list "en;de" and an existing remembered "Sealforge_de.ini" give checks false,
  // true and a visible label, since two languages are listed.
  choice.menuLabelVisible = choice.itemFiles.size() >= 2;
  return choice;
}

bool NeedsNavIndent(const std::wstring& nav1Caption) { return nav1Caption.find(L'\u6587') != std::wstring::npos; }

std::wstring LowerText(const std::wstring& text) {
  std::wstring lower = text;
  if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  return lower;
}

bool TitleHidesHelp(const std::wstring& title) { return LowerText(title).find(L"easy") != std::wstring::npos; }

std::wstring ExpandHintBreaks(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The backslash is a literal character of the text: "a\nb" as four characters becomes "a", CR
    // LF, "b"; a final lone backslash is copied as it is.
    if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L'N')) {
      out += L"\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::pair<std::wstring, std::wstring> FixCornerMarginKeys(int cornerIndex) {
  switch (cornerIndex) {
    case 1: return {L"lbLogoTop_RightTop", L"lbLogoLeft_RightTop"};
    case 2: return {L"lbLogoTop_LeftBottom", L"lbLogoLeft_LeftBottom"};
    case 3: return {L"lbLogoTop_RightBottom", L"lbLogoLeft_RightBottom"};
    default: return {L"lbLogoTop", L"lbLogoLeft"};
  }
}

std::vector<std::wstring> OutputTypeKeys(int entryCount) {
  std::vector<std::wstring> keys;
  // Four entries give cmbOutputType0 to 3; any other count gives 1 to 3.
  for (int i = entryCount == 4 ? 0 : 1; i <= 3; ++i) keys.push_back(L"cmbOutputType" + std::to_wstring(i));
  return keys;
}

std::wstring ComposeTitle(const std::wstring& productName, const std::wstring& version) {
  return productName + L" " + version;
}

LanguageSources SystemLanguageSources(const std::wstring& programFolder) {
  LanguageSources sources;
  sources.programFolder = programFolder;
  sources.readLanguageList = [programFolder] {
    const std::wstring index = LanguageFolder(programFolder) + L"index.ini";
    if (!FileExists(index)) return std::wstring(L"error");
    return ReadIniString(index, L"Language", L"Language", L"error");
  };
  sources.readRemembered = [](const std::wstring& langIniPath) {
    g_langIniPath = langIniPath;
    return ReadIniString(GetConfigFolder() + L"Lang.ini", L"Language", L"Selected", L"error");
  };
  sources.fileExists = [](const std::wstring& path) { return FileExists(path); };
  return sources;
}

void RememberLanguage(const std::wstring& selectedLang) {
  const std::wstring file = GetConfigFolder() + L"Lang.ini";
  if (!FileExists(file)) {
    // Started as UTF-16 so that any file name is kept as it is.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // FF FE is the UTF-16 little-endian byte order mark, which makes WritePrivateProfileStringW
      // write the file as UTF-16; CREATE_NEW fails and leaves an existing file as it is.
      const unsigned char bom[2] = {0xFF, 0xFE};
      DWORD written = 0;
      WriteFile(h, bom, sizeof bom, &written, nullptr);
      CloseHandle(h);
    }
  }
  WritePrivateProfileStringW(L"Language", L"Selected", selectedLang.c_str(), file.c_str());
}
