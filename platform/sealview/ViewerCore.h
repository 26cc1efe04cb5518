// The player's window-free rules: its command line, the file names it uses
// for extracted files, which home pages it opens and its listing text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sealview {

struct CommandLine {
  bool list = false;         // /list <password> <output file>: write the listing, no window
  std::wstring password;     // with /list
  std::wstring listOutput;   // with /list
  std::wstring package;      // a package path; empty: the player's own file
};

// nullopt for an unusable command line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::wstring>& args);

// A name safe to create in a folder: characters Windows does not allow in
// names become '_', reserved device names get a leading '_', and a name
// longer than `maxLength` characters is shortened before its extension.
std::wstring SafeFileName(const std::wstring& name, size_t maxLength = 255);

// Where the player puts entry `index` (UTF-8 name) inside its temporary
// folder: a sub-folder per entry, so equal names never collide, and a name
// short enough that the whole path stays within MAX_PATH.
std::wstring ExtractedFilePath(const std::wstring& tempFolder, size_t index, const std::string& nameUtf8);

// Only web pages are handed to the shell; anything else could start a program.
bool IsWebAddress(const std::wstring& text);

struct ListedFile {
  std::string name;  // UTF-8
  uint64_t size = 0;
};

// The listing of /list: "home", "title" and one "file" line per file,
// tab-separated, UTF-8, LF line ends.
std::string FormatListing(const std::string& homePage, const std::string& title,
                          const std::vector<ListedFile>& files);

}  // namespace sealview
