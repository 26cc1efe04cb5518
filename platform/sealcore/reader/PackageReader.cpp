/*
 * Reads a Sealcore package through one Windows file handle kept in a private State. Open finds
 * where the package starts (at zero, or at a fixed offset behind a player executable), reads the
 * header and checks the file's length against it. Unlock derives the keys from the password,
 * checks them, and decrypts and authenticates the file table. ReadChunk, ReadAll and ExtractTo
 * then decrypt the files one AES-GCM chunk at a time. Each step returns Locked until the one
 * before it has succeeded. Open and Close replace the whole State, so the handle, keys and table
 * of an earlier package go together.
 */
#include "PackageReader.h"

#include <windows.h>

#include <cstring>

#include "CngCrypto.h"
#include "PackageFormat.h"

namespace sealcore {

using format::kHeaderSize;
using format::kTagSize;

// Everything one opened package needs. It is replaced as a whole, never reset field by field, so
// nothing of a previous package survives into the next.
struct PackageReader::State {
  HANDLE file = INVALID_HANDLE_VALUE;
  uint64_t fileSize = 0;
  // Offset of the package within the file: zero for a plain package, the fixed executable offset
  // for a self-contained player. Every read of header, table and chunks adds it.
  uint64_t base = 0;
  bool executable = false;
  std::wstring homePage;
  format::Header header;
  // The raw header exactly as read. Unlock passes these bytes as the table's additional
  // authenticated data, so a change to any header byte makes the table fail its tag.
  std::array<uint8_t, kHeaderSize> headerBytes{};
  // opened gates Unlock and unlocked gates every chunk read; both are set only after all of their
  // checks pass.
  bool opened = false;
  bool unlocked = false;
  crypto::PackageKeys keys;
  crypto::AesGcm payload;
  VIDEO_PLAYER_CONFIG config{};
  std::vector<PackageFile> files;
  // Where each file's chunks start and how many there are, looked up with the same index as files.
  std::vector<format::FileLayout> layout;

  ~State() {
    // Open replaces the State, so the previous package's handle is closed here.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }

  // Reads exactly `size` bytes at an absolute offset. The offset goes in an OVERLAPPED on each
  // call, so no shared file position is relied on. ReadFile may return fewer bytes than asked,
  // hence the loop. A zero-byte read (end of file) or an error fails the whole read, so a short
  // file is never reported as a full buffer.
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const {
    auto* p = static_cast<uint8_t*>(buffer);
    while (size > 0) {
      OVERLAPPED ov{};
      ov.Offset = static_cast<DWORD>(offset);
      ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD got = 0;
      // ReadFile takes a DWORD count, so each call asks for at most 1 GiB; a 3 GiB request takes
      // three calls.
      const DWORD part = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size);
      if (!::ReadFile(file, p, part, &got, &ov) || got == 0) return false;
      p += got;
      offset += got;
      size -= got;
    }
    return true;
  }
};

const char* ReadStatusText(ReadStatus status) {
  switch (status) {
    case ReadStatus::Ok: return "ok";
    case ReadStatus::OpenFailed: return "the file cannot be opened or read";
    case ReadStatus::NotAPackage: return "the file is not a package";
    case ReadStatus::UnsupportedVersion: return "the package was made by a newer version";
    case ReadStatus::DamagedHeader: return "the package header is damaged";
    case ReadStatus::Truncated: return "the package is incomplete (cut short)";
    case ReadStatus::TrailingData: return "the package has unexpected bytes at its end";
    case ReadStatus::WrongPassword: return "wrong password";
    case ReadStatus::DamagedTable: return "the package's file table is damaged";
    case ReadStatus::DamagedData: return "the package's data is damaged or was changed";
    case ReadStatus::WriteFailed: return "the extracted file cannot be written";
    case ReadStatus::NoSuchFile: return "no such file in the package";
    case ReadStatus::CryptoFailed: return "the system's cryptography failed";
    case ReadStatus::Locked: return "the package is not unlocked";
    case ReadStatus::Stopped: return "stopped";
  }
  // Reached only for a value outside the enum's named cases.
  return "unknown";
}

PackageReader::PackageReader() : s_(std::make_unique<State>()) {}
PackageReader::~PackageReader() = default;

ReadStatus PackageReader::Open(const std::wstring& path) {
  // A fresh State closes any file opened before and drops its keys and table, even when this Open
  // then fails.
  s_ = std::make_unique<State>();
  State& s = *s_;
  // FILE_SHARE_READ lets other programs read the package while it is open but refuses writers.
  s.file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s.file == INVALID_HANDLE_VALUE) return ReadStatus::OpenFailed;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(s.file, &size)) return ReadStatus::OpenFailed;
  s.fileSize = static_cast<uint64_t>(size.QuadPart);

  uint8_t start[2] = {};
  // A file under two bytes skips this read and keeps `start` zeroed, so it goes on to the header
  // parse.
  if (s.fileSize >= 2 && !s.ReadAt(0, start, 2)) return ReadStatus::OpenFailed;
  if (start[0] == 'M' && start[1] == 'Z') {
    // A self-contained executable: the player, its home page block, the package.
    // A player alone ends before the block; one that reaches into it carries a
    // package, cut short when it ends before the package's magic.
    if (s.fileSize < format::kExecutableHomePageOffset) return ReadStatus::NotAPackage;
    // Set before the remaining checks, so a cut or damaged package behind a player still counts as
    // that player's package.
    s.executable = true;
    s.base = format::kExecutablePackageOffset;
    // Reaching the block but ending before the package's magic means a package was written there
    // and then cut.
    if (s.fileSize < s.base + sizeof(format::kMagic)) return ReadStatus::Truncated;
    char block[format::kHomePageBlockSize] = {};
    if (!s.ReadAt(format::kExecutableHomePageOffset, block, sizeof(block))) return ReadStatus::OpenFailed;
    // strnlen is bounded by the block, so a block that fills all its bytes with no terminating
    // zero is still read whole.
    const size_t len = strnlen(block, sizeof(block));
    if (len > 0) {
      // The first call only measures the wide length; CP_ACP is the system's ANSI code page. When
      // it returns zero the home page stays empty.
      const int n = MultiByteToWideChar(CP_ACP, 0, block, static_cast<int>(len), nullptr, 0);
      s.homePage.resize(static_cast<size_t>(n > 0 ? n : 0));
      if (n > 0) MultiByteToWideChar(CP_ACP, 0, block, static_cast<int>(len), s.homePage.data(), n);
    }
  }

  // Bytes from the package's start to the file's end. It cannot wrap: base is zero, or the
  // executable branch has already checked that the file reaches past it.
  const uint64_t available = s.fileSize - s.base;
  // At most one header's worth is read. A shorter file passes only what it has, and ParseHeader
  // judges the short buffer.
  const size_t headerRead = static_cast<size_t>(available < kHeaderSize ? available : kHeaderSize);
  if (headerRead > 0 && !s.ReadAt(s.base, s.headerBytes.data(), headerRead)) return ReadStatus::OpenFailed;
  switch (format::ParseHeader(s.headerBytes.data(), headerRead, s.header)) {
    case format::HeaderStatus::Ok: break;
    case format::HeaderStatus::TooShort: return ReadStatus::Truncated;
    case format::HeaderStatus::NotAPackage: return ReadStatus::NotAPackage;
    case format::HeaderStatus::UnsupportedVersion: return ReadStatus::UnsupportedVersion;
    case format::HeaderStatus::Damaged: return ReadStatus::DamagedHeader;
  }
  // The package must end exactly at the file's end: fewer bytes than the header declares is
  // Truncated, more is TrailingData.
  switch (format::CheckLength(s.header, available)) {
    case format::LengthStatus::Ok: break;
    case format::LengthStatus::Truncated: return ReadStatus::Truncated;
    case format::LengthStatus::Trailing: return ReadStatus::TrailingData;
  }
  s.opened = true;
  return ReadStatus::Ok;
}

// A fresh State closes the handle and drops keys, table and file list.
void PackageReader::Close() { s_ = std::make_unique<State>(); }

bool PackageReader::HasPassword() const { return (s_->header.flags & format::kFlagPassword) != 0; }
bool PackageReader::IsExecutable() const { return s_->executable; }
std::wstring PackageReader::HomePage() const { return s_->homePage; }
const std::vector<PackageFile>& PackageReader::Files() const { return s_->files; }
const VIDEO_PLAYER_CONFIG& PackageReader::PlayerConfig() const { return s_->config; }

ReadStatus PackageReader::Unlock(std::string_view password) {
  State& s = *s_;
  if (!s.opened) return ReadStatus::Locked;
  // A failed attempt leaves the reader locked, even after an earlier Unlock succeeded.
  s.unlocked = false;
  // A package without a password was made with the empty one.
  if (!HasPassword()) password = {};
  // The derived check value is compared with the one stored in the header in constant time, so the
  // comparison's duration does not depend on how many bytes match.
  if (!crypto::DeriveKeys(password, s.header, s.keys)) return ReadStatus::CryptoFailed;
  if (!crypto::EqualConstantTime(s.keys.check.data(), s.header.passwordCheck.data(), format::kCheckSize)) {
    return ReadStatus::WrongPassword;
  }
  // The table cipher uses the header key and lives only here. The payload cipher is kept in State
  // for the chunk reads that follow.
  crypto::AesGcm tableCipher;
  if (!tableCipher.Init(s.keys.header.data()) || !s.payload.Init(s.keys.payload.data())) {
    return ReadStatus::CryptoFailed;
  }
  // The stored table is its ciphertext followed by a GCM tag of kTagSize bytes; `plain` is the
  // length without the tag.
  const size_t stored = s.header.tableStoredSize;
  std::vector<uint8_t> table(stored);
  if (!s.ReadAt(s.base + kHeaderSize, table.data(), stored)) return ReadStatus::OpenFailed;
  const size_t plain = stored - kTagSize;
  // Decrypts in place, so the ciphertext becomes plaintext in the same buffer, with the tag read
  // from just behind it. Any change to the table or to the header fails as AuthFailed.
  switch (tableCipher.Decrypt(s.header.tableNonce.data(), s.headerBytes.data(), s.headerBytes.size(), table.data(),
                              table.data(), plain, table.data() + plain)) {
    case crypto::GcmResult::Ok: break;
    case crypto::GcmResult::AuthFailed: return ReadStatus::DamagedTable;
    case crypto::GcmResult::Error: return ReadStatus::CryptoFailed;
  }
  std::vector<format::FileEntry> entries;
  // ReadTable fills the player config and the entries and returns the chunk layout, or nothing
  // when the table does not hold together.
  auto layout = format::ReadTable(table.data(), plain, s.header, s.config, entries);
  // The decrypted table is wiped before the result is checked, so it is cleared on the failing
  // path too.
  SecureZeroMemory(table.data(), table.size());
  if (!layout) return ReadStatus::DamagedTable;
  s.layout = std::move(*layout);
  s.files.clear();
  for (auto& e : entries) s.files.push_back({std::move(e.name), e.size});
  s.unlocked = true;
  return ReadStatus::Ok;
}

// Decrypts one chunk of one file. Nothing is read before the chunk and file numbers have been
// checked against the table.
ReadStatus PackageReader::ReadChunk(size_t index, uint64_t chunk, std::vector<uint8_t>& out) {
  State& s = *s_;
  if (!s.unlocked) return ReadStatus::Locked;
  if (index >= s.files.size() || chunk >= s.layout[index].chunkCount) return ReadStatus::NoSuchFile;
  const format::FileLayout& l = s.layout[index];
  // LocateChunk gives the chunk's offset from the package's start and its plain size, computed
  // from the file's size and the header's chunk size.
  const format::ChunkSpan span = format::LocateChunk(l, s.files[index].size, s.header.chunkSize, chunk);
  const uint32_t n = span.plainSize;
  // The buffer holds the ciphertext plus its tag, so a chunk of n plain bytes reads n + kTagSize
  // bytes.
  out.resize(size_t{n} + kTagSize);
  if (!s.ReadAt(s.base + span.offset, out.data(), out.size())) return ReadStatus::OpenFailed;
  // The chunk's number across the whole package. It goes into the nonce and, together with the
  // chunk's place in its file, the file index and whether it is the file's last chunk, into the
  // AAD. A chunk read in another position, or a file missing its last chunk, therefore does not
  // authenticate.
  const uint64_t global = l.firstChunk + chunk;
  const auto nonce = format::ChunkNonce(s.header.chunkNonceBase, global);
  const auto aad = format::ChunkAad(global, chunk, static_cast<uint32_t>(index), chunk + 1 == l.chunkCount);
  const auto r = s.payload.Decrypt(nonce.data(), aad.data(), aad.size(), out.data(), out.data(), n, out.data() + n);
  // Drops the tag, so `out` is left with the n plain bytes.
  out.resize(n);
  if (r == crypto::GcmResult::AuthFailed) return ReadStatus::DamagedData;
  if (r != crypto::GcmResult::Ok) return ReadStatus::CryptoFailed;
  return ReadStatus::Ok;
}

// Streams a whole file through one reused buffer. It stops at the first chunk that fails, and an
// empty chunk never reaches the sink.
ReadStatus PackageReader::ReadAll(size_t index, const Sink& sink) {
  State& s = *s_;
  if (!s.unlocked) return ReadStatus::Locked;
  if (index >= s.files.size()) return ReadStatus::NoSuchFile;
  std::vector<uint8_t> chunk;
  ReadStatus result = ReadStatus::Ok;
  for (uint64_t c = 0; c < s.layout[index].chunkCount; ++c) {
    result = ReadChunk(index, c, chunk);
    if (result != ReadStatus::Ok) break;
    if (!chunk.empty() && !sink(chunk.data(), chunk.size())) {
      // The sink asked to stop. ExtractTo turns this into WriteFailed when the cause was a failed
      // write.
      result = ReadStatus::Stopped;
      break;
    }
  }
  // Clears the plaintext of the last chunk still held in the buffer.
  if (!chunk.empty()) SecureZeroMemory(chunk.data(), chunk.size());
  return result;
}

ReadStatus PackageReader::ExtractTo(size_t index, const std::wstring& target) {
  if (!s_->unlocked) return ReadStatus::Locked;
  if (index >= s_->files.size()) return ReadStatus::NoSuchFile;
  // Writes under a ".part" name first, so `target` only ever receives a file whose chunks all
  // passed.
  const std::wstring temp = target + L".part";
  // CREATE_ALWAYS overwrites a leftover .part file, and share mode 0 keeps other programs out
  // while it is written.
  HANDLE out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return ReadStatus::WriteFailed;
  bool writeFailed = false;
  ReadStatus result = ReadAll(index, [&](const uint8_t* data, size_t size) {
    DWORD written = 0;
    // A short or failed write stops the stream; the flag records that writing, not the reader,
    // stopped it.
    if (!WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
      writeFailed = true;
      return false;
    }
    return true;
  });
  CloseHandle(out);
  if (writeFailed) result = ReadStatus::WriteFailed;
  // Only a complete, authenticated file replaces `target`, and it replaces any file already there.
  if (result == ReadStatus::Ok && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    result = ReadStatus::WriteFailed;
  }
  // On any failure the partial .part file is removed.
  if (result != ReadStatus::Ok) DeleteFileW(temp.c_str());
  return result;
}

}  // namespace sealcore
