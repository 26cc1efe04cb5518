// Opens a Sealcore package, alone or inside a self-contained player
// executable, checks the password and hands out the files' bytes only after
// they have been authenticated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PlayerConfig.h"

namespace sealcore {

enum class ReadStatus {
  Ok,
  OpenFailed,          // the file cannot be opened or read
  NotAPackage,
  UnsupportedVersion,
  DamagedHeader,
  Truncated,           // shorter than its header says
  TrailingData,        // longer than its header says
  WrongPassword,
  DamagedTable,
  DamagedData,         // a chunk failed authentication: changed, moved or cut
  WriteFailed,
  NoSuchFile,
  CryptoFailed,
  Locked,              // Unlock has not succeeded yet
  Stopped,             // the caller's sink asked to stop
};

// A short English text for a status, for logs and the player's messages.
const char* ReadStatusText(ReadStatus status);

struct PackageFile {
  std::string name;  // UTF-8
  uint64_t size = 0;
};

class PackageReader {
 public:
  PackageReader();
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  // Reads and checks the header. A self-contained executable is recognised by
  // its package at the fixed offset behind the player.
  ReadStatus Open(const std::wstring& path);
  // Lets go of the file.
  void Close();
  bool HasPassword() const;
  // A program long enough to carry a package behind it, after Open whatever
  // its status: a cut or damaged package is still that program's package.
  bool IsExecutable() const;
  // The home page block of a self-contained executable (system ANSI code page).
  std::wstring HomePage() const;

  // Derives the keys (this takes a while by design) and reads the file table.
  ReadStatus Unlock(std::string_view passwordUtf8);
  const std::vector<PackageFile>& Files() const;
  const VIDEO_PLAYER_CONFIG& PlayerConfig() const;

  // Plain bytes of chunk `chunk` of file `index`.
  ReadStatus ReadChunk(size_t index, uint64_t chunk, std::vector<uint8_t>& out);
  // All of a file, chunk by chunk; each chunk reaches the sink only once
  // authenticated. The sink returns false to stop.
  using Sink = std::function<bool(const uint8_t* data, size_t size)>;
  ReadStatus ReadAll(size_t index, const Sink& sink);
  // Writes a file to `target` through a temporary name; nothing is left at
  // `target` when the data fails its check.
  ReadStatus ExtractTo(size_t index, const std::wstring& target);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace sealcore
