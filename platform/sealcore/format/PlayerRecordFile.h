// The branded player's configuration file ("Sealview.dll" beside a branded
// player): a small fixed header, the 4,096-byte record and a checksum.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "UserPlayerParam.h"

namespace sealcore::format {

inline constexpr char kPlayerRecordMagic[8] = {'S', 'E', 'A', 'L', 'V', 'C', 'F', 'G'};
inline constexpr size_t kPlayerRecordFileSize = 8 + 4 + 4 + sizeof(tagVideoPlayerUserDefineParam) + 4;

// Every field is stored NUL-terminated: a last byte that is not NUL is cleared.
std::vector<uint8_t> SerializePlayerRecord(const tagVideoPlayerUserDefineParam& record);
std::optional<tagVideoPlayerUserDefineParam> ParsePlayerRecord(const uint8_t* data, size_t size);

}  // namespace sealcore::format
