// The player-creation dialog's window-free rules: cutting texts into the
// record's fields, the configuration path, the picture limits and the
// closing message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CreatePlayerRules.h"
#include "Helpers.h"

namespace {

// Joins times copies of piece; zero times gives an empty string.
std::wstring Repeat(const std::wstring& piece, size_t times) {
  std::wstring out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A field's text up to its first NUL, and whether every byte after it is 0.
std::string FieldText(const char (&field)[1024], bool& zeroTail) {
  // strnlen stops at the field's 1,024 bytes, so a field with no NUL reads as 1,024 bytes long.
  const size_t n = strnlen(field, sizeof field);
  zeroTail = true;
  // Every byte from the first NUL to the end must be 0, so stray bytes after the terminator fail
  // the check.
  for (size_t i = n; i < sizeof field; ++i) zeroTail = zeroTail && field[i] == 0;
  return std::string(field, n);
}

// The cut is expected to be the longest UTF-8 prefix of at most limit bytes that ends between
// characters: "ab" plus kino is 5 bytes, a cut at 4 would split kino, so only "ab" remains.
TEST(CreatePlayerRules, Utf8CutStopsBeforeAPartCharacter) {
  struct Case {
    const char* what;
    std::wstring text;
    size_t limit;
    std::string expected;
  };
  const std::wstring kino = L"\x5F71";      // three UTF-8 bytes
  // The pair encodes as one four-byte character, not as two three-byte halves, so it is kept or
  // dropped whole.
  const std::wstring clef = L"\xD834\xDD1E";  // a surrogate pair: four bytes
  const Case cases[] = {
      {"fits exactly", L"abc", 3, "abc"},
      {"ascii cut", L"abcdef", 4, "abcd"},
      {"three-byte character kept whole", L"a" + kino, 4, "a\xE5\xBD\xB1"},
      {"three-byte character left out", L"ab" + kino, 4, "ab"},
      {"four-byte character left out", L"a" + clef, 4, "a"},
      {"four-byte character kept whole", clef + L"x", 4, "\xF0\x9D\x84\x9E"},
      {"empty", L"", 10, ""},
      {"nothing fits", kino, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8CutAtCharacter(c.text, c.limit), c.expected);
  }
}

// Title and home page each hold at most 1,023 bytes of text, leaving the last byte of the 1,024
// for the NUL; 1,024 ASCII letters lose one.
TEST(CreatePlayerRules, RecordFieldsNeverOverflow) {
  struct Case {
    const char* what;
    std::wstring name;
    size_t expectedBytes;
  };
  const Case cases[] = {
      // 512 characters of three bytes: 341 whole characters fill 1,023 bytes.
      {"512 Chinese characters", Repeat(L"\x5F71", 512), 1023},
      // One ASCII letter first: the 342nd character would end at byte 1,024.
      {"cut lands inside a character", L"A" + Repeat(L"\x5F71", 511), 1021},
      {"1,023 ASCII bytes fit", Repeat(L"x", 1023), 1023},
      {"1,024 ASCII bytes do not", Repeat(L"x", 1024), 1023},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPlayerBrand brand;
    brand.name = c.name;
    brand.homePage = c.name;
    const tagVideoPlayerUserDefineParam record = MakeUserPlayerRecord(brand);
    // Both fields are given the same text, so both are held to the same cut.
    for (const auto* field : {&record.szTitle, &record.szHomePageUrl}) {
      bool zeroTail = false;
      const std::string text = FieldText(*field, zeroTail);
      EXPECT_EQ(text.size(), c.expectedBytes);
      EXPECT_TRUE(zeroTail);
      // The text must be a byte prefix of the whole name's UTF-8 form.
      EXPECT_EQ(text, WideToUtf8(c.name).substr(0, c.expectedBytes));
      // Decoding it back must give a prefix of the wide name, so no part of a character is left at
      // the end.
      EXPECT_EQ(Utf8ToWide(text), c.name.substr(0, Utf8ToWide(text).size()));
    }
    bool zeroTail = false;
    // Fields the brand leaves unset stay empty and zero-filled.
    EXPECT_EQ(FieldText(record.szWindowIcon, zeroTail), "");
    EXPECT_TRUE(zeroTail);
    EXPECT_EQ(FieldText(record.szBgImg, zeroTail), "");
    EXPECT_TRUE(zeroTail);
  }
}

TEST(CreatePlayerRules, RecordTakesEachGivenText) {
  TPlayerBrand brand;
  brand.name = L"Kino \x2605";
  brand.homePage = L"https://example.org/";
  brand.windowIcon = L"C:\\pics\\icon.png";
  brand.background = L"C:\\pics\\\x80CC\x666F.jpg";
  const tagVideoPlayerUserDefineParam record = MakeUserPlayerRecord(brand);
  bool zeroTail = false;
  EXPECT_EQ(FieldText(record.szTitle, zeroTail), "Kino \xE2\x98\x85");
  EXPECT_EQ(FieldText(record.szHomePageUrl, zeroTail), "https://example.org/");
  EXPECT_EQ(FieldText(record.szWindowIcon, zeroTail), "C:\\pics\\icon.png");
  EXPECT_EQ(FieldText(record.szBgImg, zeroTail), "C:\\pics\\\xE8\x83\x8C\xE6\x99\xAF.jpg");
  // zeroTail here reflects the background field, the last one read.
  EXPECT_TRUE(zeroTail);
}

// By the cases, the path's UTF-8 form plus its NUL must fit 1,024 bytes: "C:\" is 3 bytes, so
// 1,020 letters make 1,023 and fit while 1,021 do not; 340 three-byte characters also make 1,023,
// and 341 make 1,026.
TEST(CreatePlayerRules, ConfigPathFitsOrIsRefused) {
  struct Case {
    const char* what;
    std::wstring path;
    bool fits;
  };
  const Case cases[] = {
      {"ordinary", L"C:\\Out\\Player\\Sealview.dll", true},
      {"1,023 bytes and the NUL", L"C:\\" + Repeat(L"a", 1020), true},
      {"1,024 bytes", L"C:\\" + Repeat(L"a", 1021), false},
      {"1,020 bytes of Chinese after the drive", L"C:\\" + Repeat(L"\x5F71", 340), true},
      {"one Chinese character more", L"C:\\" + Repeat(L"\x5F71", 341), false},
      {"empty", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto buffer = MakeConfigPathBuffer(c.path);
    ASSERT_EQ(buffer.has_value(), c.fits);
    if (!buffer) continue;
    const std::string utf8 = WideToUtf8(c.path);
    EXPECT_EQ(std::string(buffer->data()), utf8);
    // Every byte after the path must be 0.
    for (size_t i = utf8.size(); i < buffer->size(); ++i) ASSERT_EQ((*buffer)[i], 0) << i;
  }
}

// The limits are inclusive: 24 x 24 and 560 x 360 fit, one pixel more either way does not, and a
// side of 0 does not fit.
TEST(CreatePlayerRules, PictureLimits) {
  struct Case {
    int width, height, maxWidth, maxHeight;
    bool fits;
  };
  const Case cases[] = {
      {24, 24, kWindowIconMaxWidth, kWindowIconMaxHeight, true},
      {1, 1, kWindowIconMaxWidth, kWindowIconMaxHeight, true},
      {25, 24, kWindowIconMaxWidth, kWindowIconMaxHeight, false},
      {24, 25, kWindowIconMaxWidth, kWindowIconMaxHeight, false},
      {560, 360, kBackgroundMaxWidth, kBackgroundMaxHeight, true},
      {561, 360, kBackgroundMaxWidth, kBackgroundMaxHeight, false},
      {560, 361, kBackgroundMaxWidth, kBackgroundMaxHeight, false},
      {0, 0, kBackgroundMaxWidth, kBackgroundMaxHeight, false},
      {10, 0, kBackgroundMaxWidth, kBackgroundMaxHeight, false},
      {0, 10, kBackgroundMaxWidth, kBackgroundMaxHeight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(PictureFitsLimit(c.width, c.height, c.maxWidth, c.maxHeight), c.fits);
  }
}

// The trace prints the flags as recordWritten, templateCopied, iconAsked, iconChanged: no record
// gives strFailed in both such rows, a missing template strTemplateFailed, an icon asked for but
// not changed strIconFailed, and no icon asked for is still a success.
TEST(CreatePlayerRules, SuccessOnlyForACompletePlayer) {
  struct Case {
    TCreatePlayerOutcome outcome;
    std::wstring key;
  };
  const Case cases[] = {
      {{true, true, true, true}, L"strSuccess"},
      {{true, true, false, false}, L"strSuccess"},
      {{true, true, true, false}, L"strIconFailed"},
      {{true, false, true, false}, L"strTemplateFailed"},
      {{true, false, false, false}, L"strTemplateFailed"},
      {{false, true, true, true}, L"strFailed"},
      {{false, false, false, false}, L"strFailed"},
  };
  for (const Case& c : cases) {
    const TCreatePlayerOutcome& o = c.outcome;
    SCOPED_TRACE(testing::Message() << o.recordWritten << o.templateCopied << o.iconAsked << o.iconChanged);
    EXPECT_EQ(CreatePlayerMessageKey(o), c.key);
  }
}

}  // namespace
