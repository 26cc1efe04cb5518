// The kernel's media check: is a file something the player reads, and its
// duration and frame size.
#pragma once

#include <cstdint>
#include <string>

namespace sealcore {

// SEALCORE_OK for a media file; SEALCORE_E_SOURCE_OPEN or SEALCORE_E_NOT_MEDIA otherwise.
uint32_t CheckMediaFile(const std::wstring& path, int64_t& durationUs, int32_t& width, int32_t& height);

}  // namespace sealcore
