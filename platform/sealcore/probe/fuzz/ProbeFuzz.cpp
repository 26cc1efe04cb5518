// libFuzzer entry for the media probe: any bytes, read through a source that
// also returns short reads now and then, must neither crash nor hang.
#include "MediaProbe.h"

#include <cstring>

namespace {

class FuzzSource : public sealcore::probe::ByteSource {
 public:
  FuzzSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
    if (offset >= size_) return 0;
    size_t n = size_ - static_cast<size_t>(offset);
    if (count < n) n = count;
    // every seventh read comes back short, as a network file may
    if (++calls_ % 7 == 0 && n > 1) n /= 2;
    std::memcpy(buffer, data_ + offset, n);
    return n;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  unsigned calls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSource source(data, size);
  const auto info = sealcore::probe::ProbeMedia(source);
  if (info && (info->durationUs < 0 || info->width < 0 || info->height < 0)) __builtin_trap();
  return 0;
}
