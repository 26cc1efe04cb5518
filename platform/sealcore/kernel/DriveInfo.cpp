/*
 * Answers whether a drive letter names a USB disk or an optical drive. Both checks first turn the
 * letter into an upper-case wide letter. The USB check then asks the storage driver for the bus
 * through the raw volume, and falls back to the drive type the system reports.
 */
#include "DriveInfo.h"

#include <windows.h>
#include <winioctl.h>

#include <string>

namespace sealcore {
namespace {

// 'e' becomes L'E'; anything outside a-z and A-Z is refused, and both callers then answer false.
bool NormaliseLetter(char letter, wchar_t& out) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  out = static_cast<wchar_t>(letter);
  return true;
}

std::wstring RootOf(wchar_t letter) { return std::wstring(1, letter) + L":\\"; }

}  // namespace

bool IsUsbDrive(char letter) {
  wchar_t l;
  if (!NormaliseLetter(letter, l)) return false;
  const std::wstring device = std::wstring(L"\\\\.\\") + l + L":";
  // No read or write access is asked for, only a handle for the property query; a drive that
  // cannot be opened goes straight to the fallback.
  HANDLE h = CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    alignas(8) unsigned char buffer[1024] = {};
    DWORD got = 0;
    const BOOL ok = DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), buffer, sizeof(buffer),
                                    &got, nullptr);
    CloseHandle(h);
    // The descriptor is only read when the reply reaches past its BusType field.
    if (ok && got >= offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(STORAGE_BUS_TYPE)) {
      const auto* desc = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer);
      if (desc->BusType == BusTypeUsb) return true;
    }
  }
  // A drive with removable media counts as well, whatever bus its answer names.
  return GetDriveTypeW(RootOf(l).c_str()) == DRIVE_REMOVABLE;
}

bool IsOpticalDrive(char letter) {
  wchar_t l;
  if (!NormaliseLetter(letter, l)) return false;
  return GetDriveTypeW(RootOf(l).c_str()) == DRIVE_CDROM;
}

}  // namespace sealcore
