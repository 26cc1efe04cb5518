// FLAC: the STREAMINFO block holds the sample rate and the total samples.
#include "ProbeDetail.h"

namespace sealcore::probe::detail {

std::optional<MediaInfo> ProbeFlac(Reader& r, uint64_t start) {
  uint8_t h[8 + 34];
  if (!r.ReadExact(start, h, sizeof h)) return std::nullopt;
  const Bytes b(h, sizeof h);
  // STREAMINFO is always the first metadata block.
  if (!b.Is(0, "fLaC") || (b.U8(4) & 0x7F) != 0 || b.U24BE(5) < 34) return std::nullopt;
  const Bytes s = b.Sub(8, 34);
  const uint64_t bits = s.U64BE(10);  // rate 20, channels 3, depth 5, samples 36
  const uint64_t rate = bits >> 44;
  const uint64_t samples = bits & 0xFFFFFFFFFull;
  if (rate == 0) return std::nullopt;
  MediaInfo info;
  info.durationUs = MulDiv(samples, 1000000, rate);
  return info;
}

}  // namespace sealcore::probe::detail
