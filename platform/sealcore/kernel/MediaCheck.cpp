/*
 * Opens a file for reading, wraps the handle as a byte source and lets the media probe decide
 * whether it is media, taking duration and frame size from it. The handle lives only for one
 * CheckMediaFile call and is closed on every path before it returns.
 */
#include "MediaCheck.h"

#include <windows.h>

#include "MediaProbe.h"
#include "Sealcore.h"

namespace sealcore {
namespace {

// The probe's view of a file: positioned reads, no shared file pointer.
class WinFileSource : public probe::ByteSource {
 public:
  WinFileSource(HANDLE file, uint64_t size) : file_(file), size_(size) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
    // Reads are clamped to the file's end: with a size of 100, offset 90 and count 50 read at most
    // 10 bytes, and an offset at or past the end gives 0.
    if (offset >= size_ || count == 0) return 0;
    if (count > size_ - offset) count = static_cast<size_t>(size_ - offset);
    size_t total = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (total < count) {
      OVERLAPPED ov{};
      const uint64_t at = offset + total;
      // The 64-bit offset is split into the two 32-bit halves the OVERLAPPED structure takes.
      ov.Offset = static_cast<DWORD>(at);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      const size_t want = count - total;
      DWORD got = 0;
      // Each call asks for at most 1 GiB so the count fits a DWORD; an error or a zero-byte read
      // ends the loop and the caller gets the short total.
      if (!ReadFile(file_, p + total, static_cast<DWORD>(want > (1u << 30) ? (1u << 30) : want), &got, &ov) ||
          got == 0) {
        break;
      }
      total += got;
    }
    return total;
  }

 private:
  HANDLE file_;
  uint64_t size_;
};

}  // namespace

uint32_t CheckMediaFile(const std::wstring& path, int64_t& durationUs, int32_t& width, int32_t& height) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SEALCORE_E_SOURCE_OPEN;
  LARGE_INTEGER size{};
  // The output arguments are written only on success; a failed size query counts as an open
  // failure.
  uint32_t result = SEALCORE_E_NOT_MEDIA;
  if (GetFileSizeEx(file, &size)) {
    WinFileSource source(file, static_cast<uint64_t>(size.QuadPart));
    if (auto info = probe::ProbeMedia(source)) {
      durationUs = info->durationUs;
      width = info->width;
      height = info->height;
      result = SEALCORE_OK;
    }
  } else {
    result = SEALCORE_E_SOURCE_OPEN;
  }
  CloseHandle(file);
  return result;
}

}  // namespace sealcore
