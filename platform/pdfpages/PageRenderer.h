// Lays text and pictures out on A4 pages and draws them with GDI, each
// character in the first installed font that has it (so every script the
// system's fonts cover comes out; a character no font has shows as a box).
// Each page becomes one grey picture with the text laid invisibly over it
// (PdfWriter.h). Shared by the converters.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PdfWriter.h"

namespace pdfpages {

// A4 in points; pages are drawn at 144 pixels per inch.
constexpr int kPageWidthPt = 595, kPageHeightPt = 842;

struct TextStyle {
  int points = 11;
  bool bold = false;
  int spaceBeforePt = 0;  // above the paragraph, dropped at the top of a page
  int spaceAfterPt = 0;
};

class PageRenderer {
 public:
  PageRenderer();
  ~PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  bool ready() const { return ready_; }

  // One paragraph (no line breaks inside), word-wrapped. False when a page
  // could not be kept.
  bool Paragraph(const std::wstring& text, const TextStyle& style = {});
  // Text with line feeds between paragraphs and form feeds between pages.
  bool Text(const std::wstring& text, const TextStyle& style = {});
  // A picture of 32-bit BGRA rows (top row first), shrunk to fit the text
  // area when larger, on a new page when it does not fit below.
  bool Picture(const uint32_t* bgra, int width, int height);
  // Starts a new page unless the current one is still empty.
  bool PageBreak();
  // Ends the last page; afterwards `pages()` is complete.
  bool Finish();

  const std::vector<PdfPage>& pages() const { return pages_; }
  // The whole PDF file of the pages so far (call Finish first).
  std::string Pdf() const { return BuildImagePdf(pages_, kPageWidthPt, kPageHeightPt); }
  // Ends the last page and writes the PDF to `path` through a side file, so
  // an unfinished PDF never carries the final name.
  bool FinishAndSave(const std::wstring& path);

 private:
  struct Face {
    std::wstring name;
    std::map<int, HFONT> fonts;  // by style key
    std::vector<uint8_t> known;  // per UTF-16 unit: 0 not yet asked, 1 has it, 2 lacks it
  };
  struct Metrics {
    int lineHeight = 0;
    int ascent = 0;
  };

  void ChooseFaces();
  HFONT FontOf(size_t face, const TextStyle& style);
  const Metrics& MetricsOf(const TextStyle& style);
  bool Covers(int index, wchar_t c);
  void StartPage();
  bool FinishPage();
  bool NewPage();
  bool Room(int height);

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  std::vector<Face> faces_;
  std::map<int, Metrics> metrics_;
  uint32_t* bits_ = nullptr;
  int y_ = 0;
  bool pageEmpty_ = true;
  bool ready_ = false;
  std::vector<PdfTextRun> runs_;  // of the current page
  std::vector<PdfPage> pages_;
};

}  // namespace pdfpages
