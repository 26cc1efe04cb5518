/*
 * Tests the text and number helpers: integer parsing in 32 and 64 bits with its accepted forms and
 * limits, integer formatting, fixed-width time stamps and FormatDateTime, trimming and case
 * helpers, and splitting file names into folder, name and extension. Table cases feed TryStrToInt
 * and StrToIntDef together, so both must agree on what parses.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// One parse case: the text, whether it parses, and the value expected when it does.
struct IntCase {
  const wchar_t* text;
  bool ok;
  int32_t value;
};

TEST(SysUtils, IntegerParsingFollowsTheLibrarysReader) {
  // Hex forms start with $, 0x or x and are read as a 32-bit pattern, so $FFFFFFFF is -1 while
  // $100000000 needs a 33rd bit and fails; decimal stops at 2147483647 and -2147483648.
  const IntCase cases[] = {
      {L"0", true, 0},
      {L"42", true, 42},
      {L"-17", true, -17},
      {L"+5", true, 5},
      {L"   12", true, 12},            // leading spaces are skipped
      {L"12 ", false, 0},              // trailing ones are not
      {L"\t12", false, 0},             // only spaces lead
      {L"", false, 0},
      {L"-", false, 0},
      {L"1.5", false, 0},
      {L"12a", false, 0},
      {L"abc", false, 0},
      {L"2147483647", true, 2147483647},
      {L"2147483648", false, 0},
      {L"-2147483648", true, INT32_MIN},
      {L"-2147483649", false, 0},
      {L"$1F", true, 31},
      {L"0x10", true, 16},
      {L"x7fffffff", true, 0x7FFFFFFF},
      {L"$FFFFFFFF", true, -1},        // hexadecimal is the bit pattern
      {L"$100000000", false, 0},
      {L"$", false, 0},
      {L"0x", false, 0},
      {L"00012", true, 12},
  };
  for (const auto& c : cases) {
    // v starts at a marker and is checked only on success, so what a failed parse leaves in it is
    // not tested; StrToIntDef must give the same value or the default -99.
    int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << "text [" << WideToUtf8(c.text) << "]";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << "text [" << WideToUtf8(c.text) << "]";
    }
    EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99);
  }
}

TEST(SysUtils, SixtyFourBitParsingAndIntToStr) {
  int64_t v = 0;
  // Both 64-bit limits parse and one past the maximum fails; 4294967296 checks a value beyond 32
  // bits.
  EXPECT_TRUE(TryStrToInt64(L"9223372036854775807", v));
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_TRUE(TryStrToInt64(L"-9223372036854775808", v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64(L"9223372036854775808", v));
  EXPECT_TRUE(TryStrToInt64(L"4294967296", v));
  EXPECT_EQ(v, 4294967296LL);
  EXPECT_EQ(StrToInt64Def(L"x", 7), 7);
  EXPECT_EQ(IntToStr(int32_t{-5}), L"-5");
  EXPECT_EQ(IntToStr(int64_t{5000000000LL}), L"5000000000");
}

// Builds a SYSTEMTIME field by field; the day of the week stays 0.
SYSTEMTIME Time(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms) {
  SYSTEMTIME t = {};
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  t.wMilliseconds = ms;
  return t;
}

TEST(SysUtils, TimeStampsHaveFixedWidths) {
  SYSTEMTIME t = Time(2026, 3, 7, 9, 5, 4, 7);
  // The 17 digits are a 4-digit year, then month, day, hour, minute and second at 2 each, then 3
  // for milliseconds, all zero-padded: 9 h 5 min 4 s 7 ms end it as 090504007.
  EXPECT_EQ(TimeStamp17(t), L"20260307090504007");
  EXPECT_EQ(TimeOfDay9(t), L"090504007");
  t = Time(2026, 12, 31, 23, 59, 58, 999);
  EXPECT_EQ(TimeStamp17(t), L"20261231235958999");
  EXPECT_EQ(TimeOfDay9(t), L"235958999");
  // Minutes after an hour, month elsewhere; quoted text is copied.
  EXPECT_EQ(FormatDateTime(L"yyyy-mm-dd hh:mm:ss.zzz", t), L"2026-12-31 23:59:58.999");
  EXPECT_EQ(FormatDateTime(L"hh:nn 'mm' yy", t), L"23:59 mm 26");
  // Without an argument the current time is used, so only the width is checked.
  EXPECT_EQ(TimeStamp17().size(), 17u);
  EXPECT_EQ(TimeOfDay9().size(), 9u);
}

TEST(SysUtils, TextHelpers) {
  EXPECT_EQ(Trim(L" \t a b \r\n"), L"a b");
  EXPECT_EQ(TrimLeft(L"  x "), L"x ");
  EXPECT_EQ(TrimRight(L"  x "), L"  x");
  EXPECT_EQ(UpperCase(L"abc\u00e9"), L"ABC\u00e9");  // ASCII only
  EXPECT_EQ(LowerCase(L"ABC\u00c9"), L"abc\u00c9");
  // The Ansi variants change accented letters as well.
  EXPECT_EQ(AnsiUpperCase(L"abc\u00e9"), L"ABC\u00c9");
  EXPECT_EQ(AnsiLowerCase(L"ABC\u00c9"), L"abc\u00e9");
  EXPECT_TRUE(SameText(L"C:\\Video\\A.MP4", L"c:\\video\\a.mp4"));
  EXPECT_FALSE(SameText(L"a", L"ab"));
  EXPECT_LT(CompareText(L"a", L"B"), 0);
  EXPECT_EQ(AnsiToWide(WideToAnsi(L"plain")), L"plain");
}

TEST(SysUtils, FileNameParts) {
  const std::wstring p = L"C:\\a.b\\clip.final.mp4";
  // The dot in the folder a.b is not taken as an extension; only the last dot of the name part
  // counts.
  EXPECT_EQ(ExtractFilePath(p), L"C:\\a.b\\");
  EXPECT_EQ(ExtractFileDir(p), L"C:\\a.b");
  // A file at the root keeps the root's backslash.
  EXPECT_EQ(ExtractFileDir(L"C:\\x.txt"), L"C:\\");
  EXPECT_EQ(ExtractFileName(p), L"clip.final.mp4");
  EXPECT_EQ(ExtractFileExt(p), L".mp4");
  EXPECT_EQ(ExtractFileExt(L"C:\\a.b\\readme"), L"");
  // A drive colon also ends the folder part.
  EXPECT_EQ(ExtractFileName(L"D:name.txt"), L"name.txt");
  EXPECT_EQ(ChangeFileExt(p, L".pdf"), L"C:\\a.b\\clip.final.pdf");
  EXPECT_EQ(ChangeFileExt(L"C:\\a.b\\readme", L".txt"), L"C:\\a.b\\readme.txt");
  EXPECT_EQ(IncludeTrailingPathDelimiter(L"C:\\x"), L"C:\\x\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(L"C:\\x\\"), L"C:\\x\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(L"C:\\x\\"), L"C:\\x");
}

}  // namespace
