// The second build's real main window with the shipped kernel, document
// converter archive and e-book converter: e-books added from a mixed folder,
// one book of every e-book kind through the folder add, added twice,
// converted while their PDF's name is taken, and packaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "AddFileForm.h"
#include "AddFileThread.h"
#include "Ebook.h"
#include "FileListRules.h"
#include "LanguageRules.h"
#include "MainWindowRun.h"
#include "PackageReader.h"
#include "TestFiles.h"

namespace {

using namespace windowtest;
using vcl::ModalAnswer;
using vcl::ModalKind;
using vcl::ModalScript;

std::wstring EbookDist() { return testsupport::WinPath(SF_EBOOK_DIST_DIR); }
std::wstring Books() { return testsupport::WinPath(SF_EBOOK_FIXTURES); }

std::string ReadAllBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsTimeNamedFolderBelow(const std::wstring& path, const std::wstring& root) {
  if (path.rfind(root, 0) != 0) return false;
  const std::wstring rest = path.substr(root.size());
  const size_t slash = rest.find(L'\\');
  if (slash == std::wstring::npos || slash < 9) return false;
  return std::all_of(rest.begin(), rest.begin() + 9, [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

class EbookWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<MainWindowRun>(
        L"ebook_" + Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name()),
        [](const testsupport::ProgramFolder& p) {
          for (const wchar_t* file : {L"7z.dll", L"Docpress.dll"})
            testsupport::Copy(EbookDist() + file, p.folder + file);
          CreateDirectoryW((p.folder + L"ebook").c_str(), nullptr);
          testsupport::Copy(EbookDist() + L"ebook\\ebook-convert.exe", p.folder + L"ebook\\ebook-convert.exe");
        },
        L"real");
    media_ = run_->files() + L"media\\";
    SHCreateDirectoryExW(nullptr, media_.c_str(), nullptr);
    for (const wchar_t* book : {L"epub2.epub", L"epub3.epub", L"book.fb2", L"book.htmlz", L"book.txtz", L"book.mobi"})
      testsupport::Copy(Books() + book, media_ + book);
    testsupport::Copy(testsupport::WinPath(SF_SOURCE_DIR) + L"tests\\probe\\fixtures\\picture.png",
                      media_ + L"picture.png");
    sealtest::WriteBytes(media_ + L"other.xyz", {1, 2, 3});
  }
  void TearDown() override {
    ModalScript::End();
    run_.reset();
  }

  // Hands the files to the add dialog as the file list's add paths do and
  // waits until the worker has been freed.
  void Add(const std::vector<std::wstring>& paths, DWORD timeoutMs = 60000) {
    frmMain->m_straryFileDlg->Clear();
    for (const auto& p : paths) frmMain->m_straryFileDlg->Add(p);
    frmMain->ShowAddFileDialog();
    Pump([] { return g_addFileThread == nullptr; }, timeoutMs);
    ASSERT_EQ(g_addFileThread, nullptr);
  }

  int Rows() const { return frmMain->lvFiles->Items->Count; }
  std::wstring Caption(int row) const { return frmMain->lvFiles->Items->Item(row)->Caption; }
  std::wstring Sub(int row, int i) const { return frmMain->lvFiles->Items->Item(row)->SubItems->Strings(i); }

  std::unique_ptr<MainWindowRun> run_;
  std::wstring media_;
};

TEST_F(EbookWindow, TitleAndFiltersOfTheSecondBuild) {
  EXPECT_EQ(frmMain->m_strCaption.rfind(frmMain->Text(L"Product", L"Ebook short Name"), 0), 0u);
  EXPECT_NE(frmMain->Text(L"Product", L"Ebook short Name"), frmMain->Text(L"Product", L"Product short Name"));
  const std::wstring joined = frmMain->MainText(L"P2_8") + frmMain->MainText(L"P2_9") +
                              frmMain->MainText(L"strFilterEbook") + frmMain->MainText(L"strAllFilter");
  EXPECT_EQ(frmMain->AddFileFilter(), joined);
  EXPECT_EQ(g_allowedExtensions, LowerText(joined));
}

TEST_F(EbookWindow, MixedFolderListsEachEbookUnderItsOwnName) {
  // The folder add path: every file that passes the joined filter.
  std::vector<std::wstring> found;
  ASSERT_TRUE(ListFilesRecursive(media_, found));
  std::vector<std::wstring> chosen;
  for (const auto& f : found)
    if (PassesAddFilter(f, g_allowedExtensions)) chosen.push_back(f);
  std::sort(chosen.begin(), chosen.end());
  ASSERT_EQ(chosen.size(), 7u) << "all but other.xyz";
  Add(chosen);

  // The .mobi yields no PDF and is left out without a message.
  const struct {
    const wchar_t* caption;
    const wchar_t* kind;
  } expected[] = {{L"book.fb2", L"2"},   {L"book.htmlz", L"2"}, {L"book.txtz", L"2"},
                  {L"epub2.epub", L"2"}, {L"epub3.epub", L"2"}, {L"picture.png", L"1"}};
  ASSERT_EQ(Rows(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < Rows(); ++i) {
    SCOPED_TRACE(WideToUtf8(expected[i].caption));
    EXPECT_EQ(Caption(i), expected[i].caption);
    EXPECT_EQ(Sub(i, 3), expected[i].kind);
    const std::wstring listed = Sub(i, 4);
    EXPECT_EQ(frmMain->m_straryPath->Get(i), listed);
    if (std::wstring(expected[i].kind) == L"2") {
      // The PDF under the e-book's own name and extension, in the temporary folder.
      EXPECT_EQ(listed, g_tempDir + expected[i].caption);
      EXPECT_EQ(ReadAllBytes(listed).substr(0, 5), "%PDF-");
      EXPECT_EQ(Sub(i, 1), L"--");
    } else {
      EXPECT_EQ(listed, media_ + expected[i].caption);
    }
  }

  // The same e-book again is listed again, from a PDF of its own; the first
  // row's file stays as it was.
  const std::string first = ReadAllBytes(Sub(3, 4));
  Add({media_ + L"epub2.epub"});
  ASSERT_EQ(Rows(), 7);
  EXPECT_EQ(Caption(6), L"epub2.epub");
  EXPECT_NE(Sub(6, 4), Sub(3, 4));
  EXPECT_TRUE(IsTimeNamedFolderBelow(Sub(6, 4), g_tempDir)) << WideToUtf8(Sub(6, 4));
  EXPECT_EQ(ReadAllBytes(Sub(3, 4)), first);
  EXPECT_EQ(ReadAllBytes(Sub(6, 4)).substr(0, 5), "%PDF-");
}

// The folder add with one book of every e-book kind (some in a subfolder),
// beside a .pdb and an unknown file: the joined filter takes exactly the
// books, and with a converter that makes a PDF of any book each kind
// reaches the converter and is listed as a document under its own name.
TEST_F(EbookWindow, FolderAddTakesOneBookOfEveryKind) {
  const std::wstring converter = run_->program().folder + L"ebook\\ebook-convert.exe";
  ASSERT_TRUE(testsupport::Copy(testsupport::WinPath(SF_TEST_BIN_DIR) + L"PdfOfAnyBook.exe", converter));
  const std::wstring shelf = run_->files() + L"shelf\\";
  ASSERT_TRUE(ForceDirectoryChecked(shelf + L"more\\"));
  std::vector<std::wstring> books;
  for (size_t i = 0; i < std::size(kEbookExtensions); ++i) {
    books.push_back(shelf + (i % 3 == 2 ? L"more\\" : L"") + L"book" + kEbookExtensions[i]);
    sealtest::WriteBytes(books.back(), {'b', 'o', 'o', 'k'});
  }
  for (const wchar_t* other : {L"notes.pdb", L"other.xyz"}) sealtest::WriteBytes(shelf + other, {1});
  std::sort(books.begin(), books.end());

  // The folder add: the folder dialog chooses the shelf; the add dialog is
  // answered without running, so the chosen files stay for the worker below.
  ModalScript::Begin();
  ModalScript::Push(ModalAnswer{ModalKind::FolderDialog, 1, {shelf.substr(0, shelf.size() - 1)}, 0});
  ModalScript::Push(ModalAnswer{ModalKind::Form, vcl::mrOk, {}, 0});
  frmMain->btAddFolderClick(frmMain->btAddFolder);
  ASSERT_EQ(ModalScript::Asked().size(), 2u);
  EXPECT_EQ(ModalScript::Asked()[0].kind, ModalKind::FolderDialog);
  EXPECT_EQ(ModalScript::Asked()[1].caption, L"frmAddFile");
  ModalScript::End();
  std::vector<std::wstring> chosen = frmMain->m_straryFileDlg->ToVector();
  std::sort(chosen.begin(), chosen.end());
  ASSERT_EQ(chosen, books);

  Add(chosen, 180000);  // fifteen converter runs
  ASSERT_EQ(Rows(), static_cast<int>(books.size()));
  std::vector<std::wstring> captions;
  for (int i = 0; i < Rows(); ++i) {
    SCOPED_TRACE(WideToUtf8(Caption(i)));
    captions.push_back(Caption(i));
    EXPECT_EQ(Sub(i, 3), L"2");
    EXPECT_EQ(Sub(i, 4), g_tempDir + Caption(i));
    EXPECT_EQ(ReadAllBytes(Sub(i, 4)).substr(0, 5), "%PDF-");
  }
  std::sort(captions.begin(), captions.end());
  std::vector<std::wstring> names;
  for (const std::wstring& b : books) names.push_back(b.substr(b.find_last_of(L'\\') + 1));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(captions, names);

  // Each book went to the e-book converter once.
  std::vector<std::wstring> converted;
  const std::string log = ReadAllBytes(converter + L".log");
  for (size_t at = 0; at < log.size();) {
    const size_t end = log.find('\n', at);
    converted.push_back(Utf8ToWide(log.substr(at, end - at)));
    at = end == std::string::npos ? log.size() : end + 1;
  }
  std::sort(converted.begin(), converted.end());
  EXPECT_EQ(converted, books);
}

TEST_F(EbookWindow, TakenPdfNameGoesToATimeNamedFolder) {
  sealtest::WriteBytes(g_tempDir + L"epub3.pdf", {'o', 'l', 'd'});
  Add({media_ + L"epub3.epub"});
  ASSERT_EQ(Rows(), 1);
  const std::wstring listed = Sub(0, 4);
  EXPECT_TRUE(IsTimeNamedFolderBelow(listed, g_tempDir)) << WideToUtf8(listed);
  EXPECT_EQ(listed.substr(listed.find_last_of(L'\\')), L"\\epub3.epub");
  EXPECT_EQ(ReadAllBytes(g_tempDir + L"epub3.pdf"), "old");
}

TEST_F(EbookWindow, PackageHoldsTheEbookNameWithPdfContent) {
  Add({media_ + L"epub2.epub"});
  ASSERT_EQ(Rows(), 1);
  const std::string pdf = ReadAllBytes(Sub(0, 4));
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");

  const std::wstring out = run_->files() + L"out\\";
  SHCreateDirectoryExW(nullptr, out.c_str(), nullptr);
  frmMain->m_strTmpRootDir = run_->files() + L"tmp_file_dir\\";
  frmMain->btnNav5Click(frmMain->btnNav5);
  frmMain->rdSamePw->Checked = true;
  frmMain->edPw1->Text = std::wstring(L"secret");
  frmMain->cbVlp->Checked = true;
  frmMain->cmbOutputType->ItemIndex = frmMain->cmbOutputType->Items->Count() == 4 ? 1 : 0;
  frmMain->cmbOutputTypeSelect(frmMain->cmbOutputType);
  frmMain->edOutput->Text = out;
  ModalScript::Begin();
  ModalAnswer ok;
  ok.kind = ModalKind::Form;
  ok.result = vcl::mrOk;
  ModalScript::Push(ok);
  frmMain->btnMakeFileClick(frmMain->btnMakeFile);
  Pump([] { return !frmMain->m_build->HasBuildThread(); }, 120000);
  ASSERT_FALSE(frmMain->m_build->HasBuildThread());

  sealcore::PackageReader reader;
  ASSERT_EQ(reader.Open(frmMain->m_build->m_strOutFile), sealcore::ReadStatus::Ok)
      << WideToUtf8(frmMain->m_build->m_strOutFile);
  ASSERT_EQ(reader.Unlock("secret"), sealcore::ReadStatus::Ok);
  ASSERT_EQ(reader.Files().size(), 1u);
  EXPECT_EQ(reader.Files()[0].name, "epub2.epub");
  std::string got;
  ASSERT_EQ(reader.ReadAll(0,
                           [&](const uint8_t* d, size_t n) {
                             got.append(reinterpret_cast<const char*>(d), n);
                             return true;
                           }),
            sealcore::ReadStatus::Ok);
  EXPECT_EQ(got, pdf);
}

}  // namespace
