// Fills the play settings record that every package carries.
#pragma once

#include <string>

#include "BuildSettings.h"
#include "PlayerConfig.h"

// Room of a text field: at most this many UTF-8 bytes, then at least one NUL.
inline constexpr size_t kPlayerTextBytes = 1023;

// Fills `cfg` from the settings in the record's fixed order. A text longer
// than the field ends the filling: that field and all later ones stay zero,
// and the result is false (the record is used as it stands). With a batch
// identity (a one-package-per-file build) its bytes end at the project
// identifier field's byte 1022, preceded by a NUL.
bool CreatePlayerConfig(const TBuildSettings& settings, const std::wstring& strProjectID,
                        const std::wstring& strBatchMakeIdentify, VIDEO_PLAYER_CONFIG& cfg);
