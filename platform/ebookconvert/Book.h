// The readable e-book formats as a sequence of blocks (headings, paragraphs,
// pictures, chapter starts): EPUB, HTMLZ and TXTZ from their unpacked zip
// folder, FB2 from its XML. Window-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ebook {

enum class BlockKind { Heading1, Heading2, Heading3, Paragraph, Picture, Chapter };

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  std::wstring text;              // headings and paragraphs
  std::vector<uint8_t> picture;   // the picture file's bytes
};

struct Book {
  std::vector<Block> blocks;
};

// Reads a file of the unpacked book by its name relative to the book's root
// ("/" separated, already checked to stay inside the root); false when it is
// missing or too large.
using ReadEntry = std::function<bool(const std::wstring& name, std::vector<uint8_t>& bytes)>;

enum class Format { Epub, Htmlz, Txtz, Fb2, Unreadable };

// The format by the file's extension (letter case ignored).
Format FormatOfPath(const std::wstring& path);

// A relative reference ("../images/a%20b.png#x") against the folder of
// `base` ("text/ch1.xhtml"): the entry name, or empty when it would climb
// above the root or names no file.
std::wstring ResolveReference(const std::wstring& base, const std::wstring& reference);

// Markup (XHTML or FB2) to blocks. `base` is the entry the markup came from,
// for pictures that `read` fetches; FB2 pictures come from its own binaries.
void AppendMarkup(const std::wstring& markup, const std::wstring& base, const ReadEntry& read, Book& book);

// Plain text to blocks: a line is a paragraph, a line beginning with "#" a
// heading (Markdown style).
void AppendPlainText(const std::wstring& text, Book& book);

// Bytes of an XML document to text, by its byte-order mark or the encoding
// its declaration names.
std::wstring DecodeXml(const std::vector<uint8_t>& bytes);

// The whole book of an unpacked container (EPUB, HTMLZ, TXTZ). False when
// its structure cannot be found (no package document, no index).
bool ReadContainer(Format format, const ReadEntry& read, Book& book);

// An FB2 book from its bytes.
bool ReadFb2(const std::vector<uint8_t>& bytes, Book& book);

}  // namespace ebook
