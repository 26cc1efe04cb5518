// Shared by the optical drive and disc erasing libraries: the virtual drive
// description file and SCSI commands to real drives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace optical {

// A drive described in "VirtualDrives.ini" beside the library. When that file
// exists, the libraries report only the drives it describes (no real drive is
// touched): how tests and demonstrations without a burner work.
struct VirtualDrive {
  char letter = 0;  // upper case
  std::string identification;  // 28 characters: maker 8, product 16, revision 4
  std::wstring deviceName;     // "maker,product,firmware"
  std::string readTypes, writeTypes;
  uint32_t bufferKB = 0;
  std::string region, userChanges, makerChanges;
  bool simulation = false;
  bool trayOpen = false;
  bool discPresent = false;
  bool discBlank = false;
  uint32_t mediumKind = 0;
  std::wstring discFolder;  // where a burn puts the disc's content; "" when refused
};

// The full folder of a virtual disc from its "DiscFolder" value (relative
// values are taken beside the description), or "" when the folder must not be
// used: it is emptied on every erase and burn, so it may be neither a drive's
// root, nor relative to a drive's current folder ("E:disc"), nor the folder
// that holds the description or any folder above it.
std::wstring ResolveDiscFolder(const std::wstring& value, const std::wstring& descriptionFolder);

// The description file beside the module that holds this code.
std::wstring VirtualDrivesFile();
bool VirtualDrivesActive();
bool LoadVirtualDrive(char letter, VirtualDrive& drive);
// Writes the disc and tray state of one drive back to the description file.
void SaveVirtualDiscState(const VirtualDrive& drive);

// Real drives: the drive's device (\\.\E:) opened for device requests, shared
// for reading and writing; INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenDrive(char letter, DWORD access);

// Real drives: a SCSI command through the pass-through interface.
// Returns true when the command completed with good status.
bool ScsiCommand(char letter, const std::vector<uint8_t>& cdb, std::vector<uint8_t>& data, bool dataIn,
                 uint32_t timeoutSeconds);

}  // namespace optical
