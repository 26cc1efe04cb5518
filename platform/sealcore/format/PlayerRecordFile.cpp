/*
 * Writes and reads the branded player record file: an 8-byte magic, a 32-bit version at 8, the
 * record size at 12, the 4,096-byte record at 16 and a CRC-32 of all bytes before it at 4112,
 * 4,116 bytes in all. Both directions clear each field's last byte, so no text runs past its
 * field.
 */
#include "PlayerRecordFile.h"

#include <cstring>

#include "PackageFormat.h"

namespace sealcore::format {
namespace {
constexpr uint32_t kRecordVersion = 1;

void Terminate(tagVideoPlayerUserDefineParam& r) {
  r.szTitle[sizeof(r.szTitle) - 1] = 0;
  r.szHomePageUrl[sizeof(r.szHomePageUrl) - 1] = 0;
  r.szWindowIcon[sizeof(r.szWindowIcon) - 1] = 0;
  r.szBgImg[sizeof(r.szBgImg) - 1] = 0;
}
}  // namespace

std::vector<uint8_t> SerializePlayerRecord(const tagVideoPlayerUserDefineParam& record) {
  // A copy, so the caller's record keeps its own bytes.
  tagVideoPlayerUserDefineParam r = record;
  Terminate(r);
  std::vector<uint8_t> out(kPlayerRecordFileSize);
  std::memcpy(out.data(), kPlayerRecordMagic, 8);
  Put32(out.data() + 8, kRecordVersion);
  Put32(out.data() + 12, static_cast<uint32_t>(sizeof(r)));
  std::memcpy(out.data() + 16, &r, sizeof(r));
  Put32(out.data() + 16 + sizeof(r), Crc32(out.data(), 16 + sizeof(r)));
  return out;
}

std::optional<tagVideoPlayerUserDefineParam> ParsePlayerRecord(const uint8_t* data, size_t size) {
  if (size != kPlayerRecordFileSize || std::memcmp(data, kPlayerRecordMagic, 8) != 0) return std::nullopt;
  if (Get32(data + 8) != kRecordVersion || Get32(data + 12) != sizeof(tagVideoPlayerUserDefineParam)) {
    return std::nullopt;
  }
  const size_t body = 16 + sizeof(tagVideoPlayerUserDefineParam);
  // Reached only once size, magic, version and record size agree, so the checksum offset lies
  // inside the data.
  if (Get32(data + body) != Crc32(data, body)) return std::nullopt;
  tagVideoPlayerUserDefineParam r;
  std::memcpy(&r, data + 16, sizeof(r));
  Terminate(r);
  return r;
}

}  // namespace sealcore::format
