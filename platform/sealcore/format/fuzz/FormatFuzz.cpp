// Native fuzz target for the package layout rules: header, decrypted table
// and the branded player record, whatever bytes they are given. The first
// byte picks the target (its low two bits; with bit 6 also set on the header
// target, the reader's whole path); checksums are fixed up so the parsers'
// inner rules are reached, and the table gets its fixed-size record in front.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PackageFormat.h"
#include "PlayerRecordFile.h"

using namespace sealcore::format;

namespace {

void PutCrc(std::vector<uint8_t>& b, size_t at) {
  Put32(b.data() + at, Crc32(b.data(), at));
}

void FuzzHeader(std::vector<uint8_t> b, bool fixCrc) {
  if (fixCrc && b.size() >= kHeaderSize) {
    std::memcpy(b.data(), kMagic, sizeof(kMagic));
    PutCrc(b, kHeaderSize - 4);
  }
  Header h;
  if (ParseHeader(b.data(), b.size(), h) == HeaderStatus::Ok) {
    // A header that parses serialises back to the same bytes.
    const auto again = SerializeHeader(h);
    if (std::memcmp(again.data(), b.data(), kHeaderSize) != 0) __builtin_trap();
  }
}

void FuzzTable(const uint8_t* data, size_t size) {
  std::vector<uint8_t> b(sizeof(VIDEO_PLAYER_CONFIG), 0);
  b.insert(b.end(), data, data + size);
  VIDEO_PLAYER_CONFIG config;
  std::vector<FileEntry> files;
  if (!ParseTable(b.data(), b.size(), config, files)) return;
  const auto again = SerializeTable(config, files);
  if (again != b) __builtin_trap();
  uint64_t total = 0;
  if (auto layout = ComputeLayout(files, 20000, kMinChunkSize, &total)) {
    uint64_t offset = kHeaderSize + 20000;
    for (size_t i = 0; i < files.size(); ++i) {
      const auto& l = (*layout)[i];
      if (l.offset != offset || l.chunkCount == 0) __builtin_trap();
      offset += l.storedSize;
      const uint64_t last = ChunkPlainSize(files[i].size, kMinChunkSize, l.chunkCount - 1);
      if ((l.chunkCount - 1) * kMinChunkSize + last != files[i].size) __builtin_trap();
    }
    if (offset != total) __builtin_trap();
  }
}

// The reader's path: a header, then the table it accepts against that
// header, then every chunk it would read, which must lie inside its file's
// stored bytes and those inside the package. The table size is made to fit
// the input, and with `fitPackageSize` the package size too, so that the
// table's rules are reached.
void FuzzReaderPath(const uint8_t* data, size_t size, bool fitPackageSize) {
  if (size < kHeaderSize) return;
  std::vector<uint8_t> h(data, data + kHeaderSize);
  std::vector<uint8_t> table(sizeof(VIDEO_PLAYER_CONFIG), 0);
  table.insert(table.end(), data + kHeaderSize, data + size);
  std::memcpy(h.data(), kMagic, sizeof(kMagic));
  Put32(h.data() + kOffTableSize, static_cast<uint32_t>(table.size() + kTagSize));
  VIDEO_PLAYER_CONFIG config;
  std::vector<FileEntry> files;
  const uint32_t chunkSize = Get32(h.data() + kOffChunkSize);
  if (fitPackageSize && chunkSize >= kMinChunkSize && ParseTable(table.data(), table.size(), config, files)) {
    uint64_t total = 0;
    if (ComputeLayout(files, static_cast<uint32_t>(table.size() + kTagSize), chunkSize, &total)) {
      Put64(h.data() + kOffPackageSize, total);
    }
  }
  PutCrc(h, kOffCrc);
  Header header;
  if (ParseHeader(h.data(), h.size(), header) != HeaderStatus::Ok) return;
  if (CheckLength(header, header.packageSize) != LengthStatus::Ok ||
      CheckLength(header, header.packageSize - 1) != LengthStatus::Truncated) {
    __builtin_trap();
  }
  const auto layout = ReadTable(table.data(), table.size(), header, config, files);
  if (!layout) return;
  uint64_t expected = kHeaderSize + uint64_t{header.tableStoredSize};
  for (size_t i = 0; i < files.size(); ++i) {
    const FileLayout& l = (*layout)[i];
    if (l.offset != expected || l.chunkCount == 0) __builtin_trap();
    const uint64_t end = l.offset + l.storedSize;
    // The first two and the last two chunks: the rest lie evenly between them.
    for (uint64_t k : {uint64_t{0}, uint64_t{1}, l.chunkCount - 2, l.chunkCount - 1}) {
      if (k >= l.chunkCount) continue;
      const ChunkSpan c = LocateChunk(l, files[i].size, header.chunkSize, k);
      const bool last = k + 1 == l.chunkCount;
      if (c.offset < l.offset || c.plainSize > header.chunkSize) __builtin_trap();
      if (!last && (c.plainSize != header.chunkSize || c.offset + c.plainSize + kTagSize > end)) __builtin_trap();
      if (last && c.offset + c.plainSize + kTagSize != end) __builtin_trap();
    }
    expected = end;
  }
  if (expected != header.packageSize) __builtin_trap();
}

void FuzzPlayerRecord(std::vector<uint8_t> b) {
  if (b.size() == kPlayerRecordFileSize) PutCrc(b, kPlayerRecordFileSize - 4);
  if (auto r = ParsePlayerRecord(b.data(), b.size())) {
    if (r->szTitle[1023] != 0 || r->szHomePageUrl[1023] != 0 || r->szWindowIcon[1023] != 0 ||
        r->szBgImg[1023] != 0) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 4;
  std::vector<uint8_t> rest(data + 1, data + size);
  switch (mode) {
    case 0:
      if (data[0] & 0x40) {
        FuzzReaderPath(data + 1, size - 1, (data[0] & 0x80) != 0);
      } else {
        FuzzHeader(rest, true);
      }
      break;
    case 1: FuzzHeader(rest, false); break;
    case 2: FuzzTable(data + 1, size - 1); break;
    case 3:
      // Sized to a record file, so the fixed-up checksum can be reached.
      rest.resize(kPlayerRecordFileSize, 0);
      if (size > 9) std::memcpy(rest.data(), kPlayerRecordMagic, 8);
      FuzzPlayerRecord(rest);
      break;
  }
  return 0;
}
