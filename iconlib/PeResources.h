// The parts of a Windows executable (PE32 and PE32+) that icon replacement
// needs: the section table, the resource directory's icon images and where
// their bytes lie in the file. No window code: built natively for fuzzing.
#pragma once

#include <cstdint>
#include <vector>

#include "ByteSource.h"
#include "IcoFile.h"

struct PeSection {
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t rawSize = 0;
  uint32_t rawPointer = 0;
};

struct PeLayout {
  bool pe32plus = false;
  uint32_t resourceRva = 0;  // 0: no resources
  std::vector<PeSection> sections;
  uint64_t imageEnd = 0;  // end of the headers and of the last section's raw data
  uint64_t fileSize = 0;
  // Data appended behind the image (a self-contained executable's payload).
  bool HasOverlay() const { return fileSize > imageEnd; }
};

enum class PeStatus { Ok, NotPe, ReadError };

PeStatus ReadPeLayout(ByteSource& source, PeLayout& layout);

// The file offset of [rva, rva + size) when the whole range lies in one
// section's raw data and inside the file.
bool RvaRangeToOffset(const PeLayout& layout, uint32_t rva, uint64_t size, uint64_t& offset);

// One icon image resource (type 3) of the executable.
struct IconResource {
  uint64_t offset = 0;  // of its bytes in the file
  uint32_t size = 0;
  int32_t width = 0;
  int32_t doubledHeight = 0;
  uint16_t bitCount = 0;
  bool png = false;
};

struct IconResources {
  uint32_t total = 0;  // entries of the icon type's directory
  std::vector<IconResource> images;
};

enum class IconScanStatus { Ok, NoIcons, ReadError };

// Walks the resource directory below the icon type: icon ID, then language.
// Entries leading outside the resource section, deeper directories and data
// outside the file are ignored. A directory too large to be genuine counts
// as no icons.
IconScanStatus ScanIconResources(ByteSource& source, const PeLayout& layout, IconResources& icons);

// Which icon-file image goes over which icon resource.
struct IconPatch {
  uint64_t offset = 0;
  const IcoImage* image = nullptr;
};

struct IconPlan {
  uint32_t total = 0;
  uint32_t replaced = 0;
  std::vector<IconPatch> patches;
  std::vector<IconResource> unmatched;  // no icon-file image of their size
};

// Each icon resource gets the first icon-file image of the same width and
// doubled height, when that image was read whole and fits in the resource.
// PNG-form resources stay as they are.
IconPlan PlanIconReplacement(const IconResources& icons, const CIcoFile& ico);

// Writes the planned images into `chunk`, the file's bytes from `chunkOffset`
// on; only the part of each image that falls inside the chunk is written.
void ApplyIconPatches(const IconPlan& plan, uint64_t chunkOffset, uint8_t* chunk, size_t length);
