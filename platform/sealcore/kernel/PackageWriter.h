// Streams listed files into one package file: flat memory whatever the sizes,
// a reader thread and encryption threads ahead of the writing, which stays on
// the calling thread together with the progress reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "PackageFormat.h"
#include "PlayerConfig.h"

namespace sealcore {

struct SourceFile {
  std::string name;    // UTF-8 name inside the package
  std::wstring path;   // file to read
};

struct BuildOptions {
  uint32_t iterations = format::kDefaultIterations;
  uint32_t chunkSize = format::kDefaultChunkSize;
  uint32_t chunksPerBlock = 2;  // one read/write block
  uint32_t blocks = 8;          // blocks in flight: memory is about blocks x block size
  uint32_t encryptThreads = 3;
  // Called on the reader thread just before each source is opened, after
  // every size went into the table: lets a test change a source there.
  std::function<void(uint32_t file)> beforeSourceOpen;
};

// Progress in percent, never decreasing, 100 once the package has its name.
using BuildProgress = std::function<void(double)>;

// Builds the package at `target` through a temporary file beside it, renamed
// at the end; a failed or stopped build leaves nothing at `target`. An empty
// password makes a package that anyone can open. Returns a SEALCORE_* code.
uint32_t BuildPackage(const std::wstring& target, std::string_view password, const VIDEO_PLAYER_CONFIG& config,
                      const std::vector<SourceFile>& files, const std::atomic<bool>& stop,
                      const BuildProgress& progress, const BuildOptions& options = {});

}  // namespace sealcore
