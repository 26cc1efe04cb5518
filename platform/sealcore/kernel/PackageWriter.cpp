/*
 * Builds an encrypted package: checks the source files, plans their chunk layout, derives keys,
 * writes the header and the encrypted table to a temporary file beside the target, then streams
 * every file's chunks through a pipeline and renames the result into place. A reader thread fills
 * blocks from a fixed pool in package order, encryption threads seal them in any order, and the
 * calling thread writes them back in order by sequence number. The stages pass blocks through
 * three BlockQueues and share one abort flag, which the writing thread sets before joining every
 * thread and wiping the blocks.
 */
#include "PackageWriter.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "CngCrypto.h"
#include "Sealcore.h"

namespace sealcore {
namespace {

using format::kTagSize;

// Owns one Win32 handle; both null and INVALID_HANDLE_VALUE count as no handle, and after Close it
// holds INVALID_HANDLE_VALUE, so a second Close does nothing.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void Reset(HANDLE h) {
    Close();
    h_ = h;
  }
  void Close() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Writes in pieces of at most 1 GiB so each count fits a DWORD; a failed or zero-byte write
// returns false.
bool WriteAll(HANDLE h, const uint8_t* data, size_t size) {
  while (size > 0) {
    const DWORD part = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size);
    DWORD written = 0;
    if (!WriteFile(h, data, part, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Reads exactly `size` bytes; false on an error or an early end.
bool ReadExact(HANDLE h, uint8_t* data, size_t size) {
  while (size > 0) {
    DWORD got = 0;
    if (!ReadFile(h, data, static_cast<DWORD>(size), &got, nullptr) || got == 0) return false;
    data += got;
    size -= got;
  }
  return true;
}

// A block of consecutive chunks of one file, laid out as stored: each chunk's
// plain bytes followed by room for its tag, encrypted in place.
struct Block {
  std::unique_ptr<uint8_t[]> data;
  // Room for chunksPerBlock slots, each of chunk size plus tag.
  size_t capacity = 0;
  // Index of the source file in both the files list and the plan.
  uint32_t file = 0;
  uint64_t firstChunk = 0;  // index inside the file
  uint32_t chunks = 0;
  uint64_t plainBytes = 0;
  uint64_t sequence = 0;         // order in the package
  size_t stored = 0;             // bytes to write once encrypted
  uint32_t error = SEALCORE_OK;  // set by the reader or an encryptor; ends the build
};

// A mutex-guarded deque of block pointers; a block travels from the free queue to the read queue,
// then to the encrypted queue and back to free.
class BlockQueue {
 public:
  void Push(Block* b) {
    {
      std::lock_guard<std::mutex> lock(m_);
      q_.push_back(b);
    }
    cv_.notify_all();
  }
  // The oldest block that `match` accepts, waiting for one; null once aborted.
  template <typename Match>
  Block* Pop(const std::atomic<bool>& abort, Match match) {
    std::unique_lock<std::mutex> lock(m_);
    Block* found = nullptr;
    // The search runs under the lock on each wake, so a consumer waiting for one sequence number
    // leaves other blocks queued for later pops.
    cv_.wait(lock, [&] {
      if (abort.load()) return true;
      auto it = std::find_if(q_.begin(), q_.end(), match);
      if (it == q_.end()) return false;
      found = *it;
      q_.erase(it);
      return true;
    });
    // After an abort null is returned even when a block was just taken; the blocks belong to
    // BuildPackage's vector, which still wipes them.
    return abort.load() ? nullptr : found;
  }
  Block* Pop(const std::atomic<bool>& abort) {
    return Pop(abort, [](const Block*) { return true; });
  }
  void Wake() {
    { std::lock_guard<std::mutex> lock(m_); }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Block*> q_;
};

// Filled before any thread starts and not changed while they run, so every thread reads it without
// locking.
struct Plan {
  std::vector<format::FileEntry> entries;
  std::vector<format::FileLayout> layout;
  uint32_t chunkSize = 0;
  // Sum of all source sizes, the denominator for progress.
  uint64_t totalPlain = 0;
};

// The reader thread: fills blocks in package order until all files are read,
// an error occurs or the build is abandoned.
void ReadFiles(const std::vector<SourceFile>& files, const Plan& plan, const BuildOptions& options,
               BlockQueue& freeBlocks, BlockQueue& fullBlocks, const std::atomic<bool>& abort) {
  const uint32_t chunksPerBlock = options.chunksPerBlock;
  // One slot of chunk size plus tag per chunk, so encryption can put each tag in place behind its
  // chunk.
  const size_t slot = plan.chunkSize + kTagSize;
  uint64_t sequence = 0;
  for (uint32_t f = 0; f < files.size(); ++f) {
    const uint64_t size = plan.entries[f].size;
    const uint64_t chunkCount = plan.layout[f].chunkCount;
    if (options.beforeSourceOpen) options.beforeSourceOpen(f);
    Handle in(CreateFileW(files[f].path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER actual{};
    uint32_t openError = SEALCORE_OK;
    if (!in.valid()) {
      openError = SEALCORE_E_SOURCE_OPEN;
    } else if (!GetFileSizeEx(in.get(), &actual) || static_cast<uint64_t>(actual.QuadPart) != size) {
      openError = SEALCORE_E_SOURCE_READ;  // changed since the build started
    }
    for (uint64_t c = 0; c < chunkCount;) {
      // Waiting for a free block bounds how far reading runs ahead of writing; null means the
      // build was abandoned.
      Block* b = freeBlocks.Pop(abort);
      if (!b) return;
      b->file = f;
      b->sequence = sequence++;
      b->firstChunk = c;
      b->chunks = 0;
      b->plainBytes = 0;
      // An open error travels in the block, so the writer meets it at this file's place in the
      // order.
      b->error = openError;
      while (b->error == SEALCORE_OK && b->chunks < chunksPerBlock && c < chunkCount) {
        const uint32_t n = format::ChunkPlainSize(size, plan.chunkSize, c);
        // A chunk with 0 plain bytes is not read but is still counted, and encryption later gives
        // it a tag alone.
        if (n > 0 && !ReadExact(in.get(), b->data.get() + b->chunks * slot, n)) {
          b->error = SEALCORE_E_SOURCE_READ;
          break;
        }
        b->plainBytes += n;
        ++b->chunks;
        ++c;
      }
      fullBlocks.Push(b);
      // After handing on a failed block the reader stops; the writer ends the build when it
      // reaches that block.
      if (b->error != SEALCORE_OK) return;
    }
  }
}

// Encrypts each chunk of a block in place, its tag right behind it, and closes
// the gap a short last chunk leaves so the block is written as stored.
void EncryptBlock(Block& b, const Plan& plan, const format::Header& header, crypto::AesGcm& cipher) {
  const size_t slot = size_t{plan.chunkSize} + kTagSize;
  const format::FileLayout& l = plan.layout[b.file];
  const uint64_t fileSize = plan.entries[b.file].size;
  b.stored = 0;
  for (uint32_t i = 0; i < b.chunks; ++i) {
    const uint64_t chunk = b.firstChunk + i;
    // The chunk's index across the whole package, counted from this file's first chunk; it feeds
    // both the nonce and the additional data.
    const uint64_t global = l.firstChunk + chunk;
    const uint32_t n = format::ChunkPlainSize(fileSize, plan.chunkSize, chunk);
    const auto nonce = format::ChunkNonce(header.chunkNonceBase, global);
    // The additional data ties the chunk to its package index, its index in the file, its file and
    // whether it is the file's last chunk, so a check with other values fails the tag.
    const auto aad = format::ChunkAad(global, chunk, b.file, chunk + 1 == l.chunkCount);
    uint8_t* p = b.data.get() + i * slot;
    // Encrypts n bytes in place and writes the tag into the n bytes behind them, inside the slot's
    // tag room.
    if (!cipher.Encrypt(nonce.data(), aad.data(), aad.size(), p, p, n, p + n)) {
      b.error = SEALCORE_E_CRYPTO;
      return;
    }
    // A full chunk already sits at the write position (slot i starts at i times slot bytes, which
    // is what stored holds), so the move is taken only after a shorter chunk earlier in the block.
    if (p != b.data.get() + b.stored) std::memmove(b.data.get() + b.stored, p, n + kTagSize);
    b.stored += n + kTagSize;
  }
}

// An encryption thread: takes read blocks in any order, hands them on encrypted.
void EncryptBlocks(const Plan& plan, const format::Header& header, const uint8_t* key, BlockQueue& readBlocks,
                   BlockQueue& encrypted, const std::atomic<bool>& abort) {
  crypto::AesGcm cipher;
  // Each thread has its own cipher; if its key setup failed, each good block it takes is marked
  // SEALCORE_E_CRYPTO and still passed on, so the writer meets the error in order.
  const bool ready = cipher.Init(key);
  while (Block* b = readBlocks.Pop(abort)) {
    if (b->error == SEALCORE_OK) {
      if (ready) {
        EncryptBlock(*b, plan, header, cipher);
      } else {
        b->error = SEALCORE_E_CRYPTO;
      }
    }
    encrypted.Push(b);
  }
}

// A random value of 0x1a2b gives the target name followed by .00001a2b.sealtmp.
std::wstring TemporaryNameBeside(const std::wstring& target) {
  uint32_t r = 0;
  crypto::Random(&r, sizeof(r));
  wchar_t suffix[32];
  swprintf(suffix, 32, L".%08x.sealtmp", r);
  return target + suffix;
}

}  // namespace

uint32_t BuildPackage(const std::wstring& target, std::string_view password, const VIDEO_PLAYER_CONFIG& config,
                      const std::vector<SourceFile>& files, const std::atomic<bool>& stop,
                      const BuildProgress& progress, const BuildOptions& options) {
  if (target.empty()) return SEALCORE_E_PATH;
  if (files.empty()) return SEALCORE_E_NO_FILES;
  if (files.size() > format::kMaxFiles) return SEALCORE_E_TOO_LARGE;
  // A zero chunks-per-block, block count or thread count would leave the pipeline with nothing to
  // move data through.
  if (options.chunkSize < format::kMinChunkSize || options.chunkSize > format::kMaxChunkSize ||
      options.chunksPerBlock == 0 || options.blocks == 0 || options.encryptThreads == 0) {
    return SEALCORE_E_ARGUMENT;
  }
  double lastReported = -1.0;
  // Progress only moves forward and stops at 100: a value at or below the last one reported is
  // dropped, so the callback never sees the same percentage twice.
  auto report = [&](double p) {
    if (p > 100.0) p = 100.0;
    if (p <= lastReported) return;
    lastReported = p;
    if (progress) progress(p);
  };
  report(0.0);

  Plan plan;
  plan.chunkSize = options.chunkSize;
  plan.entries.reserve(files.size());
  for (const SourceFile& f : files) {
    if (!format::IsValidEntryName(f.name)) return SEALCORE_E_PATH;
    WIN32_FILE_ATTRIBUTE_DATA attr{};
    if (!GetFileAttributesExW(f.path.c_str(), GetFileExInfoStandard, &attr) ||
        (attr.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return SEALCORE_E_SOURCE_OPEN;
    }
    // The 64-bit size from its two halves: high 1 and low 0 give 4,294,967,296 bytes.
    const uint64_t size = (uint64_t{attr.nFileSizeHigh} << 32) | attr.nFileSizeLow;
    plan.entries.push_back({f.name, size});
    plan.totalPlain += size;
  }
  const uint64_t tableSize = format::TableSize(plan.entries);
  if (tableSize > format::kMaxTableBytes) return SEALCORE_E_TOO_LARGE;

  format::Header header;
  // An empty password leaves the password flag clear; the keys are still derived from it.
  header.flags = password.empty() ? 0 : format::kFlagPassword;
  header.iterations = options.iterations;
  header.chunkSize = options.chunkSize;
  header.tableStoredSize = static_cast<uint32_t>(tableSize + kTagSize);
  if (!crypto::Random(header.salt.data(), header.salt.size()) ||
      !crypto::Random(header.tableNonce.data(), header.tableNonce.size()) ||
      !crypto::Random(header.chunkNonceBase.data(), header.chunkNonceBase.size())) {
    return SEALCORE_E_CRYPTO;
  }
  // Also fills the header's packageSize, which must be set before the header is serialised.
  auto layout = format::ComputeLayout(plan.entries, header.tableStoredSize, options.chunkSize, &header.packageSize);
  if (!layout) return SEALCORE_E_TOO_LARGE;
  plan.layout = std::move(*layout);

  crypto::PackageKeys keys;
  if (!crypto::DeriveKeys(password, header, keys)) return SEALCORE_E_CRYPTO;
  if (stop.load()) return SEALCORE_E_STOPPED;  // the key derivation takes a while
  // Set before SerializeHeader because the header bytes are the table's additional data, so the
  // table tag covers every header field, this one included.
  header.passwordCheck = keys.check;
  crypto::AesGcm tableCipher;
  if (!tableCipher.Init(keys.header.data())) return SEALCORE_E_CRYPTO;

  const auto headerBytes = format::SerializeHeader(header);
  std::vector<uint8_t> table = format::SerializeTable(config, plan.entries);
  table.resize(table.size() + kTagSize);
  // Encrypts the first tableSize bytes in place and puts the tag in the room added behind them.
  if (!tableCipher.Encrypt(header.tableNonce.data(), headerBytes.data(), headerBytes.size(), table.data(),
                           table.data(), tableSize, table.data() + tableSize)) {
    return SEALCORE_E_CRYPTO;
  }

  const std::wstring temp = TemporaryNameBeside(target);
  // CREATE_NEW refuses an existing name, so a clash with another temporary file fails as
  // SEALCORE_E_TARGET_CREATE rather than overwriting it.
  Handle out(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!out.valid()) return SEALCORE_E_TARGET_CREATE;

  uint32_t result = SEALCORE_OK;
  if (!WriteAll(out.get(), headerBytes.data(), headerBytes.size()) ||
      !WriteAll(out.get(), table.data(), table.size())) {
    result = SEALCORE_E_TARGET_WRITE;
  }
  // The table is already written and its memory is released before the block pool is allocated.
  table.clear();
  table.shrink_to_fit();

  // The pipeline holds blocks times chunksPerBlock times slot bytes, allocated up front; a failed
  // allocation still reaches the deletion of the temporary file.
  std::vector<Block> blocks(options.blocks);
  const size_t slot = size_t{options.chunkSize} + kTagSize;
  try {
    for (Block& b : blocks) {
      b.capacity = slot * options.chunksPerBlock;
      b.data.reset(new uint8_t[b.capacity]);
    }
  } catch (const std::bad_alloc&) {
    result = SEALCORE_E_NO_MEMORY;
  }

  if (result == SEALCORE_OK) {
    // Reader thread -> encryption threads -> this thread, which writes in
    // order, reports progress and watches for a stop.
    BlockQueue freeBlocks, readBlocks;
    BlockQueue encrypted;  // handed to the writer in package order
    std::atomic<bool> abort{false};
    for (Block& b : blocks) freeBlocks.Push(&b);
    std::vector<std::thread> threads;
    threads.emplace_back(ReadFiles, std::cref(files), std::cref(plan), std::cref(options), std::ref(freeBlocks),
                         std::ref(readBlocks), std::cref(abort));
    for (uint32_t i = 0; i < options.encryptThreads; ++i) {
      threads.emplace_back(EncryptBlocks, std::cref(plan), std::cref(header), keys.payload.data(),
                           std::ref(readBlocks), std::ref(encrypted), std::cref(abort));
    }
    uint64_t done = 0;
    uint64_t chunksLeft = 0;
    for (const format::FileLayout& l : plan.layout) chunksLeft += l.chunkCount;
    // Counts chunks rather than blocks and ends once every planned chunk has been written.
    for (uint64_t sequence = 0; chunksLeft > 0; ++sequence) {
      if (stop.load()) {
        result = SEALCORE_E_STOPPED;
        break;
      }
      // Waits for exactly the next sequence number, which keeps the package in order while the
      // encryptors finish in any order.
      Block* b = encrypted.Pop(abort, [sequence](const Block* e) { return e->sequence == sequence; });
      if (!b) break;
      if (b->error != SEALCORE_OK) {
        result = b->error;
        break;
      }
      if (!WriteAll(out.get(), b->data.get(), b->stored)) {
        result = SEALCORE_E_TARGET_WRITE;
        break;
      }
      chunksLeft -= b->chunks;
      done += b->plainBytes;
      // Back to the pool right after writing, which lets the reader go on.
      freeBlocks.Push(b);
      // 99 at most until the package has its name.
      if (plan.totalPlain > 0) report(99.0 * static_cast<double>(done) / static_cast<double>(plan.totalPlain));
    }
    // Every exit from the loop, success included, stops the other threads: the flag is set, each
    // queue is woken and all threads are joined before the blocks are touched.
    abort.store(true);
    freeBlocks.Wake();
    readBlocks.Wake();
    encrypted.Wake();
    for (std::thread& t : threads) t.join();
  }
  for (Block& b : blocks) {
    // The blocks held plain source bytes, so they are wiped before they are freed.
    if (b.data) SecureZeroMemory(b.data.get(), b.capacity);
  }

  // A stop that arrives after the last block was written still cancels the build.
  if (result == SEALCORE_OK && stop.load()) result = SEALCORE_E_STOPPED;
  out.Close();
  // The temporary file was opened with no sharing, so it is closed first for the rename to take
  // it.
  if (result == SEALCORE_OK && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    result = SEALCORE_E_TARGET_RENAME;
  }
  if (result != SEALCORE_OK) {
    // On any failure the partial temporary file is removed and the target keeps whatever it held.
    DeleteFileW(temp.c_str());
    return result;
  }
  // 100 is reported only once the package has its final name.
  report(100.0);
  return SEALCORE_OK;
}

}  // namespace sealcore
