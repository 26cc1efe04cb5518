// The add-file worker's decisions, free of windows and threads: which kind of
// preview a file gets (or whether it is listed at all), the duplicate test
// and the progress values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vcl {
class TStrings;
}

// Picture extensions as the worker tests them (whole entries of this list).
extern const wchar_t kPictureExtensions[];

// Progress while the file at `index` of `count` is read: index x 100 / count.
float AddProgressPercent(int index, int count);
// A percent fit for showing: below 0 or NaN gives 0, above 100 gives 100.
double ClampPercent(double percent);
// The width of the progress bar on a track of `trackWidth` pixels.
int ProgressBarWidth(int trackWidth, double percent);
// "42" for 42.4: the percent as a whole number, without the sign.
std::wstring PercentText(double percent);

// What the kernel's media probe answered for the listed file.
struct ProbeAnswer {
  int32_t result = 1;       // 0: the kernel reads the file as media
  int64_t durationUs = 0;   // microseconds; 0 or less means none
  int32_t width = 0, height = 0;
};

// The preview kind of a file (0 video or audio, 1 picture, 2 document, -1
// none), or nothing when the file is not listed. `kindSoFar` is what the
// conversion step decided; `listedPath` is the file that is packaged (the
// added file or its converted copy), `addedPath` the file as it was added.
// `addedIsEbook` lets a converted e-book through as a document.
std::optional<int> DecidePreviewKind(int kindSoFar, const ProbeAnswer& probe, const std::wstring& listedPath,
                                     const std::wstring& addedPath, bool addedIsEbook = false);

// Whether `path` is already one of the listed paths (letter case ignored).
bool IsAlreadyListed(const vcl::TStrings& listedPaths, const std::wstring& path);

// The name a converted document's PDF is listed under: the PDF's own folder
// and name with the extension of the document it was made from.
std::wstring ConvertedDocumentListName(const std::wstring& pdf, const std::wstring& source);
