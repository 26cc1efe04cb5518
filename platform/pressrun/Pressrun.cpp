// Pressrun: converts a text-based document to PDF.
//   Pressrun.exe <any> file2pdf "<document>" "<output folder>" "<settings file>"
// Writes "<output folder>\<document base name>.pdf". The text is laid out in
// pages and drawn with GDI, so every script the system's fonts cover comes
// out; each page goes into the PDF as one grey picture. Exit code 0 when the
// PDF was written.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentText.h"
#include "PdfWriter.h"
#include "WholeFile.h"

namespace {

enum Exit { kOk = 0, kUsage = 2, kUnsupported = 3, kUnreadable = 4, kUnwritable = 5 };

// A4 at 144 pixels per inch, margins of 3/4 inch, 11-point text.
constexpr int kDpi = 144;
constexpr int kPageWidthPt = 595, kPageHeightPt = 842;
constexpr int kPageWidth = kPageWidthPt * kDpi / 72, kPageHeight = kPageHeightPt * kDpi / 72;
constexpr int kMargin = kDpi * 3 / 4;
constexpr int kFontPoints = 11;
constexpr uint64_t kMaxDocumentBytes = 64ull << 20;

bool ReadAll(const std::wstring& path, std::vector<uint8_t>& out) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(f, &size) && static_cast<uint64_t>(size.QuadPart) <= kMaxDocumentBytes;
  if (ok) {
    out.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ok = out.empty() || (ReadFile(f, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) && got == out.size());
  }
  CloseHandle(f);
  return ok;
}

std::wstring BaseName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// Draws text into page pictures.
class PageRenderer {
 public:
  PageRenderer() {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPageWidth;
    info.bmiHeader.biHeight = -kPageHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    font_ = CreateFontW(-MulDiv(kFontPoints, kDpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                        L"Tahoma");
    if (!dc_ || !bitmap_ || !font_) return;
    oldBitmap_ = SelectObject(dc_, bitmap_);
    oldFont_ = SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    lineHeight_ = tm.tmHeight + tm.tmExternalLeading;
    ready_ = lineHeight_ > 0;
  }
  ~PageRenderer() {
    if (oldFont_) SelectObject(dc_, oldFont_);
    if (oldBitmap_) SelectObject(dc_, oldBitmap_);
    if (font_) DeleteObject(font_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  bool ready() const { return ready_; }

  // Lays out the whole text; false when a page could not be kept.
  bool Render(const std::wstring& text) {
    StartPage();
    size_t start = 0;
    for (;;) {
      const size_t end = text.find_first_of(L"\n\f", start);
      const std::wstring paragraph = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      if (!Paragraph(paragraph)) return false;
      if (end == std::wstring::npos) break;
      if (text[end] == L'\f' && !NewPage()) return false;
      start = end + 1;
    }
    return FinishPage();
  }
  const std::vector<pressrun::PdfPage>& pages() const { return pages_; }

 private:
  void StartPage() {
    for (size_t i = 0; i < static_cast<size_t>(kPageWidth) * kPageHeight; ++i) bits_[i] = 0x00FFFFFF;
    y_ = kMargin;
  }
  bool FinishPage() {
    GdiFlush();
    std::vector<uint8_t> grey(static_cast<size_t>(kPageWidth) * kPageHeight);
    for (size_t i = 0; i < grey.size(); ++i) {  // black text on white: any channel serves
      const uint32_t p = bits_[i];
      grey[i] = static_cast<uint8_t>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
    }
    pressrun::PdfPage page;
    page.width = kPageWidth;
    page.height = kPageHeight;
    page.flate = pressrun::FlateCompress(grey.data(), grey.size());
    if (page.flate.empty()) return false;
    pages_.push_back(std::move(page));
    return true;
  }
  bool NewPage() {
    if (!FinishPage()) return false;
    StartPage();
    return true;
  }
  bool Line(const std::wstring& line) {
    if (y_ + lineHeight_ > kPageHeight - kMargin && !NewPage()) return false;
    RECT r{kMargin, y_, kPageWidth - kMargin, y_ + lineHeight_};
    if (!line.empty())
      DrawTextW(dc_, line.c_str(), static_cast<int>(line.size()), &r,
                DT_NOPREFIX | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP);
    y_ += lineHeight_;
    return true;
  }
  // Word-wrapped lines of one paragraph; a word wider than the line is cut.
  bool Paragraph(const std::wstring& paragraph) {
    const int width = kPageWidth - 2 * kMargin;
    std::wstring rest = paragraph;
    for (auto& c : rest)
      if (c == L'\t') c = L' ';  // tabs measured as blanks; DrawText would expand them
    if (rest.empty()) return Line(rest);
    while (!rest.empty()) {
      int fit = 0;
      SIZE size{};
      if (!GetTextExtentExPointW(dc_, rest.c_str(), static_cast<int>(rest.size()), width, &fit, nullptr, &size))
        fit = static_cast<int>(rest.size());
      if (fit >= static_cast<int>(rest.size())) return Line(rest);
      if (fit < 1) fit = 1;
      size_t cut = rest.rfind(L' ', static_cast<size_t>(fit));
      if (cut == std::wstring::npos || cut == 0) cut = static_cast<size_t>(fit);
      // Keep a surrogate pair together.
      if (cut < rest.size() && rest[cut] >= 0xDC00 && rest[cut] <= 0xDFFF && cut > 1) --cut;
      if (!Line(rest.substr(0, cut))) return false;
      size_t next = cut;
      while (next < rest.size() && rest[next] == L' ') ++next;
      rest.erase(0, next);
    }
    return true;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
  uint32_t* bits_ = nullptr;
  int lineHeight_ = 0;
  int y_ = 0;
  bool ready_ = false;
  std::vector<pressrun::PdfPage> pages_;
};

int Convert(const std::wstring& source, const std::wstring& outFolder) {
  const pressrun::TextKind kind = pressrun::KindOfPath(source);
  if (kind == pressrun::TextKind::Unsupported) return kUnsupported;
  std::vector<uint8_t> bytes;
  if (!ReadAll(source, bytes)) return kUnreadable;
  std::wstring text;
  if (kind == pressrun::TextKind::Rtf)
    text = pressrun::RtfToText(std::string(bytes.begin(), bytes.end()));
  else if (kind == pressrun::TextKind::Html)
    text = pressrun::HtmlToText(pressrun::DecodeText(bytes));
  else
    text = pressrun::DecodeText(bytes);
  text = pressrun::NormalizeLineBreaks(text);

  PageRenderer renderer;
  if (!renderer.ready() || !renderer.Render(text)) return kUnwritable;
  const std::string pdf = pressrun::BuildImagePdf(renderer.pages(), kPageWidthPt, kPageHeightPt);
  std::wstring folder = outFolder;
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  // An unfinished PDF never carries the final name.
  return standin::WriteWholeFile(folder + L"\\" + BaseName(source) + L".pdf", pdf.data(), pdf.size()) ? kOk
                                                                                                  : kUnwritable;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return kUsage;
  int code = kUsage;
  if (argc >= 5 && lstrcmpiW(argv[2], L"file2pdf") == 0) {
    try {
      code = Convert(argv[3], argv[4]);
    } catch (...) {
      code = kUnwritable;
    }
  }
  LocalFree(argv);
  return code;
}
