// Rules of the file list that need no window: the extension test of added
// files, walking a folder, the sort comparison, the info tip and the wizard's
// step rules that depend on the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Whether a file passes the add filter (the open dialog's filter text, such
// as "Media|*.mp4;*.jpg"): its extension must be one whole entry of it.
bool PassesAddFilter(const std::wstring& path, const std::wstring& filter);

// Appends the full path of every file below the folder (hidden and system
// entries included), depth first in enumeration order. False when the folder
// does not exist.
bool ListFilesRecursive(const std::wstring& folder, std::vector<std::wstring>& list);

// The texts of a row that the sort compares.
struct FileRowTexts {
  std::wstring caption;   // column 0
  std::wstring size;      // column 1: "1,024.00 MB", "512 B"
  std::wstring duration;  // column 2: "00:01:05" or "--"
  std::wstring frame;     // column 3: "1920 x 1080" or "--"
};

// The user's number separators for reading size texts.
struct NumberSeparators {
  std::wstring thousand = L",";
  std::wstring decimal = L".";
};
NumberSeparators UserNumberSeparators();

// The bytes a size text stands for ("1.5 GB", "1,000 KB"); 0 when it does
// not read as a number.
double SizeTextToBytes(const std::wstring& text, const NumberSeparators& separators);

// Texts compared by character code with A-Z equal to a-z, whatever the locale.
int CompareTextAsciiNoCase(const std::wstring& a, const std::wstring& b);

// The whole seconds of a duration cell ("00:01:05", "100:00:00"); none for
// "--" or any text that is not a duration.
std::optional<int64_t> DurationTextSeconds(const std::wstring& text);

// Width and height of a frame size cell ("1920 x 1080"); none for "--" or
// any text that is not a frame size.
std::optional<std::pair<int64_t, int64_t>> FrameTextSize(const std::wstring& text);

// The sort comparison of two rows for a column: negative when `a` goes first.
// Names compare as text, sizes, durations and frame sizes (width, then
// height) by value; a row without a duration or frame size goes first in
// ascending order. Equal keys compare as 0, so a stable sort keeps their
// order.
int CompareFileRows(const FileRowTexts& a, const FileRowTexts& b, int column, bool ascending,
                    const NumberSeparators& separators);

// A row's sort keys read once per sort, so that a long list's comparisons
// neither copy its texts nor read its size text again and again.
struct FileRowKey {
  FileRowTexts texts;
  double bytes = 0;  // the size text's value
  std::optional<int64_t> seconds;
  std::optional<std::pair<int64_t, int64_t>> frame;
};
FileRowKey MakeFileRowKey(FileRowTexts texts, const NumberSeparators& separators);
// The same comparison as CompareFileRows.
int CompareFileRowKeys(const FileRowKey& a, const FileRowKey& b, int column, bool ascending);

// The info tip of a row: the caption, then duration, frame size (each when
// not "--") and size, each on a line of its own started by TAB LF.
std::wstring FileRowInfoTip(const FileRowTexts& row, const std::wstring& timeLabel, const std::wstring& frameLabel,
                            const std::wstring& sizeLabel);

// Whether every path lies in the folder of the first (letter case ignored);
// false without paths, true with one.
bool SourceIsSameDir(const std::vector<std::wstring>& paths);

// The project identifier filled in after an add: "PID-" and the caption's
// name without its extension.
std::wstring DefaultProjectId(const std::wstring& firstCaption);

// Wizard steps: Next is enabled in step 1 with rows, in 2 to 4 always, never
// in 5; Back in 2 to 5.
bool NextEnabledInStep(int step, int rows);
bool BackEnabledInStep(int step);
// The steps Back walks through from a step (4 passes through 3 to 2).
std::vector<int> BackRoute(int step);
