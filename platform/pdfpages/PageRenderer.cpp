/*
 * Lays text and pictures out on A4 pages held in a single 144-dpi DIB section, then turns each
 * finished page into a deflated greyscale image plus positioned text runs for BuildImagePdf.
 * Paragraph takes, for each character, the first face in faces_ that covers it; Covers caches
 * these glyph lookups per face. Runs in one face are measured with GetTextExtentExPointW, wrapped
 * by BreakLines and drawn line by line while y_ moves down; a new page starts when the next line
 * would cross the bottom margin. StartPage clears the bitmap and the run list, and FinishPage
 * compresses the page and appends it. Nothing is drawn unless the constructor set ready_, and the
 * last page is kept only through Finish.
 */
#include "PageRenderer.h"

#include "TextLayout.h"
#include "WholeFile.h"

namespace pdfpages {

namespace {

// Margins of 3/4 inch at 144 pixels per inch.
constexpr int kDpi = 144;
// Example: 595 pt * 144 / 72 = 1190 pixels wide and 842 pt gives 1684 pixels high. Both divisions
// are exact because the factor is 2.
constexpr int kPageWidth = kPageWidthPt * kDpi / 72, kPageHeight = kPageHeightPt * kDpi / 72;
// 108 pixels, which leaves a text area of 974 x 1468 pixels.
constexpr int kMargin = kDpi * 3 / 4;
constexpr int kTextWidth = kPageWidth - 2 * kMargin, kTextHeight = kPageHeight - 2 * kMargin;

// The faces tried, in this order, for characters the main face lacks; then
// every other TrueType face the system has.
const wchar_t* const kPreferredFaces[] = {
    L"Segoe UI",        L"Arial",           L"DejaVu Sans",      L"Microsoft YaHei", L"SimSun",
    L"Meiryo",          L"MS Gothic",       L"Malgun Gothic",    L"Gulim",           L"Leelawadee UI",
    L"Tahoma",          L"Nirmala UI",      L"Mangal",           L"WenQuanYi Micro Hei", L"Arial Unicode MS",
    L"Segoe UI Symbol", L"Segoe UI Emoji",
};

// Keeps only TrueType faces, skipping vertical '@' variants and symbol-charset fonts; returning 1
// continues the enumeration. With DEFAULT_CHARSET a face can be reported once per charset, so
// ChooseFaces removes the repeats.
int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) {
  auto* faces = reinterpret_cast<std::vector<std::wstring>*>(context);
  if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != L'@' && font->lfCharSet != SYMBOL_CHARSET)
    faces->push_back(font->lfFaceName);
  return 1;
}

// Gives each size and weight pair its own key: 11 pt regular is 22 and 11 pt bold is 23.
int StyleKey(const TextStyle& style) { return style.points * 2 + (style.bold ? 1 : 0); }
// Example: 11 pt becomes 22 pixels. MulDiv rounds the result.
int PtToPx(int points) { return MulDiv(points, kDpi, 72); }
double PxToPt(int pixels) { return pixels * 72.0 / kDpi; }

}  // namespace

PageRenderer::PageRenderer() {
  dc_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kPageWidth;
  info.bmiHeader.biHeight = -kPageHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // bits_ points at the section's pixels. GDI draws into them, and FinishPage reads them back
  // directly.
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
  // On failure ready_ stays false, and the destructor frees whatever was created.
  if (!dc_ || !bitmap_) return;
  oldBitmap_ = SelectObject(dc_, bitmap_);
  ChooseFaces();
  // With no face, or no font for the default style in face 0, the renderer stays not ready.
  if (faces_.empty() || !FontOf(0, TextStyle{})) return;
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(0, 0, 0));
  SetTextAlign(dc_, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);  // mixed fonts share the baseline
  SetStretchBltMode(dc_, HALFTONE);
  SetBrushOrgEx(dc_, 0, 0, nullptr);
  // ready_ also requires a positive default line height, because Paragraph advances y_ by the line
  // height.
  ready_ = MetricsOf(TextStyle{}).lineHeight > 0;
  // Fills the first page white and sets y_ to the top margin.
  StartPage();
}

PageRenderer::~PageRenderer() {
  // The font and the DIB are swapped out of the DC before they are deleted, since GDI objects
  // still selected into a DC should not be deleted.
  if (dc_) SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  if (oldBitmap_) SelectObject(dc_, oldBitmap_);
  for (auto& face : faces_)
    for (auto& f : face.fonts) DeleteObject(f.second);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void PageRenderer::ChooseFaces() {
  std::vector<std::wstring> installed;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc_, &query, CollectFace, reinterpret_cast<LPARAM>(&installed), 0);
  auto isInstalled = [&](const std::wstring& face) {
    for (const auto& f : installed)
      if (lstrcmpiW(f.c_str(), face.c_str()) == 0) return true;
    return false;
  };
  // Tahoma always comes first, then the installed preferred faces in table order, then every
  // enumerated face. The loop below drops repeats case-insensitively and keeps the first position,
  // so Tahoma is face 0.
  std::vector<std::wstring> order{L"Tahoma"};
  for (const wchar_t* face : kPreferredFaces)
    if (isInstalled(face)) order.push_back(face);
  for (const auto& face : installed) order.push_back(face);
  for (const auto& face : order) {
    bool seen = false;
    for (const auto& f : faces_) seen = seen || lstrcmpiW(f.name.c_str(), face.c_str()) == 0;
    if (seen) continue;
    Face f;
    f.name = face;
    faces_.push_back(std::move(f));
  }
}

// Fonts are created on first use for each face and style key and kept until the destructor. A
// failed CreateFontW is cached as the stock GUI font, so it is not tried again.
HFONT PageRenderer::FontOf(size_t face, const TextStyle& style) {
  Face& f = faces_[face];
  const int key = StyleKey(style);
  auto found = f.fonts.find(key);
  if (found != f.fonts.end()) return found->second;
  // A negative height asks for that character height in pixels rather than cell height.
  HFONT font = CreateFontW(-PtToPx(style.points), 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, f.name.c_str());
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  f.fonts.emplace(key, font);
  return font;
}

// Line height and ascent always come from face 0, so fallback faces share its spacing. Results are
// cached per style key, and the returned reference stays valid because std::map never moves its
// elements.
const PageRenderer::Metrics& PageRenderer::MetricsOf(const TextStyle& style) {
  const int key = StyleKey(style);
  auto found = metrics_.find(key);
  if (found != metrics_.end()) return found->second;
  SelectObject(dc_, FontOf(0, style));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  Metrics m;
  m.lineHeight = tm.tmHeight + tm.tmExternalLeading;
  m.ascent = tm.tmAscent;
  return metrics_.emplace(key, m).first->second;
}

// Allocates a 65536-entry table for a face on first use, one byte per UTF-16 unit, so GDI is asked
// about each unit only once per face.
bool PageRenderer::Covers(int index, wchar_t c) {
  Face& f = faces_[static_cast<size_t>(index)];
  if (f.known.empty()) f.known.assign(0x10000, 0);
  uint8_t& state = f.known[c];
  if (state == 0) {
    WORD glyph = 0xFFFF;
    SelectObject(dc_, FontOf(static_cast<size_t>(index), TextStyle{}));
    // GGI_MARK_NONEXISTING_GLYPHS makes a missing glyph come back as 0xFFFF instead of a
    // substitute index.
    const bool has = GetGlyphIndicesW(dc_, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 && glyph != 0xFFFF;
    state = has ? 1 : 2;
  }
  return state == 1;
}

void PageRenderer::StartPage() {
  // 0x00FFFFFF is white in this BGRA layout; the top byte is not used.
  for (size_t i = 0; i < static_cast<size_t>(kPageWidth) * kPageHeight; ++i) bits_[i] = 0x00FFFFFF;
  y_ = kMargin;
  pageEmpty_ = true;
  runs_.clear();
}

bool PageRenderer::FinishPage() {
  // Makes any GDI drawing still pending land in bits_ before the pixels are read.
  GdiFlush();
  std::vector<uint8_t> grey(static_cast<size_t>(kPageWidth) * kPageHeight);
  for (size_t i = 0; i < grey.size(); ++i) {
    const uint32_t p = bits_[i];
    // The plain average of blue, green and red. Example: pure red 0x00FF0000 gives 255 / 3 = 85.
    grey[i] = static_cast<uint8_t>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
  }
  PdfPage page;
  page.width = kPageWidth;
  page.height = kPageHeight;
  page.flate = FlateCompress(grey.data(), grey.size());
  // On failure the page is not appended, runs_ is left unchanged, and the false result stops the
  // caller.
  if (page.flate.empty()) return false;
  page.text = std::move(runs_);
  pages_.push_back(std::move(page));
  return true;
}

bool PageRenderer::NewPage() {
  if (!FinishPage()) return false;
  StartPage();
  return true;
}

bool PageRenderer::Room(int height) {
  // An empty page accepts any height, so an item taller than the text area is still placed on it
  // instead of forcing page after page.
  if (pageEmpty_ || y_ + height <= kPageHeight - kMargin) return true;
  return NewPage();
}

bool PageRenderer::PageBreak() { return pageEmpty_ || NewPage(); }

bool PageRenderer::Finish() {
  if (!ready_) return false;
  return FinishPage();
}

bool PageRenderer::FinishAndSave(const std::wstring& path) {
  if (!Finish()) return false;
  const std::string pdf = Pdf();
  return standin::WriteWholeFile(path, pdf.data(), pdf.size());
}

bool PageRenderer::Text(const std::wstring& text, const TextStyle& style) {
  size_t start = 0;
  for (;;) {
    // '\n' ends a paragraph. '\f' also ends one and then starts a new page even when the current
    // page is empty. A trailing separator yields one more, empty paragraph: "a\n" gives "a" and
    // "".
    const size_t end = text.find_first_of(L"\n\f", start);
    if (!Paragraph(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start), style))
      return false;
    if (end == std::wstring::npos) return true;
    if (text[end] == L'\f' && !NewPage()) return false;
    start = end + 1;
  }
}

bool PageRenderer::Paragraph(const std::wstring& source, const TextStyle& style) {
  if (!ready_) return false;
  std::wstring text = source;
  for (auto& c : text)
    if (c == L'\t' || c < L' ') c = L' ';  // tabs as blanks; other controls have no glyph
  const Metrics& metrics = MetricsOf(style);
  // Space before counts toward the bottom-margin check made for the first line below.
  if (!pageEmpty_) y_ += PtToPx(style.spaceBeforePt);
  // fontOf[i] is the index of the face chosen for text[i]; Covers is the test AssignFonts is given
  // for a face and a character.
  const std::vector<int> fontOf = AssignFonts(text, static_cast<int>(faces_.size()),
                                              [this](int index, wchar_t c) { return Covers(index, c); });
  std::vector<int> advances(text.size(), 0);
  std::vector<int> extents;
  for (size_t a = 0; a < text.size();) {
    size_t b = a;
    while (b < text.size() && fontOf[b] == fontOf[a]) ++b;
    SelectObject(dc_, FontOf(static_cast<size_t>(fontOf[a]), style));
    extents.assign(b - a, 0);
    SIZE size{};
    int fit = 0;
    // The extents are cumulative, so each advance is the difference from the previous one: extents
    // 7, 13, 20 give advances 7, 6, 7. If the call fails, the run's advances stay 0.
    if (GetTextExtentExPointW(dc_, text.c_str() + a, static_cast<int>(b - a), 0, &fit, extents.data(), &size))
      for (size_t k = 0; k < b - a; ++k) advances[a + k] = extents[k] - (k ? extents[k - 1] : 0);
    a = b;
  }
  for (const auto& line : BreakLines(text, advances, kTextWidth)) {
    // Each line checks its full height against the bottom margin, and a page is started when it
    // would cross it.
    if (y_ + metrics.lineHeight > kPageHeight - kMargin && !NewPage()) return false;
    int x = kMargin;
    for (size_t a = line.begin; a < line.end;) {
      size_t b = a;
      int width = 0;
      while (b < line.end && fontOf[b] == fontOf[a]) width += advances[b++];
      SelectObject(dc_, FontOf(static_cast<size_t>(fontOf[a]), style));
      // With TA_BASELINE the y given is the baseline, the line top plus face 0's ascent, so runs
      // in other faces share it.
      ExtTextOutW(dc_, x, y_ + metrics.ascent, 0, nullptr, text.c_str() + a, static_cast<UINT>(b - a), nullptr);
      x += width;
      a = b;
    }
    // Each non-empty line becomes one run in points, using the pixel width actually drawn so the
    // text layer can be stretched to match it. Example: the 108-pixel margin becomes 54 pt.
    if (line.end > line.begin) {
      PdfTextRun run;
      run.x = PxToPt(kMargin);
      run.baseline = PxToPt(y_ + metrics.ascent);
      run.size = style.points;
      run.width = PxToPt(x - kMargin);
      run.text = text.substr(line.begin, line.end - line.begin);
      runs_.push_back(std::move(run));
    }
    y_ += metrics.lineHeight;
    pageEmpty_ = false;
  }
  // Space after is added even near the bottom; the next line check or Room handles any overflow.
  y_ += PtToPx(style.spaceAfterPt);
  return true;
}

bool PageRenderer::Picture(const uint32_t* bgra, int width, int height) {
  if (!ready_ || width <= 0 || height <= 0) return false;
  // Shrunk to the text area, never enlarged.
  int w = width, h = height;
  // Scaled in two steps, each keeping the aspect ratio. Example: 2000 x 3000 first becomes 974 x
  // 1461, which already fits the height of 1468.
  if (w > kTextWidth) {
    h = static_cast<int>(static_cast<long long>(h) * kTextWidth / w);
    w = kTextWidth;
  }
  if (h > kTextHeight) {
    w = static_cast<int>(static_cast<long long>(w) * kTextHeight / h);
    h = kTextHeight;
  }
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (!Room(h)) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int x = kMargin + (kTextWidth - w) / 2;
  // The source is read at its own size and scaled with the HALFTONE mode set in the constructor. A
  // zero result means nothing was drawn.
  if (StretchDIBits(dc_, x, y_, w, h, 0, 0, width, height, bgra, &info, DIB_RGB_COLORS, SRCCOPY) == 0) return false;
  // Leaves a 6 pt gap, which is 12 pixels, below the picture.
  y_ += h + PtToPx(6);
  pageEmpty_ = false;
  return true;
}

}  // namespace pdfpages
