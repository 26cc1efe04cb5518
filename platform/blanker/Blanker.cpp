// Disc erasing library. With "VirtualDrives.ini" beside it, erasing empties
// the virtual disc described there; otherwise it sends a BLANK command.
#define BLANKER_BUILD
#include "Blanker.h"

#include <windows.h>

#include "Burndeck.h"  // the medium kinds
#include "Helpers.h"
#include "OpticalCommon.h"

uint8_t __stdcall apiIsKindOfMediumType(uint32_t mediumKind, uint32_t kindToTest) {
  return mediumKind == kindToTest ? 1 : 0;
}

int32_t __stdcall ImplementBlanker(int32_t driveIndex, int32_t, int32_t, int32_t) {
  if (driveIndex < 0 || driveIndex > 25) return 0;
  const char letter = static_cast<char>('A' + driveIndex);
  if (optical::VirtualDrivesActive()) {
    optical::VirtualDrive drive;
    if (!optical::LoadVirtualDrive(letter, drive) || !drive.discPresent || drive.trayOpen) return 0;
    if (drive.mediumKind != kMediumRewritableCD && drive.mediumKind != kMediumRewritableDVD) return 0;
    if (drive.discFolder.empty()) return 0;  // a folder that must not be emptied
    DeleteFolderTree(drive.discFolder);
    drive.discBlank = true;
    optical::SaveVirtualDiscState(drive);
    return 1;
  }
  // BLANK, minimal (type 1), not immediate: returns when the erase has ended.
  std::vector<uint8_t> none;
  return optical::ScsiCommand(letter, {0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, none, false, 3600) ? 1 : 0;
}
