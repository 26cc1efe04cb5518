// The add-file worker's decisions as tables: preview kinds, the duplicate
// test, progress values, row texts and the default project identifier.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>

#include "AddFileRules.h"
#include "Classes.h"
#include "Helpers.h"

namespace {

// One table row. kindSoFar is the kind already known before the probe (-1 for none). listed is the
// path that would appear in the list, and added is the file the user picked.
struct KindCase {
  const char* what;
  int kindSoFar;
  ProbeAnswer probe;
  const wchar_t* listed;
  const wchar_t* added;
  int expected;  // -2: not listed
};

// Sits outside the kinds the table uses (-1 to 2), so it cannot be mistaken for a real result.
constexpr int kSkipped = -2;
// Only kNotMedia has a non-zero first field. The others differ by which of duration and frame size
// are non-zero: video has both, audio only a duration, picture only a frame.
constexpr ProbeAnswer kNotMedia{113, 0, 0, 0};
constexpr ProbeAnswer kVideo{0, 2000000, 160, 120};
constexpr ProbeAnswer kAudio{0, 1500000, 0, 0};
constexpr ProbeAnswer kPicture{0, 0, 160, 120};

// Extensions decide before the probe does: a.webp with a video probe is still 1, and a PDF is 2
// whether or not it is read as media. Matching uses the whole extension, so x.jp with a duration
// is 0 and x.do is skipped. A GIF is a picture only when the probe reads it.
const KindCase kKindCases[] = {
    {"video", -1, kVideo, L"C:\\m\\clip.mp4", L"C:\\m\\clip.mp4", 0},
    {"audio", -1, kAudio, L"C:\\m\\song.MP3", L"C:\\m\\song.MP3", 0},
    {"media with no duration and no frame keeps the kind", -1, {0, 0, 0, 0}, L"C:\\m\\x.mp4", L"C:\\m\\x.mp4", -1},
    {"negative duration counts as none", -1, {0, -5, 0, 0}, L"C:\\m\\x.mp4", L"C:\\m\\x.mp4", -1},
    {"picture by extension", -1, {0, 0, 0, 0}, L"C:\\m\\a.png", L"C:\\m\\a.png", 1},
    {"picture by frame size", -1, kPicture, L"C:\\m\\a.xyz", L"C:\\m\\a.xyz", 1},
    {"picture extension wins over a duration", -1, kVideo, L"C:\\m\\a.webp", L"C:\\m\\a.webp", 1},
    {"converted picture copy", 1, kPicture, L"C:\\t\\a_0123.jpg", L"C:\\m\\a.tif", 1},
    {"GIF with a duration is a picture", -1, {0, 3000000, 0, 0}, L"C:\\m\\anim.gif", L"C:\\m\\anim.gif", 1},
    {"GIF the kernel cannot read", -1, kNotMedia, L"C:\\m\\anim.GIF", L"C:\\m\\anim.GIF", kSkipped},
    {"PDF not read as media", -1, kNotMedia, L"C:\\d\\book.pdf", L"C:\\d\\book.pdf", 2},
    {"PDF read as media", -1, kVideo, L"C:\\d\\book.PDF", L"C:\\d\\book.PDF", 2},
    {"converted office document", 2, kNotMedia, L"C:\\t\\1\\notes.txt", L"C:\\d\\notes.txt", 2},
    {"office extension read as media", -1, kVideo, L"C:\\d\\sheet.csv", L"C:\\d\\sheet.csv", 2},
    {"not media", -1, kNotMedia, L"C:\\m\\broken.mp4", L"C:\\m\\broken.mp4", kSkipped},
    {"no extension, not media", -1, kNotMedia, L"C:\\m.dir\\README", L"C:\\m.dir\\README", kSkipped},
    {"a prefix of an office extension is no office document", -1, kNotMedia, L"C:\\d\\x.do", L"C:\\d\\x.do",
     kSkipped},
    {"a prefix of a picture extension is no picture", -1, {0, 2000000, 0, 0}, L"C:\\m\\x.jp", L"C:\\m\\x.jp", 0},
};

class PreviewKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(PreviewKind, FollowsTheRules) {
  const KindCase& c = GetParam();
  // The result holds a kind, or nothing when the file is not to be listed.
  const std::optional<int> kind = DecidePreviewKind(c.kindSoFar, c.probe, c.listed, c.added);
  if (c.expected == kSkipped) {
    EXPECT_FALSE(kind.has_value()) << c.what;
  } else {
    ASSERT_TRUE(kind.has_value()) << c.what;
    EXPECT_EQ(*kind, c.expected) << c.what;
  }
}

// Builds the test name from the `what` text with each non-alphanumeric character turned into '_',
// e.g. "not media" gives "not_media". The table's texts must stay distinct, or two tests would get
// the same name.
INSTANTIATE_TEST_SUITE_P(Table, PreviewKind, ::testing::ValuesIn(kKindCases),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                           std::string name;
                           for (const char* p = param.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(PreviewKind, ConvertedEbookIsListedAsDocument) {
  // The fifth argument decides the converted e-book: with true it is listed as a document (2), and
  // with false it is not listed at all.
  EXPECT_EQ(DecidePreviewKind(2, kNotMedia, L"C:\\t\\1\\novel.epub", L"C:\\b\\novel.epub", true), 2);
  EXPECT_FALSE(DecidePreviewKind(2, kNotMedia, L"C:\\t\\1\\novel.epub", L"C:\\b\\novel.epub", false));
}

TEST(Duplicates, SamePathInAnyLetterCaseIsListed) {
  struct Case {
    const wchar_t* path;
    bool listed;
  };
  // Matching ignores letter case, including É against é, but needs the whole path: a shorter
  // extension, a trailing space or another drive gives no match, and an empty path never matches.
  const Case cases[] = {
      {L"C:\\Media\\Clip.mp4", true},
      {L"c:\\media\\CLIP.MP4", true},
      {L"C:\\Media\\\u00e9T\u00c9.mp3", true},  // letters outside ASCII too
      {L"C:\\TEMP\\KV\\PHOTO_1A2B3C4D5E6F.JPG", true},
      {L"C:\\Media\\Clip.mp", false},
      {L"C:\\Media\\Clip.mp4 ", false},
      {L"D:\\Media\\Clip.mp4", false},
      {L"", false},
  };
  // The main window keeps its paths in a hashed list: same answers.
  vcl::TStringList plain;
  vcl::THashedStringList hashed;
  // Both lists get the same three paths and the same questions, so IsAlreadyListed must give equal
  // answers for a plain and a hashed list.
  for (vcl::TStringList* listed : {&plain, static_cast<vcl::TStringList*>(&hashed)}) {
    listed->Add(L"C:\\Media\\Clip.mp4");
    listed->Add(L"C:\\Media\\\u00c9t\u00e9.MP3");
    listed->Add(L"C:\\Temp\\kv\\photo_1a2b3c4d5e6f.jpg");
    for (const Case& c : cases) EXPECT_EQ(IsAlreadyListed(*listed, c.path), c.listed) << WideToUtf8(c.path);
  }
}

TEST(Progress, PercentWhileTheKthOfNIsRead) {
  struct Case {
    int index, count;
    float percent;
    const wchar_t* text;
  };
  // Percent is index / count × 100, e.g. 2/3 gives 66.667, shown as "67", and 999/1000 gives 99.9,
  // shown as "100". A count of 0 gives 0 rather than a division by zero.
  const Case cases[] = {
      {0, 1, 0.0f, L"0"},       {0, 4, 0.0f, L"0"},      {1, 4, 25.0f, L"25"},  {3, 4, 75.0f, L"75"},
      {1, 3, 33.333f, L"33"},   {2, 3, 66.667f, L"67"},  {999, 1000, 99.9f, L"100"},
      {0, 0, 0.0f, L"0"},
  };
  for (const Case& c : cases) {
    const float p = AddProgressPercent(c.index, c.count);
    EXPECT_NEAR(p, c.percent, 0.01) << c.index << "/" << c.count;
    EXPECT_EQ(PercentText(p), c.text) << c.index << "/" << c.count;
  }
}

TEST(Progress, OutOfRangeValuesAreClampedAndTheBarRounds) {
  struct Case {
    double percent;
    double clamped;
    int width;  // on a track of 420
  };
  // Width is the clamped percent of 420, rounded: 0.12 % gives 0.504, so 1, while 0.1 % gives
  // 0.42, so 0, and 33.333 % gives 139.999, so 140. NaN and negatives clamp to 0, values above 100
  // and infinity to 100.
  const Case cases[] = {
      {0, 0, 0},          {-5, 0, 0},        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {50, 50, 210},      {100, 100, 420},   {250, 100, 420},
      {0.1, 0.1, 0},      {0.12, 0.12, 1},   {33.333, 33.333, 140},
      {std::numeric_limits<double>::infinity(), 100, 420},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ClampPercent(c.percent), c.clamped) << c.percent;
    EXPECT_EQ(ProgressBarWidth(420, c.percent), c.width) << c.percent;
  }
  // PercentText clamps the same way before it rounds.
  EXPECT_EQ(PercentText(std::numeric_limits<double>::quiet_NaN()), L"0");
  EXPECT_EQ(PercentText(-1), L"0");
  EXPECT_EQ(PercentText(1000), L"100");
}

TEST(ConvertedDocument, TakesTheDocumentsNameAndExtension) {
  // The result keeps the converted file's folder but takes the document's name and extension. Only
  // the last dot of the file name counts: a.b.pdf with a.b.txt gives a.b.txt.
  EXPECT_EQ(ConvertedDocumentListName(L"C:\\t\\0102030405\\Report.pdf", L"D:\\docs\\Report.docx"),
            L"C:\\t\\0102030405\\Report.docx");
  EXPECT_EQ(ConvertedDocumentListName(L"C:\\t\\1\\a.b.pdf", L"D:\\x.y\\a.b.txt"), L"C:\\t\\1\\a.b.txt");
  // A folder with a dot does not lend its "extension".
  EXPECT_EQ(ConvertedDocumentListName(L"C:\\t\\1\\notes.pdf", L"D:\\x.y\\notes"), L"C:\\t\\1\\notes");
}

}  // namespace
