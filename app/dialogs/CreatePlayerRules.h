// Window-free rules of the player-creation dialog: the picture limits, the
// branded player record and its configuration path, and which message ends
// the making of a player.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "UserPlayerParam.h"

// Largest pictures the player shows: its window icon and its background.
constexpr int kWindowIconMaxWidth = 24, kWindowIconMaxHeight = 24;
constexpr int kBackgroundMaxWidth = 560, kBackgroundMaxHeight = 360;

// A picture of width x height fits when both are above 0 and within the limit
// (a file that is no picture measures 0 x 0).
bool PictureFitsLimit(int width, int height, int maxWidth, int maxHeight);

// What the author gave; an empty text is not given.
struct TPlayerBrand {
  std::wstring name;
  std::wstring homePage;
  std::wstring windowIcon;  // full path of an existing picture file
  std::wstring background;  // full path of an existing picture file
};

// Longest UTF-8 text of a record field: one byte stays for the closing NUL.
constexpr size_t kUserFieldTextBytes = sizeof(tagVideoPlayerUserDefineParam::szTitle) - 1;

// The zeroed record with each given text in UTF-8, cut at a character
// boundary to fit its field.
tagVideoPlayerUserDefineParam MakeUserPlayerRecord(const TPlayerBrand& brand);

// The configuration file's path as the kernel takes it: NUL-terminated UTF-8
// in a zeroed 4,096-byte buffer, at most 1,024 bytes with the NUL. No value
// when the path does not fit: a cut path would name another file.
using TConfigPathBuffer = std::array<char, 4096>;
std::optional<TConfigPathBuffer> MakeConfigPathBuffer(const std::wstring& path);


// How the making ended, step by step.
struct TCreatePlayerOutcome {
  bool recordWritten = false;  // the kernel wrote the configuration file
  bool templateCopied = false; // the player template was copied into the folder
  bool iconAsked = false;      // a program icon was chosen for the copy
  bool iconChanged = false;    // the icon library replaced the copy's icon
};

// The language key of the closing message: "strSuccess" only for a complete
// player; otherwise the first step that failed.
const wchar_t* CreatePlayerMessageKey(const TCreatePlayerOutcome& outcome);
