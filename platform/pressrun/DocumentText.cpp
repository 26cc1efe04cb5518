/*
 * Turns document files into plain wide text. KindOfPath sorts a path by its extension, and
 * DecodeText picks an encoding from a byte-order mark, strict UTF-8 validity or a Windows-1252
 * fallback. NormalizeLineBreaks makes every break a single LF. HtmlToText and RtfToText strip
 * markup, keeping the visible characters and turning block and paragraph marks into line breaks;
 * RtfToText works on raw bytes rather than decoded text. The helpers for code page mapping, code
 * point appending, ASCII lowering and entity decoding are shared by these paths.
 */
#include "DocumentText.h"

#include <cstdlib>
#include <cwctype>

namespace pressrun {
namespace {

// Windows-1252 0x80..0x9F; 0 where the code page has no character.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

wchar_t FromCp1252(uint8_t b) {
  // Bytes outside 0x80..0x9F keep their own value as the code point; holes in that range become
  // '?'.
  if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80] ? static_cast<wchar_t>(kCp1252High[b - 0x80]) : L'?';
  return static_cast<wchar_t>(b);
}

void AppendCodePoint(std::wstring& out, uint32_t cp) {
  // Out-of-range values and surrogate code points become U+FFFD. With a 2-byte wchar_t, code
  // points above the BMP become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and then
  // 0xDE00.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp >= 0x10000 && sizeof(wchar_t) == 2) {
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<wchar_t>(cp);
  }
}

// Strict UTF-8 decoding; false on the first malformed sequence.
bool DecodeUtf8(const uint8_t* p, size_t n, std::wstring& out) {
  size_t i = 0;
  while (i < n) {
    const uint8_t b = p[i];
    uint32_t cp = 0;
    size_t extra = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above, and stray continuation bytes, reach the final
    // else; 0xC0 and 0xC1 could only start overlong two-byte forms.
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      cp = b & 0x1F;
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp = b & 0x0F;
      extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp = b & 0x07;
      extra = 3;
    } else {
      return false;
    }
    if (extra > n - i - 1) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, values past U+10FFFF and encoded surrogates; on
    // false, out may hold a partial result, which DecodeText clears.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    AppendCodePoint(out, cp);
    i += extra + 1;
  }
  return true;
}

std::wstring LowerAscii(std::wstring s) {
  for (auto& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

// Folds case for ASCII only, so word must be given in lower case; running past the end of text
// counts as a mismatch.
bool StartsWithAt(const std::wstring& text, size_t at, const wchar_t* word) {
  for (size_t k = 0; word[k]; ++k) {
    if (at + k >= text.size()) return false;
    wchar_t c = text[at + k];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != word[k]) return false;
  }
  return true;
}

}  // namespace

TextKind KindOfPath(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/");
  // Only a dot after the last separator counts, so an extensionless file in a dotted folder gives
  // Unsupported; 'Notes.TXT' is Plain after lowering.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return TextKind::Unsupported;
  const std::wstring ext = LowerAscii(path.substr(dot));
  if (ext == L".txt" || ext == L".csv" || ext == L".json" || ext == L".xml") return TextKind::Plain;
  if (ext == L".html" || ext == L".htm") return TextKind::Html;
  if (ext == L".rtf") return TextKind::Rtf;
  return TextKind::Unsupported;
}

std::wstring DecodeText(const std::vector<uint8_t>& bytes) {
  const size_t n = bytes.size();
  const uint8_t* p = bytes.data();
  std::wstring out;
  // A UTF-16 mark in either byte order decides the encoding; units are copied as they are, and an
  // odd trailing byte is dropped.
  if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
    const bool big = p[0] == 0xFE;
    for (size_t i = 2; i + 1 < n; i += 2) {
      const char16_t unit = big ? static_cast<char16_t>(p[i] << 8 | p[i + 1])
                                : static_cast<char16_t>(p[i + 1] << 8 | p[i]);
      out += static_cast<wchar_t>(unit);
    }
    return out;
  }
  size_t start = (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) ? 3 : 0;
  // Empty input is valid UTF-8 and returns empty; any malformed sequence sends the whole input
  // through Windows-1252 instead.
  if (DecodeUtf8(p + start, n - start, out)) return out;
  out.clear();
  for (size_t i = 0; i < n; ++i) out += FromCp1252(p[i]);
  return out;
}

std::wstring NormalizeLineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // CRLF and a lone CR each become one LF.
    if (text[i] == L'\r') {
      out += L'\n';
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Returns the number of characters consumed, or 0 when no known entity starts at at, leaving the
// '&' to the caller. Example: in '&#x41;' the ';' lies 5 after the '&', and the hex digits '41'
// give 'A' and a return of 6.
size_t DecodeEntity(const std::wstring& text, size_t at, std::wstring& out) {
  if (at >= text.size() || text[at] != L'&') return 0;
  const size_t semi = text.find(L';', at);
  if (semi == std::wstring::npos || semi - at > 10) return 0;
  const std::wstring entity = text.substr(at + 1, semi - at - 1);
  uint32_t cp = 0;
  if (entity == L"amp") cp = L'&';
  else if (entity == L"lt") cp = L'<';
  else if (entity == L"gt") cp = L'>';
  else if (entity == L"quot") cp = L'"';
  else if (entity == L"apos") cp = L'\'';
  else if (entity == L"nbsp") cp = 0xA0;
  else if (entity.size() > 1 && entity[0] == L'#') {
    const bool hex = entity[1] == L'x' || entity[1] == L'X';
    const std::wstring digits = entity.substr(hex ? 2 : 1);
    wchar_t* endp = nullptr;
    const unsigned long v = std::wcstoul(digits.c_str(), &endp, hex ? 16 : 10);
    // All digits must be consumed, and 0 is refused because cp == 0 below means the entity is
    // unknown.
    if (!digits.empty() && endp && *endp == 0 && v > 0 && v <= 0x10FFFF) cp = static_cast<uint32_t>(v);
  }
  if (cp == 0) return 0;
  AppendCodePoint(out, cp);
  return semi - at + 1;
}

std::wstring HtmlToText(const std::wstring& html) {
  static const wchar_t* const kBlocks[] = {L"p",  L"br", L"div", L"li", L"tr", L"h1", L"h2", L"h3", L"h4",
                                           L"h5", L"h6", L"table", L"ul", L"ol", L"pre", L"blockquote", L"hr"};
  std::wstring out;
  bool pendingSpace = false;
  // Whitespace runs only set pendingSpace; one blank is written before the next visible character,
  // and none at the start of the text or of a line.
  auto put = [&](wchar_t c) {
    if (pendingSpace && !out.empty() && out.back() != L'\n') out += L' ';
    pendingSpace = false;
    out += c;
  };
  size_t i = 0;
  const size_t n = html.size();
  while (i < n) {
    const wchar_t c = html[i];
    if (c == L'<') {
      if (html.compare(i, 4, L"<!--") == 0) {
        const size_t end = html.find(L"-->", i + 4);
        i = end == std::wstring::npos ? n : end + 3;
        continue;
      }
      const size_t end = html.find(L'>', i);
      // A '<' with no closing '>' ends the conversion, dropping the rest of the input.
      if (end == std::wstring::npos) break;
      size_t k = i + 1;
      const bool closing = k < end && html[k] == L'/';
      if (closing) ++k;
      size_t nameEnd = k;
      while (nameEnd < end && (std::iswalnum(html[nameEnd]))) ++nameEnd;
      const std::wstring name = LowerAscii(html.substr(k, nameEnd - k));
      i = end + 1;
      if (!closing && (name == L"script" || name == L"style" || name == L"head" || name == L"title")) {
        // Their content is no text of the page.
        const std::wstring close = L"</" + name;
        size_t at = i;
        while (at < n && !StartsWithAt(html, at, close.c_str())) ++at;
        const size_t gt = html.find(L'>', at);
        i = gt == std::wstring::npos ? n : gt + 1;
        continue;
      }
      // Opening and closing block tags alike end the current line and drop a pending blank.
      for (const wchar_t* block : kBlocks) {
        if (name == block) {
          if (!out.empty() && out.back() != L'\n') out += L'\n';
          pendingSpace = false;
          break;
        }
      }
      continue;
    }
    if (c == L'&') {
      std::wstring one;
      const size_t used = DecodeEntity(html, i, one);
      if (used != 0) {
        for (wchar_t w : one) put(w);
        i += used;
        continue;
      }
      put(c);
      ++i;
      continue;
    }
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') {
      pendingSpace = true;
      ++i;
      continue;
    }
    put(c);
    ++i;
  }
  return out;
}

std::wstring RtfToText(const std::string& rtf) {
  static const char* const kSkippedGroups[] = {"fonttbl", "colortbl", "stylesheet", "info",     "pict",
                                               "header",  "footer",   "object",     "listtable", "listoverridetable",
                                               "themedata", "datastore", "latentstyles", "xmlnstbl", "generator"};
  struct State {
    bool skip = false;
    int unicodeSkip = 1;
  };
  std::vector<State> stack(1);
  std::wstring out;
  int pendingSkip = 0;  // characters that stand in for the last \uN
  size_t i = 0;
  const size_t n = rtf.size();
  auto emit = [&](wchar_t c) {
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    if (!stack.back().skip) out += c;
  };
  while (i < n) {
    const char c = rtf[i];
    if (c == '{') {
      // Beyond 1000 levels no state is pushed, which bounds the stack on deeply nested input.
      if (stack.size() < 1000) stack.push_back(stack.back());
      pendingSkip = 0;
      ++i;
    } else if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      pendingSkip = 0;
      ++i;
    } else if (c == '\\') {
      ++i;
      if (i >= n) break;
      const char d = rtf[i];
      if (d == '\\' || d == '{' || d == '}') {
        emit(static_cast<wchar_t>(static_cast<uint8_t>(d)));
        ++i;
      } else if (d == '\'') {
        if (i + 2 < n) {
          const std::string hex = rtf.substr(i + 1, 2);
          char* endp = nullptr;
          const long v = std::strtol(hex.c_str(), &endp, 16);
          if (hex.size() == 2 && endp && *endp == 0) emit(FromCp1252(static_cast<uint8_t>(v)));
        }
        i += 3;
      } else if (d == '*') {
        stack.back().skip = true;  // an ignorable destination
        ++i;
      } else if (d == '~') {
        emit(0xA0);
        ++i;
      } else if (d == '\n' || d == '\r') {
        emit(L'\n');
        ++i;
      } else if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
        size_t k = i;
        while (k < n && ((rtf[k] >= 'a' && rtf[k] <= 'z') || (rtf[k] >= 'A' && rtf[k] <= 'Z')) && k - i < 32) ++k;
        const std::string word = rtf.substr(i, k - i);
        bool hasParam = false;
        long param = 0;
        size_t p = k;
        if (p < n && (rtf[p] == '-' || (rtf[p] >= '0' && rtf[p] <= '9'))) {
          const bool negative = rtf[p] == '-';
          if (negative) ++p;
          while (p < n && rtf[p] >= '0' && rtf[p] <= '9' && p - k < 12) {
            param = param * 10 + (rtf[p] - '0');
            ++p;
          }
          if (negative) param = -param;
          hasParam = true;
        }
        if (p < n && rtf[p] == ' ') ++p;  // the delimiting blank belongs to the word
        i = p;
        if (word == "par" || word == "line" || word == "row") {
          emit(L'\n');
        } else if (word == "tab" || word == "cell") {
          emit(L'\t');
        } else if (word == "page") {
          emit(L'\f');
        } else if (word == "uc" && hasParam) {
          stack.back().unicodeSkip = param < 0 ? 0 : static_cast<int>(param > 10 ? 10 : param);
        } else if (word == "u" && hasParam) {
          long v = param < 0 ? param + 65536 : param;
          if (v < 0 || v > 0xFFFF) v = 0xFFFD;
          emit(static_cast<wchar_t>(v));
          pendingSkip = stack.back().unicodeSkip;
        } else if (word == "emdash") {
          emit(0x2014);
        } else if (word == "endash") {
          emit(0x2013);
        } else if (word == "bullet") {
          emit(0x2022);
        } else if (word == "lquote") {
          emit(0x2018);
        } else if (word == "rquote") {
          emit(0x2019);
        } else if (word == "ldblquote") {
          emit(0x201C);
        } else if (word == "rdblquote") {
          emit(0x201D);
        } else {
          // A destination word from the list hides the rest of its group.
          for (const char* skipped : kSkippedGroups)
            if (word == skipped) stack.back().skip = true;
        }
      } else {
        ++i;  // another control symbol: nothing to show
      }
    } else if (c == '\r' || c == '\n') {
      // Raw line breaks are only formatting in RTF; an escaped break is handled above as a new
      // line.
      ++i;
    } else {
      // Any other byte is taken as the code point of the same value.
      emit(static_cast<wchar_t>(static_cast<uint8_t>(c)));
      ++i;
    }
  }
  return out;
}

}  // namespace pressrun
