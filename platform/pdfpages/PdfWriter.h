// A PDF of pages that are each one grey picture filling the page, with the
// page's text laid invisibly over it where it is drawn, so readers can search
// and copy it. Window-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfpages {

// One line of text on a page, in points from the page's top left corner.
struct PdfTextRun {
  double x = 0;         // left end of the line
  double baseline = 0;  // from the top
  double size = 0;      // font size
  double width = 0;     // the line's drawn width
  std::wstring text;
};

struct PdfPage {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<uint8_t> flate;  // zlib-compressed 8-bit grey rows, top row first
  std::vector<PdfTextRun> text;
};

// zlib stream of the bytes (empty on failure).
std::vector<uint8_t> FlateCompress(const uint8_t* data, size_t size);

// The whole PDF file: one page of the given size in points per picture.
std::string BuildImagePdf(const std::vector<PdfPage>& pages, int pageWidthPt, int pageHeightPt);

}  // namespace pdfpages
