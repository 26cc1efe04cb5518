// Rules of the language texts that need no window: the language list, the
// remembered choice, and the small text rules applied when the main window's
// texts are loaded.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The tags of the language list value: split at each ";", empty pieces
// skipped, blanks kept. An empty value or "error" lists nothing.
std::vector<std::wstring> ParseLanguageList(const std::wstring& value);

// "Sealforge_" + tag + ".ini".
std::wstring LanguageFileName(const std::wstring& tag);

// Where the language files live: program folder + "Lang\".
std::wstring LanguageFolder(const std::wstring& programFolder);

// The outcome of choosing the language at start.
struct LanguageChoice {
  std::vector<std::wstring> itemFiles;  // one menu item per listed tag (its hint)
  std::vector<bool> checked;            // check mark per item
  std::wstring selectedLang;            // file name of the chosen language, or empty
  std::wstring iniPath;                 // full path of the chosen file, or empty
  bool menuLabelVisible = true;
};

// What choosing the language needs from the outside world.
struct LanguageSources {
  std::wstring programFolder;  // with trailing backslash
  // Value of [Language] "Language" of "index.ini", "error" when the file is missing.
  std::function<std::wstring()> readLanguageList;
  // Value of [Language] "Selected" of "Lang.ini" in the configuration folder,
  // read while `langIniPath` is the current language file; "error" when missing.
  std::function<std::wstring(const std::wstring& langIniPath)> readRemembered;
  std::function<bool(const std::wstring& path)> fileExists;
};

LanguageChoice ChooseLanguage(const LanguageSources& sources);

// A step button caption holding this character marks a language whose step
// captions are indented by four blanks.
bool NeedsNavIndent(const std::wstring& nav1Caption);
inline constexpr wchar_t kNavIndent[] = L"    ";

// A title holding "easy" in any letter case hides the help button.
bool TitleHidesHelp(const std::wstring& title);

// "\n" or "\N" in a hint text becomes a line break (CR LF).
std::wstring ExpandHintBreaks(const std::wstring& text);

// Keys of the two margin labels of the fixed watermark for a corner index
// (0 or anything unknown: left-top). First the top label, then the left one.
std::pair<std::wstring, std::wstring> FixCornerMarginKeys(int cornerIndex);

// Keys with which the output list is refilled: all four when it held four
// entries, else the last three.
std::vector<std::wstring> OutputTypeKeys(int entryCount);

// Lower case of a text (the add-files filter becomes the extension test).
std::wstring LowerText(const std::wstring& text);

// The title: product short name + " " + version number.
std::wstring ComposeTitle(const std::wstring& productName, const std::wstring& version);

// The sources of ChooseLanguage on this machine: "index.ini" beside the
// program and "Lang.ini" in the configuration folder that the given
// language file names (g_langIniPath is set to it for the lookup).
LanguageSources SystemLanguageSources(const std::wstring& programFolder);

// Remembers the chosen language file in "Lang.ini" of the configuration
// folder named by the current language file (g_langIniPath).
void RememberLanguage(const std::wstring& selectedLang);
