// The converter's window-free text rules: decoding, markup to text, line
// breaking and the choice of font per character.
#include <gtest/gtest.h>

#include "DocumentText.h"
#include "TextLayout.h"

using namespace pressrun;
using pdfpages::AssignFonts;
using pdfpages::BreakLines;

namespace {

// Checks how raw document bytes become text and how that text is laid out. The areas covered are
// byte decoding and line-break normalising, choosing a text kind from the extension, stripping
// HTML and RTF markup, breaking lines by character widths, and picking a font for each character.
// Every test calls its function directly on literal input, and no state is shared between tests.
TEST(DocumentText, DecodesByMarkOrContent) {
  const struct {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"plain", L"plain"},
      {"\xEF\xBB\xBF" "caf\xC3\xA9", L"caf\u00E9"},
      {"caf\xC3\xA9 \xE4\xBD\xA0", L"caf\u00E9 \u4F60"},
      {"caf\xE9 \x80", L"caf\u00E9 \u20AC"},  // not UTF-8: Windows-1252
      {"\xC0\xAF", L"\u00C0\u00AF"},          // overlong form is no UTF-8
      {std::string("\xFF\xFEh\0i\0", 6), L"hi"},
      {std::string("\xFE\xFF\0h\0i", 6), L"hi"},
      {std::string("\xFF\xFEh\0i", 5), L"h"},  // odd trailing byte dropped
  };
  // The cases show the decoding order. A byte-order mark decides first (UTF-8, UTF-16 LE or BE).
  // Otherwise valid UTF-8 is used, and anything else is read as Windows-1252, where 0x80 becomes
  // U+20AC.
  for (const auto& c : cases)
    EXPECT_EQ(DecodeText(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())), c.text) << c.bytes;
  // Both \r\n and a lone \r become \n, and an existing \n is left alone.
  EXPECT_EQ(NormalizeLineBreaks(L"a\r\nb\rc\nd"), L"a\nb\nc\nd");
}

TEST(DocumentText, KindByExtension) {
  EXPECT_EQ(KindOfPath(L"C:\\a\\b.TXT"), TextKind::Plain);
  EXPECT_EQ(KindOfPath(L"C:\\a\\b.json"), TextKind::Plain);
  EXPECT_EQ(KindOfPath(L"C:\\a\\b.html"), TextKind::Html);
  EXPECT_EQ(KindOfPath(L"C:\\a\\b.rtf"), TextKind::Rtf);
  EXPECT_EQ(KindOfPath(L"C:\\a\\b.docx"), TextKind::Unsupported);
  // Only the file name's own extension counts, and case is ignored. A dotted folder name with an
  // extensionless file gives Unsupported.
  EXPECT_EQ(KindOfPath(L"C:\\a.txt\\b"), TextKind::Unsupported);
}

TEST(DocumentText, HtmlBecomesText) {
  // Expected behaviour: head and script content are dropped, and paragraph ends become newlines.
  // Runs of blanks collapse to one. Hex and decimal references both decode, &nbsp; becomes U+00A0,
  // and comments vanish.
  EXPECT_EQ(HtmlToText(L"<html><head><title>T</title></head><body><p>One &amp; two</p>"
                       L"<script>x<1</script><p>  three\n four&#x4E2D;&#20013;&nbsp;</p><!-- <p>no</p> -->end"),
            L"One & two\nthree four\u4E2D\u4E2D\u00A0\nend");
  // An unknown entity and an out-of-range reference stay literal. The unclosed trailing tag and
  // the blank before it are dropped.
  EXPECT_EQ(HtmlToText(L"a &bogus; &#99999999; <b"), L"a &bogus; &#99999999;");
  EXPECT_EQ(HtmlToText(L"<style>p{}"), L"");
}

TEST(DocumentText, RtfBecomesText) {
  EXPECT_EQ(RtfToText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator X;}\\f0 Dear\\par Caf\\'e9 "
                      "\\u8364?\\uc2\\u20013??x\\tab y\\page z\\{\\}\\\\}"),
            L"Dear\nCaf\u00E9 \u20AC\u4E2Dx\ty\fz{}\\");
  EXPECT_EQ(RtfToText("{\\rtf1 unclosed \\'4"), L"unclosed ");
  // Five thousand unclosed opening braces still yield the text inside them.
  EXPECT_EQ(RtfToText(std::string(5000, '{') + "deep"), L"deep");
}

TEST(DocumentText, BreaksLinesAtBlanksOrInsideLongWords) {
  auto lines = [](const std::wstring& text, int width) {
    std::vector<std::wstring> out;
    for (const auto& r : BreakLines(text, std::vector<int>(text.size(), 10), width))
      out.push_back(text.substr(r.begin, r.end - r.begin));
    return out;
  };
  using L = std::vector<std::wstring>;
  // Every character is 10 wide, so width 70 holds 7. "aaa bbb" fits exactly and "ccc" wraps. Empty
  // text still gives one empty line.
  EXPECT_EQ(lines(L"", 100), L{L""});
  EXPECT_EQ(lines(L"short", 100), L{L"short"});
  EXPECT_EQ(lines(L"aaa bbb ccc", 70), (L{L"aaa bbb", L"ccc"}));
  // Blanks at a break belong to neither line.
  EXPECT_EQ(lines(L"aaa   bbb", 40), (L{L"aaa", L"bbb"}));
  // A word wider than the line is cut every 4 characters (40 / 10).
  EXPECT_EQ(lines(L"abcdefghij", 40), (L{L"abcd", L"efgh", L"ij"}));
  EXPECT_EQ(lines(L"ab", 5), (L{L"a", L"b"}));  // one character even when none fits
  // "abc" takes 30 and the pair would add 20, making 50 > 40. The pair therefore moves whole to
  // the next line instead of being split.
  EXPECT_EQ(lines(L"abc\xD83D\xDE00", 40), (L{L"abc", L"\xD83D\xDE00"}));  // the pair stays whole
}

TEST(DocumentText, FontPerCharacter) {
  // Font 0 has Latin letters, font 1 Greek, font 2 Greek and Han.
  auto covers = [](int font, wchar_t c) {
    const bool latin = c < 0x80, greek = c >= 0x370 && c < 0x400, han = c >= 0x4E00 && c < 0xA000;
    return font == 0 ? latin : font == 1 ? greek : (greek || han);
  };
  const std::wstring text = L"a \u03B1\u4E2D\u03B2 b\u0E01";
  // The expected list shows three things. A blank keeps the font of the character before it. β
  // stays in font 2 after 中, even though font 1 also covers it. The Thai letter, which no font
  // covers, gets font 0.
  EXPECT_EQ(AssignFonts(text, 3, covers), (std::vector<int>{0, 0, 1, 2, 2, 2, 0, 0}));
}

}  // namespace
