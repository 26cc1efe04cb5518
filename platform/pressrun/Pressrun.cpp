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
#include "Helpers.h"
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

// The faces tried, in this order, for characters the main face lacks; then
// every other TrueType face the system has.
const wchar_t* const kPreferredFaces[] = {
    L"Segoe UI",        L"Arial",           L"DejaVu Sans",      L"Microsoft YaHei", L"SimSun",
    L"Meiryo",          L"MS Gothic",       L"Malgun Gothic",    L"Gulim",           L"Leelawadee UI",
    L"Tahoma",          L"Nirmala UI",      L"Mangal",           L"WenQuanYi Micro Hei", L"Arial Unicode MS",
    L"Segoe UI Symbol", L"Segoe UI Emoji",
};

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) {
  auto* faces = reinterpret_cast<std::vector<std::wstring>*>(context);
  if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != L'@' && font->lfCharSet != SYMBOL_CHARSET)
    faces->push_back(font->lfFaceName);
  return 1;
}

// Draws text into page pictures, each character in the first font that has it.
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
    if (!dc_ || !bitmap_) return;
    oldBitmap_ = SelectObject(dc_, bitmap_);
    ChooseFaces();
    if (fonts_.empty() || !fonts_[0].font) return;
    oldFont_ = SelectObject(dc_, fonts_[0].font);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    SetTextAlign(dc_, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);  // mixed fonts share the baseline
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    lineHeight_ = tm.tmHeight + tm.tmExternalLeading;
    ascent_ = tm.tmAscent;
    ready_ = lineHeight_ > 0;
  }
  ~PageRenderer() {
    if (oldFont_) SelectObject(dc_, oldFont_);
    if (oldBitmap_) SelectObject(dc_, oldBitmap_);
    for (auto& f : fonts_)
      if (f.font) DeleteObject(f.font);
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
  struct Face {
    std::wstring name;
    HFONT font = nullptr;
    std::vector<uint8_t> known;  // per UTF-16 unit: 0 not yet asked, 1 has it, 2 lacks it
  };

  void ChooseFaces() {
    std::vector<std::wstring> installed;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc_, &query, CollectFace, reinterpret_cast<LPARAM>(&installed), 0);
    auto isInstalled = [&](const std::wstring& face) {
      for (const auto& f : installed)
        if (lstrcmpiW(f.c_str(), face.c_str()) == 0) return true;
      return false;
    };
    std::vector<std::wstring> order{L"Tahoma"};
    for (const wchar_t* face : kPreferredFaces)
      if (isInstalled(face)) order.push_back(face);
    for (const auto& face : installed) order.push_back(face);
    for (const auto& face : order) {
      bool seen = false;
      for (const auto& f : fonts_) seen = seen || lstrcmpiW(f.name.c_str(), face.c_str()) == 0;
      if (seen) continue;
      Face f;
      f.name = face;
      f.font = CreateFontW(-MulDiv(kFontPoints, kDpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           face.c_str());
      if (f.font) fonts_.push_back(std::move(f));
    }
  }

  bool Covers(int index, wchar_t c) {
    Face& f = fonts_[static_cast<size_t>(index)];
    if (f.known.empty()) f.known.assign(0x10000, 0);
    uint8_t& state = f.known[c];
    if (state == 0) {
      WORD glyph = 0xFFFF;
      SelectObject(dc_, f.font);
      const bool has = GetGlyphIndicesW(dc_, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 && glyph != 0xFFFF;
      state = has ? 1 : 2;
    }
    return state == 1;
  }

  void StartPage() {
    for (size_t i = 0; i < static_cast<size_t>(kPageWidth) * kPageHeight; ++i) bits_[i] = 0x00FFFFFF;
    y_ = kMargin;
  }
  bool FinishPage() {
    GdiFlush();
    std::vector<uint8_t> grey(static_cast<size_t>(kPageWidth) * kPageHeight);
    for (size_t i = 0; i < grey.size(); ++i) {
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

  // Word-wrapped lines of one paragraph, in runs of one font each.
  bool Paragraph(std::wstring text) {
    for (auto& c : text)
      if (c == L'\t' || c < L' ') c = L' ';  // tabs as blanks; other controls have no glyph
    const std::vector<int> fontOf = pressrun::AssignFonts(
        text, static_cast<int>(fonts_.size()), [this](int index, wchar_t c) { return Covers(index, c); });
    std::vector<int> advances(text.size(), 0);
    std::vector<int> extents;
    for (size_t a = 0; a < text.size();) {
      size_t b = a;
      while (b < text.size() && fontOf[b] == fontOf[a]) ++b;
      SelectObject(dc_, fonts_[static_cast<size_t>(fontOf[a])].font);
      extents.assign(b - a, 0);
      SIZE size{};
      int fit = 0;
      if (GetTextExtentExPointW(dc_, text.c_str() + a, static_cast<int>(b - a), 0, &fit, extents.data(), &size))
        for (size_t k = 0; k < b - a; ++k) advances[a + k] = extents[k] - (k ? extents[k - 1] : 0);
      a = b;
    }
    for (const auto& line : pressrun::BreakLines(text, advances, kPageWidth - 2 * kMargin)) {
      if (y_ + lineHeight_ > kPageHeight - kMargin && !NewPage()) return false;
      int x = kMargin;
      for (size_t a = line.begin; a < line.end;) {
        size_t b = a;
        int width = 0;
        while (b < line.end && fontOf[b] == fontOf[a]) width += advances[b++];
        SelectObject(dc_, fonts_[static_cast<size_t>(fontOf[a])].font);
        ExtTextOutW(dc_, x, y_ + ascent_, 0, nullptr, text.c_str() + a, static_cast<UINT>(b - a), nullptr);
        x += width;
        a = b;
      }
      y_ += lineHeight_;
    }
    return true;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
  std::vector<Face> fonts_;
  uint32_t* bits_ = nullptr;
  int lineHeight_ = 0;
  int ascent_ = 0;
  int y_ = 0;
  bool ready_ = false;
  std::vector<pressrun::PdfPage> pages_;
};

int Convert(const std::wstring& source, const std::wstring& outFolder) {
  const pressrun::TextKind kind = pressrun::KindOfPath(source);
  if (kind == pressrun::TextKind::Unsupported) return kUnsupported;
  std::vector<uint8_t> bytes;
  if (!standin::ReadFileStart(source, kMaxDocumentBytes, bytes, true)) return kUnreadable;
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
  const std::wstring target = folder + L"\\" + ExtractFileBaseName(source) + L".pdf";
  return standin::WriteWholeFile(target, pdf.data(), pdf.size()) ? kOk : kUnwritable;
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
