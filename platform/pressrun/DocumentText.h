// The plain text of the text-based document formats the converter accepts
// (txt, csv, json, xml, html, rtf). Window-free. Line breaking and the font
// per character are the page library's (TextLayout.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pressrun {

enum class TextKind { Plain, Html, Rtf, Unsupported };

// The kind by the file's extension (letter case ignored); ".csv", ".json" and
// ".xml" are read as plain text.
TextKind KindOfPath(const std::wstring& path);

// Bytes to text: a UTF-8 or UTF-16 byte-order mark decides; otherwise valid
// UTF-8 is read as UTF-8 and anything else as Windows-1252.
std::wstring DecodeText(const std::vector<uint8_t>& bytes);

// Markup to text: tags dropped, block elements as line breaks, entities
// resolved, script and style left out, runs of white space as one blank.
std::wstring HtmlToText(const std::wstring& html);

// The character reference at `at` ("&amp;", "&#x4E2D;", ...), appended to
// `out`; the number of characters it takes, 0 when there is none there.
size_t DecodeEntity(const std::wstring& text, size_t at, std::wstring& out);

// RTF to text: paragraphs, tabs, page breaks, \'hh (Windows-1252) and \uN
// characters; font, colour, style, information and picture groups and
// ignorable destinations left out. The input is the file's bytes as Latin-1.
std::wstring RtfToText(const std::string& rtf);

// Line feeds only: CR LF and lone CR become LF.
std::wstring NormalizeLineBreaks(const std::wstring& text);

}  // namespace pressrun
