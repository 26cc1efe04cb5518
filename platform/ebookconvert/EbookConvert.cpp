// ebook-convert: converts an e-book to PDF.
//   ebook-convert.exe "<e-book>" "<PDF path>"
// Reads EPUB, HTMLZ and TXTZ (zip containers, unpacked through the 7-Zip
// library beside the program or in its parent folder into a temporary folder
// of its own) and FB2, and lays headings, paragraphs and pictures out on A4
// pages through the page library shared with the document converter. Other
// formats get no PDF. Exit code 0 when the PDF was written.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "Book.h"
#include "Helpers.h"
#include "PageRenderer.h"
#include "SevenZipArchive.h"
#include "WholeFile.h"

extern "C" {
#include "PictureDecode.h"
}

namespace {

enum Exit { kOk = 0, kUsage = 2, kUnsupported = 3, kUnreadable = 4, kUnwritable = 5 };

// What one book may take: its unpacked container, each file read from it,
// and a book file read whole.
constexpr uint64_t kMaxUnpackedBytes = 512ull << 20;
constexpr uint32_t kMaxEntries = 20000;
constexpr uint64_t kMaxEntryBytes = 64ull << 20;
constexpr uint64_t kMaxBookBytes = 64ull << 20;

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The 7-Zip library: beside the converter, or in the program folder above it.
std::wstring FindSevenZip() {
  wchar_t self[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  if (n == 0 || n >= MAX_PATH * 4) return L"";
  std::wstring folder = FolderOf(self);
  for (int level = 0; level < 2 && !folder.empty(); ++level) {
    if (FileExists(folder + L"7z.dll")) return folder + L"7z.dll";
    folder = FolderOf(folder.substr(0, folder.size() - 1));
  }
  return L"";
}

// A fresh folder of this run's own below the user's temporary folder.
std::wstring MakeWorkFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return L"";
  const std::wstring base = IncludeTrailingBackslash(temp) + L"ebook-convert-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate = base + (attempt ? L"-" + std::to_wstring(attempt) : L"");
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate + L"\\";
    if (GetLastError() != ERROR_ALREADY_EXISTS) return L"";
  }
  return L"";
}

// Deletes its folder whatever way the conversion ends.
struct WorkFolder {
  std::wstring path;
  ~WorkFolder() {
    if (!path.empty()) DeleteFolderTree(path);
  }
};

bool DrawBook(const ebook::Book& book, pdfpages::PageRenderer& renderer) {
  const pdfpages::TextStyle body{11, false, 0, 4};
  const pdfpages::TextStyle h1{20, true, 14, 10};
  const pdfpages::TextStyle h2{16, true, 12, 8};
  const pdfpages::TextStyle h3{13, true, 10, 6};
  for (const ebook::Block& block : book.blocks) {
    bool ok = true;
    switch (block.kind) {
      case ebook::BlockKind::Chapter:
        ok = renderer.PageBreak();
        break;
      case ebook::BlockKind::Heading1:
        ok = renderer.Paragraph(block.text, h1);
        break;
      case ebook::BlockKind::Heading2:
        ok = renderer.Paragraph(block.text, h2);
        break;
      case ebook::BlockKind::Heading3:
        ok = renderer.Paragraph(block.text, h3);
        break;
      case ebook::BlockKind::Paragraph:
        ok = renderer.Paragraph(block.text, body);
        break;
      case ebook::BlockKind::Picture: {
        // A picture that cannot be read is left out; the text goes on.
        DecodedPicture picture{};
        if (DecodePicture(block.picture.data(), block.picture.size(), &picture)) {
          ok = renderer.Picture(picture.bgra, picture.width, picture.height);
          FreePicture(&picture);
        }
        break;
      }
    }
    if (!ok) return false;
  }
  return true;
}

int Convert(const std::wstring& source, const std::wstring& pdf) {
  const ebook::Format format = ebook::FormatOfPath(source);
  if (format == ebook::Format::Unreadable) return kUnsupported;
  ebook::Book book;
  WorkFolder work;
  if (format == ebook::Format::Fb2) {
    std::vector<uint8_t> bytes;
    if (!standin::ReadFileStart(source, kMaxBookBytes, bytes, true)) return kUnreadable;
    if (!ebook::ReadFb2(bytes, book)) return kUnreadable;
  } else {
    const std::wstring sevenZip = FindSevenZip();
    if (sevenZip.empty()) return kUnreadable;
    work.path = MakeWorkFolder();
    if (work.path.empty()) return kUnwritable;
    ExtractLimits limits;
    limits.maxTotalBytes = kMaxUnpackedBytes;
    limits.maxEntries = kMaxEntries;
    if (ExtractArchive(sevenZip, source, L"", work.path, ArchiveFormat::Zip, limits) != ExtractResult::Ok)
      return kUnreadable;
    const std::wstring root = work.path;
    // Names come from ResolveReference or are fixed: relative, without "..".
    const ebook::ReadEntry read = [&root](const std::wstring& name, std::vector<uint8_t>& bytes) {
      std::wstring path = root + name;
      for (auto& c : path)
        if (c == L'/') c = L'\\';
      return standin::ReadFileStart(path, kMaxEntryBytes, bytes, true);
    };
    if (!ebook::ReadContainer(format, read, book)) return kUnreadable;
  }
  pdfpages::PageRenderer renderer;
  if (!renderer.ready() || !DrawBook(book, renderer)) return kUnwritable;
  return renderer.FinishAndSave(pdf) ? kOk : kUnwritable;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return kUsage;
  int code = kUsage;
  if (argc >= 3) {
    try {
      code = Convert(argv[1], argv[2]);
    } catch (...) {
      code = kUnwritable;
    }
  }
  LocalFree(argv);
  return code;
}
