// Rules of the file list, the wizard steps and the settings pages that need
// no window: extension tests, folder walking, the sort comparison, the font
// size and output list rules, and the stored password.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>
#include <shlobj.h>

#include <algorithm>
#include <fstream>

#include "FileListRules.h"
#include "Helpers.h"
#include "SettingsRules.h"
#include "../support/TestPaths.h"

namespace {

// Gives each test its own empty folder: any tree left from a previous run under that name is
// deleted, then recreated. The returned path ends in a backslash, so callers append bare names.
std::wstring Scratch(const std::wstring& name) {
  const std::wstring dir = testsupport::WinPath(SF_TEST_TMP) + L"filelist_rules\\" + name + L"\\";
  DeleteFolderTree(dir);
  SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
  return dir;
}

// Creates the file, or truncates an existing one because of CREATE_ALWAYS, and fills it with
// `bytes` copies of 'x'. The default makes a one-byte file.
void Touch(const std::wstring& path, size_t bytes = 1) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const std::string data(bytes, 'x');
  WriteFile(f, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
  CloseHandle(f);
}

// Shaped like an open-dialog filter: a description, then '|', then patterns separated by ';'. The
// description words ("media", "documents") must not count as extensions.
const wchar_t kFilter[] = L"Media and documents|*.mp4;*.m4v;*.jpg;*.jpeg;*.pdf;*.docx;*.doc;*.m4a";

// An extension passes only if it equals a whole pattern, ignoring case. Prefixes of listed entries
// (".do", ".m", ".mp", ".m4") fail. Only the text after the file name's last dot counts, so
// "a.b.JPEG" passes, while a dot in a folder name or a trailing dot gives no extension.
TEST(ExtensionTest, WholeEntriesOnly) {
  const struct {
    const wchar_t* path;
    bool passes;
  } cases[] = {
      {L"C:\\v\\clip.mp4", true},      {L"C:\\v\\CLIP.MP4", true},      {L"C:\\v\\a.b.JPEG", true},
      {L"C:\\v\\x.do", false},         {L"C:\\v\\x.m", false},          {L"C:\\v\\x.mp", false},
      {L"C:\\v\\x.docx", true},        {L"C:\\v\\x.doc", true},         {L"C:\\v\\noext", false},
      {L"C:\\v.mp4\\noext", false},    {L"C:\\v\\x.", false},           {L"C:\\v\\x.media", false},
      {L"C:\\v\\x.documents", false},  {L"C:\\v\\x.m4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PassesAddFilter(c.path, kFilter), c.passes) << WideToUtf8(c.path);
}

// The list may come with or without '*' before entries, with spaces after ';', or as a full filter
// with '|' sections. An empty or lone-dot extension never matches, even when the list holds an
// empty entry or ".".
TEST(ExtensionTest, ListsOfEveryForm) {
  const struct {
    const wchar_t* ext;
    const wchar_t* list;
    bool in;
  } cases[] = {
      {L".doc", L".docx;.doc;.xlsx", true},   {L".do", L".docx;.doc;.xlsx", false},
      {L".DOC", L".docx;.doc", true},          {L".jpg", L".jpg;*.jpeg;*.bmp", true},
      {L".jpe", L".jpg;*.jpeg;*.bmp", false},  {L".bmp", L".jpg;*.jpeg;*.bmp", true},
      {L".tif", L"Pics|*.tif; *.tiff|All|*.*", true}, {L".t", L".txt;.et", false},
      {L"", L".txt;;", false},                 {L".", L".;.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtensionInList(c.ext, c.list), c.in) << WideToUtf8(c.ext);
  // The extension is lowercased and taken from the file name only: the dot in the folder "A.B" is
  // ignored, and a name without a dot gives an empty string.
  EXPECT_EQ(LowerFileExtension(L"C:\\A.B\\File.MP4"), L".mp4");
  EXPECT_EQ(LowerFileExtension(L"C:\\A.B\\File"), L"");
}

// Hidden and system files are listed, and nested folders are entered. An existing empty folder
// returns true with no entries, while a missing folder returns false.
TEST(FolderWalk, FindsHiddenAndNestedFilesDepthFirst) {
  const std::wstring root = Scratch(L"walk");
  SHCreateDirectoryExW(nullptr, (root + L"sub\\deeper").c_str(), nullptr);
  SHCreateDirectoryExW(nullptr, (root + L"empty").c_str(), nullptr);
  Touch(root + L"a.mp4");
  Touch(root + L"hidden.jpg");
  SetFileAttributesW((root + L"hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  Touch(root + L"sub\\b.pdf");
  Touch(root + L"sub\\deeper\\c.txt");
  std::vector<std::wstring> found;
  EXPECT_TRUE(ListFilesRecursive(root, found));
  // The full result is compared as a sorted copy, so the order of siblings is not asserted. Only
  // the raw order of the subfolder's two files is checked below.
  std::vector<std::wstring> sorted = found;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::wstring> expected = {root + L"a.mp4", root + L"hidden.jpg", root + L"sub\\b.pdf",
                                              root + L"sub\\deeper\\c.txt"};
  EXPECT_EQ(sorted, expected);
  // A subfolder's files come right after each other (walked at once).
  const auto b = std::find(found.begin(), found.end(), root + L"sub\\b.pdf");
  const auto c = std::find(found.begin(), found.end(), root + L"sub\\deeper\\c.txt");
  // b.pdf and c.txt must be neighbours: a distance of 1 means neither root file was listed between
  // them.
  EXPECT_EQ(std::abs(static_cast<int>(b - c)), 1);

  std::vector<std::wstring> none;
  EXPECT_TRUE(ListFilesRecursive(root + L"empty", none));
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(ListFilesRecursive(root + L"missing", none));
  // Puts the hidden system file back to normal attributes once the walk has been checked.
  SetFileAttributesW((root + L"hidden.jpg").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The separators are {thousands, decimal}. Units step by 1024: "1,024.00 MB" is 1024 × 1048576,
// and German "1.024,50 MB" is 1024.5 × 1048576. Unreadable text, including empty text and "1.2.3",
// gives 0, while "-1 B" keeps its sign.
TEST(SizeText, ReadsUnitsAndTheLocaleSeparators) {
  const NumberSeparators english{L",", L"."};
  const NumberSeparators german{L".", L","};
  const struct {
    const wchar_t* text;
    NumberSeparators separators;
    double bytes;
  } cases[] = {
      {L"512 B", english, 512},
      {L"2 KB", english, 2048},
      {L"1,000 KB", english, 1000 * 1024.0},
      {L"1,024.00 MB", english, 1024 * 1048576.0},
      {L"1.024,50 MB", german, 1024.5 * 1048576.0},
      {L"1,5 GB", german, 1.5 * 1073741824.0},
      {L"1.50 GB", english, 1.5 * 1073741824.0},
      {L"-1 B", english, -1},
      {L"abc", english, 0},
      {L"", english, 0},
      {L"1.2.3 MB", english, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(SizeTextToBytes(c.text, c.separators), c.bytes) << WideToUtf8(c.text);
}

// Builds the four list cells in column order: caption, size, duration, frame size.
FileRowTexts Row(const wchar_t* caption, const wchar_t* size, const wchar_t* duration, const wchar_t* frame) {
  return FileRowTexts{caption, size, duration, frame};
}

// Takes the rows by value and sorts them with std::stable_sort, treating a comparison below 0 as
// "less", so rows that compare equal keep their input order. Sizes are read with English
// separators.
std::vector<std::wstring> SortedCaptions(std::vector<FileRowTexts> rows, int column, bool ascending) {
  const NumberSeparators separators{L",", L"."};
  std::stable_sort(rows.begin(), rows.end(), [&](const FileRowTexts& a, const FileRowTexts& b) {
    return CompareFileRows(a, b, column, ascending, separators) < 0;
  });
  std::vector<std::wstring> out;
  for (const auto& r : rows) out.push_back(r.caption);
  return out;
}

// Size order traced: 512 B, 1 KB = 1024, 2 KB = 2048, 3 KB, 999 KB, then "1,000 KB" = 1024000. In
// descending order the "--" rows go last but stay in their input order (A before e, c before f).
// "0 x 0" is a real frame size, so it sorts after "--".
TEST(SortComparison, ColumnsAscendingAndDescending) {
  // Rows without a duration or frame size ("--") sort first in ascending
  // order and keep their order among themselves in both directions.
  const std::vector<FileRowTexts> rows = {
      Row(L"b.mp4", L"2 KB", L"99:59:59", L"640 x 480"),
      Row(L"A.mp4", L"512 B", L"--", L"1920 x 1080"),
      Row(L"c.mp4", L"1,000 KB", L"100:00:00", L"--"),
      Row(L"_d.mp4", L"999 KB", L"00:00:05", L"640 x 360"),
      Row(L"e.jpg", L"1 KB", L"--", L"0 x 0"),
      Row(L"f.mp3", L"3 KB", L"00:10:00", L"--"),
  };
  const struct {
    int column;
    bool ascending;
    std::vector<std::wstring> order;
  } cases[] = {
      // Letters fold to capitals, so "_" (0x5F) sorts after every letter.
      {0, true, {L"A.mp4", L"b.mp4", L"c.mp4", L"e.jpg", L"f.mp3", L"_d.mp4"}},
      {0, false, {L"_d.mp4", L"f.mp3", L"e.jpg", L"c.mp4", L"b.mp4", L"A.mp4"}},
      {1, true, {L"A.mp4", L"e.jpg", L"b.mp4", L"f.mp3", L"_d.mp4", L"c.mp4"}},
      {1, false, {L"c.mp4", L"_d.mp4", L"f.mp3", L"b.mp4", L"e.jpg", L"A.mp4"}},
      // 100 hours after 99:59:59.
      {2, true, {L"A.mp4", L"e.jpg", L"_d.mp4", L"f.mp3", L"b.mp4", L"c.mp4"}},
      {2, false, {L"c.mp4", L"b.mp4", L"f.mp3", L"_d.mp4", L"A.mp4", L"e.jpg"}},
      // By width, then height: 640 x 360 before 640 x 480 before 1920 x 1080.
      {3, true, {L"c.mp4", L"f.mp3", L"e.jpg", L"_d.mp4", L"b.mp4", L"A.mp4"}},
      {3, false, {L"A.mp4", L"b.mp4", L"_d.mp4", L"e.jpg", L"c.mp4", L"f.mp3"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SortedCaptions(rows, c.column, c.ascending), c.order) << c.column << " " << c.ascending;
}

// Hours need at least two digits and may run past 99: "1000:00:01" is 1000 × 3600 + 1 = 3600001.
// Minutes and seconds need exactly two digits. Signs, spaces and letters reject the text. A frame
// size must be exactly two non-negative numbers joined by " x ".
TEST(SortComparison, DurationAndFrameSizeCellsReadAsValues) {
  const struct {
    const wchar_t* text;
    std::optional<int64_t> seconds;
  } durations[] = {
      {L"00:00:00", 0},          {L"00:01:05", 65},        {L"99:59:59", 359999},
      {L"100:00:00", 360000},    {L"1000:00:01", 3600001}, {L"--", std::nullopt},
      {L"", std::nullopt},       {L"1:00:00", std::nullopt}, {L"00:1:005", std::nullopt},
      {L"ab:cd:ef", std::nullopt}, {L"00:00: 5", std::nullopt}, {L"-1:00:00", std::nullopt},
  };
  for (const auto& c : durations) EXPECT_EQ(DurationTextSeconds(c.text), c.seconds) << WideToUtf8(c.text);
  using Size = std::pair<int64_t, int64_t>;
  const struct {
    const wchar_t* text;
    std::optional<Size> size;
  } frames[] = {
      {L"1920 x 1080", Size{1920, 1080}}, {L"0 x 0", Size{0, 0}}, {L"--", std::nullopt},
      {L"1920x1080", std::nullopt},        {L" x 5", std::nullopt}, {L"-1 x 5", std::nullopt},
      {L"640 x 480 x 2", std::nullopt},
  };
  for (const auto& c : frames) EXPECT_EQ(FrameTextSize(c.text), c.size) << WideToUtf8(c.text);
}

// "1 KB" and "1,024 B" both read as 1024 bytes, so they compare 0 in either direction and the
// stable sort keeps first, second, third. "small" (5 B) moves to the front ascending and to the
// back descending. Column 2 is all "--", so nothing moves.
TEST(SortComparison, EqualKeysCompareEqualSoTheSortIsStable) {
  const std::vector<FileRowTexts> rows = {
      Row(L"first", L"1 KB", L"--", L"--"), Row(L"second", L"1,024 B", L"--", L"--"),
      Row(L"third", L"1 KB", L"--", L"--"), Row(L"small", L"5 B", L"--", L"--")};
  const NumberSeparators separators{L",", L"."};
  EXPECT_EQ(CompareFileRows(rows[0], rows[2], 1, true, separators), 0);
  EXPECT_EQ(CompareFileRows(rows[0], rows[1], 1, false, separators), 0);
  EXPECT_EQ(SortedCaptions(rows, 1, true), (std::vector<std::wstring>{L"small", L"first", L"second", L"third"}));
  EXPECT_EQ(SortedCaptions(rows, 1, false), (std::vector<std::wstring>{L"first", L"second", L"third", L"small"}));
  EXPECT_EQ(SortedCaptions(rows, 2, true), (std::vector<std::wstring>{L"first", L"second", L"third", L"small"}));
}

// Lines are joined by "\t\n" in the order caption, time, frame size, size, each value after its
// given prefix. A row whose duration and frame size read "--" gets only the caption and size
// lines.
TEST(InfoTip, LinesForKnownValuesOnly) {
  EXPECT_EQ(FileRowInfoTip(Row(L"a.mp4", L"2 KB", L"00:01:00", L"640 x 480"), L"T: ", L"F: ", L"S: "),
            L"a.mp4\t\nT: 00:01:00\t\nF: 640 x 480\t\nS: 2 KB");
  EXPECT_EQ(FileRowInfoTip(Row(L"a.pdf", L"2 KB", L"--", L"--"), L"T: ", L"F: ", L"S: "), L"a.pdf\t\nS: 2 KB");
}

// An empty list is not "same folder", and a single file always is. Folders are compared without
// regard to case, and a subfolder counts as a different folder. The default identifier strips only
// the last extension, keeping spaces and inner dots.
TEST(SourceFolders, SameFolderIgnoringCase) {
  EXPECT_FALSE(SourceIsSameDir({}));
  EXPECT_TRUE(SourceIsSameDir({L"C:\\a\\x.mp4"}));
  EXPECT_TRUE(SourceIsSameDir({L"C:\\a\\x.mp4", L"c:\\A\\y.mp4"}));
  EXPECT_FALSE(SourceIsSameDir({L"C:\\a\\x.mp4", L"C:\\a\\b\\y.mp4"}));
  EXPECT_EQ(DefaultProjectId(L"My clip.final.mp4"), L"PID-My clip.final");
}

// A route lists the steps in the order they are visited: going back from step 4 passes step 3 and
// ends at step 2. Next on step 1 needs at least one row, and step 5 keeps Next off even with rows.
TEST(WizardSteps, NextBackAndTheRouteThroughStepThree) {
  const struct {
    int step, rows;
    bool next, back;
    std::vector<int> route;
  } cases[] = {
      {1, 0, false, false, {}}, {1, 2, true, false, {}},  {2, 0, true, true, {1}},
      {3, 0, true, true, {2}},  {4, 0, true, true, {3, 2}}, {5, 3, false, true, {4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextEnabledInStep(c.step, c.rows), c.next) << c.step;
    EXPECT_EQ(BackEnabledInStep(c.step), c.back) << c.step;
    EXPECT_EQ(BackRoute(c.step), c.route) << c.step;
  }
}

// `text` is the replacement for the edit box; nullopt leaves the typed text alone. `size` is
// nullopt when nothing readable was typed. Spaces between digits are ignored (" 1 2 " reads 12 and
// is not rewritten), and a value too large for an int still clamps to 100.
TEST(FontSize, KeptWithinOneToHundred) {
  const struct {
    const wchar_t* text;
    std::optional<std::wstring> newText;
    std::optional<int> size;
  } cases[] = {
      {L"150", L"100", 100}, {L"100", std::nullopt, 100}, {L"101", L"100", 100}, {L"0", L"1", 1},
      {L"-5", L"1", 1},      {L"12", std::nullopt, 12},   {L" 1 2 ", std::nullopt, 12},
      {L"", std::nullopt, std::nullopt}, {L"  ", std::nullopt, std::nullopt},
      {L"2.5", std::nullopt, std::nullopt}, {L"-", std::nullopt, std::nullopt},
      {L"99999999999999999999", L"100", 100},
  };
  for (const auto& c : cases) {
    const FontSizeDecision d = FontSizeRule(c.text);
    EXPECT_EQ(d.text, c.newText) << WideToUtf8(c.text);
    EXPECT_EQ(d.size, c.size) << WideToUtf8(c.text);
  }
}

// The list has four entries when the files are packaged separately or all come from one folder,
// otherwise three. Worked cases: three entries with index 0 become four with index 1; four entries
// with index 3 become three with index 2; index 0 stays 0; and -1 (no selection) stays -1.
TEST(OutputList, EntriesAndIndexFollowThePackaging) {
  const struct {
    bool separate, sameDir;
    int index, count;
    int newCount, newIndex;
  } cases[] = {
      {false, true, 0, 3, 4, 1},  {false, true, 2, 4, 4, 2},  {false, false, 0, 4, 3, 0},
      {false, false, 3, 4, 3, 2}, {false, false, 1, 3, 3, 1}, {true, false, 0, 3, 4, 1},
      {true, false, 0, 4, 4, 0},  {false, true, -1, 0, 4, -1},
  };
  for (const auto& c : cases) {
    const OutputListState s = OutputListAfterPackaging(c.separate, c.sameDir, c.index, c.count);
    EXPECT_EQ(s.count, c.newCount);
    EXPECT_EQ(s.index, c.newIndex);
  }
}

// Standard padded Base64, with empty bytes giving empty text. A length that is not a multiple of
// 4, '=' inside the data, three '=' signs, a character outside the alphabet, or data after padding
// all decode to nullopt.
TEST(StoredPassword, Base64RoundTrip) {
  const struct {
    std::vector<uint8_t> bytes;
    const wchar_t* text;
  } cases[] = {{{}, L""}, {{'f'}, L"Zg=="}, {{'f', 'o'}, L"Zm8="}, {{'f', 'o', 'o'}, L"Zm9v"},
               {{0xff, 0xfe, 0x00, 0x01}, L"//4AAQ=="}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes);
  }
  for (const wchar_t* bad : {L"abc", L"ab=c", L"a===", L"ab!d", L"Zg==Zg=="})
    EXPECT_FALSE(Base64Decode(bad).has_value()) << WideToUtf8(bad);
}

// The stored form is Base64 text of a blob that LooksLikeProtectedBlob accepts, and the password's
// text does not appear in it. An empty password is stored as an empty string.
TEST(StoredPassword, ProtectedRoundTripAndLegacyValues) {
  const std::wstring password = L"p\u00e4ss \u5bc6\u7801 24";
  const auto stored = ProtectPassword(password);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->find(L"p\u00e4ss"), std::wstring::npos);
  EXPECT_TRUE(LooksLikeProtectedBlob(*Base64Decode(*stored)));
  EXPECT_EQ(UnprotectPassword(*stored), password);
  EXPECT_EQ(ProtectPassword(L""), std::wstring());

  // A blob protected with other entropy stands for a blob of another user: it
  // never loads as a password, however it reads.
  DATA_BLOB in{6, reinterpret_cast<BYTE*>(const_cast<char*>("secret"))};
  DATA_BLOB entropy{3, reinterpret_cast<BYTE*>(const_cast<char*>("xyz"))};
  DATA_BLOB out{};
  ASSERT_TRUE(CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, 0, &out));
  const std::wstring foreign = Base64Encode(std::vector<uint8_t>(out.pbData, out.pbData + out.cbData));
  LocalFree(out.pbData);

  // A value that is not Base64, or that decodes to bytes that are not a protected blob, is read as
  // the password itself, up to 24 characters.
  const struct {
    std::wstring value;
    std::wstring password;
  } cases[] = {
      {L"", L""},
      {L"clear text pw", L"clear text pw"},         // legacy clear text
      {L"abcd", L"abcd"},                           // Base64 by chance, but no blob
      {std::wstring(24, L'x'), std::wstring(24, L'x')},
      {std::wstring(25, L'x'), L""},                // longer than the edit takes
      {foreign, L""},                               // a blob that does not open
  };
  for (const auto& c : cases) EXPECT_EQ(UnprotectPassword(c.value), c.password) << WideToUtf8(c.value);
}

}  // namespace
