/*
 * Computes the add-file worker's decisions without windows or threads. These cover the progress
 * percent with its bar width and text, the preview kind from the media probe and the extensions,
 * the duplicate test, and the name a converted PDF is listed under.
 */
#include "AddFileRules.h"

#include <windows.h>

#include <cmath>
#include <cwchar>

#include "Classes.h"
#include "Conversion.h"
#include "Helpers.h"

const wchar_t kPictureExtensions[] =
    L".jpg;*.jpeg;*.bmp;*.gif;*.png;*.tif;*.tiff;*.webp;*.tga;*.wdp;*.hdp;*.jxr;*.pef;*.dng;*.crw;*.nef;*.cr2;"
    L"*.mrw;*.rw2;*.orf;*.x3f;*.arw;*.kdc;*.nrw;*.dcr;*.sr2;*.raf";

float AddProgressPercent(int index, int count) {
  // A count of 0 or less gives 0 instead of a division by zero; index 3 of 8 gives 37.5.
  if (count <= 0) return 0.0f;
  return static_cast<float>(index) * 100.0f / static_cast<float>(count);
}

double ClampPercent(double percent) {
  if (!(percent >= 0.0)) return 0.0;  // NaN too
  return percent > 100.0 ? 100.0 : percent;
}

int ProgressBarWidth(int trackWidth, double percent) {
  // A 420-pixel track at 37.5 percent gives 157.5, which lround rounds to 158.
  return static_cast<int>(std::lround(trackWidth * ClampPercent(percent) / 100.0));
}

std::wstring PercentText(double percent) {
  wchar_t text[16];
  // The format rounds to a whole number: 42.4 prints "42", 42.6 prints "43".
  swprintf(text, 16, L"%.0f", ClampPercent(percent));
  return text;
}

std::optional<int> DecidePreviewKind(int kindSoFar, const ProbeAnswer& probe, const std::wstring& listedPath,
                                     const std::wstring& addedPath, bool addedIsEbook) {
  const std::wstring ext = LowerFileExtension(listedPath);
  const int64_t duration = probe.durationUs > 0 ? probe.durationUs : 0;
  int kind = kindSoFar;
  // When the probe fails, only a PDF, an office document or a converted e-book stays listed,
  // keeping the kind decided so far.
  if (probe.result != 0) {
    if (ext != L".pdf" && !ExtensionInList(ext, kOfficeExtensions) && !addedIsEbook) return std::nullopt;
  } else if (ExtensionInList(ext, kOfficeExtensions)) {
    kind = 2;
  } else if (ExtensionInList(ext, kPictureExtensions)) {
    kind = 1;
  } else if (duration > 0) {
    kind = 0;
  }
  // These overrides come last: a PDF becomes 2, but any file with sizes and no duration, or an
  // added GIF, becomes 1, so a probed PDF with sizes ends as 1.
  if (ext == L".pdf") kind = 2;
  if ((duration == 0 && probe.width > 0 && probe.height > 0) || LowerFileExtension(addedPath) == L".gif") kind = 1;
  return kind;
}

bool IsAlreadyListed(const vcl::TStrings& listedPaths, const std::wstring& path) {
  return listedPaths.IndexOf(path) >= 0;
}

// For example, pdf "T\a\x.pdf" with source "D:\Docs\Report.docx" gives "T\a\x.docx"; a source
// whose only dot is in a folder name, as in "D:\v1.2\readme", adds no extension.
std::wstring ConvertedDocumentListName(const std::wstring& pdf, const std::wstring& source) {
  const size_t slash = pdf.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : pdf.substr(0, slash + 1);
  const size_t sourceDot = source.rfind(L'.');
  const size_t sourceSlash = source.find_last_of(L"\\/:");
  const std::wstring ext = sourceDot == std::wstring::npos ||
                                   (sourceSlash != std::wstring::npos && sourceDot < sourceSlash)
                               ? std::wstring()
                               : source.substr(sourceDot);
  return folder + FileNameWithoutExt(pdf) + ext;
}
