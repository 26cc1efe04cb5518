#include "Ebook.h"

#include <windows.h>

#include "AddFileRules.h"
#include "Helpers.h"

const wchar_t* const kEbookExtensions[15] = {
    L".epub", L".mobi", L".azw3", L".htmlz", L".lit", L".txtz", L".docm", L".rb",
    L".pmlz", L".snb",  L".tcr",  L".fb2",   L".bdb", L".lrf",  L".mdf",
};

namespace {

std::wstring EbookConverterPath(const ConversionContext& context) {
  return context.programFolder + L"ebook\\ebook-convert.exe";
}

}  // namespace

bool IsEbookFile(const std::wstring& path) {
  const std::wstring ext = LowerFileExtension(path);
  for (const wchar_t* known : kEbookExtensions)
    if (ext == known) return true;
  return false;
}

bool EbookConverterReady(const ConversionContext& context) {
  const std::wstring exe = EbookConverterPath(context);
  return FileExists(exe) && GetFileSize64(exe) > 0;
}

std::wstring ConvertEbookToPdf(const ConversionContext& context, const std::wstring& source, RunOutcome* outcome) {
  if (outcome) *outcome = RunOutcome::NotStarted;
  const std::wstring exe = EbookConverterPath(context);
  if (!FileExists(exe)) return L"";
  const std::wstring out = ExcludeTrailingBackslash(context.tempDir);
  std::wstring pdf = out + L"\\" + FileNameWithoutExt(source) + L".pdf";
  // A taken name (the PDF's, or the one it is listed under after the move)
  // gives the conversion a time-named folder of its own, so no earlier file
  // is overwritten or listed in place of this one.
  std::wstring folder;
  if (FileExists(pdf) || FileExists(ConvertedDocumentListName(pdf, source))) {
    if (!MakeConversionOutput(context.tempDir, source, folder, pdf)) return L"";
  }
  const std::wstring parameters = L"\"" + source + L"\" \"" + pdf + L"\"";
  const RunOutcome ran = RunConverter(context, exe, parameters);
  if (outcome) *outcome = ran;
  if (ran == RunOutcome::TimedOut || ran == RunOutcome::Cancelled) {
    DebugTrace(L"E-book converter ended early for " + source);
    // A half-written PDF is never listed.
    DeleteFileW(pdf.c_str());
    DeleteFileW((pdf + L".part").c_str());
    if (!folder.empty()) DeleteFolderTree(folder);
    return L"";
  }
  // No PDF (a book it cannot read): the folder made for it goes, with
  // whatever the converter left there.
  if (!folder.empty() && !FileExists(pdf)) DeleteFolderTree(folder);
  return pdf;
}

EbookStep AddEbook(const ConversionContext& context, const std::wstring& f, std::wstring& listed,
                   const std::function<void()>& installDotNet) {
  // Without the document converter's archive e-books are not accepted either.
  if (!ConverterArchiveExists(context)) return EbookStep::Skip;
  if (!EbookConverterReady(context)) return EbookStep::Skip;
  RunOutcome outcome = RunOutcome::NotStarted;
  const std::wstring pdf = ConvertEbookToPdf(context, f, &outcome);
  if (outcome == RunOutcome::Cancelled) return EbookStep::Leave;
  if (outcome == RunOutcome::TimedOut) return EbookStep::Skip;
  if (pdf.empty() || !FileExists(pdf)) {
    if (installDotNet) installDotNet();
    return EbookStep::Skip;
  }
  // The PDF takes the e-book's name and extension; the name was free before
  // the conversion, so a failed move lists the new PDF, never an older file.
  listed = ConvertedDocumentListName(pdf, f);
  if (!MoveFileW(pdf.c_str(), listed.c_str())) listed = pdf;
  return EbookStep::Listed;
}
