/*
 * Turns e-book sources into a Book's list of blocks. WalkMarkup is a lenient tag scanner that
 * passes each tag and each decoded text run to callbacks. BlockBuilder listens to those callbacks:
 * it gathers text into paragraphs and headings and adds pictures, which it reads through a
 * ReadEntry or takes from FB2's decoded binaries. ReadEpub follows container.xml to the package
 * document and its spine, and adds a Chapter block before each spine file. ReadFb2 collects the
 * base64 binaries in one walk and builds the blocks in a second walk, while ResolveReference and
 * DecodeXml supply entry names and text.
 */
#include "Book.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <map>

#include "DocumentText.h"

namespace ebook {

namespace {

// Only ASCII A to Z are lowered; every other character stays as it is.
std::wstring Lower(std::wstring s) {
  for (auto& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

// Only these four count as blanks; OnText also treats the no-break space as a blank.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// One element's tag: its local name (prefix dropped, lower case) and its
// attributes by local name.
struct Tag {
  std::wstring name;
  std::map<std::wstring, std::wstring> attributes;
  bool closing = false;
  bool selfClosing = false;
  // A missing attribute and an empty one both give an empty string, so callers cannot tell the two
  // apart.
  std::wstring Attribute(const wchar_t* key) const {
    auto found = attributes.find(key);
    return found == attributes.end() ? std::wstring() : found->second;
  }
};

std::wstring LocalName(const std::wstring& name) {
  // The last colon is used, so "xlink:href" gives "href" and "opf:ID" gives "id".
  const size_t colon = name.rfind(L':');
  return Lower(colon == std::wstring::npos ? name : name.substr(colon + 1));
}

std::wstring DecodeEntities(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // DecodeEntity reports how many characters it consumed; when it returns 0, the '&' is copied
    // as it is and scanning goes on from the next character.
    const size_t used = text[i] == L'&' ? pressrun::DecodeEntity(text, i, out) : 0;
    if (used != 0) {
      i += used;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Walks markup: calls `onTag` for every element tag and `onText` for every
// run of character data (entities resolved). Comments, declarations and
// processing instructions are skipped; CDATA is text.
template <typename OnTag, typename OnText>
void WalkMarkup(const std::wstring& m, OnTag onTag, OnText onText) {
  const size_t n = m.size();
  size_t i = 0;
  while (i < n) {
    if (m[i] != L'<') {
      // A text run ends at the next '<' or, when there is none, at the end of the input.
      const size_t lt = m.find(L'<', i);
      const size_t end = lt == std::wstring::npos ? n : lt;
      onText(DecodeEntities(m.substr(i, end - i)));
      i = end;
      continue;
    }
    if (m.compare(i, 4, L"<!--") == 0) {
      // A comment with no closing "-->" swallows the rest of the input.
      const size_t end = m.find(L"-->", i + 4);
      i = end == std::wstring::npos ? n : end + 3;
      continue;
    }
    if (m.compare(i, 9, L"<![CDATA[") == 0) {
      const size_t end = m.find(L"]]>", i + 9);
      // CDATA content is handed over raw, with no entity decoding; when it is unterminated it runs
      // to the end of the input.
      onText(m.substr(i + 9, (end == std::wstring::npos ? n : end) - i - 9));
      i = end == std::wstring::npos ? n : end + 3;
      continue;
    }
    // Declarations such as DOCTYPE and processing instructions such as the XML declaration are
    // skipped up to the first '>'.
    if (i + 1 < n && (m[i + 1] == L'!' || m[i + 1] == L'?')) {
      const size_t end = m.find(L'>', i);
      i = end == std::wstring::npos ? n : end + 1;
      continue;
    }
    Tag tag;
    size_t k = i + 1;
    if (k < n && m[k] == L'/') {
      tag.closing = true;
      ++k;
    }
    const size_t nameStart = k;
    while (k < n && !IsSpace(m[k]) && m[k] != L'>' && m[k] != L'/') ++k;
    tag.name = LocalName(m.substr(nameStart, k - nameStart));
    // Parses attributes until '>' or the end of input. A '<' followed by a blank gives an empty
    // name, so everything up to the next '>' is consumed and dropped.
    for (;;) {
      while (k < n && IsSpace(m[k])) ++k;
      if (k >= n) break;
      if (m[k] == L'>') {
        ++k;
        break;
      }
      if (m[k] == L'/') {
        tag.selfClosing = true;
        ++k;
        continue;
      }
      const size_t keyStart = k;
      while (k < n && !IsSpace(m[k]) && m[k] != L'=' && m[k] != L'>' && m[k] != L'/') ++k;
      const std::wstring key = LocalName(m.substr(keyStart, k - keyStart));
      while (k < n && IsSpace(m[k])) ++k;
      std::wstring value;
      if (k < n && m[k] == L'=') {
        ++k;
        while (k < n && IsSpace(m[k])) ++k;
        // A quoted value runs to the matching quote; when that quote is missing, the value takes
        // the rest of the input.
        if (k < n && (m[k] == L'"' || m[k] == L'\'')) {
          const wchar_t quote = m[k++];
          const size_t end = m.find(quote, k);
          value = m.substr(k, (end == std::wstring::npos ? n : end) - k);
          k = end == std::wstring::npos ? n : end + 1;
        } else {
          // An unquoted value stops only at a blank or '>', so a '/' is kept in the value.
          const size_t valueStart = k;
          while (k < n && !IsSpace(m[k]) && m[k] != L'>') ++k;
          value = m.substr(valueStart, k - valueStart);
        }
      }
      if (key.empty()) {
        // Without this step, a character that cannot start a key, such as '=' or a quote, would
        // leave k unchanged and the loop would never end.
        if (k < n && m[k] != L'>') ++k;  // a stray character: go on past it
        continue;
      }
      // A repeated key keeps its last value. Because prefixes are dropped, "xlink:href" and "href"
      // fill the same slot.
      tag.attributes[key] = DecodeEntities(value);
    }
    i = k;
    if (!tag.name.empty()) onTag(tag);
  }
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// "%20" and the like, as UTF-8 bytes.
std::wstring PercentDecode(const std::wstring& s) {
  std::string bytes;
  bool any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    // The check i + 2 < size makes sure both hex digits exist, so "%2" at the end, or "%zz", is
    // copied literally.
    if (s[i] == L'%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
      any = true;
    } else if (s[i] < 0x80) {
      bytes += static_cast<char>(s[i]);
    } else {
      // Any character at or above 0x80 returns the input untouched, including escapes that were
      // already decoded in earlier characters.
      return s;  // already text beyond ASCII: taken as it is
    }
  }
  // Example: "a%20b" collects the bytes "a b", which DecodeText turns into text; with no escapes
  // at all, the original string is returned.
  if (!any) return s;
  return pressrun::DecodeText(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> Base64Decode(const std::wstring& text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  // Each base64 character adds 6 bits to acc; a byte is emitted whenever 8 or more bits are
  // pending.
  for (wchar_t c : text) {
    int v;
    if (c >= L'A' && c <= L'Z') v = c - L'A';
    else if (c >= L'a' && c <= L'z') v = c - L'a' + 26;
    else if (c >= L'0' && c <= L'9') v = c - L'0' + 52;
    else if (c == L'+') v = 62;
    else if (c == L'/') v = 63;
    else continue;  // padding and line breaks
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // The cast keeps only the low 8 of the pending bits; higher bits shifted out of the 32-bit
      // acc never matter. Example: "TWE=" gives T=19, W=22, E=4 and emits the bytes 77 and 97
      // ("Ma"); the 2 bits left over are dropped.
      out.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  return out;
}

// Builds blocks from markup: text gathers into the open paragraph, block
// elements close it, headings give it their level.
class BlockBuilder {
 public:
  // A non-null binaries pointer selects FB2 mode, where pictures come from the map and read is
  // never called.
  BlockBuilder(Book& book, const std::wstring& base, const ReadEntry& read,
               const std::map<std::wstring, std::vector<uint8_t>>* binaries)
      : book_(book), base_(base), read_(read), binaries_(binaries) {}

  void OnTag(const Tag& tag) {
    const std::wstring& name = tag.name;
    if (IsSkipped(name)) {
      // Skipped elements nest; self-closing tags leave the depth alone, and a closing tag never
      // takes it below zero. For <head><style></style></head> the depth goes 1, 2, 1, 0.
      if (!tag.selfClosing) skipDepth_ += tag.closing ? (skipDepth_ > 0 ? -1 : 0) : 1;
      return;
    }
    // This check comes after the skipped-element check so that closing tags of skipped elements
    // still lower the depth.
    if (skipDepth_ > 0) return;
    if (name == L"section" && !tag.selfClosing) {
      Flush();
      // sectionDepth_ decides whether an FB2 title becomes Heading1 or Heading2.
      sectionDepth_ += tag.closing ? (sectionDepth_ > 0 ? -1 : 0) : 1;
      return;
    }
    if (name == L"img" || name == L"image") {
      if (tag.closing) return;
      Flush();
      // FB2 writes <image l:href="#id"/>; the prefix is dropped, so the href attribute is found
      // here.
      std::wstring ref = tag.Attribute(L"src");
      if (ref.empty()) ref = tag.Attribute(L"href");
      AddPicture(ref);
      return;
    }
    if (name == L"br") {
      Flush();
      return;
    }
    const BlockKind kind = HeadingKind(name);
    // Opening a heading flushes the earlier text and sets its kind; closing it flushes the heading
    // text and resets the kind. So <h2>Intro</h2> yields one Heading2 block "Intro".
    if (kind != BlockKind::Paragraph) {
      Flush();
      heading_ = tag.closing || tag.selfClosing ? BlockKind::Paragraph : kind;
      return;
    }
    // Inline elements such as b or a do not flush, so their text joins the surrounding paragraph.
    if (IsBlock(name)) Flush();
  }

  void OnText(const std::wstring& text) {
    if (skipDepth_ > 0) return;
    for (wchar_t c : text) {
      // Blanks collapse to one space, and the space is written only before a following character.
      // Leading and trailing blanks therefore vanish: "  a \n b " becomes "a b".
      if (IsSpace(c) || c == 0xA0) {
        pendingSpace_ = !current_.empty();
      } else {
        if (pendingSpace_) current_ += L' ';
        pendingSpace_ = false;
        current_ += c;
      }
    }
  }

  void Flush() {
    // Empty text adds no block. heading_ is not reset here, so text after a block tag inside a
    // heading still gets the heading's kind.
    if (!current_.empty()) {
      Block block;
      block.kind = heading_;
      block.text = std::move(current_);
      book_.blocks.push_back(std::move(block));
    }
    current_.clear();
    pendingSpace_ = false;
  }

 private:
  static bool IsSkipped(const std::wstring& name) {
    // The content of these elements becomes neither text nor blocks. This keeps FB2 base64 data
    // and metadata out of the book.
    return name == L"head" || name == L"script" || name == L"style" || name == L"binary" ||
           name == L"description" || name == L"stylesheet";
  }
  static bool IsBlock(const std::wstring& name) {
    static const wchar_t* const kBlocks[] = {L"p",     L"div",   L"li",   L"blockquote", L"pre", L"tr",
                                             L"table", L"ul",    L"ol",   L"dt",         L"dd",  L"body",
                                             L"poem",  L"stanza", L"v",   L"epigraph",   L"cite", L"empty-line",
                                             L"hr",    L"figure", L"figcaption", L"text-author", L"article",
                                             L"aside", L"nav",   L"header", L"footer",  L"td",  L"th"};
    for (const wchar_t* b : kBlocks)
      if (name == b) return true;
    return false;
  }
  BlockKind HeadingKind(const std::wstring& name) const {
    if (name == L"h1") return BlockKind::Heading1;
    if (name == L"h2") return BlockKind::Heading2;
    // h3 to h6 all map to Heading3.
    if (name.size() == 2 && name[0] == L'h' && name[1] >= L'3' && name[1] <= L'6') return BlockKind::Heading3;
    // FB2: a section's title by the section's depth.
    if (name == L"title") return sectionDepth_ <= 1 ? BlockKind::Heading1 : BlockKind::Heading2;
    if (name == L"subtitle") return BlockKind::Heading3;
    return BlockKind::Paragraph;
  }
  void AddPicture(const std::wstring& ref) {
    Block block;
    block.kind = BlockKind::Picture;
    if (binaries_) {
      // In FB2 mode only "#id" references are looked up; any other form, or an unknown id, drops
      // the picture silently.
      if (ref.empty() || ref[0] != L'#') return;
      auto found = binaries_->find(ref.substr(1));
      if (found == binaries_->end()) return;
      block.picture = found->second;
    } else {
      const std::wstring name = ResolveReference(base_, ref);
      // Otherwise the reference is resolved against the folder of the markup's entry; a name that
      // fails to resolve or a failed read leaves no block.
      if (name.empty() || !read_ || !read_(name, block.picture)) return;
    }
    book_.blocks.push_back(std::move(block));
  }

  Book& book_;
  std::wstring base_;
  // Held by reference, so the ReadEntry must outlive the builder; here every builder lives only
  // inside AppendMarkupWith.
  const ReadEntry& read_;
  const std::map<std::wstring, std::vector<uint8_t>>* binaries_;
  // The text of the open block, with blanks already collapsed.
  std::wstring current_;
  // Set when a blank follows text; a space is added only if more text comes.
  bool pendingSpace_ = false;
  // The kind that the next flushed block receives.
  BlockKind heading_ = BlockKind::Paragraph;
  // The nesting depth inside skipped elements; while it is above zero, all tags and text are
  // ignored.
  int skipDepth_ = 0;
  int sectionDepth_ = 0;
};

void AppendMarkupWith(const std::wstring& markup, const std::wstring& base, const ReadEntry& read,
                      const std::map<std::wstring, std::vector<uint8_t>>* binaries, Book& book) {
  BlockBuilder builder(book, base, read, binaries);
  WalkMarkup(
      markup, [&](const Tag& tag) { builder.OnTag(tag); }, [&](const std::wstring& text) { builder.OnText(text); });
  // The final Flush emits text that no block tag closed, such as trailing text after the last
  // element.
  builder.Flush();
}

bool ReadText(const ReadEntry& read, const std::wstring& name, std::wstring& text) {
  std::vector<uint8_t> bytes;
  if (!read(name, bytes)) return false;
  // Entries go through DecodeXml, so an encoding named in the XML declaration is honoured.
  text = DecodeXml(bytes);
  return true;
}

bool ReadEpub(const ReadEntry& read, Book& book) {
  std::wstring container;
  if (!ReadText(read, L"META-INF/container.xml", container)) return false;
  std::wstring opfName;
  WalkMarkup(
      container,
      [&](const Tag& tag) {
        // Only the first opening rootfile tag counts.
        if (opfName.empty() && tag.name == L"rootfile" && !tag.closing) opfName = tag.Attribute(L"full-path");
      },
      [](const std::wstring&) {});
  // Resolving with an empty base normalises the path and rejects "..", colons and folder names.
  opfName = ResolveReference(L"", opfName);
  std::wstring opf;
  if (opfName.empty() || !ReadText(read, opfName, opf)) return false;

  std::map<std::wstring, std::wstring> hrefById;
  std::vector<std::wstring> spine;
  WalkMarkup(
      opf,
      [&](const Tag& tag) {
        if (tag.closing) return;
        // Maps manifest ids to their hrefs; a repeated id keeps its last href.
        if (tag.name == L"item") hrefById[tag.Attribute(L"id")] = tag.Attribute(L"href");
        // Spine order is kept. Items marked linear="no", in any letter case, are left out.
        if (tag.name == L"itemref" && Lower(tag.Attribute(L"linear")) != L"no") spine.push_back(tag.Attribute(L"idref"));
      },
      [](const std::wstring&) {});
  bool any = false;
  for (const std::wstring& id : spine) {
    auto found = hrefById.find(id);
    // An idref that is not in the manifest is skipped.
    if (found == hrefById.end()) continue;
    // Hrefs are relative to the package file's folder. Example: "OEBPS/content.opf" with
    // "text/ch1.xhtml" gives "OEBPS/text/ch1.xhtml".
    const std::wstring name = ResolveReference(opfName, found->second);
    std::wstring chapter;
    if (name.empty() || !ReadText(read, name, chapter)) continue;
    Block start;
    start.kind = BlockKind::Chapter;
    // The Chapter block comes before the chapter's own blocks; DrawBook turns it into a page
    // break.
    book.blocks.push_back(start);
    // The chapter's own name is the base, so its picture references resolve against its folder.
    AppendMarkup(chapter, name, read, book);
    any = true;
  }
  // True once any chapter was read, even if that chapter produced no blocks.
  return any;
}

}  // namespace

Format FormatOfPath(const std::wstring& path) {
  // A dot is counted only after the last slash. So "C:\my.books\book" has no extension and gives
  // Unreadable, while "A.EPUB" gives Epub.
  const size_t dot = path.find_last_of(L".\\/");
  if (dot == std::wstring::npos || path[dot] != L'.') return Format::Unreadable;
  const std::wstring ext = Lower(path.substr(dot));
  if (ext == L".epub") return Format::Epub;
  if (ext == L".htmlz") return Format::Htmlz;
  if (ext == L".txtz") return Format::Txtz;
  if (ext == L".fb2") return Format::Fb2;
  return Format::Unreadable;
}

std::wstring ResolveReference(const std::wstring& base, const std::wstring& reference) {
  std::wstring ref = reference;
  const size_t hash = ref.find(L'#');
  // The fragment and query are cut before percent-decoding, so an encoded "%23" stays part of the
  // name.
  if (hash != std::wstring::npos) ref.erase(hash);
  const size_t query = ref.find(L'?');
  if (query != std::wstring::npos) ref.erase(query);
  ref = PercentDecode(ref);
  // The check runs after decoding, so an encoded colon is refused as well.
  if (ref.empty() || ref.find(L':') != std::wstring::npos) return L"";  // a scheme, drive or stream
  for (auto& c : ref)
    if (c == L'\\') c = L'/';
  std::vector<std::wstring> parts;
  // A leading '/' means the root, so the base folder is not put in front.
  if (ref[0] != L'/') {
    const size_t slash = base.rfind(L'/');
    if (slash != std::wstring::npos) ref = base.substr(0, slash + 1) + ref;
  }
  size_t start = 0;
  // Using <= also handles the segment after the last '/'.
  while (start <= ref.size()) {
    size_t end = ref.find(L'/', start);
    if (end == std::wstring::npos) end = ref.size();
    const std::wstring part = ref.substr(start, end - start);
    if (part == L"..") {
      // Climbing above the root gives an empty name. Example: base "text/ch1.xhtml" with
      // "../images/a%20b.png#x" becomes "text/../images/a b.png", which gives "images/a b.png".
      if (parts.empty()) return L"";
      parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::wstring out;
  for (const auto& p : parts) out += (out.empty() ? L"" : L"/") + p;
  // A reference ending in '/' names a folder and is rejected.
  if (out.empty() || (!ref.empty() && ref.back() == L'/')) return L"";
  return out;
}

void AppendMarkup(const std::wstring& markup, const std::wstring& base, const ReadEntry& read, Book& book) {
  AppendMarkupWith(markup, base, read, nullptr, book);
}

void AppendPlainText(const std::wstring& text, Book& book) {
  const std::wstring normal = pressrun::NormalizeLineBreaks(text);
  size_t start = 0;
  // Using <= reads a final line that has no line break; a trailing break only adds an empty line,
  // and empty lines are skipped.
  while (start <= normal.size()) {
    size_t end = normal.find(L'\n', start);
    if (end == std::wstring::npos) end = normal.size();
    std::wstring line = normal.substr(start, end - start);
    start = end + 1;
    size_t level = 0;
    while (level < line.size() && line[level] == L'#') ++level;
    Block block;
    // "## Intro" becomes Heading2 "Intro", and four or more '#' become Heading3. "#tag" has no
    // blank after the '#', and a lone "#" has nothing after it, so both stay paragraphs that keep
    // their '#'.
    if (level > 0 && level < line.size() && line[level] == L' ') {
      block.kind = level == 1 ? BlockKind::Heading1 : level == 2 ? BlockKind::Heading2 : BlockKind::Heading3;
      line.erase(0, level + 1);
    }
    size_t first = 0;
    while (first < line.size() && IsSpace(line[first])) ++first;
    if (first == line.size()) continue;  // blank lines only separate
    // Leading blanks were only checked, not removed, so they stay in the paragraph text.
    block.text = line;
    book.blocks.push_back(std::move(block));
  }
}

std::wstring DecodeXml(const std::vector<uint8_t>& bytes) {
  // A byte-order mark, or no declared encoding: by mark or content.
  const size_t head = bytes.size() < 200 ? bytes.size() : 200;
  const std::string start(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head));
  UINT codePage = 0;
  // A byte-order mark before "<?xml" makes this test fail, so such files go to DecodeText.
  if (start.rfind("<?xml", 0) == 0) {
    const size_t at = start.find("encoding");
    const size_t q = at == std::string::npos ? std::string::npos : start.find_first_of("\"'", at);
    const size_t e = q == std::string::npos ? std::string::npos : start.find(start[q], q + 1);
    if (e != std::string::npos) {
      std::string name = start.substr(q + 1, e - q - 1);
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name.rfind("windows-", 0) == 0 || name.rfind("cp", 0) == 0)
        codePage = static_cast<UINT>(std::atoi(name.c_str() + (name[0] == 'w' ? 8 : 2)));
      else if (name == "koi8-r")
        codePage = 20866;
      else if (name.rfind("iso-8859-", 0) == 0)
        codePage = 28590 + static_cast<UINT>(std::atoi(name.c_str() + 9));
    }
  }
  // Names such as UTF-8 leave codePage at 0 and go to DecodeText. The size limit keeps the length
  // within the int that MultiByteToWideChar takes.
  if (codePage == 0 || bytes.empty() || bytes.size() > 0x7FFFFFFF) return pressrun::DecodeText(bytes);
  const char* data = reinterpret_cast<const char*>(bytes.data());
  // The first call only measures the output; a code page that Windows cannot use returns 0 and
  // falls back to DecodeText.
  const int n = MultiByteToWideChar(codePage, 0, data, static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return pressrun::DecodeText(bytes);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, data, static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

bool ReadContainer(Format format, const ReadEntry& read, Book& book) {
  std::wstring text;
  switch (format) {
    case Format::Epub:
      return ReadEpub(read, book);
    case Format::Htmlz:
      if (!ReadText(read, L"index.html", text)) return false;
      AppendMarkup(text, L"index.html", read, book);
      return true;
    case Format::Txtz: {
      std::vector<uint8_t> bytes;
      if (!read(L"index.txt", bytes)) return false;
      // TXTZ text is decoded with DecodeText rather than DecodeXml, since it has no XML
      // declaration.
      AppendPlainText(pressrun::DecodeText(bytes), book);
      return true;
    }
    default:
      // FB2 and Unreadable are not containers and give false.
      return false;
  }
}

bool ReadFb2(const std::vector<uint8_t>& bytes, Book& book) {
  const std::wstring xml = DecodeXml(bytes);
  // A cheap test that the root name appears anywhere in the text; there is no real check of the
  // structure.
  if (xml.find(L"FictionBook") == std::wstring::npos) return false;
  // The pictures first: they follow the text they belong to.
  std::map<std::wstring, std::vector<uint8_t>> binaries;
  std::wstring binaryId;
  bool inBinary = false;
  std::wstring data;
  WalkMarkup(
      xml,
      [&](const Tag& tag) {
        if (tag.name != L"binary") return;
        if (!tag.closing && !tag.selfClosing) {
          inBinary = true;
          binaryId = tag.Attribute(L"id");
          data.clear();
        } else if (tag.closing && inBinary) {
          inBinary = false;
          // A repeated id keeps its last data; a binary with no closing tag is never stored.
          binaries[binaryId] = Base64Decode(data);
        }
      },
      [&](const std::wstring& text) {
        // Text is collected across several runs; the line breaks inside are ignored by
        // Base64Decode.
        if (inBinary) data += text;
      });
  // The empty ReadEntry is never called, because the binaries map puts the builder in FB2 mode.
  AppendMarkupWith(xml, L"", ReadEntry(), &binaries, book);
  return true;
}

}  // namespace ebook
