#include "TextLayout.h"

namespace pdfpages {

std::vector<LineRange> BreakLines(const std::wstring& text, const std::vector<int>& advances, int width) {
  std::vector<LineRange> lines;
  const size_t n = text.size() < advances.size() ? text.size() : advances.size();
  if (n == 0) return {{0, 0}};
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    long long used = 0;
    while (end < n && used + advances[end] <= width) used += advances[end++];
    if (end >= n) {
      lines.push_back({start, n});
      break;
    }
    size_t cut = end;
    // The last blank that fits (or the blank right after the fitting part).
    size_t blank = end;
    while (blank > start && text[blank] != L' ') --blank;
    if (text[blank] == L' ' && blank > start) {
      cut = blank;
    } else {
      if (cut == start) cut = start + 1;  // not even one character fits: take one
      if (cut < n && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF && cut > start + 1) --cut;
    }
    size_t lineEnd = cut;
    while (lineEnd > start && text[lineEnd - 1] == L' ') --lineEnd;
    lines.push_back({start, lineEnd});
    start = cut;
    while (start < n && text[start] == L' ') ++start;
  }
  return lines;
}

}  // namespace pdfpages
