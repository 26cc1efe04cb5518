// ASF (WMV, WMA): the header object's File Properties give the play time,
// a video Stream Properties object the frame size.
#include "ProbeDetail.h"

namespace sealcore::probe::detail {

namespace {

// Object identifiers as stored in the file (GUIDs in their little-endian form).
constexpr uint8_t kHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                     0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr uint8_t kFilePropertiesGuid[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                             0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr uint8_t kStreamPropertiesGuid[16] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                               0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr uint8_t kVideoMediaGuid[16] = {0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11,
                                         0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
constexpr int kMaxObjects = 1024;

}  // namespace

std::optional<MediaInfo> ProbeAsf(Reader& r) {
  uint8_t h[30];
  if (!r.ReadExact(0, h, 30)) return std::nullopt;
  const Bytes hb(h, 30);
  if (!hb.Is(0, kHeaderGuid, 16)) return std::nullopt;
  uint64_t headerEnd = hb.U64LE(16);
  if (headerEnd < 30) return std::nullopt;
  if (headerEnd > r.Size()) headerEnd = r.Size();

  bool haveFile = false;
  MediaInfo info;
  uint64_t pos = 30;
  for (int n = 0; n < kMaxObjects && pos < headerEnd && headerEnd - pos >= 24; ++n) {
    uint8_t o[24];
    if (!r.ReadExact(pos, o, 24)) break;
    const Bytes ob(o, 24);
    const uint64_t size = ob.U64LE(16);
    if (size < 24) break;
    if (ob.Is(0, kFilePropertiesGuid, 16) && size >= 104) {
      const auto buf = r.Fetch(pos, 104);
      const Bytes b(buf);
      if (b.Size() >= 104) {
        haveFile = true;
        // play duration in 100 ns units; the preroll in milliseconds is
        // included in it but is no playing time
        const int64_t play = MulDiv(b.U64LE(64), 1, 10);
        const int64_t preroll = MulDiv(b.U64LE(80), 1000, 1);
        info.durationUs = play > preroll ? play - preroll : 0;
      }
    } else if (ob.Is(0, kStreamPropertiesGuid, 16) && size >= 86 && info.width == 0) {
      const auto buf = r.Fetch(pos, 86);
      const Bytes b(buf);
      if (b.Is(24, kVideoMediaGuid, 16)) {
        info.width = Dimension(b.U32LE(78));
        info.height = Dimension(b.U32LE(82));
      }
    }
    if (size > headerEnd - pos) break;
    pos += size;
  }
  if (!haveFile) return std::nullopt;
  return info;
}

}  // namespace sealcore::probe::detail
