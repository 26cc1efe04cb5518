// The e-book converter's reading rules: references inside a book, markup
// and plain text to blocks, XML encodings.
#include <gtest/gtest.h>

#include <map>

#include "Book.h"
#include "Helpers.h"

using namespace ebook;

namespace {

// Each row pairs a base entry and a reference with the archive name expected back. Three ".." from
// a base two folders deep climb above the root and are refused, and percent-encoded dots are
// refused just as literal ones are.
TEST(BookReference, StaysInsideTheBook) {
  const struct {
    const wchar_t* base;
    const wchar_t* reference;
    const wchar_t* name;  // empty: refused
  } cases[] = {
      {L"OEBPS/text/ch1.xhtml", L"../images/a.png", L"OEBPS/images/a.png"},
      {L"OEBPS/text/ch1.xhtml", L"b.png#frag", L"OEBPS/text/b.png"},
      {L"OEBPS/text/ch1.xhtml", L"./x/../c%20d.png", L"OEBPS/text/c d.png"},
      {L"OEBPS/text/ch1.xhtml", L"%E4%B8%AD.png", L"OEBPS/text/\u4E2D.png"},
      {L"OEBPS/content.opf", L"/top.xhtml", L"top.xhtml"},
      {L"index.html", L"images\\a.png", L"images/a.png"},
      {L"OEBPS/text/ch1.xhtml", L"../../../outside.png", L""},
      {L"a.xhtml", L"..", L""},
      {L"a.xhtml", L"C:/Windows/win.ini", L""},
      {L"a.xhtml", L"file:///etc/passwd", L""},
      {L"a.xhtml", L"http://example.com/a.png", L""},
      {L"a.xhtml", L"#only-a-fragment", L""},
      {L"a.xhtml", L"folder/", L""},
      {L"a.xhtml", L"%2e%2e/%2e%2e/x", L""},
  };
  // The reference is streamed as UTF-8 so that a failing row names itself.
  for (const auto& c : cases)
    EXPECT_EQ(ResolveReference(c.base, c.reference), c.name) << WideToUtf8(c.reference);
}

// Flattens the blocks into one string, each as a kind tag and its text closed by "|", so that a
// whole sequence is checked in one assertion. A picture shows only its byte count: the three bytes
// of t/img/a.png give "IMG:3".
std::wstring Describe(const Book& book) {
  std::wstring out;
  for (const Block& b : book.blocks) {
    switch (b.kind) {
      case BlockKind::Heading1: out += L"H1:" + b.text; break;
      case BlockKind::Heading2: out += L"H2:" + b.text; break;
      case BlockKind::Heading3: out += L"H3:" + b.text; break;
      case BlockKind::Paragraph: out += L"P:" + b.text; break;
      case BlockKind::Picture: out += L"IMG:" + std::to_wstring(b.picture.size()); break;
      // Chapter blocks carry no text, so only the tag appears.
      case BlockKind::Chapter: out += L"CH"; break;
    }
    out += L"|";
  }
  return out;
}

TEST(BookMarkup, BlocksOfXhtml) {
  const std::map<std::wstring, std::vector<uint8_t>> files = {{L"t/img/a.png", {1, 2, 3}}};
  // Stands in for the book's container. Only names in the map are found, so missing.png reads
  // false and gives no block.
  const ReadEntry read = [&](const std::wstring& name, std::vector<uint8_t>& bytes) {
    auto found = files.find(name);
    if (found == files.end()) return false;
    bytes = found->second;
    return true;
  };
  // Markup is read against base "t/ch.xhtml", so "img/a.png" resolves to the map key. The cases
  // collapse "a  b\n c" to "a b c", fold h4 into H3, split paragraphs at br and images, drop
  // comments, style and script while keeping CDATA text, and keep an unknown entity as written.
  const struct {
    const wchar_t* markup;
    const wchar_t* blocks;
  } cases[] = {
      {L"<html><head><title>T</title><style>p{}</style></head><body><h1>One</h1><p>a  b\n c</p></body></html>",
       L"H1:One|P:a b c|"},
      {L"<h2 class='x'>Two</h2><h4>Four</h4><p>x<br/>y</p>", L"H2:Two|H3:Four|P:x|P:y|"},
      {L"<p>A &amp; B &#x4E2D;&#20013; &lt;tag&gt; &unknown;</p>", L"P:A & B \u4E2D\u4E2D <tag> &unknown;|"},
      {L"<p>see <img src='img/a.png'/> here</p><img src='missing.png'/>", L"P:see|IMG:3|P:here|"},
      {L"<div><!-- <p>hidden</p> --><![CDATA[raw <b>]]></div><script>var x='<p>';</script>", L"P:raw <b>|"},
      {L"<ns:p xmlns:ns='u'>prefixed</ns:p><p unclosed", L"P:prefixed|"},
      {L"<body>loose text<p>para</p></body>", L"P:loose text|P:para|"},
  };
  for (const auto& c : cases) {
    // A fresh book per case keeps earlier blocks out of the comparison.
    Book book;
    AppendMarkup(c.markup, L"t/ch.xhtml", read, book);
    EXPECT_EQ(Describe(book), c.blocks) << WideToUtf8(c.markup);
  }
}

TEST(BookMarkup, PlainTextWithHeadings) {
  Book book;
  // "#" and "##" followed by a space become headings, "#not" without a space stays a paragraph,
  // and blank or space-only lines make no block.
  AppendPlainText(L"# Title\r\n\r\nfirst line\n## Sub\n#not a heading\n   \nlast", book);
  EXPECT_EQ(Describe(book), L"H1:Title|P:first line|H2:Sub|P:#not a heading|P:last|");
}

// The encoding is declared in the XML header, and the expected heading is given in Unicode
// escapes, so the title bytes must be decoded by that declaration. The description's title makes
// no block, a nested section's title steps down one level, and the subtitle becomes H3.
TEST(BookFb2, TitlesTextAndPictures) {
  const std::string fb2 =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
      "<FictionBook xmlns:l=\"http://www.w3.org/1999/xlink\"><description><book-title>Meta</book-title>"
      "</description><body><section><title><p>\xC3\xEB\xE0\xE2\xE0</p></title><p>text</p>"
      "<image l:href=\"#pic\"/><section><title><p>Inner</p></title><subtitle>Sub</subtitle></section>"
      "</section></body><binary id=\"pic\" content-type=\"image/png\">AQID\nBA==</binary></FictionBook>";
  Book book;
  ASSERT_TRUE(ReadFb2(std::vector<uint8_t>(fb2.begin(), fb2.end()), book));
  EXPECT_EQ(Describe(book), L"H1:\u0413\u043B\u0430\u0432\u0430|P:text|IMG:4|H2:Inner|H3:Sub|");
  // Markup without a FictionBook root is refused with false.
  Book none;
  const std::string notFb2 = "<html><p>x</p></html>";
  EXPECT_FALSE(ReadFb2(std::vector<uint8_t>(notFb2.begin(), notFb2.end()), none));
}

// Case does not matter ("EPUB"), and only the last path element is looked at: "c.epub\\b" has no
// extension, so it maps to Unreadable like the kinds the reader does not open.
TEST(BookFormat, ByExtension) {
  EXPECT_EQ(FormatOfPath(L"C:\\a\\b.EPUB"), Format::Epub);
  EXPECT_EQ(FormatOfPath(L"b.htmlz"), Format::Htmlz);
  EXPECT_EQ(FormatOfPath(L"b.txtz"), Format::Txtz);
  EXPECT_EQ(FormatOfPath(L"b.fb2"), Format::Fb2);
  for (const wchar_t* closed : {L"b.mobi", L"b.azw3", L"b.lit", L"b.lrf", L"b.docm", L"b.pdb", L"b", L"c.epub\\b"})
    EXPECT_EQ(FormatOfPath(closed), Format::Unreadable) << WideToUtf8(closed);
}

}  // namespace
