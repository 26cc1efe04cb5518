// The zoom library on a large photo: time to the first fitted picture (read,
// decode, thumbnail, fitted zoom), time per zoom step, and the peak working
// set, against the goal of well under 0.3 s a step with memory bounded by a
// few picture buffers.
//   lenslab_bench <Lenslab.dll> <picture>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ImageViewerRules.h"
#include "LenslabApi.h"
#include "WholeFile.h"

namespace {

template <typename F>
F Bind(HMODULE module, LenslabOrdinal ordinal) {
  return reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
}

double PeakMiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize / 1048576.0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lenslab_bench <Lenslab.dll> <picture>\n");
    return 2;
  }
  HMODULE module = LoadLibraryW(argv[1]);
  if (module == nullptr) return 1;
  const auto create = Bind<PFN_Lenslab_Create>(module, kLenslabCreate);
  const auto viewSize = Bind<PFN_Lenslab_GetViewSize>(module, kLenslabGetViewSize);
  const auto zoom = Bind<PFN_Lenslab_Zoom>(module, kLenslabZoom);
  const auto buffer = Bind<PFN_Lenslab_GetImageBuff>(module, kLenslabGetImageBuff);
  const auto thumb = Bind<PFN_Lenslab_GetThumb>(module, kLenslabGetThumb);
  const auto rotate = Bind<PFN_Lenslab_Rotate>(module, kLenslabRotate);
  const auto close = Bind<PFN_Lenslab_Close>(module, kLenslabClose);
  const double baseMiB = PeakMiB();

  const double t0 = bench::Seconds();
  std::vector<uint8_t> bytes;
  if (!standin::ReadFileStart(argv[2], kLenslabMaxDataBytes, bytes, true)) return 1;
  void* handle = create(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (handle == nullptr) return 1;
  int32_t w = 0, h = 0;
  viewSize(handle, &w, &h);
  const double t1 = bench::Seconds();
  int32_t tw = 0, th = 0;
  thumb(handle, &tw, &th, 0);
  const double t2 = bench::Seconds();
  // The viewer's fit into its design view area.
  const int fit = imageviewer::ClampZoom(imageviewer::FitZoomPercent(w, h, 1016, 570, false));
  int32_t zw = 0, zh = 0;
  zoom(handle, imageviewer::LibraryFactor(fit), &zw, &zh);
  const double t3 = bench::Seconds();
  std::printf("picture %dx%d, %.1f MiB of file\n", w, h, bytes.size() / 1048576.0);
  std::printf("read and decode      %.3f s\n", t1 - t0);
  std::printf("thumbnail %dx%d    %.3f s\n", tw, th, t2 - t1);
  std::printf("fit at %d%% (%dx%d)  %.3f s\n", fit, zw, zh, t3 - t2);
  std::printf("first fitted picture %.3f s\n", t3 - t0);

  // Button steps up to real size and beyond (which asks for 100 % again),
  // then wheel notches back down.
  std::vector<int> steps;
  for (int p = fit + 10; p <= 130; p += 10) steps.push_back(p);
  for (int p = 130, i = 0; i < 12; ++i) steps.push_back(p = imageviewer::WheelZoom(p, -120));
  double worst = 0, total = 0;
  for (int p : steps) {
    const double s = bench::Seconds();
    if (zoom(handle, imageviewer::LibraryFactor(p), &zw, &zh) != kLenslabOk || buffer(handle) == nullptr) return 1;
    const double d = bench::Seconds() - s;
    worst = d > worst ? d : worst;
    total += d;
    std::printf("zoom %3d%% (%5dx%5d)  %.3f s\n", p, zw, zh, d);
  }
  std::printf("zoom steps: %zu, mean %.3f s, worst %.3f s (goal 0.3 s)\n", steps.size(), total / steps.size(), worst);
  const double r0 = bench::Seconds();
  rotate(handle, 90, 1);
  const double r1 = bench::Seconds();
  buffer(handle);  // the refreshed, turned zoom
  std::printf("turn %.3f s, then the turned zoom %.3f s\n", r1 - r0, bench::Seconds() - r1);
  std::printf("peak working set %.0f MiB (%.0f MiB before; one decoded picture is %.0f MiB)\n", PeakMiB(), baseMiB,
              w * 4.0 * h / 1048576.0);
  close(handle);
  return 0;
}
