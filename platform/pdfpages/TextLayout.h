// Laying text out in lines: where a paragraph breaks, and which of several
// fonts draws each character. Window-free.
#pragma once

#include <string>
#include <vector>

namespace pdfpages {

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

}  // namespace pdfpages
