/*
 * Reads the file list's cell texts back into values for sorting and tests the paths being added. A
 * sort turns each row's texts into a FileRowKey once. It parses the size with the user's
 * separators and the duration and frame size by their fixed layout. CompareFileRowKeys then orders
 * two keys by one column, and CompareFileRows does both steps for a single pair. Folder walking,
 * the same-folder test and the wizard's step rules stand apart and share no state.
 */
#include "FileListRules.h"

#include <windows.h>

#include <cmath>
#include <cwchar>
#include <utility>

#include "Helpers.h"

bool PassesAddFilter(const std::wstring& path, const std::wstring& filter) {
  return ExtensionInList(LowerFileExtension(path), filter);
}

bool ListFilesRecursive(const std::wstring& folder, std::vector<std::wstring>& list) {
  if (!DirectoryExists(folder)) return false;
  const std::wstring base = IncludeTrailingBackslash(folder);
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((base + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  // A folder that cannot be listed yields no files but still counts as found; a subfolder that
  // cannot be listed is likewise skipped without failing the walk.
  if (find == INVALID_HANDLE_VALUE) return true;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A linked folder could lead back up the tree; it is not walked.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ListFilesRecursive(base + name, list);
    } else {
      list.push_back(base + name);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return true;
}

namespace {

std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
  wchar_t buf[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 16) > 0) return buf;
  return fallback;
}

std::wstring RemoveAll(std::wstring text, const std::wstring& what) {
  if (what.empty()) return text;
  // The search resumes at the erasure point, so pieces formed by joining after a removal are
  // removed too: removing "," from "1,,0" gives "10".
  for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// A decimal number: optional sign, digits, at most one decimal separator.
bool ReadDecimal(const std::wstring& text, const std::wstring& decimal, double& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  double whole = 0, fraction = 0, scale = 1;
  bool digits = false, inFraction = false;
  while (i < text.size()) {
    if (text[i] >= L'0' && text[i] <= L'9') {
      digits = true;
      if (inFraction) {
        scale /= 10;
        fraction += (text[i] - L'0') * scale;
      } else {
        whole = whole * 10 + (text[i] - L'0');
      }
      ++i;
    } else if (!inFraction && !decimal.empty() && text.compare(i, decimal.size(), decimal) == 0) {
      inFraction = true;
      i += decimal.size();
    } else {
      return false;
    }
  }
  if (!digits) return false;
  value = (negative ? -1 : 1) * (whole + fraction);
  return true;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Digits only, as the cells are written; at most 15 of them, so that hours
// in seconds stay far inside 64 bits.
std::optional<int64_t> ReadDigits(const std::wstring& text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  int64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  return value;
}

// A missing value goes first.
template <class T>
int CompareValues(const std::optional<T>& a, const std::optional<T>& b) {
  // When either value is missing, the one present sorts after; two missing values compare equal.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

}  // namespace

NumberSeparators UserNumberSeparators() {
  NumberSeparators s;
  s.thousand = LocaleText(LOCALE_STHOUSAND, L",");
  s.decimal = LocaleText(LOCALE_SDECIMAL, L".");
  return s;
}

double SizeTextToBytes(const std::wstring& text, const NumberSeparators& separators) {
  std::wstring number;
  double factor = 1;
  // The unit is chosen by its first letter, G before M before K, and its full name is removed; a
  // text with none of them is taken as bytes. Example: "1,024.00 MB" leaves "1,024.00 ". Trimmed
  // and without the thousand separator it reads 1024, and times 1,048,576 it gives 1,073,741,824.
  if (text.find(L'G') != std::wstring::npos) {
    number = RemoveAll(text, L"GB");
    factor = 1024.0 * 1024.0 * 1024.0;
  } else if (text.find(L'M') != std::wstring::npos) {
    number = RemoveAll(text, L"MB");
    factor = 1024.0 * 1024.0;
  } else if (text.find(L'K') != std::wstring::npos) {
    number = RemoveAll(text, L"KB");
    factor = 1024.0;
  } else {
    number = RemoveAll(text, L"B");
  }
  number = RemoveAll(TrimBlanks(number), separators.thousand);
  double value = 0;
  // Any text that still holds other characters, such as a unit left unremoved, gives 0 bytes.
  if (!ReadDecimal(number, separators.decimal, value)) return 0;
  return value * factor;
}

int CompareTextAsciiNoCase(const std::wstring& a, const std::wstring& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = a[i], y = b[i];
    // As the class library's CompareText: a-z folded to A-Z.
    if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - 32);
    if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::optional<int64_t> DurationTextSeconds(const std::wstring& text) {
  // Hours take two digits or more: a file of 100 hours reads "100:00:00".
  if (text.size() < 8) return std::nullopt;
  // Minutes and seconds are the last five characters, read from the end so that hours may be
  // longer. "100:00:00" has length 9, so minutes start at 4 and the colons sit at 3 and 6. Minutes
  // and seconds are not range-checked, so "00:75:00" reads 4500.
  const size_t minutesAt = text.size() - 5;
  if (text[minutesAt - 1] != L':' || text[minutesAt + 2] != L':') return std::nullopt;
  const auto hours = ReadDigits(text.substr(0, minutesAt - 1));
  const auto minutes = ReadDigits(text.substr(minutesAt, 2));
  const auto seconds = ReadDigits(text.substr(minutesAt + 3, 2));
  if (!hours || !minutes || !seconds) return std::nullopt;
  return *hours * 3600 + *minutes * 60 + *seconds;
}

std::optional<std::pair<int64_t, int64_t>> FrameTextSize(const std::wstring& text) {
  // Width and height must be bare digits on either side of exactly " x "; "1920x1080" has no match
  // and reads as none.
  const size_t x = text.find(L" x ");
  if (x == std::wstring::npos) return std::nullopt;
  const auto width = ReadDigits(text.substr(0, x));
  const auto height = ReadDigits(text.substr(x + 3));
  if (!width || !height) return std::nullopt;
  return std::make_pair(*width, *height);
}

FileRowKey MakeFileRowKey(FileRowTexts texts, const NumberSeparators& separators) {
  FileRowKey key;
  key.bytes = SizeTextToBytes(texts.size, separators);
  key.seconds = DurationTextSeconds(texts.duration);
  key.frame = FrameTextSize(texts.frame);
  key.texts = std::move(texts);
  return key;
}

int CompareFileRowKeys(const FileRowKey& a, const FileRowKey& b, int column, bool ascending) {
  int r = 0;
  switch (column) {
    case 0: r = CompareTextAsciiNoCase(a.texts.caption, b.texts.caption); break;
    case 1: r = a.bytes < b.bytes ? -1 : (a.bytes > b.bytes ? 1 : 0); break;
    // Frame pairs compare width first, then height. An unknown column gives 0, leaving the order
    // to the sort.
    case 2: r = CompareValues(a.seconds, b.seconds); break;
    case 3: r = CompareValues(a.frame, b.frame); break;
    default: r = 0;
  }
  r = Sign(r);
  return ascending ? r : -r;
}

int CompareFileRows(const FileRowTexts& a, const FileRowTexts& b, int column, bool ascending,
                    const NumberSeparators& separators) {
  return CompareFileRowKeys(MakeFileRowKey(a, separators), MakeFileRowKey(b, separators), column, ascending);
}

std::wstring FileRowInfoTip(const FileRowTexts& row, const std::wstring& timeLabel, const std::wstring& frameLabel,
                            const std::wstring& sizeLabel) {
  const std::wstring lineBreak = L"\t\n";
  std::wstring tip = row.caption;
  if (row.duration != L"--") tip += lineBreak + timeLabel + row.duration;
  if (row.frame != L"--") tip += lineBreak + frameLabel + row.frame;
  tip += lineBreak + sizeLabel + row.size;
  return tip;
}

bool SourceIsSameDir(const std::vector<std::wstring>& paths) {
  if (paths.empty()) return false;
  auto folderOf = [](const std::wstring& path) {
    // Only a backslash ends the folder here; a path without one has an empty folder, so it matches
    // only other such paths.
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  };
  const std::wstring first = folderOf(paths[0]);
  for (const auto& p : paths) {
    if (CompareStringOrdinal(folderOf(p).c_str(), -1, first.c_str(), -1, TRUE) != CSTR_EQUAL) return false;
  }
  return true;
}

std::wstring DefaultProjectId(const std::wstring& firstCaption) {
  return L"PID-" + ExtractFileBaseName(firstCaption);
}

bool NextEnabledInStep(int step, int rows) {
  if (step == 1) return rows > 0;
  return step >= 2 && step <= 4;
}

bool BackEnabledInStep(int step) { return step >= 2 && step <= 5; }

std::vector<int> BackRoute(int step) {
  switch (step) {
    case 2: return {1};
    case 3: return {2};
    case 4: return {3, 2};
    case 5: return {4};
    default: return {};
  }
}
