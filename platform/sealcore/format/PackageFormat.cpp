#include "PackageFormat.h"

#include <cstring>

namespace sealcore::format {
namespace {

// Smallest table: the configuration record and a file count, plus the tag.
constexpr uint64_t kMinTableStored = sizeof(VIDEO_PLAYER_CONFIG) + 4 + kTagSize;

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::array<uint8_t, kHeaderSize> SerializeHeader(const Header& h) {
  std::array<uint8_t, kHeaderSize> out{};
  uint8_t* p = out.data();
  std::memcpy(p + kOffMagic, kMagic, sizeof(kMagic));
  Put16(p + kOffVersion, h.version);
  Put16(p + kOffHeaderSize, static_cast<uint16_t>(kHeaderSize));
  Put32(p + kOffFlags, h.flags);
  Put32(p + kOffIterations, h.iterations);
  Put32(p + kOffChunkSize, h.chunkSize);
  std::memcpy(p + kOffSalt, h.salt.data(), kSaltSize);
  std::memcpy(p + kOffTableNonce, h.tableNonce.data(), kNonceSize);
  std::memcpy(p + kOffChunkNonce, h.chunkNonceBase.data(), kNonceSize);
  Put32(p + kOffTableSize, h.tableStoredSize);
  Put64(p + kOffPackageSize, h.packageSize);
  std::memcpy(p + kOffCheck, h.passwordCheck.data(), kCheckSize);
  Put32(p + kOffCrc, Crc32(p, kOffCrc));
  return out;
}

HeaderStatus ParseHeader(const uint8_t* p, size_t size, Header& h) {
  if (size < kHeaderSize) {
    // A short file still counts as a package when its magic is there.
    if (size >= sizeof(kMagic) && std::memcmp(p, kMagic, sizeof(kMagic)) == 0) return HeaderStatus::TooShort;
    return HeaderStatus::NotAPackage;
  }
  if (std::memcmp(p + kOffMagic, kMagic, sizeof(kMagic)) != 0) return HeaderStatus::NotAPackage;
  if (Get32(p + kOffCrc) != Crc32(p, kOffCrc)) return HeaderStatus::Damaged;
  h.version = Get16(p + kOffVersion);
  if (h.version != kVersion) return HeaderStatus::UnsupportedVersion;
  if (Get16(p + kOffHeaderSize) != kHeaderSize) return HeaderStatus::Damaged;
  h.flags = Get32(p + kOffFlags);
  h.iterations = Get32(p + kOffIterations);
  h.chunkSize = Get32(p + kOffChunkSize);
  std::memcpy(h.salt.data(), p + kOffSalt, kSaltSize);
  std::memcpy(h.tableNonce.data(), p + kOffTableNonce, kNonceSize);
  std::memcpy(h.chunkNonceBase.data(), p + kOffChunkNonce, kNonceSize);
  h.tableStoredSize = Get32(p + kOffTableSize);
  h.packageSize = Get64(p + kOffPackageSize);
  std::memcpy(h.passwordCheck.data(), p + kOffCheck, kCheckSize);
  if ((h.flags & ~kFlagPassword) != 0) return HeaderStatus::Damaged;
  if (h.iterations == 0 || h.iterations > kMaxIterations) return HeaderStatus::Damaged;
  if (h.chunkSize < kMinChunkSize || h.chunkSize > kMaxChunkSize) return HeaderStatus::Damaged;
  if (h.tableStoredSize < kMinTableStored || h.tableStoredSize > kMaxTableBytes + kTagSize) {
    return HeaderStatus::Damaged;
  }
  if (h.packageSize < kHeaderSize + h.tableStoredSize) return HeaderStatus::Damaged;
  if (Get32(p + kOffReserved1) != 0) return HeaderStatus::Damaged;
  for (size_t i = kOffReserved2; i < kOffCrc; ++i) {
    if (p[i] != 0) return HeaderStatus::Damaged;
  }
  return HeaderStatus::Ok;
}

uint64_t ChunkCount(uint64_t fileSize, uint32_t chunkSize) {
  if (fileSize == 0) return 1;
  return fileSize / chunkSize + (fileSize % chunkSize != 0 ? 1 : 0);
}

uint32_t ChunkPlainSize(uint64_t fileSize, uint32_t chunkSize, uint64_t chunk) {
  const uint64_t start = chunk * chunkSize;
  if (start >= fileSize) return 0;
  const uint64_t rest = fileSize - start;
  return static_cast<uint32_t>(rest < chunkSize ? rest : chunkSize);
}

std::optional<std::vector<FileLayout>> ComputeLayout(const std::vector<FileEntry>& files,
                                                     uint32_t tableStoredSize, uint32_t chunkSize,
                                                     uint64_t* packageSize) {
  constexpr uint64_t kLimit = uint64_t{1} << 62;  // far beyond any disk, far from overflow
  std::vector<FileLayout> layout;
  layout.reserve(files.size());
  uint64_t offset = kHeaderSize + uint64_t{tableStoredSize};
  uint64_t chunk = 0;
  for (const FileEntry& f : files) {
    if (f.size > kLimit) return std::nullopt;
    FileLayout l;
    l.offset = offset;
    l.firstChunk = chunk;
    l.chunkCount = ChunkCount(f.size, chunkSize);
    l.storedSize = f.size + l.chunkCount * kTagSize;
    offset += l.storedSize;
    chunk += l.chunkCount;
    if (offset > kLimit) return std::nullopt;
    layout.push_back(l);
  }
  if (packageSize) *packageSize = offset;
  return layout;
}

LengthStatus CheckLength(const Header& header, uint64_t available) {
  if (available < header.packageSize) return LengthStatus::Truncated;
  if (available > header.packageSize) return LengthStatus::Trailing;
  return LengthStatus::Ok;
}

std::optional<std::vector<FileLayout>> ReadTable(const uint8_t* plain, size_t size, const Header& header,
                                                 VIDEO_PLAYER_CONFIG& config, std::vector<FileEntry>& files) {
  if (!ParseTable(plain, size, config, files)) return std::nullopt;
  uint64_t packageSize = 0;
  auto layout = ComputeLayout(files, header.tableStoredSize, header.chunkSize, &packageSize);
  if (!layout || packageSize != header.packageSize) return std::nullopt;
  return layout;
}

ChunkSpan LocateChunk(const FileLayout& layout, uint64_t fileSize, uint32_t chunkSize, uint64_t chunk) {
  return {layout.offset + chunk * (uint64_t{chunkSize} + kTagSize), ChunkPlainSize(fileSize, chunkSize, chunk)};
}

uint64_t TableSize(const std::vector<FileEntry>& files) {
  uint64_t size = sizeof(VIDEO_PLAYER_CONFIG) + 4;
  for (const FileEntry& f : files) size += 8 + 4 + f.name.size();
  return size;
}

std::vector<uint8_t> SerializeTable(const VIDEO_PLAYER_CONFIG& config, const std::vector<FileEntry>& files) {
  std::vector<uint8_t> out(static_cast<size_t>(TableSize(files)));
  uint8_t* p = out.data();
  std::memcpy(p, &config, sizeof(config));
  p += sizeof(config);
  Put32(p, static_cast<uint32_t>(files.size()));
  p += 4;
  for (const FileEntry& f : files) {
    Put64(p, f.size);
    Put32(p + 8, static_cast<uint32_t>(f.name.size()));
    std::memcpy(p + 12, f.name.data(), f.name.size());
    p += 12 + f.name.size();
  }
  return out;
}

bool ParseTable(const uint8_t* p, size_t size, VIDEO_PLAYER_CONFIG& config, std::vector<FileEntry>& files) {
  files.clear();
  if (size < sizeof(config) + 4) return false;
  std::memcpy(&config, p, sizeof(config));
  size_t pos = sizeof(config);
  const uint32_t count = Get32(p + pos);
  pos += 4;
  if (count > kMaxFiles || count > (size - pos) / 13) return false;
  files.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (size - pos < 12) return false;
    FileEntry f;
    f.size = Get64(p + pos);
    const uint32_t nameLen = Get32(p + pos + 8);
    pos += 12;
    if (nameLen > size - pos) return false;
    f.name.assign(reinterpret_cast<const char*>(p + pos), nameLen);
    pos += nameLen;
    if (!IsValidEntryName(f.name)) return false;
    files.push_back(std::move(f));
  }
  return pos == size;
}

bool IsValidEntryName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
  const auto* s = reinterpret_cast<const unsigned char*>(name.data());
  const size_t n = name.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are refused.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += len;
  }
  return true;
}

std::array<uint8_t, kNonceSize> ChunkNonce(const std::array<uint8_t, kNonceSize>& base, uint64_t globalChunk) {
  std::array<uint8_t, kNonceSize> nonce = base;
  for (int i = 0; i < 8; ++i) nonce[4 + i] ^= static_cast<uint8_t>(globalChunk >> (8 * i));
  return nonce;
}

std::array<uint8_t, kChunkAadSize> ChunkAad(uint64_t globalChunk, uint64_t chunkInFile, uint32_t fileIndex,
                                            bool last) {
  std::array<uint8_t, kChunkAadSize> aad{};
  Put64(aad.data(), globalChunk);
  Put64(aad.data() + 8, chunkInFile);
  Put32(aad.data() + 16, fileIndex);
  Put32(aad.data() + 20, last ? 1u : 0u);
  return aad;
}

}  // namespace sealcore::format
