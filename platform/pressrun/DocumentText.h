// The plain text of the text-based document formats the converter accepts
// (txt, csv, json, xml, html, rtf). Window-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pressrun {

enum class TextKind { Plain, Html, Rtf, Unsupported };

// The kind by the file's extension (letter case ignored); ".csv", ".json" and
// ".xml" are read as plain text.
TextKind KindOfPath(const std::wstring& path);

// Bytes to text: a UTF-8 or UTF-16 byte-order mark decides; otherwise valid
// UTF-8 is read as UTF-8 and anything else as Windows-1252.
std::wstring DecodeText(const std::vector<uint8_t>& bytes);

// Markup to text: tags dropped, block elements as line breaks, entities
// resolved, script and style left out, runs of white space as one blank.
std::wstring HtmlToText(const std::wstring& html);

// RTF to text: paragraphs, tabs, page breaks, \'hh (Windows-1252) and \uN
// characters; font, colour, style, information and picture groups and
// ignorable destinations left out. The input is the file's bytes as Latin-1.
std::wstring RtfToText(const std::string& rtf);

// Line feeds only: CR LF and lone CR become LF.
std::wstring NormalizeLineBreaks(const std::wstring& text);

// Line breaking of one paragraph, given each character's advance in pixels:
// [begin, end) ranges of the lines, broken after the last blank that fits
// (blanks at a break belong to neither line), a word wider than the line cut
// where it no longer fits (never inside a surrogate pair). An empty
// paragraph is one empty line.
struct LineRange {
  size_t begin;
  size_t end;
};
std::vector<LineRange> BreakLines(const std::wstring& text, const std::vector<int>& advances, int width);

// Which font draws each character: the first of the fonts (in order) that
// has it, but the font of the previous character while that one has it too
// and the first font does not; blanks and control characters, and characters
// no font has, keep the previous character's font (0 at the start).
template <typename Covers>
std::vector<int> AssignFonts(const std::wstring& text, int fontCount, Covers covers) {
  std::vector<int> out(text.size(), 0);
  int current = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c > L' ' && !(c >= 0xD800 && c <= 0xDFFF) && !covers(0, c)) {
      if (current == 0 || !covers(current, c)) {
        for (int f = 1; f < fontCount; ++f) {
          if (covers(f, c)) {
            current = f;
            break;
          }
        }
      }
    } else if (c > L' ' && !(c >= 0xD800 && c <= 0xDFFF)) {
      current = 0;
    }
    out[i] = current;
  }
  return out;
}

}  // namespace pressrun
