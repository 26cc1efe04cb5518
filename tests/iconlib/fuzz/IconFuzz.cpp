// libFuzzer harness for the icon file reader and the executable's icon walk.
// An input is read whole as an icon file and as an executable; an input that
// starts with "GWFZ" and a 32-bit length holds an icon file of that length
// followed by an executable, so both meet in one replacement plan.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "IcoFile.h"
#include "PeResources.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Exercise(const uint8_t* icoData, size_t icoSize, const uint8_t* exeData, size_t exeSize) {
  MemorySource icoSource(icoData, icoSize);
  CIcoFile ico;
  Check(ico.LoadFrom(icoSource));
  uint64_t loaded = 0;
  for (const IcoImage& image : ico.Images()) {
    Check(image.Usable() || (image.palette.empty() && image.mask.empty()));
    if (image.Usable()) loaded += image.ByteCount();
  }
  Check(loaded <= icoSize);

  MemorySource exeSource(exeData, exeSize);
  PeLayout layout;
  if (ReadPeLayout(exeSource, layout) != PeStatus::Ok) return;
  IconResources icons;
  if (ScanIconResources(exeSource, layout, icons) != IconScanStatus::Ok) return;
  for (const IconResource& r : icons.images) Check(RangeInside(r.offset, r.size, exeSize));

  const IconPlan plan = PlanIconReplacement(icons, ico);
  std::vector<uint8_t> inside(exeSize, 0);
  for (const IconPatch& p : plan.patches) {
    Check(RangeInside(p.offset, p.image->ByteCount(), exeSize));
    for (uint64_t i = 0; i < p.image->ByteCount(); ++i) inside[p.offset + i] = 1;
  }
  // Patch in uneven chunks, as the copy loop does, and compare.
  std::vector<uint8_t> copy(exeData, exeData + exeSize);
  const size_t step = 1 + exeSize % 97;
  for (size_t at = 0; at < exeSize; at += step)
    ApplyIconPatches(plan, at, copy.data() + at, std::min(step, exeSize - at));
  for (size_t i = 0; i < exeSize; ++i) Check(inside[i] || copy[i] == exeData[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8 && std::memcmp(data, "GWFZ", 4) == 0) {
    const size_t icoSize = ReadU32(data + 4);
    if (icoSize <= size - 8) {
      Exercise(data + 8, icoSize, data + 8 + icoSize, size - 8 - icoSize);
      return 0;
    }
  }
  Exercise(data, size, data, size);
  return 0;
}
