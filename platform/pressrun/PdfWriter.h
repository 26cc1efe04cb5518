// A PDF of pages that are each one grey picture filling the page. Window-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pressrun {

struct PdfPage {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<uint8_t> flate;  // zlib-compressed 8-bit grey rows, top row first
};

// zlib stream of the bytes (empty on failure).
std::vector<uint8_t> FlateCompress(const uint8_t* data, size_t size);

// The whole PDF file: one page of the given size in points per picture.
std::string BuildImagePdf(const std::vector<PdfPage>& pages, int pageWidthPt, int pageHeightPt);

}  // namespace pressrun
