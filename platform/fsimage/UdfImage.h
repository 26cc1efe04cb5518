// A UDF 1.02 image writer that needs no window code: the caller builds a tree
// of directories and files, then reads the image as a stream whose layout is
// fixed up front. File bytes are fetched from their sources only while the
// image is read, so memory stays flat whatever the file sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace udf {

constexpr uint32_t kBlockSize = 2048;
// The first block of the partition; everything before it is the system area,
// the recognition and descriptor sequences and the first anchor.
constexpr uint32_t kPartitionStart = 257;
// The largest extent a short allocation descriptor may describe while
// staying a whole number of blocks: 2^30 - 2,048 bytes.
constexpr uint32_t kMaxExtentBytes = (1u << 30) - kBlockSize;
// A file identifier holds at most 255 bytes (compression byte included).
constexpr size_t kMaxIdentifierBytes = 255;
// A directory's File Entry counts its links in 16 bits: its own entry in the
// parent and the parent entry of each subdirectory.
constexpr uint32_t kMaxSubdirectories = 0xFFFF - 1;

// Local date and time with the offset from UTC in minutes.
struct Timestamp {
  int16_t year = 1980;
  uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
  uint8_t centiseconds = 0;
  int16_t utcOffsetMinutes = 0;
};

// The bytes of one file, asked for while the image is read: exactly `size`
// bytes at `offset`, or false when the source cannot give them.
class FileSource {
 public:
  virtual ~FileSource() = default;
  virtual bool Read(uint64_t offset, void* buffer, uint32_t size) = 0;
};

enum class AddResult {
  Ok,
  InvalidPath,     // empty, badly formed, a reserved character or too long a name
  DuplicateName,   // the directory already holds that name (case ignored)
  ParentNotFound,  // a parent directory is missing or is a file
  ImageTooLarge,   // the image would exceed the block limit
  TooManyDirectories,  // the parent already holds kMaxSubdirectories directories
};

// CRC of ECMA-167 descriptor tags (CRC-ITU-T, polynomial 0x1021, start 0).
uint16_t Crc16(const uint8_t* data, size_t size);

// OSTA compressed Unicode: 8-bit when every unit fits, else 16-bit big endian.
std::vector<uint8_t> EncodeCompressedUnicode(std::u16string_view text);

class ImageReader;

class ImageBuilder {
 public:
  ImageBuilder();
  ~ImageBuilder();
  ImageBuilder(const ImageBuilder&) = delete;
  ImageBuilder& operator=(const ImageBuilder&) = delete;

  // 0 = no limit. Checked against the whole image on every addition.
  void SetMaxBlocks(uint64_t blocks) { m_maxBlocks = blocks; }
  uint64_t MaxBlocks() const { return m_maxBlocks; }

  // Paths are relative to the root; "\" and "/" both separate names, and a
  // leading separator is allowed. The parent directory must exist.
  AddResult AddDirectory(std::u16string_view path, const Timestamp& time);
  AddResult AddFile(std::u16string_view path, uint64_t size, const Timestamp& modified,
                    std::shared_ptr<FileSource> source);

  // Blocks the image would take with the tree as it stands.
  uint64_t BlockCount() const;
  size_t FileCount() const { return m_fileCount; }
  size_t DirectoryCount() const { return m_dirCount; }

  // Fixes the layout. `volumeName` goes into every volume identifier (cut to
  // the field); `created` stamps the volume and the directories' defaults.
  std::unique_ptr<ImageReader> CreateReader(std::u16string_view volumeName,
                                            const Timestamp& created) const;

  struct Node {
    std::vector<uint8_t> identifier;  // compressed name
    uint32_t parent = 0;
    bool isDir = false;
    uint64_t size = 0;  // files: data bytes; directories: identifier bytes
    uint32_t subdirectories = 0;
    Timestamp time;
    std::shared_ptr<FileSource> source;
    std::vector<uint32_t> children;
    std::map<std::u16string, uint32_t> byFoldedName;
  };

 private:
  AddResult Resolve(std::u16string_view path, uint32_t* parent, std::u16string* leaf) const;
  AddResult AddNode(std::u16string_view path, Node node);

  std::vector<Node> m_nodes;  // [0] is the root
  uint64_t m_maxBlocks = 0;
  uint64_t m_dirBlocks = 0;   // data blocks of all directories
  uint64_t m_fileBlocks = 0;  // data blocks of all files
  size_t m_fileCount = 0;
  size_t m_dirCount = 1;
};

// The image as a stream of known size. Reads may come in any order; a
// failed source read fails the image read.
class ImageReader {
 public:
  ImageReader(std::vector<ImageBuilder::Node> nodes, std::u16string volumeName,
              const Timestamp& created);
  uint64_t Size() const { return m_totalBlocks * kBlockSize; }
  uint64_t Blocks() const { return m_totalBlocks; }
  bool Read(uint64_t offset, void* buffer, size_t size);

 private:
  struct MetaBlock {
    uint8_t kind;
    uint32_t node;
    uint32_t index;  // block within a directory's data
  };
  struct DataRun {
    uint64_t firstBlock;  // absolute
    uint32_t node;
  };
  void MakeBlock(uint64_t block, uint8_t* out);
  void MakeVolumeDescriptor(uint64_t block, uint8_t* out) const;
  void MakeFileEntry(uint32_t node, uint8_t* out) const;
  void MakeDirectoryBlock(uint32_t node, uint32_t index, uint8_t* out);
  uint32_t PartitionLength() const { return static_cast<uint32_t>(m_totalBlocks - 1 - kPartitionStart); }

  std::vector<ImageBuilder::Node> m_nodes;
  std::vector<uint32_t> m_feBlock;    // partition-relative File Entry block per node
  std::vector<uint32_t> m_dataBlock;  // partition-relative first data block per node
  std::vector<MetaBlock> m_meta;      // partition blocks before the file data
  std::vector<DataRun> m_runs;        // files with data, by position
  std::u16string m_volumeName;
  std::u16string m_volumeSetId;
  Timestamp m_created;
  uint64_t m_totalBlocks = 0;
  uint64_t m_dataEnd = 0;  // absolute block after the last file's data
  uint64_t m_nextUniqueId = 16;
  size_t m_fileCount = 0, m_dirCount = 0;

  // One generated block and one serialised directory are kept between reads.
  uint64_t m_cachedBlock = UINT64_MAX;
  uint8_t m_blockBuffer[kBlockSize];
  uint32_t m_cachedDir = UINT32_MAX;
  std::vector<uint8_t> m_dirBytes;
};

}  // namespace udf
