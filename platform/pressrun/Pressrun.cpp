// Pressrun: converts a text-based document to PDF.
//   Pressrun.exe <any> file2pdf "<document>" "<output folder>" "<settings file>"
// Writes "<output folder>\<document base name>.pdf". The text is laid out in
// A4 pages by the shared page library, so every script the system's fonts
// cover comes out. Exit code 0 when the PDF was written.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentText.h"
#include "Helpers.h"
#include "PageRenderer.h"
#include "WholeFile.h"

namespace {

enum Exit { kOk = 0, kUsage = 2, kUnsupported = 3, kUnreadable = 4, kUnwritable = 5 };

constexpr uint64_t kMaxDocumentBytes = 64ull << 20;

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

  pdfpages::PageRenderer renderer;
  if (!renderer.ready() || !renderer.Text(text)) return kUnwritable;
  std::wstring folder = outFolder;
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return renderer.FinishAndSave(folder + L"\\" + ExtractFileBaseName(source) + L".pdf") ? kOk : kUnwritable;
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
