// libFuzzer harness of the converter's text rules: any bytes as a plain,
// HTML or RTF document, laid out into lines with made-up advances.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../DocumentText.h"
#include "../../pdfpages/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const std::wstring plain = pressrun::NormalizeLineBreaks(pressrun::DecodeText(bytes));
  const std::wstring html = pressrun::HtmlToText(plain);
  const std::wstring rtf = pressrun::RtfToText(std::string(bytes.begin(), bytes.end()));
  for (const std::wstring* text : {&plain, &html, &rtf}) {
    std::vector<int> advances(text->size());
    for (size_t i = 0; i < advances.size(); ++i) advances[i] = static_cast<int>((*text)[i] % 23);
    size_t last = 0;
    for (const auto& line : pdfpages::BreakLines(*text, advances, 60)) {
      if (line.begin > line.end || line.end > text->size() || line.begin < last) std::abort();
      last = line.end;
    }
    const auto fonts = pdfpages::AssignFonts(*text, 3, [](int f, wchar_t c) { return (c % 3) == f; });
    for (int f : fonts)
      if (f < 0 || f > 2) std::abort();
  }
  return 0;
}
