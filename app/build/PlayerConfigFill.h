// Fills the play settings record that every package carries.
#pragma once

#include <string>

#include "BuildSettings.h"
#include "PlayerConfig.h"

// Room of a text field: at most this many UTF-8 bytes, then at least one NUL.
inline constexpr size_t kPlayerTextBytes = 1023;

// Whether a start or end page address goes into the record: its box is
// ticked and its edit holds an address, not the placeholder.
bool PageAddressGiven(bool ticked, const TEditText& edit);

// Whether a page address that goes into the record is too long for its field
// (more than kPlayerTextBytes of UTF-8), which would end the filling early.
bool PageAddressTooLong(bool ticked, const TEditText& edit);

// Fills `cfg` from the settings in the record's fixed order. A text longer
// than the field ends the filling: that field and all later ones stay zero,
// and the result is false (the record is used as it stands). With a batch
// identity (a one-package-per-file build) its bytes end at the project
// identifier field's byte 1022, preceded by a NUL.
bool CreatePlayerConfig(const TBuildSettings& settings, const std::wstring& strProjectID,
                        const std::wstring& strBatchMakeIdentify, VIDEO_PLAYER_CONFIG& cfg);
