// The icon file (.ico) reader: the images of an icon file in the pieces an
// icon image inside an executable consists of (bitmap header with colour
// table, colour bitmap, mask). No window code: built natively for fuzzing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ByteSource.h"

struct IcoDirectory {
  uint16_t idReserved = 0;
  uint16_t idType = 0;
  uint16_t idCount = 0;
};

struct IcoDirEntry {
  uint8_t bWidth = 0;
  uint8_t bHeight = 0;
  uint8_t bColorCount = 0;
  uint8_t bReserved = 0;
  uint16_t wPlanes = 0;
  uint16_t wBitCount = 0;
  uint32_t dwBytesInRes = 0;
  uint32_t dwImageOffset = 0;
};

constexpr size_t kIcoDirectorySize = 6;
constexpr size_t kIcoEntrySize = 16;
constexpr size_t kBitmapHeaderSize = 40;

// One image of the file. A skipped image keeps its header (its width and
// height can still be matched) but has no colour or mask block and never
// serves as a replacement.
struct IcoImage {
  uint32_t paletteEntries = 0;
  uint32_t colourStride = 0;
  uint32_t maskStride = 0;
  uint32_t colourSize = 0;
  uint32_t maskSize = 0;
  std::array<uint8_t, 40> header{};  // the bitmap header
  std::vector<uint8_t> palette;       // the colour table behind it
  std::vector<uint8_t> colour;
  std::vector<uint8_t> mask;

  int32_t Width() const { return ReadI32(header.data() + 4); }
  int32_t Height() const { return ReadI32(header.data() + 8); }  // colour plus mask rows
  uint16_t BitCount() const { return ReadU16(header.data() + 14); }
  bool Usable() const { return !colour.empty(); }
  // Bytes the image takes inside an executable's icon resource.
  uint64_t ByteCount() const { return header.size() + palette.size() + colour.size() + mask.size(); }
};

// Colour table entries (4 bytes each) of an image header.
uint32_t PaletteEntryCount(uint32_t clrUsed, uint32_t compression, uint16_t bitCount);

class CIcoFile {
 public:
  // Reads one image per directory entry inside the file; images that are not
  // well-formed or not wholly inside the file are skipped. False only when
  // the file cannot be opened or read.
  bool LoadFrom(ByteSource& source);
#ifdef _WIN32
  bool Load(const wchar_t* path);
#endif
  void Free();

  const IcoDirectory& Directory() const { return directory_; }
  const std::vector<IcoDirEntry>& Entries() const { return entries_; }
  const std::vector<IcoImage>& Images() const { return images_; }
  // The first image whose header has this width and doubled height, or null.
  const IcoImage* FindBySize(int32_t width, int32_t doubledHeight) const;

 private:
  bool LoadImage(ByteSource& source, size_t index, uint64_t& budget);

  IcoDirectory directory_;
  std::vector<IcoDirEntry> entries_;
  std::vector<IcoImage> images_;
};

// Reads the directory (zeros past the end of a file shorter than it) and
// those of its entries that lie wholly inside the file.
bool ReadIcoDirectory(ByteSource& source, IcoDirectory& directory, std::vector<IcoDirEntry>& entries);
