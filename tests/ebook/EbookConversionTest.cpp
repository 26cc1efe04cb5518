// The second build's e-book input: the extension test and the languages'
// e-book filter, the converter's call with its output names, the limited
// wait, and the worker's e-book branch.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "Ebook.h"
#include "FileListRules.h"
#include "LanguageRules.h"
#include "SevenZipArchive.h"
#include "TestFiles.h"
#include "TestSupport.h"

using namespace convert_test;

namespace {

TEST(EbookFile, ExtensionIsExactlyOneOfTheList) {
  const struct {
    const wchar_t* path;
    bool ebook;
  } cases[] = {
      {L"C:\\b\\novel.epub", true},  {L"C:\\b\\NOVEL.EPUB", true},  {L"C:\\b\\a.Fb2", true},
      {L"C:\\b\\a.htmlz", true},     {L"C:\\b\\a.txtz", true},      {L"C:\\b\\a.mobi", true},
      {L"C:\\b\\a.azw3", true},      {L"C:\\b\\a.mdf", true},       {L"C:\\b\\a.bdb", true},
      {L"C:\\b\\report.docm", true},  // goes to the e-book converter, not the document converter
      {L"C:\\b\\a.epub2", false},    {L"C:\\b\\a.pub", false},      {L"C:\\b\\a.epu", false},
      {L"C:\\b\\a.pdb", false},      {L"C:\\b\\a.docx", false},     {L"C:\\b\\a.pdf", false},
      {L"C:\\b\\epub", false},       {L"C:\\b.epub\\noext", false}, {L"C:\\b\\a.epub.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsEbookFile(c.path), c.ebook) << WideToUtf8(c.path);
}

// Every shipped language's e-book filter ("|<name>|*.a;*.b;...") lists
// exactly the e-book extensions, each once, so the second build's joined
// filter lets every e-book kind through folder adds and drops, and nothing
// that is no e-book here.
TEST(EbookFilter, EveryLanguageListsExactlyTheEbookExtensions) {
  const std::wstring lang = WinPath(SF_EBOOK_DIST_DIR) + L"Lang\\";
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((lang + L"Sealforge_*.ini").c_str(), &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do files.push_back(lang + found.cFileName);
  while (FindNextFileW(h, &found));
  FindClose(h);
  ASSERT_GE(files.size(), 2u);

  const std::set<std::wstring> ebooks(std::begin(kEbookExtensions), std::end(kEbookExtensions));
  ASSERT_EQ(ebooks.size(), 15u);
  for (const std::wstring& ini : files) {
    SCOPED_TRACE(WideToUtf8(ini));
    const std::wstring text = ReadIniString(ini, L"Main", L"strFilterEbook", L"error");
    ASSERT_EQ(text.substr(0, 1), L"|");
    const size_t patterns = text.find(L'|', 1);
    ASSERT_NE(patterns, std::wstring::npos);
    EXPECT_GT(patterns, 1u) << "the filter has a name";
    std::vector<std::wstring> listed;
    for (size_t at = patterns + 1; at <= text.size();) {
      const size_t end = std::min(text.find(L';', at), text.size());
      const std::wstring pattern = text.substr(at, end - at);
      ASSERT_EQ(pattern.substr(0, 1), L"*") << WideToUtf8(pattern);
      listed.push_back(pattern.substr(1));
      at = end + 1;
    }
    EXPECT_EQ(listed.size(), 15u);
    EXPECT_EQ(std::set<std::wstring>(listed.begin(), listed.end()), ebooks);

    const std::wstring joined =
        LowerText(ReadIniString(ini, L"Main", L"P2_8", L"error") + ReadIniString(ini, L"Main", L"P2_9", L"error") +
                  text + ReadIniString(ini, L"Main", L"strAllFilter", L"error"));
    for (const std::wstring& ext : ebooks) {
      EXPECT_TRUE(PassesAddFilter(L"C:\\b\\book" + ext, joined)) << WideToUtf8(ext);
      EXPECT_TRUE(IsEbookFile(L"C:\\b\\book" + ext)) << WideToUtf8(ext);
    }
    EXPECT_FALSE(PassesAddFilter(L"C:\\b\\notes.pdb", joined));
  }
}

// A context with an ArgsRecorder in place of the e-book converter.
struct EbookRecorder {
  ConversionContext context;
  std::wstring exe;
  explicit EbookRecorder(const std::wstring& root) : context(ContextIn(root)) {
    CreateDirectoryW((context.programFolder + L"ebook").c_str(), nullptr);
    exe = context.programFolder + L"ebook\\ebook-convert.exe";
    EXPECT_TRUE(CopyFileW((TestBinFolder() + L"ArgsRecorder.exe").c_str(), exe.c_str(), FALSE));
  }
};

TEST(EbookConverter, ReadyOnlyWhenPresentAndNotEmpty) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  EXPECT_FALSE(EbookConverterReady(context));
  EXPECT_EQ(ConvertEbookToPdf(context, root + L"a.epub"), L"");
  CreateDirectoryW((context.programFolder + L"ebook").c_str(), nullptr);
  WriteBytes(context.programFolder + L"ebook\\ebook-convert.exe", "");
  EXPECT_FALSE(EbookConverterReady(context));
  WriteBytes(context.programFolder + L"ebook\\ebook-convert.exe", "MZ");
  EXPECT_TRUE(EbookConverterReady(context));
}

// The PDF goes into the temporary folder under the e-book's base name; when
// that name, or the name the worker moves it to, is taken, into a new
// time-named folder (a fresh one each time), so no earlier file is replaced.
// (A converter that writes no PDF leaves no such folder: see below.)
TEST(EbookConverter, OutputNameAndTakenNames) {
  const std::wstring root = FreshFolder();
  EbookRecorder setup(root);
  const std::wstring temp = ExcludeTrailingBackslash(setup.context.tempDir);
  const std::wstring source = root + L"My Book.epub";
  WriteBytes(source, "x");

  RunOutcome outcome = RunOutcome::NotStarted;
  EXPECT_EQ(ConvertEbookToPdf(setup.context, source, &outcome), temp + L"\\My Book.pdf");
  EXPECT_EQ(outcome, RunOutcome::Finished);
  EXPECT_EQ(RecordedArgs(setup.exe), L"\"" + source + L"\" \"" + temp + L"\\My Book.pdf\"");

  auto timeNamed = [&](const std::wstring& pdf) {
    const std::wstring folder = pdf.substr(0, pdf.find_last_of(L'\\'));
    const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
    EXPECT_EQ(folder.substr(0, temp.size() + 1), temp + L"\\");
    EXPECT_GE(leaf.size(), 9u) << WideToUtf8(leaf);
    for (size_t i = 0; i < 9 && i < leaf.size(); ++i) EXPECT_TRUE(iswdigit(leaf[i])) << WideToUtf8(leaf);
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(pdf.substr(folder.size()), L"\\My Book.pdf");
    return folder;
  };
  const struct {
    const wchar_t* taken;
  } cases[] = {{L"My Book.pdf"}, {L"My Book.epub"}};
  for (const auto& c : cases) {
    const std::wstring fresh = FreshFolder(L"case");
    EbookRecorder again(fresh);
    const std::wstring t = ExcludeTrailingBackslash(again.context.tempDir);
    WriteBytes(t + L"\\" + c.taken, "earlier");
    const std::wstring pdf = ConvertEbookToPdf(again.context, source);
    const std::wstring folder = pdf.substr(0, pdf.find_last_of(L'\\'));
    EXPECT_EQ(folder.substr(0, t.size() + 1), t + L"\\") << WideToUtf8(pdf);
    EXPECT_EQ(ReadBytes(t + L"\\" + c.taken), "earlier");
    EXPECT_EQ(RecordedArgs(again.exe), L"\"" + source + L"\" \"" + pdf + L"\"");
  }
  // Taken twice within one millisecond: each conversion still gets its own
  // folder, which keeps the PDF a converter wrote there.
  ASSERT_TRUE(CopyFileW((TestBinFolder() + L"PdfOfAnyBook.exe").c_str(), setup.exe.c_str(), FALSE));
  WriteBytes(temp + L"\\My Book.pdf", "earlier");
  const std::wstring first = ConvertEbookToPdf(setup.context, source);
  const std::wstring second = ConvertEbookToPdf(setup.context, source);
  EXPECT_NE(timeNamed(first), timeNamed(second));
  EXPECT_EQ(ReadBytes(first).substr(0, 5), "%PDF-");
  EXPECT_EQ(ReadBytes(second).substr(0, 5), "%PDF-");
}

// A book the converter makes no PDF of: a time-named folder made for it
// goes again, and nothing else in the temporary folder changes, also through
// the worker's branch.
TEST(EbookConverter, NoPdfLeavesNoFolderBehind) {
  const std::wstring root = FreshFolder();
  EbookRecorder setup(root);  // runs, writes no PDF
  const std::wstring temp = setup.context.tempDir;
  const std::wstring source = root + L"Lost.mobi";
  WriteBytes(source, "x");
  // The names in a folder, files and folders alike.
  const auto entries = [](const std::wstring& folder) {
    const std::vector<std::wstring> names = sealtest::ListFolder(ExcludeTrailingBackslash(folder));
    return std::set<std::wstring>(names.begin(), names.end());
  };
  const struct {
    const wchar_t* taken;  // a name in the temporary folder before the conversion
  } cases[] = {{L""}, {L"Lost.pdf"}, {L"Lost.mobi"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.taken));
    DeleteFolderTree(temp);
    ASSERT_TRUE(CreateDirectoryW(ExcludeTrailingBackslash(temp).c_str(), nullptr));
    std::set<std::wstring> before;
    if (*c.taken) {
      WriteBytes(temp + c.taken, "earlier");
      before.insert(c.taken);
    }
    const std::wstring pdf = ConvertEbookToPdf(setup.context, source);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(RecordedArgs(setup.exe), L"\"" + source + L"\" \"" + pdf + L"\"") << "the converter ran";
    EXPECT_FALSE(FileExists(pdf));
    EXPECT_EQ(entries(temp), before);
    if (*c.taken) {
      EXPECT_EQ(ReadBytes(temp + c.taken), "earlier");
    }
  }

  WriteBytes(setup.context.programFolder + L"Docpress.dll", "7z");
  int dotNetSteps = 0;
  std::wstring listed;
  EXPECT_EQ(AddEbook(setup.context, source, listed, [&dotNetSteps] { ++dotNetSteps; }), EbookStep::Skip);
  EXPECT_EQ(dotNetSteps, 1);
  EXPECT_EQ(entries(temp), std::set<std::wstring>{L"Lost.mobi"});
}

TEST(EbookConverter, HungConverterEndsAtLimitOrCancel) {
  const std::wstring root = FreshFolder();
  EbookRecorder setup(root);
  WriteBytes(setup.context.programFolder + L"ebook\\hang", "");
  WriteBytes(root + L"slow.epub", "x");

  setup.context.converterTimeoutMs = 1500;
  RunOutcome outcome = RunOutcome::Finished;
  EXPECT_EQ(ConvertEbookToPdf(setup.context, root + L"slow.epub", &outcome), L"");
  EXPECT_EQ(outcome, RunOutcome::TimedOut);

  setup.context.converterTimeoutMs = 120000;
  std::atomic<bool> stop{false};
  setup.context.cancelled = [&] { return stop.load(); };
  const ULONGLONG start = GetTickCount64();
  std::thread timer([&stop] {
    Sleep(500);
    stop = true;
  });
  std::wstring listed;
  EXPECT_EQ(AddEbook(setup.context, root + L"slow.epub", listed, {}), EbookStep::Skip)
      << "no converter archive: not even started";
  WriteBytes(setup.context.programFolder + L"Docpress.dll", "7z");
  EXPECT_EQ(AddEbook(setup.context, root + L"slow.epub", listed, {}), EbookStep::Leave);
  EXPECT_LT(GetTickCount64() - start, 20000u);
  timer.join();
  EXPECT_TRUE(DeleteFileW(setup.exe.c_str())) << "the ended converter no longer runs";
}

// The branch of the worker: skipped without the document converter's
// archive or the e-book converter; no PDF runs the .NET step and skips; a PDF
// is moved to the e-book's name.
TEST(EbookBranch, SkipsOrListsUnderTheEbooksName) {
  const std::wstring root = FreshFolder();
  ConversionContext context = ContextIn(root);
  const std::wstring book = root + L"Tale.epub";
  WriteBytes(book, "x");
  int dotNetSteps = 0;
  auto dotNet = [&dotNetSteps] { ++dotNetSteps; };
  std::wstring listed;

  EXPECT_EQ(AddEbook(context, book, listed, dotNet), EbookStep::Skip);  // nothing at all
  WriteBytes(context.programFolder + L"Docpress.dll", "7z");
  EXPECT_EQ(AddEbook(context, book, listed, dotNet), EbookStep::Skip);  // no e-book converter
  EXPECT_EQ(dotNetSteps, 0);

  const EbookRecorder recorder(root);  // runs, writes no PDF
  EXPECT_EQ(AddEbook(context, book, listed, dotNet), EbookStep::Skip);
  EXPECT_EQ(dotNetSteps, 1);

  // A converter that leaves its PDF: the shipped one, on a real EPUB.
  ASSERT_TRUE(CopyFileW((DistFolder() + L"7z.dll").c_str(), (context.programFolder + L"7z.dll").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((WinPath(SF_EBOOK_DIST_DIR) + L"ebook\\ebook-convert.exe").c_str(),
                        (context.programFolder + L"ebook\\ebook-convert.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((WinPath(SF_EBOOK_FIXTURES) + L"epub3.epub").c_str(), book.c_str(), FALSE));
  ASSERT_EQ(AddEbook(context, book, listed, dotNet), EbookStep::Listed);
  EXPECT_EQ(listed, context.tempDir + L"Tale.epub");
  EXPECT_EQ(ReadBytes(listed).substr(0, 5), "%PDF-");
  EXPECT_FALSE(FileExists(context.tempDir + L"Tale.pdf"));
  // Again: the listed name is taken, so the new PDF gets a folder of its own
  // and the first stays as it was.
  const std::string firstBytes = ReadBytes(listed);
  std::wstring again;
  ASSERT_EQ(AddEbook(context, book, again, dotNet), EbookStep::Listed);
  EXPECT_NE(again, listed);
  EXPECT_EQ(again.substr(again.find_last_of(L'\\')), L"\\Tale.epub");
  EXPECT_EQ(ReadBytes(listed), firstBytes);
  EXPECT_EQ(dotNetSteps, 1);
}

}  // namespace

namespace {

// The zip containers are unpacked confined and bounded: an entry name that
// leaves the folder stops the whole extraction before anything is written,
// and a book that declares more than the limit is refused before unpacking.
TEST(EbookContainer, UnpackingIsConfinedAndBounded) {
  const std::wstring sevenZip = DistFolder() + L"7z.dll";
  const std::wstring books = WinPath(SF_EBOOK_FIXTURES);
  ExtractLimits limits;
  limits.maxTotalBytes = 64ull << 20;
  limits.maxEntries = 100;
  const struct {
    const wchar_t* book;
    ExtractResult result;
  } cases[] = {
      {L"epub3.epub", ExtractResult::Ok},
      {L"escape-entry.epub", ExtractResult::UnsafeEntry},
      {L"bomb.epub", ExtractResult::TooLarge},
      {L"broken.epub", ExtractResult::OpenFailed},
  };
  for (const auto& c : cases) {
    const std::wstring target = FreshFolder(L"unpacked");
    EXPECT_EQ(ExtractArchive(sevenZip, books + c.book, L"", target, ArchiveFormat::Zip, limits), c.result)
        << WideToUtf8(c.book);
    uint64_t written = 0;
    std::vector<std::wstring> files;
    ListFilesRecursive(target, files);
    for (const auto& f : files) written += GetFileSize64(f);
    EXPECT_LE(written, limits.maxTotalBytes) << WideToUtf8(c.book);
    if (c.result != ExtractResult::Ok) {
      EXPECT_EQ(written, 0u) << WideToUtf8(c.book);
    }
  }
  // Headers that understate an entry (1000 bytes claimed, 100 MiB inside):
  // no more than the limit reaches the disk, and the book is refused.
  const std::wstring target = FreshFolder(L"understated");
  limits.maxTotalBytes = 8ull << 20;
  const ExtractResult understated =
      ExtractArchive(sevenZip, books + L"understated.epub", L"", target, ArchiveFormat::Zip, limits);
  EXPECT_TRUE(understated == ExtractResult::TooLarge || understated == ExtractResult::ExtractFailed)
      << static_cast<int>(understated);
  std::vector<std::wstring> files;
  ListFilesRecursive(target, files);
  for (const auto& f : files) EXPECT_LE(GetFileSize64(f), limits.maxTotalBytes) << WideToUtf8(f);

  limits.maxEntries = 3;
  EXPECT_EQ(ExtractArchive(sevenZip, books + L"epub3.epub", L"", FreshFolder(L"few"), ArchiveFormat::Zip, limits),
            ExtractResult::TooLarge);
}

}  // namespace
