// The rules behind the make button's checks that need no window: size
// limits, the room a result needs, the free-space texts, the choice of the
// temporary drive and the conversation about the disc in the burner.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Burndeck.h"

// A self-contained executable holds at most 4 GiB, compared in whole KiB.
inline constexpr int64_t kExecutableLimitKiB = 4194304;
// Margin added to every space requirement.
inline constexpr int64_t kSpaceMargin = 10485760;
// An executable above this also puts the package file into a disc image.
inline constexpr int64_t kExeUseVlpThreshold = 4284481536LL;

bool ExecutableTooLarge(int64_t totalBytes);

// Bytes the receiving drive must hold for the result (the margin not
// included). An executable needs room for the package and the program made
// from it; it also decides whether the package goes beside it on a disc.
int64_t SpaceNeeded(int64_t totalBytes, bool executable, bool& exeUseVlp);

// "%.1f GB" of a byte count, with the user's decimal sign.
std::wstring GigabyteText(int64_t bytes);

// The texts of a free-space line ([Main] "P3_13", "P3_14", "P3_15").
struct SpaceTexts {
  std::wstring freeLabel, needLabel, shortLabel;
};
// "free: X GB  needed: Y GB  not enough".
std::wstring SpaceFailureLine(int64_t freeBytes, int64_t need, const SpaceTexts& texts);
// The line of an output folder's drive: "free: X GB" and true when the need
// and the margin lie below the free bytes, else the failure line and false.
bool FolderSpaceLine(int64_t freeBytes, int64_t need, const SpaceTexts& texts, std::wstring& line);
// True when a path starts with a drive letter and a colon.
inline bool HasDriveColon(const std::wstring& path) { return path.size() >= 2 && path[1] == L':'; }

// Free bytes of a drive root ("D:\"): free clusters x bytes per sector x
// sectors per cluster, 0 when the drive cannot be asked. Replaceable so the
// space checks can be tried at exact boundaries.
int64_t QueryDriveFreeBytes(const std::wstring& root);
extern std::function<int64_t(const std::wstring& root)> g_driveFreeBytes;
inline int64_t DriveFreeBytes(const std::wstring& root) { return g_driveFreeBytes(root); }

// The temporary root's drive: among fixed drives in letter order, the one
// with strictly more free bytes than every earlier one; "0" when none.
struct FixedDriveSpace {
  wchar_t letter;
  int64_t freeBytes;
};
std::wstring PickLargestFixedDrive(const std::vector<FixedDriveSpace>& drives);

// Whether the make button leaves the temporary drive unchecked: it does for a
// self-contained executable in a folder, although its package is built on the
// temporary drive (and deleted there once the executable is written), as the
// package of a USB or disc result is. A package file for a folder is built at
// its place.
bool TempSpaceCheckSkipped(int outputCount, int outputIndex, bool packageFile);

// The conversation about the disc in the burner. Every step that touches the
// drive or the author is a call, so the loop can run against virtual drives
// and scripted answers.
struct DiscCheckCalls {
  std::function<int32_t(BURNING_DISC_INFO& info)> query;  // 0 when the drive cannot be asked
  std::function<void()> openTray;
  std::function<void()> closeTray;
  std::function<bool(uint32_t kind, uint32_t kindToTest)> isKind;
  std::function<int32_t()> erase;  // non-zero when erased
  // Shows the [Main] text `key` with `buttons` (MB_RETRYCANCEL or MB_YESNO);
  // returns the button pressed.
  std::function<int(const wchar_t* key, UINT buttons)> ask;
  std::function<void()> pump;  // lets pending window messages run
};

// 0 when a blank disc is ready, 1 when the author gave up.
uint32_t RunDiscCheck(const DiscCheckCalls& calls);
