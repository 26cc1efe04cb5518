/*
 * Tests FormatText, which fills printf-style placeholders from a typed argument list: integers,
 * texts, characters and decimals, with padding and precision. Malformed language-file texts must
 * leave unfillable placeholders as written and never read past the arguments passed.
 */
#include "TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatText, FillsKnownPlaceholders) {
  EXPECT_EQ(FormatText(L"PID-%s", {L"clip"}), L"PID-clip");
  EXPECT_EQ(FormatText(L"/q %s: %s", {L'E', L"C:\\tmp\\player.iso"}), L"/q E: C:\\tmp\\player.iso");
  EXPECT_EQ(FormatText(L"%d MB", {512}), L"512 MB");
  // A precision on %d pads with zeros to that many digits: 1 gives "01", while 33 already has two.
  EXPECT_EQ(FormatText(L"%.2d:%.2d:%.2d", {1, 2, 33}), L"01:02:33");
  EXPECT_EQ(FormatText(L"(%d).%s", {3, L"vlp"}), L"(3).vlp");
  EXPECT_EQ(FormatText(L"100%%", {}), L"100%");
  EXPECT_EQ(FormatText(L"%d x %d", {int64_t{1920}, 1080}), L"1920 x 1080");
  EXPECT_EQ(FormatText(L"code %d", {-7}), L"code -7");
  // The padding counts digits only, so -7 with precision 3 keeps its minus before three digits.
  EXPECT_EQ(FormatText(L"%.3d", {-7}), L"-007");
}

TEST(FormatText, FixedDecimalsUseOneDecimalSign) {
  const std::wstring text = FormatText(L"%.1f GB", {2.25});
  // Six characters: one digit, a single-character decimal sign of whatever kind, one decimal and "
  // GB".
  ASSERT_EQ(text.size(), 6u);
  EXPECT_EQ(text.substr(0, 1), L"2");
  EXPECT_EQ(text.substr(2), L"2 GB");  // 2.25 -> 2.2 or 2.3 by the C library's rounding
  EXPECT_EQ(FormatText(L"%.0f", {99.4}), L"99");
  // An integer argument still gets one decimal under %.1f, three characters such as "5.0".
  EXPECT_EQ(FormatText(L"%.1f", {int64_t{5}}).size(), 3u);
}

// Texts from language files may be wrong: nothing crashes, no argument is
// read that was not passed, and what cannot be filled stays visible.
TEST(FormatText, WrongTextsNeverReadMissingArguments) {
  const struct {
    const wchar_t* format;
    std::initializer_list<FormatArg> args;
    const wchar_t* expected;
  } cases[] = {
      {L"Not enough: %s and %s", {L"one"}, L"Not enough: one and %s"},
      {L"No args %d %s %.1f", {}, L"No args %d %s %.1f"},
      {L"Extra ignored", {1, 2, 3}, L"Extra ignored"},
      {L"Text where a number goes: %d", {L"abc"}, L"Text where a number goes: abc"},
      {L"Number where a text goes: %s", {42}, L"Number where a text goes: 42"},
      {L"Unknown %x %n %p %ls", {1, 2, 3, 4}, L"Unknown %x %n %p %ls"},
      {L"Trailing %", {1}, L"Trailing %"},
      {L"Bad precision %.f %.999f", {1.0, 2.0}, L"Bad precision %.f %.999f"},
      {L"%.1s", {L"x"}, L"%.1s"},
      {L"", {L"x"}, L""},
  };
  // Streaming the format names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format;
}

}  // namespace
