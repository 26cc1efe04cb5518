// Layout of a Sealcore package: header, encrypted table, encrypted chunks.
// Pure data rules with no system calls, so they can be checked and fuzzed
// natively. FORMAT.md beside this folder describes the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PlayerConfig.h"

namespace sealcore::format {

inline constexpr char kMagic[8] = {'S', 'E', 'A', 'L', 'P', 'K', 'G', '1'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 128;
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kNonceSize = 12;
inline constexpr size_t kTagSize = 16;
inline constexpr size_t kKeySize = 32;
inline constexpr size_t kCheckSize = 16;
inline constexpr uint32_t kDefaultChunkSize = 1u << 20;
inline constexpr uint32_t kMinChunkSize = 4096;
inline constexpr uint32_t kMaxChunkSize = 64u << 20;
inline constexpr uint32_t kDefaultIterations = 600000;
inline constexpr uint32_t kMaxIterations = 10000000;
inline constexpr uint32_t kMaxFiles = 1000000;
inline constexpr size_t kMaxNameBytes = 1023;
inline constexpr uint32_t kMaxTableBytes = 256u << 20;
inline constexpr size_t kChunkAadSize = 24;

// Header flag: the package was written with a password. Without it the key
// comes from the empty password and the package is not secret.
inline constexpr uint32_t kFlagPassword = 1;

// A package embedded in a self-contained executable starts here.
inline constexpr uint64_t kExecutablePackageOffset = 0x117D000;
inline constexpr uint64_t kExecutableHomePageOffset = 0x117CC00;
inline constexpr size_t kHomePageBlockSize = 1024;

// Byte offsets inside the header.
enum : size_t {
  kOffMagic = 0,
  kOffVersion = 8,
  kOffHeaderSize = 10,
  kOffFlags = 12,
  kOffIterations = 16,
  kOffChunkSize = 20,
  kOffSalt = 24,
  kOffTableNonce = 40,
  kOffChunkNonce = 52,
  kOffTableSize = 64,
  kOffReserved1 = 68,
  kOffPackageSize = 72,
  kOffCheck = 80,
  kOffReserved2 = 96,
  kOffCrc = 124,
};
static_assert(kOffCrc + 4 == kHeaderSize);

struct Header {
  uint16_t version = kVersion;
  uint32_t flags = 0;
  uint32_t iterations = kDefaultIterations;
  uint32_t chunkSize = kDefaultChunkSize;
  std::array<uint8_t, kSaltSize> salt{};
  std::array<uint8_t, kNonceSize> tableNonce{};
  std::array<uint8_t, kNonceSize> chunkNonceBase{};
  uint32_t tableStoredSize = 0;  // encrypted table with its tag
  uint64_t packageSize = 0;      // header + table + data
  std::array<uint8_t, kCheckSize> passwordCheck{};
};

enum class HeaderStatus { Ok, TooShort, NotAPackage, UnsupportedVersion, Damaged };

std::array<uint8_t, kHeaderSize> SerializeHeader(const Header& header);
HeaderStatus ParseHeader(const uint8_t* data, size_t size, Header& header);

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// Little-endian fields, as every number in a package or record file is stored.
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

struct FileEntry {
  std::string name;  // UTF-8, no folder part
  uint64_t size = 0;
};

// Where one file's data lies, computed from the table.
struct FileLayout {
  uint64_t offset = 0;      // from the package start
  uint64_t storedSize = 0;  // ciphertext and tags
  uint64_t firstChunk = 0;  // package-wide chunk index
  uint64_t chunkCount = 0;  // at least 1, so that an empty file is authenticated too
};

uint64_t ChunkCount(uint64_t fileSize, uint32_t chunkSize);
// Lays the files out after header and table; nullopt when the sizes overflow.
std::optional<std::vector<FileLayout>> ComputeLayout(const std::vector<FileEntry>& files,
                                                     uint32_t tableStoredSize, uint32_t chunkSize,
                                                     uint64_t* packageSize);
// Plain bytes of chunk k of a file.
uint32_t ChunkPlainSize(uint64_t fileSize, uint32_t chunkSize, uint64_t chunk);

// What a reader accepts, in its order: the bytes a file holds from the
// package's start against the header's package size ...
enum class LengthStatus { Ok, Truncated, Trailing };
LengthStatus CheckLength(const Header& header, uint64_t available);
// ... then the decrypted table: its entries parse and lay the files out to
// end exactly at the header's package size; nullopt otherwise.
std::optional<std::vector<FileLayout>> ReadTable(const uint8_t* plain, size_t size, const Header& header,
                                                 VIDEO_PLAYER_CONFIG& config, std::vector<FileEntry>& files);
// ... then each chunk where the layout puts it: from the package's start, its
// plain bytes followed by the tag.
struct ChunkSpan {
  uint64_t offset = 0;
  uint32_t plainSize = 0;
};
ChunkSpan LocateChunk(const FileLayout& layout, uint64_t fileSize, uint32_t chunkSize, uint64_t chunk);

// The table: the player configuration record followed by the file list.
std::vector<uint8_t> SerializeTable(const VIDEO_PLAYER_CONFIG& config, const std::vector<FileEntry>& files);
bool ParseTable(const uint8_t* data, size_t size, VIDEO_PLAYER_CONFIG& config, std::vector<FileEntry>& files);
// Size of the serialized table for these names (without building it).
uint64_t TableSize(const std::vector<FileEntry>& files);

// A name is stored only when it is valid UTF-8 of 1 to 1,023 bytes with no
// control character, no path separator and not "." or "..".
bool IsValidEntryName(const std::string& name);

std::array<uint8_t, kNonceSize> ChunkNonce(const std::array<uint8_t, kNonceSize>& base, uint64_t globalChunk);
std::array<uint8_t, kChunkAadSize> ChunkAad(uint64_t globalChunk, uint64_t chunkInFile, uint32_t fileIndex,
                                            bool last);

// Labels for the keys derived from the password key with HMAC-SHA256.
inline constexpr char kLabelHeaderKey[] = "sealcore package v1 header key";
inline constexpr char kLabelPayloadKey[] = "sealcore package v1 payload key";
inline constexpr char kLabelPasswordCheck[] = "sealcore package v1 password check";

}  // namespace sealcore::format
