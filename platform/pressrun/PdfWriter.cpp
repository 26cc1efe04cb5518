#include "PdfWriter.h"

#include <cstdio>
#include <cstdlib>

// stb_image_write's zlib compressor (StbImpl.c); its header declares it only
// inside the implementation part.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int size, int* outSize, int quality);

namespace pressrun {

std::vector<uint8_t> FlateCompress(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return {};
  int length = 0;
  unsigned char* packed =
      stbi_zlib_compress(const_cast<unsigned char*>(data), static_cast<int>(size), &length, 6);
  if (packed == nullptr) return {};
  std::vector<uint8_t> out(packed, packed + length);
  std::free(packed);
  return out;
}

std::string BuildImagePdf(const std::vector<PdfPage>& pages, int pageWidthPt, int pageHeightPt) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;  // of objects 1, 2, ...
  auto begin = [&](size_t number) {
    if (offsets.size() < number) offsets.resize(number);
    offsets[number - 1] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n";
  };
  // Objects: 1 catalog, 2 page tree, then per page: page, contents, picture.
  begin(1);
  pdf += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  begin(2);
  pdf += "<< /Type /Pages /Kids [";
  for (size_t i = 0; i < pages.size(); ++i) pdf += std::to_string(3 + 3 * i) + " 0 R ";
  pdf += "] /Count " + std::to_string(pages.size()) + " >>\nendobj\n";
  const std::string size = std::to_string(pageWidthPt) + " " + std::to_string(pageHeightPt);
  for (size_t i = 0; i < pages.size(); ++i) {
    const size_t page = 3 + 3 * i, contents = page + 1, picture = page + 2;
    begin(page);
    pdf += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Resources << /XObject << /P0 " +
           std::to_string(picture) + " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>\nendobj\n";
    const std::string draw =
        "q " + std::to_string(pageWidthPt) + " 0 0 " + std::to_string(pageHeightPt) + " 0 0 cm /P0 Do Q\n";
    begin(contents);
    pdf += "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "endstream\nendobj\n";
    begin(picture);
    pdf += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(pages[i].width) + " /Height " +
           std::to_string(pages[i].height) +
           " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length " +
           std::to_string(pages[i].flate.size()) + " >>\nstream\n";
    pdf.append(reinterpret_cast<const char*>(pages[i].flate.data()), pages[i].flate.size());
    pdf += "\nendstream\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace pressrun
