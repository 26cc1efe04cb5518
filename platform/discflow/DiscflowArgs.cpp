/*
 * Parses the burner's argument string into a BurnRequest: an optional /q or /Q switch, then a
 * drive word such as "e:", then everything that is left as the image path, with one pair of
 * enclosing quotes removed.
 */
#include "DiscflowArgs.h"

#include <cwctype>

#include "Helpers.h"

namespace {
// Splits off the first blank-separated word.
std::wstring TakeWord(std::wstring& rest) {
  // Leading blanks are trimmed first, so the word starts at the first non-blank character and any
  // run of blanks between words is skipped.
  rest = TrimBlanks(rest);
  size_t end = 0;
  while (end < rest.size() && !std::iswspace(rest[end])) ++end;
  std::wstring word = rest.substr(0, end);
  rest = rest.substr(end);
  return word;
}
}  // namespace

bool ParseBurnCommandLine(const std::wstring& arguments, BurnRequest& request) {
  // The request is reset first, so a false return leaves only default values. Example: /q e: "C:\a
  // b.iso" gives quiet, letter E and the path C:\a b.iso.
  request = BurnRequest{};
  std::wstring rest = arguments;
  std::wstring word = TakeWord(rest);
  if (word == L"/q" || word == L"/Q") {
    request.quiet = true;
    word = TakeWord(rest);
  }
  if (word.size() != 2 || word[1] != L':' || !std::iswalpha(word[0])) return false;
  request.letter = static_cast<wchar_t>(std::towupper(word[0]));
  std::wstring path = TrimBlanks(rest);
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
  if (path.empty()) return false;
  request.imagePath = path;
  return true;
}
