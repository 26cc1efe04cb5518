// Converts sample documents with the built converter into <folder>, and
// writes "<folder>\expected.txt": one line "<pdf name> <page count>" per
// document that must convert. The check-pdfs.sh test then reads them with
// pdfinfo. Exit code 0 when every expected PDF exists and no unexpected one.
//   PressrunSamples.exe <converter> <folder>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Write(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
  CloseHandle(f);
  return ok;
}

// Starts the converter for one document; the process handle, or null.
HANDLE Start(const std::wstring& exe, const std::wstring& source, const std::wstring& folder) {
  std::wstring line = L"\"" + exe + L"\" xxx file2pdf \"" + source + L"\" \"" + folder + L"\" \"" + folder +
                      L"\\pb.ini\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring exe = argv[1];
  std::wstring folder = argv[2];
  CreateDirectoryW(folder.c_str(), nullptr);

  std::string longText;
  for (int i = 1; i <= 300; ++i) longText += "Line " + std::to_string(i) + " of a long plain text document.\r\n";
  std::string wrapped;  // one paragraph that wraps over many lines
  for (int i = 0; i < 400; ++i) wrapped += "word" + std::to_string(i) + " ";

  const struct {
    const wchar_t* name;
    std::string bytes;
    int pages;  // 0: at least two; -1: no PDF
  } samples[] = {
      {L"one.txt", "A short note.\r\n", 1},
      {L"three.txt", "first page\fsecond page\fthird page", 3},
      {L"long.txt", longText, 0},
      {L"wrapped.txt", wrapped, 1},
      // Latin, Greek, Cyrillic, Hebrew, Arabic, Chinese, Japanese, Korean, Thai.
      {L"scripts.txt",
       "\xEF\xBB\xBFSealforge \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
       "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE4\xBD\xA0\xE5\xA5\xBD \xE3\x81\x93\xE3\x82\x93 "
       "\xEC\x95\x88\xEB\x85\x95 \xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\r\n",
       1},
      {L"utf16.txt", std::string("\xFF\xFE" "h\0i\0\r\0\n\0", 10), 1},
      {L"table.csv", "name,size\r\nalpha,1\r\nbeta,2\r\n", 1},
      {L"record.json", "{\"name\": \"alpha\", \"list\": [1, 2, 3]}\n", 1},
      {L"data.xml", "<?xml version=\"1.0\"?><root><item>alpha</item></root>\n", 1},
      {L"page.html",
       "<html><head><title>t</title><style>p{}</style></head><body><p>Caf&eacute; &amp; "
       "&#x4E2D;&#25991;</p><script>var x=1;</script><br>end</body></html>",
       1},
      {L"letter.rtf",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear reader,\\par Caf\\'e9 \\u8364? sign\\page Second page\\par}",
       2},
      {L"empty.txt", "", 1},
      {L"report.docx", "PK\x03\x04 not a text document", -1},
  };
  std::string expected;
  int failures = 0;
  // All conversions at once: each is a process of its own.
  std::vector<HANDLE> running;
  for (const auto& s : samples) {
    const std::wstring source = folder + L"\\" + s.name;
    const std::wstring name = s.name;
    DeleteFileW((folder + L"\\" + name.substr(0, name.rfind(L'.')) + L".pdf").c_str());
    HANDLE process = Write(source, s.bytes) ? Start(exe, source, folder) : nullptr;
    if (process == nullptr) ++failures;
    running.push_back(process);
  }
  for (size_t i = 0; i < running.size(); ++i) {
    if (running[i] == nullptr) continue;
    if (WaitForSingleObject(running[i], 120000) != WAIT_OBJECT_0) {
      TerminateProcess(running[i], 1);
      ++failures;
    }
    CloseHandle(running[i]);
    const std::wstring name = samples[i].name;
    const std::wstring base = name.substr(0, name.rfind(L'.'));
    const bool exists = GetFileAttributesW((folder + L"\\" + base + L".pdf").c_str()) != INVALID_FILE_ATTRIBUTES;
    if (exists != (samples[i].pages >= 0)) {
      std::fprintf(stderr, "unexpected result for sample %d\n", static_cast<int>(i));
      ++failures;
    }
    if (samples[i].pages >= 0)
      expected += std::string(base.begin(), base.end()) + ".pdf " + std::to_string(samples[i].pages) + "\n";  // ASCII names
  }
  if (!Write(folder + L"\\expected.txt", expected)) ++failures;
  return failures == 0 ? 0 : 1;
}
