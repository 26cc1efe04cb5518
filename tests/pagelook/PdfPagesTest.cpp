// The PDF viewer stand-in: page counting from a document's bytes, and the
// viewer started with a document, running until it is ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Helpers.h"
#include "PdfPages.h"
#include "TestPaths.h"

namespace {

// Passes the string's bytes without any terminator; the count works on the length alone.
size_t Pages(const std::string& text) {
  return CountPdfPages(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A match needs /Type, then whitespace (space, newline or CR) or none, then /Page as a whole name.
// /Pages, /PageLabel and /TypeX /Page do not count, and a lone /Type or empty input gives 0.
TEST(PdfPages, CountsPageObjectsOnly) {
  const struct {
    const char* text;
    size_t pages;
  } cases[] = {
      {"%PDF-1.4 1 0 obj << /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >> 2 0 obj << /Type /Page >> 3 0 obj <</Type/Page/Parent 1 0 R>>", 2},
      {"/Type\n/Page\r/Type /Pages /Type /PageLabel", 1},
      {"/TypeX /Page", 0},
      {"/Type /Page", 1},
      {"/Type", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Pages(c.text), c.pages) << c.text;
  const std::string pdf = "%PDF-1.7";
  // Eight bytes starting with %PDF are accepted; a three-byte prefix is too short.
  EXPECT_TRUE(LooksLikePdf(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size()));
  EXPECT_FALSE(LooksLikePdf(reinterpret_cast<const uint8_t*>("%PD"), 3));
}

// The viewer is given a document that does not exist and must still be running after one second.
// It is then killed and its exit awaited so no process outlives the test.
TEST(Pagelook, RunsWithADocumentUntilEnded) {
  std::wstring command = L"\"" + testsupport::WinPath(SF_DIST_DIR) + L"Pagelook.exe\" \"C:\\no such file.pdf\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // command.data() gives a writable buffer, which CreateProcessW requires for its command-line
  // argument.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
  // Exit code 0 is arbitrary; only the wait that follows is checked.
  TerminateProcess(pi.hProcess, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
