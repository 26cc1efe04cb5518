// Media probe of the packaging kernel: reads the headers of a video, audio or
// picture file and reports its duration and frame size. Window-free and
// portable so that it can be fuzzed natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sealcore::probe {

// Random access to the bytes of one file. ReadAt returns how many bytes it
// placed in buffer (0 at or past the end, or on a read error).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  virtual size_t ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

// Duration in microseconds (0 for pictures), frame size in pixels (0 x 0 for
// audio).
struct MediaInfo {
  int64_t durationUs = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// nullopt: not a media file this probe reads. Only headers are read, never the
// whole file; malformed input gives nullopt or a partial result.
std::optional<MediaInfo> ProbeMedia(ByteSource& source);

}  // namespace sealcore::probe
