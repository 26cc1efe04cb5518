// Test stand-in for the e-book converter that reads any book: called as
// `ebook-convert.exe "<book>" "<PDF path>"`, it writes a small PDF at the
// path given and appends the book's path as a UTF-8 line to "<its own
// path>.log", so a test sees every book that reached the converter.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "Helpers.h"

namespace {

bool Write(const std::wstring& path, const std::string& bytes, DWORD disposition) {
  HANDLE f = CreateFileW(path.c_str(), disposition == OPEN_ALWAYS ? FILE_APPEND_DATA : GENERIC_WRITE, 0, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(f);
  return ok;
}

const char kPdf[] =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
    "trailer << /Root 1 0 R >>\n"
    "%%EOF\n";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 3) return 2;
  wchar_t self[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  Write(std::wstring(self) + L".log", WideToUtf8(argv[1]) + "\n", OPEN_ALWAYS);
  const bool ok = Write(argv[2], kPdf, CREATE_ALWAYS);
  LocalFree(argv);
  return ok ? 0 : 1;
}
