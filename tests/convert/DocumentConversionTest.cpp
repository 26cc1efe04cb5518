// Office documents to PDF: the extension test, the converter's call, fresh
// output folders, and the limited wait.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestSupport.h"

using namespace convert_test;

namespace {

TEST(OfficeDocument, ExtensionIsAWholeEntryOfTheList) {
  const struct {
    const wchar_t* path;
    bool office;
  } cases[] = {
      {L"C:\\a\\report.docx", true}, {L"C:\\a\\REPORT.DOCX", true}, {L"C:\\a\\sheet.csv", true},
      {L"C:\\a\\page.html", true},   {L"C:\\a\\x.do", false},  // a prefix of a listed extension does not pass
      {L"C:\\a\\x.t", false},         {L"C:\\a\\clip.mp4", false}, {L"C:\\a\\doc.pdf", false},
      {L"C:\\a\\noext", false},      {L"C:\\a.docx\\noext", false}, {L"C:\\a\\page.htm", false}, {L"C:\\a\\notes.md", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOfficeDocument(c.path), c.office) << WideToUtf8(c.path);
}

// A context with an ArgsRecorder in place of the converter.
struct RecorderSetup {
  ConversionContext context;
  std::wstring exe;
  explicit RecorderSetup(const std::wstring& root) : context(ContextIn(root)) {
    SHCreateDirectoryExW(nullptr, (context.configFolder + L"Docpress").c_str(), nullptr);
    exe = context.configFolder + L"Docpress\\Pressrun.exe";
    EXPECT_TRUE(CopyFileW((TestBinFolder() + L"ArgsRecorder.exe").c_str(), exe.c_str(), FALSE));
  }
};

TEST(DocumentConversion, ConverterGetsSourceFreshFolderAndSettingsPath) {
  const std::wstring root = FreshFolder();
  RecorderSetup setup(root);
  const std::wstring source = root + L"My Report.docx";
  WriteBytes(source, "x");
  RunOutcome outcome = RunOutcome::NotStarted;
  const std::wstring pdf = ConvertDocumentToPdf(setup.context, source, &outcome);
  EXPECT_EQ(outcome, RunOutcome::Finished);
  ASSERT_FALSE(pdf.empty());
  const std::wstring folder = pdf.substr(0, pdf.find_last_of(L'\\'));
  EXPECT_EQ(pdf, folder + L"\\My Report.pdf");
  EXPECT_EQ(folder.substr(0, setup.context.tempDir.size()), setup.context.tempDir);
  // The output folder argument never ends with a backslash.
  EXPECT_EQ(RecordedArgs(setup.exe), L"xxx file2pdf \"" + source + L"\" \"" + folder + L"\" \"" +
                                         setup.context.tempDir + L"pb.ini\"");
  EXPECT_FALSE(FileExists(pdf)) << "the recorder writes no PDF";
  EXPECT_FALSE(DirectoryExists(folder)) << "a conversion without a PDF leaves no folder";
}

// The same document twice, and two documents of one name from different
// folders: each conversion gets a folder of its own, so no earlier PDF (or
// the document copy the worker makes from it) is overwritten.
TEST(DocumentConversion, ConversionsNeverShareAFolder) {
  const std::wstring root = FreshFolder();
  RecorderSetup setup(root);
  SHCreateDirectoryExW(nullptr, (root + L"a").c_str(), nullptr);
  SHCreateDirectoryExW(nullptr, (root + L"b").c_str(), nullptr);
  const std::wstring sources[] = {root + L"a\\notes.txt", root + L"a\\notes.txt", root + L"b\\notes.txt"};
  std::vector<std::wstring> pdfs;
  for (const auto& source : sources) {
    WriteBytes(source, "x");
    pdfs.push_back(ConvertDocumentToPdf(setup.context, source));
    ASSERT_FALSE(pdfs.back().empty());
    // As if the converter had written it (then its folder stays).
    const std::wstring& pdf = pdfs.back();
    ASSERT_TRUE(CreateDirectoryW(pdf.substr(0, pdf.find_last_of(L'\\')).c_str(), nullptr));
    WriteBytes(pdf, "earlier PDF");
  }
  EXPECT_NE(pdfs[0], pdfs[1]);
  EXPECT_NE(pdfs[0], pdfs[2]);
  EXPECT_NE(pdfs[1], pdfs[2]);
  for (const auto& pdf : pdfs) EXPECT_EQ(ReadBytes(pdf), "earlier PDF");
}

TEST(DocumentConversion, MissingConverterGivesNoPath) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  WriteBytes(root + L"a.txt", "x");
  EXPECT_EQ(ConvertDocumentToPdf(context, root + L"a.txt"), L"");
  EXPECT_FALSE(ConverterReady(context));
}

// A hung converter is ended at the time limit, or as soon as the worker is
// asked to stop, and its document yields no path.
TEST(DocumentConversion, HungConverterEndsAtLimitOrCancel) {
  const std::wstring root = FreshFolder();
  RecorderSetup setup(root);
  WriteBytes(setup.context.configFolder + L"Docpress\\hang", "");
  WriteBytes(root + L"slow.txt", "x");

  setup.context.converterTimeoutMs = 1500;
  RunOutcome outcome = RunOutcome::Finished;
  ULONGLONG start = GetTickCount64();
  EXPECT_EQ(ConvertDocumentToPdf(setup.context, root + L"slow.txt", &outcome), L"");
  EXPECT_EQ(outcome, RunOutcome::TimedOut);
  EXPECT_LT(GetTickCount64() - start, 20000u);

  setup.context.converterTimeoutMs = 120000;
  std::atomic<bool> stop{false};
  setup.context.cancelled = [&] { return stop.load(); };
  start = GetTickCount64();
  std::thread timer([&stop] {
    Sleep(500);
    stop = true;
  });
  EXPECT_EQ(ConvertDocumentToPdf(setup.context, root + L"slow.txt", &outcome), L"");
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_LT(GetTickCount64() - start, 20000u);
  timer.join();
  // The ended converter no longer holds its program file.
  EXPECT_TRUE(DeleteFileW(setup.exe.c_str()));
}

// End to end: the shipped archive unpacked, then a text document converted
// by the real converter; a document it cannot read gives no PDF.
TEST(DocumentConversion, ShippedConverterWritesPdf) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  ASSERT_TRUE(InstallShippedArchive(context));
  ASSERT_TRUE(ReleaseAsposeDLL(context));
  WriteBytes(root + L"hello.txt", "Hello\r\nworld\r\n");
  const std::wstring pdf = ConvertDocumentToPdf(context, root + L"hello.txt");
  ASSERT_TRUE(FileExists(pdf)) << WideToUtf8(pdf);
  EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");

  WriteBytes(root + L"letter.docx", "PK not really");
  const std::wstring none = ConvertDocumentToPdf(context, root + L"letter.docx");
  EXPECT_FALSE(none.empty());
  EXPECT_FALSE(FileExists(none));
}

}  // namespace
