// Drive kinds the maker needs: a USB disk (by its bus) and an optical drive.
#pragma once

namespace sealcore {

// True for a drive on the USB bus; when the bus cannot be asked, a drive the
// system calls removable.
bool IsUsbDrive(char letter);
bool IsOpticalDrive(char letter);

}  // namespace sealcore
