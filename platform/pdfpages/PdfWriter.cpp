/*
 * Builds a PDF 1.4 file in memory in which each page is a full-page greyscale image from deflated
 * pixels. Pages with text also get an invisible text overlay (render mode 3) in one shared Type0
 * font, so the text can be selected and searched. BuildImagePdf numbers objects in a fixed
 * pattern, records each object's byte offset through `begin`, and ends with a cross-reference
 * table built from those offsets. FlateCompress gives an image's zlib stream, TextLayer the text
 * operators of a page, and IdentityToUnicode the ToUnicode map.
 */
#include "PdfWriter.h"

#include <cstdio>
#include <cstdlib>

// stb_image_write's zlib compressor (StbImpl.c); its header declares it only
// inside the implementation part.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int size, int* outSize, int quality);

namespace pdfpages {

std::vector<uint8_t> FlateCompress(const uint8_t* data, size_t size) {
  // The compressor takes an int size, so larger input returns empty, and PageRenderer treats an
  // empty result as failure.
  if (size > 0x7FFFFFFF) return {};
  int length = 0;
  unsigned char* packed =
      stbi_zlib_compress(const_cast<unsigned char*>(data), static_cast<int>(size), &length, 6);
  if (packed == nullptr) return {};
  std::vector<uint8_t> out(packed, packed + length);
  std::free(packed);
  return out;
}

namespace {

std::string Number(double v) {
  char text[32];
  // Two decimals: for example 54 gives "54.00".
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The invisible text of one page: each line at its place, stretched to the
// width it is drawn with. Characters are written as their UTF-16 code (the
// font's encoding maps codes to themselves); those outside the basic plane
// as U+FFFD.
std::string TextLayer(const std::vector<PdfTextRun>& runs, int pageHeightPt) {
  std::string out;
  for (const PdfTextRun& run : runs) {
    if (run.text.empty() || run.size <= 0) continue;
    // Assumes every character is one em wide, matching /DW 1000 in the descendant font; Tz then
    // stretches the line horizontally. Example: 20 characters at 11 pt are 220 pt, and a drawn
    // width of 110 pt gives a scale of 50.
    const double natural = run.size * static_cast<double>(run.text.size());
    const double scale = run.width > 0 ? run.width * 100 / natural : 100;
    // PDF coordinates start at the bottom left, so the baseline, measured from the top, is
    // subtracted from the page height.
    out += "BT 3 Tr /F0 " + Number(run.size) + " Tf " + Number(scale) + " Tz 1 0 0 1 " + Number(run.x) + " " +
           Number(pageHeightPt - run.baseline) + " Tm <";
    for (wchar_t c : run.text) {
      const unsigned code = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFDu : static_cast<unsigned>(c) & 0xFFFFu;
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", code);
      out += hex;
    }
    out += "> Tj ET\n";
  }
  return out;
}

// Maps every two-byte code outside the surrogate range to itself.
std::string IdentityToUnicode() {
  std::vector<std::string> ranges;
  // One range per high byte maps <hh00>..<hhFF> onto the same Unicode values. The high bytes D8 to
  // DF are left out, which gives 248 ranges.
  for (unsigned high = 0; high < 0x100; ++high) {
    if (high >= 0xD8 && high <= 0xDF) continue;
    char line[40];
    std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
    ranges.push_back(line);
  }
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // A beginbfrange block holds at most 100 entries, so the 248 ranges are written as blocks of
  // 100, 100 and 48.
  for (size_t i = 0; i < ranges.size(); i += 100) {
    const size_t n = ranges.size() - i < 100 ? ranges.size() - i : 100;
    cmap += std::to_string(n) + " beginbfrange\n";
    for (size_t k = 0; k < n; ++k) cmap += ranges[i + k];
    cmap += "endbfrange\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return cmap;
}

}  // namespace

std::string BuildImagePdf(const std::vector<PdfPage>& pages, int pageWidthPt, int pageHeightPt) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;  // of objects 1, 2, ...
  // Records where object `number` starts; offsets grows as needed, so objects may be begun in any
  // order.
  auto begin = [&](size_t number) {
    if (offsets.size() < number) offsets.resize(number);
    offsets[number - 1] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n";
  };
  // Objects: 1 catalog, 2 page tree, then per page: page, contents, picture;
  // then, when any page has text, its font: the font, the descendant font,
  // its descriptor and the map to Unicode.
  bool anyText = false;
  for (const PdfPage& p : pages) anyText = anyText || !p.text.empty();
  // Page i takes objects 3+3i, 4+3i and 5+3i, so the font follows the last page. Example: two
  // pages use objects 3 to 8 and the font starts at 9.
  const size_t font = 3 + 3 * pages.size();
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
    // Only pages that have text reference the font.
    const std::string fonts = pages[i].text.empty() ? "" : " /Font << /F0 " + std::to_string(font) + " 0 R >>";
    pdf += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Resources << /XObject << /P0 " +
           std::to_string(picture) + " 0 R >>" + fonts + " >> /Contents " + std::to_string(contents) +
           " 0 R >>\nendobj\n";
    // cm scales the image's unit square to the whole page, so the picture fills the MediaBox
    // whatever its pixel size.
    const std::string draw = "q " + std::to_string(pageWidthPt) + " 0 0 " + std::to_string(pageHeightPt) +
                             " 0 0 cm /P0 Do Q\n" + TextLayer(pages[i].text, pageHeightPt);
    begin(contents);
    pdf += "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "endstream\nendobj\n";
    begin(picture);
    pdf += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(pages[i].width) + " /Height " +
           std::to_string(pages[i].height) +
           " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length " +
           std::to_string(pages[i].flate.size()) + " >>\nstream\n";
    // The compressed bytes go in unchanged, and their count is the /Length above.
    pdf.append(reinterpret_cast<const char*>(pages[i].flate.data()), pages[i].flate.size());
    pdf += "\nendstream\nendobj\n";
  }
  if (anyText) {
    begin(font);
    // With Identity-H, each two-byte code in a Tj string is the CID, and CIDToGIDMap /Identity
    // makes it the glyph index. The descriptor names no font file, and the mode-3 text is never
    // painted; ToUnicode supplies its characters.
    pdf += "<< /Type /Font /Subtype /Type0 /BaseFont /SealforgeText /Encoding /Identity-H /DescendantFonts [" +
           std::to_string(font + 1) + " 0 R] /ToUnicode " + std::to_string(font + 3) + " 0 R >>\nendobj\n";
    begin(font + 1);
    pdf += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SealforgeText /CIDSystemInfo << /Registry (Adobe) "
           "/Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
           std::to_string(font + 2) + " 0 R /DW 1000 /CIDToGIDMap /Identity >>\nendobj\n";
    begin(font + 2);
    pdf += "<< /Type /FontDescriptor /FontName /SealforgeText /Flags 32 /FontBBox [0 -200 1000 900] "
           "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>\nendobj\n";
    const std::string cmap = IdentityToUnicode();
    begin(font + 3);
    pdf += "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "endstream\nendobj\n";
  }
  // startxref points at the xref keyword. Each entry is exactly 20 bytes, and entry 0 is the head
  // of the free list.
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

}  // namespace pdfpages
