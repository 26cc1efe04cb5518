/*
 * Reads the executable's headers into a PeLayout (sections, resource table address, end of the
 * image proper), then walks the resource tree of type, id and language down to each icon image,
 * recording its file offset, size, dimensions and whether it is PNG. PlanIconReplacement pairs
 * those images with same-size icon-file images that fit in place. ApplyIconPatches then writes the
 * planned images into each chunk as the file is copied. The calls go in that order, and the plan
 * points into the CIcoFile it was made from.
 */
#include "PeResources.h"

#include <algorithm>

namespace {

// The DOS header's 64 bytes, which hold the offset of the NT headers at 0x3C.
constexpr uint64_t kMinDosHeader = 64;
constexpr uint64_t kFileHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
// Index 2 of the data directories is the resource table.
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kRtIcon = 3;
// In a directory entry, a set high bit marks a string name in the name field and a subdirectory in
// the offset field.
constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint64_t kDirectoryHeaderSize = 16;
constexpr uint64_t kDirectoryEntrySize = 8;
constexpr uint64_t kDataEntrySize = 16;
// Genuine programs have a few dozen icon images; entries pointing at shared
// subdirectories could otherwise make a walk of billions of steps.
constexpr uint32_t kMaxVisitedEntries = 65536;

// An icon image stored as PNG begins with this signature instead of a bitmap header.
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct DirectoryEntry {
  uint32_t name;
  uint32_t offsetToData;
};

// The resource section as the walk sees it: the root's file offset and where
// the section's raw data (as far as it is in the file) ends.
struct ResourceWalk {
  ByteSource& source;
  const PeLayout& layout;
  uint64_t root = 0;
  uint64_t end = 0;
  // Entries counted over every directory read, against kMaxVisitedEntries.
  uint32_t visited = 0;
  IconResources& icons;
  // Set only by failed reads. Malformed data leaves the flag clear and yields an empty result.
  bool readError = false;
  bool tooLarge = false;

  // The entries of the directory at `offset` from the root; empty when it
  // lies outside the section.
  std::vector<DirectoryEntry> ReadDirectory(uint32_t offset) {
    std::vector<DirectoryEntry> entries;
    const uint64_t at = root + offset;
    // Offsets are relative to the root. A directory whose header lies outside the section yields
    // no entries, not an error.
    if (!RangeInside(at, kDirectoryHeaderSize, end)) return entries;
    uint8_t head[kDirectoryHeaderSize];
    if (!source.ReadAt(at, head, sizeof head)) {
      readError = true;
      return entries;
    }
    // Named entries plus id entries, so at most 131070. Their 8-byte entries then take under 1
    // MiB.
    const uint32_t count = static_cast<uint32_t>(ReadU16(head + 12)) + ReadU16(head + 14);
    // Example: with 65000 entries already visited, only 536 remain, so a directory of 600 entries
    // sets tooLarge. The min keeps the subtraction from wrapping.
    if (count > kMaxVisitedEntries - std::min(visited, kMaxVisitedEntries)) {
      tooLarge = true;
      return entries;
    }
    visited += count;
    const uint64_t bytes = count * kDirectoryEntrySize;
    if (!RangeInside(at + kDirectoryHeaderSize, bytes, end)) return entries;
    std::vector<uint8_t> raw(static_cast<size_t>(bytes));
    if (!source.ReadAt(at + kDirectoryHeaderSize, raw.data(), raw.size())) {
      readError = true;
      return entries;
    }
    entries.resize(count);
    for (uint32_t i = 0; i < count; ++i)
      entries[i] = {ReadU32(&raw[i * kDirectoryEntrySize]), ReadU32(&raw[i * kDirectoryEntrySize + 4])};
    return entries;
  }

  void AddImage(uint32_t dataEntryOffset) {
    const uint64_t at = root + dataEntryOffset;
    // A data entry holds the image's address (an RVA) at 0 and its size at 4.
    if (!RangeInside(at, kDataEntrySize, end)) return;
    uint8_t d[kDataEntrySize];
    if (!source.ReadAt(at, d, sizeof d)) {
      readError = true;
      return;
    }
    IconResource image;
    image.size = ReadU32(d + 4);
    // The header's fields up to the bit count must lie inside the resource.
    uint8_t header[16];
    if (image.size < sizeof header) return;
    // The whole image, not just its header, must lie in a section's raw data and in the file.
    if (!RvaRangeToOffset(layout, ReadU32(d), image.size, image.offset)) return;
    if (!source.ReadAt(image.offset, header, sizeof header)) {
      readError = true;
      return;
    }
    // For a PNG image the width, height and bit count are read from PNG bytes. They are kept, but
    // the plan skips PNG images.
    image.png = std::equal(std::begin(kPngSignature), std::end(kPngSignature), header);
    image.width = ReadI32(header + 4);
    image.doubledHeight = ReadI32(header + 8);
    image.bitCount = ReadU16(header + 14);
    icons.images.push_back(image);
  }
};

}  // namespace

PeStatus ReadPeLayout(ByteSource& source, PeLayout& layout) {
  // Cleared first, so a failed read leaves an empty layout with only the file size set.
  layout = PeLayout{};
  layout.fileSize = source.Size();
  const uint64_t size = layout.fileSize;
  if (size < kMinDosHeader) return PeStatus::NotPe;
  uint8_t dos[kMinDosHeader];
  if (!source.ReadAt(0, dos, sizeof dos)) return PeStatus::ReadError;
  if (dos[0] != 'M' || dos[1] != 'Z') return PeStatus::NotPe;
  const uint64_t nt = ReadU32(dos + 0x3C);

  // The "PE\0\0" signature, the file header, and the optional header's 2-byte magic that follows
  // it.
  uint8_t head[4 + kFileHeaderSize + 2];
  if (!RangeInside(nt, sizeof head, size)) return PeStatus::NotPe;
  if (!source.ReadAt(nt, head, sizeof head)) return PeStatus::ReadError;
  if (head[0] != 'P' || head[1] != 'E' || head[2] != 0 || head[3] != 0) return PeStatus::NotPe;
  // In the file header, the section count is at 2 and the optional header's size at 16.
  const uint16_t sectionCount = ReadU16(head + 4 + 2);
  const uint16_t optionalSize = ReadU16(head + 4 + 16);
  const uint16_t magic = ReadU16(head + 4 + kFileHeaderSize);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return PeStatus::NotPe;
  layout.pe32plus = magic == kPe32PlusMagic;

  const uint64_t optional = nt + 4 + kFileHeaderSize;
  if (!RangeInside(optional, optionalSize, size)) return PeStatus::NotPe;
  std::vector<uint8_t> opt(optionalSize);
  if (!source.ReadAt(optional, opt.data(), opt.size())) return PeStatus::ReadError;
  // The data directories follow the count of them; both differ in place
  // between PE32 and PE32+.
  const size_t countAt = layout.pe32plus ? 108 : 92;
  const size_t directoriesAt = countAt + 4;
  // Example: PE32 has its count at 92, the directories at 96 and the resource entry at 112, which
  // needs 120 bytes; PE32+ has 108, 112, 128 and 136. With the count at 2 or less there is no
  // resource entry, and the address stays 0.
  const size_t resourceAt = directoriesAt + kResourceDirectoryIndex * 8;
  if (opt.size() >= resourceAt + 8 && ReadU32(&opt[countAt]) > kResourceDirectoryIndex)
    layout.resourceRva = ReadU32(&opt[resourceAt]);

  const uint64_t table = optional + optionalSize;
  const uint64_t tableBytes = uint64_t{sectionCount} * kSectionHeaderSize;
  if (!RangeInside(table, tableBytes, size)) return PeStatus::NotPe;
  std::vector<uint8_t> raw(static_cast<size_t>(tableBytes));
  if (!source.ReadAt(table, raw.data(), raw.size())) return PeStatus::ReadError;
  // The image ends at the furthest of the section table's end, SizeOfHeaders and each section's
  // raw data end. Sections without raw data are left out.
  layout.imageEnd = table + tableBytes;
  if (opt.size() >= 64) layout.imageEnd = std::max<uint64_t>(layout.imageEnd, ReadU32(&opt[60]));  // SizeOfHeaders
  layout.sections.resize(sectionCount);
  for (size_t i = 0; i < sectionCount; ++i) {
    const uint8_t* s = &raw[i * kSectionHeaderSize];
    PeSection& section = layout.sections[i];
    section.virtualSize = ReadU32(s + 8);
    section.virtualAddress = ReadU32(s + 12);
    section.rawSize = ReadU32(s + 16);
    section.rawPointer = ReadU32(s + 20);
    if (section.rawSize != 0)
      layout.imageEnd = std::max<uint64_t>(layout.imageEnd, uint64_t{section.rawPointer} + section.rawSize);
  }
  return PeStatus::Ok;
}

// Takes the first section whose raw data holds the whole range. Example: a section at address
// 0x3000 with raw data at 0x2400 of size 0x1000 maps address 0x3100, size 0x200, to offset 0x2500.
bool RvaRangeToOffset(const PeLayout& layout, uint32_t rva, uint64_t size, uint64_t& offset) {
  for (const PeSection& section : layout.sections) {
    if (rva < section.virtualAddress) continue;
    const uint64_t delta = rva - section.virtualAddress;
    if (!RangeInside(delta, size, section.rawSize)) continue;
    const uint64_t at = uint64_t{section.rawPointer} + delta;
    // When that section's raw data runs past the end of the file, the lookup fails without trying
    // later sections.
    if (!RangeInside(at, size, layout.fileSize)) return false;
    offset = at;
    return true;
  }
  return false;
}

IconScanStatus ScanIconResources(ByteSource& source, const PeLayout& layout, IconResources& icons) {
  icons = IconResources{};
  if (layout.resourceRva == 0) return IconScanStatus::NoIcons;
  ResourceWalk walk{source, layout, 0, 0, 0, icons};
  // The root and the end of the resource section's raw data in the file.
  const PeSection* home = nullptr;
  // The first section whose raw data holds the resource table's address.
  for (const PeSection& section : layout.sections) {
    if (layout.resourceRva >= section.virtualAddress &&
        layout.resourceRva - section.virtualAddress < section.rawSize) {
      home = &section;
      break;
    }
  }
  if (home == nullptr) return IconScanStatus::NoIcons;
  walk.root = uint64_t{home->rawPointer} + (layout.resourceRva - home->virtualAddress);
  // Clamped to the file size, so a cut-off file is walked only as far as it goes.
  walk.end = std::min<uint64_t>(uint64_t{home->rawPointer} + home->rawSize, layout.fileSize);
  if (walk.root >= walk.end) return IconScanStatus::NoIcons;

  const std::vector<DirectoryEntry> types = walk.ReadDirectory(0);
  const DirectoryEntry* iconType = nullptr;
  for (const DirectoryEntry& e : types) {
    // The icon type must have the integer id 3, not a string name.
    if ((e.name & kHighBit) == 0 && (e.name & 0xFFFF) == kRtIcon) {
      iconType = &e;
      break;
    }
  }
  if (walk.readError) return IconScanStatus::ReadError;
  // The icon type must point to a subdirectory of ids. A bare data entry there means no icons.
  if (iconType == nullptr || (iconType->offsetToData & kHighBit) == 0) return IconScanStatus::NoIcons;

  const std::vector<DirectoryEntry> ids = walk.ReadDirectory(iconType->offsetToData & ~kHighBit);
  // Counts every id entry, including those that yield no image.
  icons.total = static_cast<uint32_t>(ids.size());
  for (const DirectoryEntry& id : ids) {
    // A data entry directly under an id, with no language level, is taken as it is.
    if ((id.offsetToData & kHighBit) == 0) {
      walk.AddImage(id.offsetToData);
      continue;
    }
    for (const DirectoryEntry& language : walk.ReadDirectory(id.offsetToData & ~kHighBit)) {
      if ((language.offsetToData & kHighBit) == 0) walk.AddImage(language.offsetToData);
    }
    if (walk.readError || walk.tooLarge) break;
  }
  if (walk.readError) return IconScanStatus::ReadError;
  // An oversized tree is treated as having no icons, and the images found so far are dropped.
  if (walk.tooLarge) {
    icons = IconResources{};
    return IconScanStatus::NoIcons;
  }
  return IconScanStatus::Ok;
}

IconPlan PlanIconReplacement(const IconResources& icons, const CIcoFile& ico) {
  IconPlan plan;
  plan.total = icons.total;
  for (const IconResource& resource : icons.images) {
    // PNG images are neither replaced nor listed as unmatched.
    if (resource.png) continue;
    // Matches on width and doubled height only. The bit count does not take part.
    const IcoImage* image = ico.FindBySize(resource.width, resource.doubledHeight);
    if (image == nullptr) {
      plan.unmatched.push_back(resource);
      continue;
    }
    // The executable keeps its size, so an icon-file image larger than the resource slot is
    // skipped without being listed as unmatched. Bytes of the slot past the new image keep their
    // old values.
    if (!image->Usable() || image->ByteCount() > resource.size) continue;
    plan.patches.push_back({resource.offset, image});
    ++plan.replaced;
  }
  return plan;
}

namespace {

// Copies the part of `piece` (placed at file offset `at`) that overlaps the chunk.
template <typename Bytes>
void WritePiece(const Bytes& piece, uint64_t at, uint64_t chunkOffset, uint8_t* chunk,
                size_t length) {
  // Example: a 40-byte piece at offset 100 and a chunk starting at 128 overlap at [128, 140), so
  // piece bytes 28 to 39 go to the chunk's first 12 bytes.
  const uint64_t chunkEnd = chunkOffset + length;
  const uint64_t pieceEnd = at + piece.size();
  const uint64_t from = std::max(at, chunkOffset);
  const uint64_t to = std::min(pieceEnd, chunkEnd);
  if (from >= to) return;
  std::copy(piece.begin() + static_cast<ptrdiff_t>(from - at), piece.begin() + static_cast<ptrdiff_t>(to - at),
            chunk + (from - chunkOffset));
}

}  // namespace

// Lays each image's header, colour table, colour bitmap and mask back to back from the resource's
// offset. Each piece is cut to the chunk, so this works for any chunk size or boundary.
void ApplyIconPatches(const IconPlan& plan, uint64_t chunkOffset, uint8_t* chunk, size_t length) {
  for (const IconPatch& patch : plan.patches) {
    const IcoImage& image = *patch.image;
    uint64_t at = patch.offset;
    WritePiece(image.header, at, chunkOffset, chunk, length);
    at += image.header.size();
    WritePiece(image.palette, at, chunkOffset, chunk, length);
    at += image.palette.size();
    WritePiece(image.colour, at, chunkOffset, chunk, length);
    at += image.colour.size();
    WritePiece(image.mask, at, chunkOffset, chunk, length);
  }
}
