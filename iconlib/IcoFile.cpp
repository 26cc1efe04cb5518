#include "IcoFile.h"

#include <algorithm>

namespace {

// Bitmap headers of icon images in this file format carry these values only.
bool SupportedBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

constexpr uint32_t kPlainRgb = 0;
constexpr uint32_t kBitFields = 3;

// Widths and heights from here on are PNG-form images (their signature reads
// as such sizes) or nonsense.
constexpr int32_t kMaxWidth = 2048;
constexpr int32_t kMaxDoubledHeight = 4096;

}  // namespace

uint32_t PaletteEntryCount(uint32_t clrUsed, uint32_t compression, uint16_t bitCount) {
  switch (bitCount) {
    case 0:
    case 24:
      return clrUsed;
    case 1:
      return 2;
    case 4:
    case 8:
      return clrUsed != 0 ? clrUsed : (1u << bitCount);
    case 16:
    case 32:
      if (compression == kPlainRgb) return 0;
      if (compression == kBitFields) return 3;
      return clrUsed;
    default:
      return 0;
  }
}

bool ReadIcoDirectory(ByteSource& source, IcoDirectory& directory, std::vector<IcoDirEntry>& entries) {
  const uint64_t size = source.Size();
  uint8_t dir[kIcoDirectorySize] = {};
  // A file shorter than the directory reads as zeros past its end.
  const size_t dirBytes = static_cast<size_t>(std::min<uint64_t>(size, kIcoDirectorySize));
  if (!source.ReadAt(0, dir, dirBytes)) return false;
  directory.idReserved = ReadU16(dir);
  directory.idType = ReadU16(dir + 2);
  directory.idCount = ReadU16(dir + 4);

  // Entries past the end of the file name no image: they are left out.
  const uint64_t inFile = size > kIcoDirectorySize ? (size - kIcoDirectorySize) / kIcoEntrySize : 0;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(directory.idCount, inFile));
  entries.assign(count, IcoDirEntry{});
  if (count == 0) return true;
  std::vector<uint8_t> raw(count * kIcoEntrySize);
  if (!source.ReadAt(kIcoDirectorySize, raw.data(), raw.size())) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &raw[i * kIcoEntrySize];
    IcoDirEntry& entry = entries[i];
    entry.bWidth = e[0];
    entry.bHeight = e[1];
    entry.bColorCount = e[2];
    entry.bReserved = e[3];
    entry.wPlanes = ReadU16(e + 4);
    entry.wBitCount = ReadU16(e + 6);
    entry.dwBytesInRes = ReadU32(e + 8);
    entry.dwImageOffset = ReadU32(e + 12);
  }
  return true;
}

void CIcoFile::Free() {
  directory_ = IcoDirectory{};
  entries_.clear();
  images_.clear();
}

bool CIcoFile::LoadFrom(ByteSource& source) {
  Free();
  if (!ReadIcoDirectory(source, directory_, entries_)) {
    Free();
    return false;
  }
  images_.resize(entries_.size());
  // Images of a well-formed file do not overlap, so together they never take
  // more bytes than the file has; images that would are skipped. This keeps a
  // small hostile file (every entry naming the same large image) from making
  // the reader allocate without bound.
  uint64_t budget = source.Size();
  for (size_t i = 0; i < images_.size(); ++i) {
    if (!LoadImage(source, i, budget)) {
      Free();
      return false;
    }
  }
  return true;
}

bool CIcoFile::LoadImage(ByteSource& source, size_t index, uint64_t& budget) {
  IcoImage& image = images_[index];
  const uint64_t size = source.Size();
  const uint64_t offset = entries_[index].dwImageOffset;
  if (offset >= size) return true;
  // A header cut short by the end of the file keeps what is there, zeros after.
  const size_t headerBytes = static_cast<size_t>(std::min<uint64_t>(size - offset, kBitmapHeaderSize));
  if (!source.ReadAt(offset, image.header.data(), headerBytes)) return false;
  if (headerBytes < kBitmapHeaderSize) return true;

  const uint8_t* h = image.header.data();
  const uint32_t biSize = ReadU32(h);
  const int32_t width = ReadI32(h + 4);
  const int32_t height = ReadI32(h + 8);
  const uint16_t bits = ReadU16(h + 14);
  const uint32_t compression = ReadU32(h + 16);
  const uint32_t clrUsed = ReadU32(h + 32);

  if (width >= kMaxWidth || height >= kMaxDoubledHeight) return true;  // PNG form
  if (biSize != kBitmapHeaderSize || width <= 0 || height <= 0) return true;
  if (!SupportedBitCount(bits)) return true;
  const bool bitFields = compression == kBitFields && (bits == 16 || bits == 32);
  if (compression != kPlainRgb && !bitFields) return true;

  const uint64_t palette = PaletteEntryCount(clrUsed, compression, bits);
  const uint64_t maxPalette = bits <= 8 ? (1u << bits) : bits == 24 ? 256 : 3;
  if (palette > maxPalette) return true;

  const uint64_t rows = static_cast<uint64_t>(height) / 2;
  if (rows == 0) return true;
  const uint64_t colourStride = (static_cast<uint64_t>(bits) * static_cast<uint64_t>(width) + 31) / 32 * 4;
  const uint64_t maskStride = (static_cast<uint64_t>(width) + 31) / 32 * 4;
  const uint64_t colourSize = rows * colourStride;
  const uint64_t maskSize = rows * maskStride;
  const uint64_t total = kBitmapHeaderSize + palette * 4 + colourSize + maskSize;
  if (!RangeInside(offset, total, size) || total > budget) return true;
  budget -= total;

  image.palette.resize(static_cast<size_t>(palette * 4));
  image.colour.resize(static_cast<size_t>(colourSize));
  image.mask.resize(static_cast<size_t>(maskSize));
  uint64_t at = offset + kBitmapHeaderSize;
  if (!source.ReadAt(at, image.palette.data(), image.palette.size())) return false;
  at += image.palette.size();
  if (!source.ReadAt(at, image.colour.data(), image.colour.size())) return false;
  at += image.colour.size();
  if (!source.ReadAt(at, image.mask.data(), image.mask.size())) return false;

  image.paletteEntries = static_cast<uint32_t>(palette);
  image.colourStride = static_cast<uint32_t>(colourStride);
  image.maskStride = static_cast<uint32_t>(maskStride);
  image.colourSize = static_cast<uint32_t>(colourSize);
  image.maskSize = static_cast<uint32_t>(maskSize);
  return true;
}

const IcoImage* CIcoFile::FindBySize(int32_t width, int32_t doubledHeight) const {
  for (const IcoImage& image : images_)
    if (image.Width() == width && image.Height() == doubledHeight) return &image;
  return nullptr;
}
