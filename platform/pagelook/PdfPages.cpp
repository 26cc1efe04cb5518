/*
 * Recognises a PDF by its header and counts page objects by scanning the raw bytes for the whole
 * name /Type followed, after optional whitespace, by the whole name /Page. A name running on, as
 * in /TypeX or /Pages, is passed over. After a match the scan resumes just past it.
 */
#include "PdfPages.h"

#include <cstring>

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == 0; }

bool IsNameChar(uint8_t c) {
  return !IsSpace(c) && c != '/' && c != '<' && c != '>' && c != '[' && c != ']' && c != '(' && c != ')' &&
         c != '{' && c != '}' && c != '%';
}

}  // namespace

bool LooksLikePdf(const uint8_t* data, size_t size) { return size >= 5 && std::memcmp(data, "%PDF-", 5) == 0; }

size_t CountPdfPages(const uint8_t* data, size_t size) {
  static const char kType[] = "/Type";
  static const char kPage[] = "/Page";
  size_t pages = 0;
  for (size_t i = 0; i + 5 <= size; ++i) {
    if (std::memcmp(data + i, kType, 5) != 0) continue;
    size_t j = i + 5;
    if (j < size && IsNameChar(data[j])) continue;  // "/TypeX"
    while (j < size && IsSpace(data[j])) ++j;
    // No whitespace is needed between the names, so "/Type/Page" counts as well as "/Type /Page".
    if (j + 5 > size || std::memcmp(data + j, kPage, 5) != 0) continue;
    j += 5;
    if (j < size && IsNameChar(data[j])) continue;  // "/Pages"
    ++pages;
    i = j - 1;
  }
  return pages;
}
