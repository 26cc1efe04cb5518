/*
 * Decides, for a file being added to the list, its lower-case extension, its preview kind (0 video
 * or audio, 1 picture, 2 document) from the probe's answer, and its row's duration and frame size
 * texts. It also computes the progress percentage and bar width shown while adding, the list name
 * of a converted document and the default project identifier. The extension lists are lower-cased
 * once on first use and tested by substring search.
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

namespace {

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Both lists are fixed texts: lower-cased once.
const std::wstring& OfficeList() {
  static const std::wstring list = Lower(kOfficeExtensions);
  return list;
}

const std::wstring& PictureList() {
  static const std::wstring list = Lower(kPictureExtensions);
  return list;
}

// At least two digits, as "%.2d" writes them.
std::wstring TwoDigits(int64_t value) {
  std::wstring text = std::to_wstring(value);
  return text.size() < 2 ? L"0" + text : text;
}

}  // namespace

std::wstring LowerExtension(const std::wstring& path) {
  // The dot must come after the last separator, so "C:\a.b\file" has no extension and gives "",
  // while "C:\a\Clip.MP4" gives ".mp4"; the colon counts as a separator for drive-relative names.
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/:");
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return L"";
  return Lower(path.substr(dot));
}

bool ExtensionInList(const std::wstring& ext, const std::wstring& list) {
  return !ext.empty() && list.find(ext) != std::wstring::npos;
}

float AddProgressPercent(int index, int count) {
  // A count of zero or less gives 0 instead of dividing by zero; index 3 of 4 gives 75.
  if (count <= 0) return 0.0f;
  return static_cast<float>(index) * 100.0f / static_cast<float>(count);
}

double ClampPercent(double percent) {
  if (!(percent >= 0.0)) return 0.0;  // NaN too
  return percent > 100.0 ? 100.0 : percent;
}

int ProgressBarWidth(int trackWidth, double percent) {
  return static_cast<int>(std::lround(trackWidth * ClampPercent(percent) / 100.0));
}

std::wstring PercentText(double percent) {
  wchar_t text[16];
  // %.0f rounds, so 99.6 shows as "100"; the clamp keeps the text short enough for the
  // 16-character buffer.
  swprintf(text, 16, L"%.0f", ClampPercent(percent));
  return text;
}

std::optional<int> DecidePreviewKind(int kindSoFar, const ProbeAnswer& probe, const std::wstring& listedPath,
                                     const std::wstring& addedPath, bool addedIsEbook) {
  // A negative duration counts as none. With a failed probe only PDFs, office documents and
  // e-books go on, keeping the kind given so far. With a good probe the office list wins over the
  // picture list, which wins over a positive duration; otherwise the kind so far stays. A PDF then
  // always becomes a document, and a file with no duration but both sizes positive, or an added
  // GIF, becomes a picture. Example: a probed ".mp4" of 5,000,000 microseconds becomes 0; a probed
  // ".jpg" of 640 x 480 becomes 1.
  const std::wstring ext = LowerExtension(listedPath);
  const int64_t duration = probe.durationUs > 0 ? probe.durationUs : 0;
  int kind = kindSoFar;
  if (probe.result != 0) {
    if (ext != L".pdf" && !ExtensionInList(ext, OfficeList()) && !addedIsEbook) return std::nullopt;
  } else if (ExtensionInList(ext, OfficeList())) {
    kind = 2;
  } else if (ExtensionInList(ext, PictureList())) {
    kind = 1;
  } else if (duration > 0) {
    kind = 0;
  }
  if (ext == L".pdf") kind = 2;
  if ((duration == 0 && probe.width > 0 && probe.height > 0) || LowerExtension(addedPath) == L".gif") kind = 1;
  return kind;
}

bool IsAlreadyListed(const vcl::TStrings& listedPaths, const std::wstring& path) {
  return listedPaths.IndexOf(path) >= 0;
}

std::wstring ConvertedDocumentListName(const std::wstring& pdf, const std::wstring& source) {
  // The result joins three parts. The first is the PDF's folder with its trailing separator, or
  // nothing when the path has none. The second is the PDF's name without extension. The last is
  // the source's extension, found by the same after-the-last-separator rule as LowerExtension but
  // keeping its letter case.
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

FileRowTexts MakeFileRowTexts(bool isImageFile, int64_t durationUs, int32_t width, int32_t height) {
  FileRowTexts texts;
  wchar_t buffer[64];
  const int64_t seconds = durationUs > 0 ? durationUs / 1000000 : 0;
  texts.seconds = seconds;
  if (isImageFile) {
    texts.duration = L"--";
    swprintf(buffer, 64, L"%d x %d", width, height);
    texts.frameSize = buffer;
    return texts;
  }
  if (durationUs > 0) {
    // 3725 seconds gives "01:02:05"; hours are not capped, so 100 hours read "100:00:00".
    texts.duration = TwoDigits(seconds / 3600) + L":" + TwoDigits((seconds % 3600) / 60) + L":" +
                     TwoDigits(seconds % 60);
  } else {
    texts.duration = L"--";
  }
  if (width > 0 && height > 0) {
    swprintf(buffer, 64, L"%d x %d", width, height);
    texts.frameSize = buffer;
  } else {
    texts.frameSize = L"--";
  }
  return texts;
}

std::optional<std::wstring> DefaultProjectId(const std::wstring& current, int rowCount,
                                             const std::wstring& firstRowCaption) {
  // No identifier without rows, nor when the current text holds any printable character; only then
  // is the first row's caption used.
  if (rowCount <= 0) return std::nullopt;
  // Blanks and control characters alone count as empty.
  for (wchar_t c : current)
    if (c > L' ') return std::nullopt;
  return L"PID-" + ExtractFileBaseName(firstRowCaption);
}
