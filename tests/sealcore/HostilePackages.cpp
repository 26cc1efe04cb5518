/*
 * Builds one small package without a password and derives from it a list of damaged or rewritten
 * copies, each paired with the reader statuses expected after listing and after reading all data.
 * Unseal derives the empty password's keys from the parsed header and decrypts the table, using
 * the header bytes as authenticated data. It then splits the package into the configuration
 * record, the entries and the stored data. TableOf and Seal put a changed table back together
 * behind a header whose check value, sizes and table tag are valid again, while the data chunks
 * stay as the base sealed them. WithField instead edits one header field in place and repairs only
 * the CRC. SelfContained and OpenAndReadEverything supply the executable layout and the open,
 * unlock and read sequence that judges each case.
 */
#include "HostilePackages.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "CngCrypto.h"
#include "PackageFormat.h"
#include "PackageWriter.h"
#include "Sealcore.h"
#include "TestFiles.h"

namespace sealtest {
namespace {

namespace fmt = sealcore::format;
using sealcore::ReadStatus;
using Bytes = std::vector<uint8_t>;

// With the smallest allowed chunk, the base stays small, yet clip.mp4 (kChunk + 904 bytes) still
// needs two chunks.
constexpr uint32_t kChunk = fmt::kMinChunkSize;
// The plain table begins with this many bytes of configuration record, followed by a 4-byte file
// count.
constexpr size_t kRecord = sizeof(VIDEO_PLAYER_CONFIG);

// One file table entry as stored; `nameLength` may disagree with `name`.
struct RawEntry {
  uint64_t size;
  std::string name;
  // Kept apart from name.size() so that a case can store a length that disagrees with the name
  // bytes that follow.
  uint32_t nameLength;
};
RawEntry Entry(uint64_t size, const std::string& name) {
  return {size, name, static_cast<uint32_t>(name.size())};
}

// The base package taken apart: header, plain table and the stored data.
struct Parts {
  fmt::Header header;
  Bytes record;  // the player configuration record at the table's start
  std::vector<RawEntry> entries;
  Bytes data;
};

// The record is resized to kRecord + 4, so it is zero-padded or cut to that length. The count is
// written as given, not taken from entries.size(), so the two can disagree. Each entry is an
// 8-byte size, a 4-byte name length, and then the name bytes without a terminator.
Bytes TableOf(const Bytes& record, uint32_t count, const std::vector<RawEntry>& entries) {
  Bytes t = record;
  t.resize(kRecord + 4);
  fmt::Put32(t.data() + kRecord, count);
  for (const RawEntry& e : entries) {
    uint8_t head[12];
    fmt::Put64(head, e.size);
    fmt::Put32(head + 8, e.nameLength);
    t.insert(t.end(), head, head + 12);
    t.insert(t.end(), e.name.begin(), e.name.end());
  }
  return t;
}

// Seals a plain table behind a header with the empty password's keys: the
// check value, the sizes (unless kept as given) and the table's tag are valid.
Bytes Seal(fmt::Header h, const Bytes& table, const Bytes& data, bool fixSizes = true) {
  sealcore::crypto::PackageKeys keys;
  // The keys depend on the header passed in, so a header with changed iterations gets different
  // keys from those the base data was sealed with.
  if (!sealcore::crypto::DeriveKeys("", h, keys)) throw std::runtime_error("key derivation failed");
  // The check value is replaced with the one from the new keys, so the reader does not refuse the
  // package as a wrong password.
  h.passwordCheck = keys.check;
  // Example: a plain table of T bytes is stored as T + kTagSize bytes, and the package size
  // becomes kHeaderSize + T + kTagSize + data.size().
  if (fixSizes) {
    h.tableStoredSize = static_cast<uint32_t>(table.size() + fmt::kTagSize);
    h.packageSize = fmt::kHeaderSize + h.tableStoredSize + data.size();
  }
  // The header is serialized only after the sizes and check value are set, because these exact
  // bytes are the authenticated data of the table encryption. A header changed later no longer
  // matches the table's tag.
  const auto headerBytes = fmt::SerializeHeader(h);
  Bytes out(headerBytes.begin(), headerBytes.end());
  // The ciphertext fills the first table.size() bytes and the tag is written straight after it.
  Bytes sealed(table.size() + fmt::kTagSize);
  sealcore::crypto::AesGcm gcm;
  if (!gcm.Init(keys.header.data()) ||
      !gcm.Encrypt(h.tableNonce.data(), headerBytes.data(), headerBytes.size(), table.data(), sealed.data(),
                   table.size(), sealed.data() + table.size())) {
    throw std::runtime_error("table encryption failed");
  }
  out.insert(out.end(), sealed.begin(), sealed.end());
  // The data is appended unchanged, so its chunks remain authenticated under the keys and layout
  // of the base package.
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Throws rather than returning a status, because the base package must always be sound for the
// cases built from it to mean anything.
Parts Unseal(const Bytes& package) {
  Parts p;
  if (fmt::ParseHeader(package.data(), package.size(), p.header) != fmt::HeaderStatus::Ok) {
    throw std::runtime_error("base package header");
  }
  sealcore::crypto::PackageKeys keys;
  sealcore::crypto::AesGcm gcm;
  // The stored table is the ciphertext followed by its tag, so the tag starts plain bytes after
  // the header.
  const size_t stored = p.header.tableStoredSize, plain = stored - fmt::kTagSize;
  Bytes table(plain);
  if (!sealcore::crypto::DeriveKeys("", p.header, keys) || !gcm.Init(keys.header.data()) ||
      gcm.Decrypt(p.header.tableNonce.data(), package.data(), fmt::kHeaderSize, package.data() + fmt::kHeaderSize,
                  table.data(), plain, package.data() + fmt::kHeaderSize + plain) != sealcore::crypto::GcmResult::Ok) {
    throw std::runtime_error("base package table");
  }
  VIDEO_PLAYER_CONFIG config;
  std::vector<fmt::FileEntry> files;
  if (!fmt::ParseTable(table.data(), table.size(), config, files)) throw std::runtime_error("base package entries");
  // Entries are rebuilt from what ParseTable accepted, so their name lengths match their names
  // until a case changes them.
  p.record.assign(table.begin(), table.begin() + kRecord);
  for (const auto& f : files) p.entries.push_back(Entry(f.size, f.name));
  // The data is everything after the stored table: every chunk of every file together with its
  // tag.
  p.data.assign(package.begin() + static_cast<ptrdiff_t>(fmt::kHeaderSize + stored), package.end());
  return p;
}

// A header field changed after sealing, with the header checksum made right
// again so that the field's own check is what refuses it.
template <typename T>
Bytes WithField(Bytes b, size_t at, T value) {
  // Writes the value least significant byte first over sizeof(T) bytes. Casting through uint64_t
  // lets the same shift serve every field width.
  for (size_t i = 0; i < sizeof(T); ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
  // The CRC covers only the bytes before kOffCrc. The table was sealed against the old header
  // bytes, so the expected statuses show which header and size checks run before the table is
  // decrypted.
  fmt::Put32(b.data() + fmt::kOffCrc, fmt::Crc32(b.data(), fmt::kOffCrc));
  return b;
}

Bytes Cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

}  // namespace

// Three source files of 0, kChunk + 904 and 100 bytes are filled from fixed seeds 40, 41 and 42.
// They are built with the empty password, 1000 iterations and the smallest chunk size. The stop
// flag is never set, so the build runs to its end.
Bytes BuildHostileBase(const std::wstring& folder) {
  std::vector<sealcore::SourceFile> files;
  const char* names[] = {"empty.bin", "clip.mp4", "note.txt"};
  const size_t sizes[] = {0, kChunk + 904, 100};
  for (int i = 0; i < 3; ++i) {
    const std::wstring p = folder + L"\\base" + std::to_wstring(i);
    WriteBytes(p, RandomBytes(sizes[i], 40u + static_cast<uint32_t>(i)));
    files.push_back({names[i], p});
  }
  VIDEO_PLAYER_CONFIG cfg{};
  sealcore::BuildOptions fast;
  fast.iterations = 1000;
  fast.chunkSize = kChunk;
  std::atomic<bool> stop{false};
  const std::wstring path = folder + L"\\base.vlp";
  if (sealcore::BuildPackage(path, "", cfg, files, stop, nullptr, fast) != SEALCORE_OK) {
    throw std::runtime_error("base package build");
  }
  return ReadBytes(path);
}

std::vector<HostileCase> HostilePackageCases(const Bytes& base) {
  const Parts p = Unseal(base);
  const fmt::Header& h = p.header;
  const Bytes& d = p.data;
  const uint32_t n = static_cast<uint32_t>(p.entries.size());
  // Reseals with the base header and data, so only the count and the entries differ from the base.
  const auto sealedWith = [&](uint32_t count, const std::vector<RawEntry>& entries) {
    return Seal(h, TableOf(p.record, count, entries), d);
  };
  // Returns a copy of the base entries with one entry replaced. The base entries themselves are
  // left unchanged.
  const auto entriesWith = [&](size_t index, RawEntry e) {
    auto entries = p.entries;
    entries[index] = std::move(e);
    return entries;
  };
  // The offset where the stored data begins: the header plus the table with its tag.
  const size_t tableEnd = fmt::kHeaderSize + h.tableStoredSize;
  constexpr ReadStatus kOk = ReadStatus::Ok, kNot = ReadStatus::NotAPackage, kVersion = ReadStatus::UnsupportedVersion,
                       kHeader = ReadStatus::DamagedHeader, kCut = ReadStatus::Truncated,
                       kTrailing = ReadStatus::TrailingData, kTable = ReadStatus::DamagedTable,
                       kData = ReadStatus::DamagedData;

  std::vector<HostileCase> cases = {
      {"unchanged", base, kOk, kOk},
      {"resealed as it was", sealedWith(n, p.entries), kOk, kOk},

      // Header fields, each with a valid checksum.
      {"magic", [&] { Bytes b = base; b[3] ^= 0x20; return b; }(), kNot, kNot},
      {"checksum", [&] { Bytes b = base; b[fmt::kOffCrc] ^= 1; return b; }(), kHeader, kHeader},
      {"version 0", WithField<uint16_t>(base, fmt::kOffVersion, 0), kVersion, kVersion},
      {"version 65535", WithField<uint16_t>(base, fmt::kOffVersion, 0xFFFF), kVersion, kVersion},
      {"header size 65535", WithField<uint16_t>(base, fmt::kOffHeaderSize, 0xFFFF), kHeader, kHeader},
      {"unknown flag", WithField<uint32_t>(base, fmt::kOffFlags, 0x80000000u), kHeader, kHeader},
      {"iterations 0", WithField<uint32_t>(base, fmt::kOffIterations, 0), kHeader, kHeader},
      {"iterations beyond the limit", WithField<uint32_t>(base, fmt::kOffIterations, fmt::kMaxIterations + 1), kHeader,
       kHeader},
      {"iterations 2^32-1", WithField<uint32_t>(base, fmt::kOffIterations, 0xFFFFFFFFu), kHeader, kHeader},
      {"chunk size 0", WithField<uint32_t>(base, fmt::kOffChunkSize, 0), kHeader, kHeader},
      {"chunk size below the limit", WithField<uint32_t>(base, fmt::kOffChunkSize, fmt::kMinChunkSize - 1), kHeader,
       kHeader},
      {"chunk size beyond the limit", WithField<uint32_t>(base, fmt::kOffChunkSize, fmt::kMaxChunkSize + 1), kHeader,
       kHeader},
      {"chunk size 2^32-1", WithField<uint32_t>(base, fmt::kOffChunkSize, 0xFFFFFFFFu), kHeader, kHeader},
      {"table size 0", WithField<uint32_t>(base, fmt::kOffTableSize, 0), kHeader, kHeader},
      {"table size smaller than the record",
       WithField<uint32_t>(base, fmt::kOffTableSize, static_cast<uint32_t>(kRecord + 4 + fmt::kTagSize - 1)), kHeader,
       kHeader},
      {"table size 2^32-1", WithField<uint32_t>(base, fmt::kOffTableSize, 0xFFFFFFFFu), kHeader, kHeader},
      {"table size past the end of the file",
       WithField<uint64_t>(WithField<uint32_t>(base, fmt::kOffTableSize, fmt::kMaxTableBytes), fmt::kOffPackageSize,
                           fmt::kHeaderSize + fmt::kMaxTableBytes + d.size()),
       kCut, kCut},
      {"package size 0", WithField<uint64_t>(base, fmt::kOffPackageSize, 0), kHeader, kHeader},
      {"package size 2^64-1", WithField<uint64_t>(base, fmt::kOffPackageSize, ~uint64_t{0}), kCut, kCut},
      {"package size one short", WithField<uint64_t>(base, fmt::kOffPackageSize, base.size() - 1), kTrailing, kTrailing},
      {"reserved field", WithField<uint32_t>(base, fmt::kOffReserved1, 1), kHeader, kHeader},
      {"iterations 1, resealed",
       [&] {
         // The new keys make the header and table valid, so listing succeeds. The data chunks were
         // still sealed under the keys of the base's iteration count, so reading fails with
         // DamagedData.
         fmt::Header one = h;
         one.iterations = 1;
         return Seal(one, TableOf(p.record, n, p.entries), d);
       }(),
       kOk, kData},  // the data was sealed under the old key

      // The file table, sealed again so that only its contents are wrong.
      {"file count 2^32-1", sealedWith(0xFFFFFFFFu, p.entries), kTable, kTable},
      {"file count at the format's limit", sealedWith(fmt::kMaxFiles, p.entries), kTable, kTable},
      {"file count one more than listed", sealedWith(n + 1, p.entries), kTable, kTable},
      {"file count one fewer than listed", sealedWith(n - 1, p.entries), kTable, kTable},
      {"no files and no data", Seal(h, TableOf(p.record, 0, {}), {}), kOk, kOk},
      {"table without its file count", Seal(h, p.record, d), kHeader, kHeader},
      {"table cut inside an entry",
       [&] {
         Bytes t = TableOf(p.record, n, p.entries);
         // Removes 5 of the 8 name bytes of the last entry, note.txt, leaving an entry that claims
         // more name than remains. The table is resealed, so only parsing can refuse it.
         t.resize(t.size() - 5);
         return Seal(h, t, d);
       }(),
       kTable, kTable},
      {"entry size beyond the file", sealedWith(n, entriesWith(2, Entry(101, "note.txt"))), kTable, kTable},
      {"entry size 2^64-1", sealedWith(n, entriesWith(1, Entry(~uint64_t{0}, "clip.mp4"))), kTable, kTable},
      {"entry size 2^62", sealedWith(n, entriesWith(1, Entry(uint64_t{1} << 62, "clip.mp4"))), kTable, kTable},
      {"entry size beyond its data, the file padded to match",
       [&] {
         Bytes padded = d;
         // Adds one more stored chunk (kChunk plus its tag) of zeros, so the layout of a note.txt
         // of 100 + kChunk bytes fits the package size exactly. Listing succeeds, but the chunks
         // fail authentication when read.
         padded.resize(d.size() + kChunk + fmt::kTagSize, 0);
         return Seal(h, TableOf(p.record, n, entriesWith(2, Entry(100 + kChunk, "note.txt"))), padded);
       }(),
       kOk, kData},
      {"files overlapping: one grows by what the next loses",
       [&] {
         auto entries = p.entries;
         // clip.mp4 goes from kChunk + 904 to kChunk + 104 bytes and note.txt from 100 to 900
         // bytes. The total is unchanged, so the sizes and layout agree, and only chunk
         // authentication during reading can refuse the package.
         entries[1].size -= 800;
         entries[2].size += 800;
         return Seal(h, TableOf(p.record, n, entries), d);
       }(),
       kOk, kData},
      {"name length 0", sealedWith(n, entriesWith(0, {0, "", 0})), kTable, kTable},
      {"name length 2^32-1", sealedWith(n, entriesWith(2, {100, "note.txt", 0xFFFFFFFFu})), kTable, kTable},
      {"name length past the table's end", sealedWith(n, entriesWith(2, {100, "note.txt", 9})), kTable, kTable},
      {"name of 1,024 bytes", sealedWith(n, entriesWith(2, Entry(100, std::string(1024, 'n')))), kTable, kTable},
      {"name of 1,023 bytes", sealedWith(n, entriesWith(2, Entry(100, std::string(1019, 'n') + ".txt"))), kOk,
       kOk},
      {"name with a NUL", sealedWith(n, entriesWith(2, Entry(100, std::string("note\0.exe", 9)))), kTable, kTable},
      {"name \"..\"", sealedWith(n, entriesWith(2, Entry(100, ".."))), kTable, kTable},
      {"name with a folder", sealedWith(n, entriesWith(2, Entry(100, "..\\..\\note.txt"))), kTable, kTable},
      {"name with a drive", sealedWith(n, entriesWith(2, Entry(100, "C:/note.txt"))), kTable, kTable},
      {"name not UTF-8", sealedWith(n, entriesWith(2, Entry(100, "note\xC0\xAE.txt"))), kTable, kTable},

      // Stored data.
      {"chunk data", [&] { Bytes b = base; b[tableEnd + fmt::kTagSize + 10] ^= 1; return b; }(), kOk, kData},
      {"last chunk's tag", [&] { Bytes b = base; b.back() ^= 0x80; return b; }(), kOk, kData},
      {"one byte more", [&] { Bytes b = base; b.push_back(0); return b; }(), kTrailing, kTrailing},
  };
  // Cut at every boundary of the layout and a byte either side.
  const size_t boundaries[] = {0, 8, 64, fmt::kHeaderSize, fmt::kHeaderSize + kRecord, tableEnd,
                               tableEnd + fmt::kTagSize, tableEnd + fmt::kTagSize + kChunk, base.size()};
  // Each boundary is cut one byte before, at, and one byte after it.
  for (size_t at : boundaries) {
    for (size_t cut : {at - 1, at, at + 1}) {
      // A cut at or past the full size is skipped, because the uncut base is already the
      // "unchanged" case.
      if (cut >= base.size()) continue;  // (0 - 1 wraps past the size too)
      // Cuts of 0 to 7 bytes cannot hold the magic and are NotAPackage. Every longer cut is
      // Truncated, whether it ends in the header, the table or the data.
      const ReadStatus st = cut < sizeof(fmt::kMagic) ? kNot : kCut;
      cases.push_back({"cut to " + std::to_string(cut) + " bytes", Cut(base, cut), st, st});
    }
  }
  return cases;
}

Bytes SelfContained(Bytes player, const std::string& homePage, const Bytes& package) {
  // resize also cuts a player that is longer than kExecutableHomePageOffset, so the package always
  // starts at kExecutablePackageOffset. The home page is cut in the same way if it runs past that
  // offset.
  player.resize(fmt::kExecutableHomePageOffset, 0);
  player.insert(player.end(), homePage.begin(), homePage.end());
  player.resize(fmt::kExecutablePackageOffset, 0);
  player.insert(player.end(), package.begin(), package.end());
  return player;
}

// Unlock runs only after a successful Open. Both statuses start as the first failure, and reading
// stops at the first file that fails. The callback returns true and discards the bytes, so whole
// files are read without keeping them.
ReadOutcome OpenAndReadEverything(const std::wstring& path, const std::string& password) {
  sealcore::PackageReader r;
  ReadStatus st = r.Open(path);
  if (st == ReadStatus::Ok) st = r.Unlock(password);
  ReadOutcome out{st, st};
  for (size_t i = 0; out.reading == ReadStatus::Ok && i < r.Files().size(); ++i) {
    out.reading = r.ReadAll(i, [](const uint8_t*, size_t) { return true; });
  }
  return out;
}

}  // namespace sealtest
