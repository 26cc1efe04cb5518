// UDF 1.02 image layout and generation (ECMA-167 structures, 2,048-byte
// blocks, one session, one read-only type-1 partition).
//
// Absolute sectors:
//   0-15 zero, 16-18 BEA01/NSR02/TEA01, 32-37 main volume descriptor sequence,
//   48-53 reserve sequence, 64-65 integrity sequence, 256 anchor,
//   257.. partition, last sector anchor.
// Partition blocks: 0 file set descriptor, 1 terminator, then per directory
// (breadth first) its File Entry and identifier blocks, then every file's
// File Entry, then the files' data, each contiguous and block aligned.
#include "UdfImage.h"

#include <algorithm>
#include <cstring>

namespace udf {
namespace {

// Absolute sectors of the fixed descriptor areas, following the map above. Each volume descriptor
// sequence spans 16 blocks, of which only the first six get content.
constexpr uint32_t kMainVds = 32;
constexpr uint32_t kReserveVds = 48;
constexpr uint32_t kVdsBlocks = 16;
constexpr uint32_t kIntegrity = 64;
constexpr uint32_t kAnchor = 256;
constexpr uint16_t kDescriptorVersion = 2;  // NSR02
constexpr uint16_t kUdfRevision = 0x0102;
// Fixed header lengths of a File Identifier Descriptor and of a File Entry. A File Entry's
// allocation descriptors start right after its 176 bytes.
constexpr size_t kFidHeader = 38;
constexpr size_t kFeHeader = 176;

enum TagId : uint16_t {
  kTagPvd = 1, kTagAnchor = 2, kTagIuvd = 4, kTagPd = 5, kTagLvd = 6, kTagUsd = 7,
  kTagTerminator = 8, kTagLvid = 9, kTagFsd = 256, kTagFid = 257, kTagFe = 261,
};

// Kinds of the metadata blocks that precede the file data in the partition; m_meta holds one per
// block.
enum MetaKind : uint8_t { kMetaFsd, kMetaTerminator, kMetaDirEntry, kMetaDirData, kMetaFileEntry };

// Every multi-byte field is written little endian.
void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void Put64(uint8_t* p, uint64_t v) { for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i)); }

// Descriptor tag: checksum over the tag, CRC over `crcLength` bytes after it.
void FinishTag(uint8_t* d, uint16_t id, uint32_t location, size_t crcLength) {
  // The body must be complete before this call, because the CRC covers it. The CRC and its length
  // are written before the checksum, which sums tag bytes 0-15 except byte 4, where the checksum
  // itself goes.
  Put16(d + 0, id);
  Put16(d + 2, kDescriptorVersion);
  d[5] = 0;
  Put16(d + 6, 1);  // tag serial number
  Put16(d + 8, Crc16(d + 16, crcLength));
  Put16(d + 10, static_cast<uint16_t>(crcLength));
  Put32(d + 12, location);
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum = uint8_t(sum + d[i]);
  d[4] = sum;
}

void PutTimestamp(uint8_t* p, const Timestamp& t) {
  // Only the low 12 bits of the offset are kept, so negative offsets are stored in two's
  // complement. For example, -300 minutes becomes 0xED4, giving a type field of 0x1ED4.
  const uint16_t offset = static_cast<uint16_t>(t.utcOffsetMinutes) & 0x0FFF;
  Put16(p + 0, static_cast<uint16_t>(0x1000 | offset));  // type 1: local time
  Put16(p + 2, static_cast<uint16_t>(t.year));
  p[4] = t.month; p[5] = t.day; p[6] = t.hour; p[7] = t.minute; p[8] = t.second;
  p[9] = t.centiseconds; p[10] = 0; p[11] = 0;
}

// The type byte is followed by the name text; the rest of the 64-byte field stays zero from the
// block clear.
void PutCharspec(uint8_t* p) {
  p[0] = 0;  // CS0
  static const char kOsta[] = "OSTA Compressed Unicode";
  std::memcpy(p + 1, kOsta, sizeof kOsta - 1);
}

// A flags byte, then at most 23 identifier bytes; longer ids are cut.
void PutRegid(uint8_t* p, const char* id) {
  p[0] = 0;
  std::memcpy(p + 1, id, std::min<size_t>(std::strlen(id), 23));
}
// Domain and UDF entity identifiers carry the UDF revision; ours name the
// writer and the operating system class (Windows NT).
void PutDomainId(uint8_t* p) { PutRegid(p, "*OSTA UDF Compliant"); Put16(p + 24, kUdfRevision); }
void PutUdfId(uint8_t* p, const char* id) { PutRegid(p, id); Put16(p + 24, kUdfRevision); p[26] = 6; }
void PutImplId(uint8_t* p) { PutRegid(p, "*Discmint"); p[24] = 6; }

// A d-string: the compressed text cut to the field, its length in the last byte.
void PutDString(uint8_t* p, size_t fieldSize, std::u16string_view text) {
  std::vector<uint8_t> bytes = EncodeCompressedUnicode(text);
  if (bytes.size() <= 1) return;  // empty stays all zero
  // The first encoded byte is the compression id. The length is capped one short of the field to
  // leave room for the length byte, and 16-bit text keeps an even number of character bytes so no
  // character is split. For example, a 40-character wide name in a 32-byte field keeps 15
  // characters.
  size_t used = std::min(bytes.size(), fieldSize - 1);
  if (bytes[0] == 16 && (used - 1) % 2 != 0) --used;
  std::memcpy(p, bytes.data(), used);
  p[fieldSize - 1] = static_cast<uint8_t>(used);
}

// Bytes 10-15 of the 16-byte long_ad, its implementation use, are left for the caller.
void PutLongAd(uint8_t* p, uint32_t length, uint32_t block) {
  Put32(p, length);
  Put32(p + 4, block);
  Put16(p + 8, 0);  // partition reference
}

// The 38-byte header plus the identifier, rounded up to a multiple of 4. A 9-byte identifier gives
// 47, rounded to 48; the parent entry, with no identifier, takes 40.
size_t FidSize(size_t identifierBytes) { return (kFidHeader + identifierBytes + 3) & ~size_t{3}; }

// Whole blocks needed: 0 bytes take 0 blocks, and 2,049 bytes take 2.
uint64_t BlocksFor(uint64_t bytes) { return (bytes + kBlockSize - 1) / kBlockSize; }

// Upper-cases ASCII, Latin-1, the Latin Extended-A pairs, Greek and Cyrillic, so names differing
// only in these letters' case are duplicates. In the pair ranges, U+0101 folds to U+0100 and
// U+013A to U+0139; any other character compares as it is.
char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  if (c < 0x80) return c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return char16_t(c & ~1u);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c : char16_t(c - 1);
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 32);
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  return c;
}

// Control characters and the listed punctuation are refused in every path part.
bool IsReservedChar(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' ||
         c == u'?' || c == u'*';
}

// Both slash forms separate path parts.
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// File Entry allocation descriptors that fit in one block.
constexpr size_t kMaxExtents = (kBlockSize - kFeHeader) / 8;

}  // namespace

// CRC-16 with polynomial 0x1021, initial value 0, most significant bit first and no final XOR.
uint16_t Crc16(const uint8_t* data, size_t size) {
  uint16_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc = static_cast<uint16_t>(crc ^ (data[i] << 8));
    for (int b = 0; b < 8; ++b)
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Uses 8-bit compression when every unit fits in a byte, and otherwise 16-bit big endian for all
// of them. For example, u"Ab" gives {8, 'A', 'b'}, while a single character above U+00FF makes
// every character two bytes.
std::vector<uint8_t> EncodeCompressedUnicode(std::u16string_view text) {
  const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
  std::vector<uint8_t> out;
  out.reserve(1 + text.size() * (wide ? 2 : 1));
  out.push_back(wide ? 16 : 8);
  for (char16_t c : text) {
    if (wide) out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  return out;
}

// ---------------------------------------------------------------------------
// The tree

ImageBuilder::ImageBuilder() {
  Node root;
  root.isDir = true;
  // The root holds only its parent entry, 40 bytes in one identifier block. m_dirBlocks counts
  // identifier blocks across all directories.
  root.size = FidSize(0);  // the parent entry
  m_nodes.push_back(std::move(root));
  m_dirBlocks = 1;
}

ImageBuilder::~ImageBuilder() = default;

// Matches the layout ImageReader builds. An empty image comes to kPartitionStart + 2 + 1 + 1 + 0 +
// 1, five blocks past the partition start.
uint64_t ImageBuilder::BlockCount() const {
  // System area, recognition and descriptor sequences up to the partition,
  // file set descriptor and terminator, one File Entry per node, the data,
  // and the closing anchor.
  return kPartitionStart + 2 + m_nodes.size() + m_dirBlocks + m_fileBlocks + 1;
}

AddResult ImageBuilder::Resolve(std::u16string_view path, uint32_t* parent,
                                std::u16string* leaf) const {
  // One leading separator is dropped, so "\\a" and "a" name the same place. A trailing or doubled
  // separator leaves an empty part and is refused.
  if (!path.empty() && IsSeparator(path.front())) path.remove_prefix(1);
  if (path.empty()) return AddResult::InvalidPath;
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      std::u16string_view part = path.substr(start, i - start);
      if (part.empty() || part == u"." || part == u"..") return AddResult::InvalidPath;
      for (char16_t c : part)
        if (IsReservedChar(c)) return AddResult::InvalidPath;
      // The limit is in encoded bytes, so a name with any character above U+00FF gets about half
      // as many characters.
      if (EncodeCompressedUnicode(part).size() > kMaxIdentifierBytes) return AddResult::InvalidPath;
      parts.push_back(part);
      start = i + 1;
    }
  }
  uint32_t dir = 0;
  // Walks every part but the leaf from the root through the folded-name maps; a part that names a
  // file, or nothing, stops the walk.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::u16string folded(parts[i]);
    for (char16_t& c : folded) c = FoldCase(c);
    const auto& map = m_nodes[dir].byFoldedName;
    auto it = map.find(folded);
    if (it == map.end() || !m_nodes[it->second].isDir) return AddResult::ParentNotFound;
    dir = it->second;
  }
  *parent = dir;
  *leaf = std::u16string(parts.back());
  return AddResult::Ok;
}

// Every limit is checked before anything changes, so a refused addition leaves the tree and the
// counts as they were.
AddResult ImageBuilder::AddNode(std::u16string_view path, Node node) {
  uint32_t parent = 0;
  std::u16string leaf;
  AddResult r = Resolve(path, &parent, &leaf);
  if (r != AddResult::Ok) return r;
  std::u16string folded = leaf;
  for (char16_t& c : folded) c = FoldCase(c);
  Node& dir = m_nodes[parent];
  // Names are unique within a directory regardless of case, through the folded key.
  if (dir.byFoldedName.count(folded)) return AddResult::DuplicateName;
  // One more would wrap the parent's link count.
  if (node.isDir && dir.subdirectories >= kMaxSubdirectories) return AddResult::TooManyDirectories;

  node.identifier = EncodeCompressedUnicode(leaf);
  node.parent = parent;
  const uint64_t oldDirBlocks = BlocksFor(dir.size);
  const uint64_t newDirBlocks = BlocksFor(dir.size + FidSize(node.identifier.size()));
  const uint64_t ownBlocks = node.isDir ? 1 : BlocksFor(node.size);
  // A file needs one extent per kMaxExtentBytes, and all of its extents must fit in its
  // single-block File Entry.
  if (!node.isDir && (node.size + kMaxExtentBytes - 1) / kMaxExtentBytes > kMaxExtents)
    return AddResult::ImageTooLarge;
  // The cost is one File Entry, any extra identifier block the parent needs for the new entry, and
  // the node's own blocks. For example, a 5,000-byte file whose entry still fits the parent's last
  // block costs 1 + 0 + 3 = 4.
  const uint64_t total = BlockCount() + 1 + (newDirBlocks - oldDirBlocks) + ownBlocks;
  if (m_maxBlocks != 0 && total > m_maxBlocks) return AddResult::ImageTooLarge;
  // Block numbers are written in 32-bit fields, so the total must fit.
  if (total > UINT32_MAX) return AddResult::ImageTooLarge;

  const uint32_t index = static_cast<uint32_t>(m_nodes.size());
  dir.size += FidSize(node.identifier.size());
  dir.children.push_back(index);
  dir.byFoldedName.emplace(std::move(folded), index);
  m_dirBlocks += newDirBlocks - oldDirBlocks;
  if (node.isDir) {
    // A new directory starts with only its parent entry, whatever size the node came with.
    node.size = FidSize(0);
    m_dirBlocks += 1;
    ++m_dirCount;
    ++dir.subdirectories;
  } else {
    m_fileBlocks += ownBlocks;
    ++m_fileCount;
  }
  m_nodes.push_back(std::move(node));
  return AddResult::Ok;
}

AddResult ImageBuilder::AddDirectory(std::u16string_view path, const Timestamp& time) {
  Node node;
  node.isDir = true;
  node.time = time;
  return AddNode(path, std::move(node));
}

AddResult ImageBuilder::AddFile(std::u16string_view path, uint64_t size, const Timestamp& modified,
                                std::shared_ptr<FileSource> source) {
  // The size fixes the layout; the source must deliver that many bytes when the image is read.
  Node node;
  node.size = size;
  node.time = modified;
  node.source = std::move(source);
  return AddNode(path, std::move(node));
}

std::unique_ptr<ImageReader> ImageBuilder::CreateReader(std::u16string_view volumeName,
                                                        const Timestamp& created) const {
  std::vector<Node> nodes;
  nodes.reserve(m_nodes.size());
  // Copies each node field by field, leaving out byFoldedName. Sources stay shared with the
  // builder.
  for (const Node& n : m_nodes) {
    Node copy;
    copy.identifier = n.identifier;
    copy.parent = n.parent;
    copy.isDir = n.isDir;
    copy.size = n.size;
    copy.subdirectories = n.subdirectories;
    copy.time = n.time;
    copy.source = n.source;
    copy.children = n.children;
    nodes.push_back(std::move(copy));
  }
  // The root directory takes the creation time, since it is never given one.
  nodes[0].time = created;
  return std::make_unique<ImageReader>(std::move(nodes), std::u16string(volumeName), created);
}

// ---------------------------------------------------------------------------
// The image

ImageReader::ImageReader(std::vector<ImageBuilder::Node> nodes, std::u16string volumeName,
                         const Timestamp& created)
    : m_nodes(std::move(nodes)), m_volumeName(std::move(volumeName)), m_created(created) {
  // Unique volume set identifier: the first 16 characters are hex digits
  // taken from the creation time.
  const uint64_t stamp = (uint64_t(uint16_t(created.year)) << 40) | (uint64_t(created.month) << 32) |
                         (uint64_t(created.day) << 24) | (uint64_t(created.hour) << 16) |
                         (uint64_t(created.minute) << 8) | created.second;
  // The year takes bits 40-55 and each other field one byte below it, so the 16 digits always
  // begin with two zeros.
  for (int i = 15; i >= 0; --i) m_volumeSetId.push_back(u"0123456789ABCDEF"[(stamp >> (4 * i)) & 15]);

  const size_t count = m_nodes.size();
  m_feBlock.assign(count, 0);
  m_dataBlock.assign(count, 0);
  // m_meta holds one entry per metadata block, in order, so an entry's index is its partition
  // block number.
  m_meta.push_back({kMetaFsd, 0, 0});
  m_meta.push_back({kMetaTerminator, 0, 0});
  // Directories breadth first: File Entry, then identifier blocks.
  std::vector<uint32_t> order{0};
  // order grows while it is walked, which yields breadth-first order. Each directory's File Entry
  // is followed at once by its identifier blocks, the first of which becomes its data block.
  for (size_t i = 0; i < order.size(); ++i) {
    const uint32_t d = order[i];
    m_feBlock[d] = static_cast<uint32_t>(m_meta.size());
    m_meta.push_back({kMetaDirEntry, d, 0});
    m_dataBlock[d] = static_cast<uint32_t>(m_meta.size());
    const uint64_t blocks = BlocksFor(m_nodes[d].size);
    for (uint64_t b = 0; b < blocks; ++b) m_meta.push_back({kMetaDirData, d, static_cast<uint32_t>(b)});
    for (uint32_t c : m_nodes[d].children)
      if (m_nodes[c].isDir) order.push_back(c);
  }
  m_dirCount = order.size();
  // File Entries of all files follow, in node order.
  for (uint32_t n = 1; n < count; ++n) {
    if (m_nodes[n].isDir) continue;
    m_feBlock[n] = static_cast<uint32_t>(m_meta.size());
    m_meta.push_back({kMetaFileEntry, n, 0});
    ++m_fileCount;
  }
  // Data starts right after the metadata, with each file block aligned. Empty files get no run and
  // keep data block 0.
  uint64_t block = kPartitionStart + m_meta.size();
  for (uint32_t n = 1; n < count; ++n) {
    if (m_nodes[n].isDir || m_nodes[n].size == 0) continue;
    m_dataBlock[n] = static_cast<uint32_t>(block - kPartitionStart);
    // Runs are pushed in increasing block order, which the binary search in Read relies on.
    m_runs.push_back({block, n});
    block += BlocksFor(m_nodes[n].size);
  }
  m_dataEnd = block;
  m_totalBlocks = block + 1;  // closing anchor
  // Nodes carry unique id 16 plus their index, with the root at 0, so 16 + count is the next free
  // id.
  m_nextUniqueId = 16 + count;
}

bool ImageReader::Read(uint64_t offset, void* buffer, size_t size) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // A range outside the image fails whole before anything is copied. Comparing against Size() -
  // offset avoids overflowing offset + size.
  if (offset > Size() || size > Size() - offset) return false;
  const uint64_t metaEnd = kPartitionStart + m_meta.size();
  while (size > 0) {
    const uint64_t block = offset / kBlockSize;
    const uint32_t inBlock = static_cast<uint32_t>(offset % kBlockSize);
    // Blocks of the data area come straight from the sources. Runs are contiguous from metaEnd, so
    // every such block lies in one; with no runs, m_dataEnd equals metaEnd and this branch is
    // never taken.
    if (block >= metaEnd && block < m_dataEnd) {
      auto it = std::upper_bound(m_runs.begin(), m_runs.end(), block,
                                 [](uint64_t b, const DataRun& r) { return b < r.firstBlock; });
      // upper_bound finds the first run starting after block, so the run before it holds block.
      const DataRun& run = *(it - 1);
      const ImageBuilder::Node& node = m_nodes[run.node];
      const uint64_t fileOffset = offset - run.firstBlock * kBlockSize;
      const uint64_t runEnd = (run.firstBlock + BlocksFor(node.size)) * kBlockSize;
      // A chunk stops at its run's end, so the next file is looked up afresh. Past the file's last
      // byte, the rest of its last block is zero padding: a 5,000-byte file in three blocks has
      // 1,144 padding bytes.
      size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, runEnd - offset));
      if (fileOffset < node.size) {
        const size_t fromFile = static_cast<size_t>(std::min<uint64_t>(chunk, node.size - fileOffset));
        // Sources take 32-bit counts.
        size_t done = 0;
        while (done < fromFile) {
          // Pieces of at most 1 GiB keep each count within 32 bits.
          const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(fromFile - done, 1u << 30));
          if (!node.source || !node.source->Read(fileOffset + done, out + done, piece)) return false;
          done += piece;
        }
        // Only the file's bytes are counted here; any padding after them is served on the next
        // pass.
        chunk = fromFile;
      } else {
        std::memset(out, 0, chunk);  // padding to the block end
      }
      out += chunk; offset += chunk; size -= chunk;
      continue;
    }
    // One generated block is cached at a time, so a block read in small pieces is built only once.
    if (block != m_cachedBlock) {
      MakeBlock(block, m_blockBuffer);
      m_cachedBlock = block;
    }
    const size_t chunk = std::min<size_t>(size, kBlockSize - inBlock);
    std::memcpy(out, m_blockBuffer + inBlock, chunk);
    out += chunk; offset += chunk; size -= chunk;
  }
  return true;
}

// Builds every block outside the data area. Sectors 16-18 get the recognition sequence, both
// anchors are handled, and blocks below the partition go to MakeVolumeDescriptor. Partition
// metadata follows m_meta, and anything else, such as the system area, stays zero.
void ImageReader::MakeBlock(uint64_t block, uint8_t* out) {
  std::memset(out, 0, kBlockSize);
  if (block >= 16 && block <= 18) {
    static const char* const kIds[] = {"BEA01", "NSR02", "TEA01"};
    out[0] = 0;
    std::memcpy(out + 1, kIds[block - 16], 5);
    out[6] = 1;
    return;
  }
  if (block == kAnchor || block == m_totalBlocks - 1) {
    // Both anchors point at the main and reserve sequences, 16 blocks each.
    Put32(out + 16, kVdsBlocks * kBlockSize);
    Put32(out + 20, kMainVds);
    Put32(out + 24, kVdsBlocks * kBlockSize);
    Put32(out + 28, kReserveVds);
    FinishTag(out, kTagAnchor, static_cast<uint32_t>(block), 512 - 16);
    return;
  }
  if (block < kPartitionStart) {
    MakeVolumeDescriptor(block, out);
    return;
  }
  const uint64_t rel = block - kPartitionStart;
  // A partition block beyond the metadata list stays zero.
  if (rel >= m_meta.size()) return;
  const MetaBlock& m = m_meta[rel];
  // Tag locations inside the partition are partition-relative block numbers.
  const uint32_t location = static_cast<uint32_t>(rel);
  switch (m.kind) {
    case kMetaFsd: {
      PutTimestamp(out + 16, m_created);
      Put16(out + 28, 3);  // interchange level
      Put16(out + 30, 3);
      Put32(out + 32, 1);  // character set lists: CS0
      Put32(out + 36, 1);
      PutCharspec(out + 48);
      PutDString(out + 112, 128, m_volumeName);
      PutCharspec(out + 240);
      PutDString(out + 304, 32, m_volumeName);
      // Points at the root directory's File Entry.
      PutLongAd(out + 400, kBlockSize, m_feBlock[0]);
      PutDomainId(out + 416);
      FinishTag(out, kTagFsd, location, 512 - 16);
      break;
    }
    case kMetaTerminator:
      FinishTag(out, kTagTerminator, location, 512 - 16);
      break;
    case kMetaDirEntry:
    case kMetaFileEntry:
      MakeFileEntry(m.node, out);
      break;
    case kMetaDirData:
      MakeDirectoryBlock(m.node, m.index, out);
      break;
  }
}

void ImageReader::MakeVolumeDescriptor(uint64_t block, uint8_t* out) const {
  uint32_t seq = 0;
  // Main and reserve blocks map to the same sequence number, so the two sequences differ only in
  // their tag locations. 100 and 101 pick the integrity descriptor and its terminator; positions
  // 6-15 and all other blocks fall to the default and stay zero.
  if (block >= kMainVds && block < kMainVds + kVdsBlocks) seq = static_cast<uint32_t>(block - kMainVds);
  else if (block >= kReserveVds && block < kReserveVds + kVdsBlocks) seq = static_cast<uint32_t>(block - kReserveVds);
  else if (block == kIntegrity) seq = 100;
  else if (block == kIntegrity + 1) seq = 101;
  else return;
  const uint32_t location = static_cast<uint32_t>(block);
  switch (seq) {
    case 0: {  // primary volume descriptor
      Put32(out + 16, seq);
      Put32(out + 20, 0);
      PutDString(out + 24, 32, m_volumeName);
      Put16(out + 56, 1);  // volume sequence number
      Put16(out + 58, 1);
      Put16(out + 60, 2);  // interchange level: single volume
      Put16(out + 62, 2);
      Put32(out + 64, 1);
      Put32(out + 68, 1);
      PutDString(out + 72, 128, m_volumeSetId);
      PutCharspec(out + 200);
      PutCharspec(out + 264);
      PutImplId(out + 344);
      PutTimestamp(out + 376, m_created);
      PutImplId(out + 388);
      FinishTag(out, kTagPvd, location, 512 - 16);
      break;
    }
    case 1: {  // implementation use volume descriptor
      Put32(out + 16, seq);
      PutUdfId(out + 20, "*UDF LV Info");
      PutCharspec(out + 52);
      PutDString(out + 116, 128, m_volumeName);
      PutImplId(out + 352);
      FinishTag(out, kTagIuvd, location, 512 - 16);
      break;
    }
    case 2: {  // partition descriptor
      Put32(out + 16, seq);
      Put16(out + 20, 1);  // allocated
      Put16(out + 22, 0);  // partition number
      PutRegid(out + 24, "+NSR02");
      Put32(out + 184, 1);  // read only
      Put32(out + 188, kPartitionStart);
      Put32(out + 192, PartitionLength());
      PutImplId(out + 196);
      FinishTag(out, kTagPd, location, 512 - 16);
      break;
    }
    case 3: {  // logical volume descriptor with one type-1 partition map
      Put32(out + 16, seq);
      PutCharspec(out + 20);
      PutDString(out + 84, 128, m_volumeName);
      Put32(out + 212, kBlockSize);
      PutDomainId(out + 216);
      PutLongAd(out + 248, 2 * kBlockSize, 0);  // file set descriptor sequence
      // Sets up one partition map of 6 bytes: type 1 at byte 440, length 6, volume sequence 1 and
      // partition 0. The CRC covers the descriptor up to the map's end at byte 446.
      Put32(out + 264, 6);
      Put32(out + 268, 1);
      PutImplId(out + 272);
      Put32(out + 432, 2 * kBlockSize);
      Put32(out + 436, kIntegrity);
      out[440] = 1;
      out[441] = 6;
      Put16(out + 442, 1);
      Put16(out + 444, 0);
      FinishTag(out, kTagLvd, location, 446 - 16);
      break;
    }
    case 4:  // unallocated space descriptor: none
      Put32(out + 16, seq);
      Put32(out + 20, 0);
      FinishTag(out, kTagUsd, location, 24 - 16);
      break;
    case 5:
    case 101:
      FinishTag(out, kTagTerminator, location, 512 - 16);
      break;
    case 100: {  // logical volume integrity descriptor, closed
      PutTimestamp(out + 16, m_created);
      Put32(out + 28, 1);
      // One past every unique id given to a node.
      Put64(out + 40, m_nextUniqueId);
      Put32(out + 72, 1);   // partitions
      // 46 bytes: the implementation identifier, then the file count, the directory count and
      // three revisions, ending at byte 134.
      Put32(out + 76, 46);  // implementation use length
      Put32(out + 80, 0);   // free space
      Put32(out + 84, PartitionLength());
      PutImplId(out + 88);
      Put32(out + 120, static_cast<uint32_t>(m_fileCount));
      // Counts every directory, including the root.
      Put32(out + 124, static_cast<uint32_t>(m_dirCount));
      Put16(out + 128, kUdfRevision);
      Put16(out + 130, kUdfRevision);
      Put16(out + 132, kUdfRevision);
      FinishTag(out, kTagLvid, location, 134 - 16);
      break;
    }
    default:
      break;
  }
}

void ImageReader::MakeFileEntry(uint32_t n, uint8_t* out) const {
  const ImageBuilder::Node& node = m_nodes[n];
  // ICB tag: strategy 4, one entry, short allocation descriptors.
  Put16(out + 20, 4);
  Put16(out + 24, 1);
  // File type 4 marks a directory and 5 a plain file.
  out[27] = node.isDir ? 4 : 5;
  Put16(out + 34, 0);
  Put32(out + 36, 0xFFFFFFFFu);  // uid and gid not given
  Put32(out + 40, 0xFFFFFFFFu);
  // Read for everyone; directories may also be searched.
  Put32(out + 44, node.isDir ? 0x14A5u : 0x1084u);
  // Its entry in the parent, and each subdirectory's parent entry; the
  // builder keeps the sum within 16 bits.
  Put16(out + 48, static_cast<uint16_t>(1 + node.subdirectories));
  Put64(out + 56, node.size);
  // The information length in bytes, then the logically recorded blocks.
  Put64(out + 64, BlocksFor(node.size));
  PutTimestamp(out + 72, node.time);
  PutTimestamp(out + 84, node.time);
  PutTimestamp(out + 96, node.time);
  Put32(out + 108, 1);  // checkpoint
  PutImplId(out + 128);
  // Must match the unique id written into this node's identifier descriptor in its parent.
  Put64(out + 160, n == 0 ? 0 : 16 + uint64_t(n));
  Put32(out + 168, 0);
  size_t ads = 0;
  uint64_t left = node.size;
  uint32_t position = m_dataBlock[n];
  // Splits the data into extents of at most kMaxExtentBytes, each starting on the block after the
  // previous one ends. A directory gets extents over its identifier bytes, and an empty file gets
  // none; AddNode has already ensured the descriptors fit in the block.
  while (left > 0) {
    const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(left, kMaxExtentBytes));
    Put32(out + kFeHeader + ads * 8, length);
    Put32(out + kFeHeader + ads * 8 + 4, position);
    position += static_cast<uint32_t>(BlocksFor(length));
    left -= length;
    ++ads;
  }
  Put32(out + 172, static_cast<uint32_t>(ads * 8));
  // The CRC covers the header and only the descriptors actually written.
  FinishTag(out, kTagFe, m_feBlock[n], kFeHeader + ads * 8 - 16);
}

void ImageReader::MakeDirectoryBlock(uint32_t n, uint32_t index, uint8_t* out) {
  // Builds the whole identifier area of directory n once and keeps it, so reading its blocks in
  // turn reuses the same bytes.
  if (m_cachedDir != n) {
    const ImageBuilder::Node& dir = m_nodes[n];
    // Zero-filled to whole blocks, so the space after the last descriptor reads as zeros.
    m_dirBytes.assign(static_cast<size_t>(BlocksFor(dir.size) * kBlockSize), 0);
    size_t pos = 0;
    auto put = [&](uint32_t target, uint8_t characteristics, const std::vector<uint8_t>& id) {
      uint8_t* f = m_dirBytes.data() + pos;
      const size_t size = FidSize(id.size());
      Put16(f + 16, 1);  // file version
      f[18] = characteristics;
      f[19] = static_cast<uint8_t>(id.size());
      PutLongAd(f + 20, kBlockSize, m_feBlock[target]);
      // Implementation use of the long_ad: flags, then the UDF unique id.
      Put32(f + 20 + 12, target == 0 ? 0 : static_cast<uint32_t>(16 + target));
      Put16(f + 36, 0);
      if (!id.empty()) std::memcpy(f + kFidHeader, id.data(), id.size());
      // The tag names the block in which the descriptor starts.
      FinishTag(f, kTagFid, m_dataBlock[n] + static_cast<uint32_t>(pos / kBlockSize), size - 16);
      // Descriptors are packed without regard to block ends, so one may straddle two blocks.
      pos += size;
    };
    put(dir.parent, 0x0A, {});  // parent entry, a directory
    // Children follow in the order they were added; 0x02 marks the directories among them.
    for (uint32_t c : dir.children) put(c, m_nodes[c].isDir ? 0x02 : 0x00, m_nodes[c].identifier);
    m_cachedDir = n;
  }
  std::memcpy(out, m_dirBytes.data() + size_t(index) * kBlockSize, kBlockSize);
}

}  // namespace udf
