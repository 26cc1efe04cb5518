// Optical drive library. With "VirtualDrives.ini" beside it, it reports the
// drives described there; otherwise it asks the system's optical drives.
#define BURNDECK_BUILD
#include "Burndeck.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "OpticalCommon.h"

namespace {

using optical::VirtualDrive;

// Only the low byte counts: 0x165 and 0x65 both give 'E'.
char Upper(int32_t letter) { return static_cast<char>(toupper(letter & 0xFF)); }

// Copies at most size - 1 bytes and always ends with a NUL, so size must be at least 1: a
// 70-character text in a 64-byte field keeps 63.
void CopyText(char* dest, size_t size, const std::string& text) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(dest, text.data(), n);
  dest[n] = 0;
}

std::wstring Root(char letter) { return std::wstring(1, static_cast<wchar_t>(letter)) + L":\\"; }

bool IsRealOpticalDrive(char letter) { return GetDriveTypeW(Root(letter).c_str()) == DRIVE_CDROM; }

// --- real drives -----------------------------------------------------------

struct Identity {
  std::string vendor, product, revision;
};

std::string TrimAnsi(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

bool QueryIdentity(char letter, Identity& id) {
  HANDLE h = optical::OpenDrive(letter, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  STORAGE_PROPERTY_QUERY query = {};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  std::vector<uint8_t> buf(1024);
  DWORD returned = 0;
  const BOOL ok = DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buf.data(),
                                  static_cast<DWORD>(buf.size()), &returned, nullptr);
  CloseHandle(h);
  if (!ok || returned < sizeof(STORAGE_DEVICE_DESCRIPTOR)) return false;
  const auto* desc = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buf.data());
  // Offset 0 marks an absent string; an offset at or past the returned bytes also yields "", and
  // strnlen stops an unterminated string at the end of the reply.
  auto field = [&](DWORD offset) {
    if (offset == 0 || offset >= returned) return std::string();
    const char* s = reinterpret_cast<const char*>(buf.data() + offset);
    return TrimAnsi(std::string(s, strnlen(s, returned - offset)));
  };
  id.vendor = field(desc->VendorIdOffset);
  id.product = field(desc->ProductIdOffset);
  id.revision = field(desc->ProductRevisionOffset);
  return true;
}

// Cuts or blank-pads to exactly width, so 8 + 16 + 4 fills the 28 unterminated bytes of
// szIdentification; "ACME" becomes "ACME    ".
std::string Padded(const std::string& s, size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// GET CONFIGURATION: the current profile and the profile list.
bool QueryProfiles(char letter, uint16_t& current, std::vector<uint16_t>& profiles) {
  std::vector<uint8_t> data(2048);
  const std::vector<uint8_t> cdb = {0x46, 0x00, 0x00, 0x00, 0, 0, 0, 0x08, 0x00, 0};
  if (!optical::ScsiCommand(letter, cdb, data, true, 10)) return false;
  // Bytes 0-3 of the feature header count the bytes after them, and bytes 6-7 hold the current
  // profile.
  current = static_cast<uint16_t>(data[6] << 8 | data[7]);
  // Adding those 4 length bytes gives the reply's size: a length of 28 means 32 bytes, one bound
  // of the loop below.
  const uint32_t total = 4u + (data[0] << 24 | data[1] << 16 | data[2] << 8 | data[3]);
  // The profile list is read only when the first feature, at byte 8, has code 0; otherwise the
  // call succeeds with only current set.
  if (data.size() < 12 || (data[8] << 8 | data[9]) != 0) return true;
  const uint32_t listLength = data[11];
  // 4-byte descriptors start at byte 12 and stop at the list's length, the reply's size or the
  // buffer, whichever comes first; a list length of 8 yields the profiles at bytes 12 and 16.
  for (uint32_t i = 12; i + 4 <= 12 + listLength && i + 4 <= total && i + 4 <= data.size(); i += 4)
    profiles.push_back(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
  return true;
}

// Follows the table's order, not the drive's, and find keeps each name once, as when 0x13 and 0x14
// both give "DVD-RW,": {0x0A, 0x08, 0x13, 0x14} yields read "CD-ROM,CD-RW,DVD-RW," and write
// "CD-RW,DVD-RW,".
void DescribeProfiles(const std::vector<uint16_t>& profiles, std::string& read, std::string& write) {
  struct Name {
    uint16_t profile;
    const char* text;
    bool recordable;
  };
  static const Name names[] = {
      {0x08, "CD-ROM,", false}, {0x09, "CD-R,", true},    {0x0A, "CD-RW,", true},   {0x10, "DVD-ROM,", false},
      {0x11, "DVD-R,", true},   {0x12, "DVD-RAM,", true}, {0x13, "DVD-RW,", true},  {0x14, "DVD-RW,", true},
      {0x1A, "DVD+RW,", true},  {0x1B, "DVD+R,", true},   {0x40, "BD-ROM,", false}, {0x41, "BD-R,", true},
      {0x43, "BD-RE,", true},
  };
  for (const auto& n : names) {
    bool listed = false;
    for (uint16_t p : profiles) listed = listed || p == n.profile;
    if (!listed) continue;
    if (read.find(n.text) == std::string::npos) read += n.text;
    if (n.recordable && write.find(n.text) == std::string::npos) write += n.text;
  }
}

// Rewritable CD and DVD profiles become the two kinds the header marks as erasable; any other
// profile passes through as its raw number.
uint32_t MediumKindOfProfile(uint16_t profile) {
  if (profile == 0x0A) return kMediumRewritableCD;
  if (profile == 0x13 || profile == 0x14 || profile == 0x1A || profile == 0x12) return kMediumRewritableDVD;
  return profile;
}

// A device request without data (media check, eject, load); true when it succeeded.
bool DeviceRequest(char letter, DWORD ioctl) {
  HANDLE h = optical::OpenDrive(letter, GENERIC_READ);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  const BOOL ok = DeviceIoControl(h, ioctl, nullptr, 0, nullptr, 0, &returned, nullptr);
  CloseHandle(h);
  return ok != FALSE;
}

}  // namespace

int32_t BURNDECK_CALL BD_IsCDDevice(int32_t letter) {
  const char l = Upper(letter);
  if (optical::VirtualDrivesActive()) {
    VirtualDrive drive;
    return optical::LoadVirtualDrive(l, drive) ? 1 : 0;
  }
  return IsRealOpticalDrive(l) ? 1 : 0;
}

int32_t BURNDECK_CALL BD_GetDeviceBaseInformation(int32_t letter, DEVICE_BASE_INFO* base, DEVICE_DVD_INFO* dvd) {
  if (base == nullptr || dvd == nullptr) return 0;
  const char l = Upper(letter);
  if (optical::VirtualDrivesActive()) {
    VirtualDrive drive;
    if (!optical::LoadVirtualDrive(l, drive)) return 0;
    memcpy(base->szIdentification, drive.identification.data(), 28);
    CopyText(base->szReadDiscTypes, sizeof base->szReadDiscTypes, drive.readTypes);
    CopyText(base->szWriteDiscTypes, sizeof base->szWriteDiscTypes, drive.writeTypes);
    base->nBufferSizeKB = drive.bufferKB;
    CopyText(dvd->szRegion, sizeof dvd->szRegion, drive.region);
    CopyText(dvd->szUserChanges, sizeof dvd->szUserChanges, drive.userChanges);
    CopyText(dvd->szMakerChanges, sizeof dvd->szMakerChanges, drive.makerChanges);
    return 1;
  }
  // Fields are only written, never cleared, so the caller's zero fill stands for anything not
  // supplied, such as both region change counts.
  if (!IsRealOpticalDrive(l)) return 0;
  Identity id;
  if (!QueryIdentity(l, id)) return 0;
  const std::string ident = Padded(id.vendor, 8) + Padded(id.product, 16) + Padded(id.revision, 4);
  memcpy(base->szIdentification, ident.data(), 28);
  uint16_t current = 0;
  std::vector<uint16_t> profiles;
  std::string read, write;
  // If GET CONFIGURATION fails, both type texts stay empty.
  if (QueryProfiles(l, current, profiles)) DescribeProfiles(profiles, read, write);
  CopyText(base->szReadDiscTypes, sizeof base->szReadDiscTypes, read);
  CopyText(base->szWriteDiscTypes, sizeof base->szWriteDiscTypes, write);
  // MODE SENSE (10), capabilities page 2Ah: buffer size in KB at bytes 12-13 of the page.
  std::vector<uint8_t> page(256);
  // The page follows the 8-byte mode parameter header, hence 8 + 12; the size test keeps index 21
  // in range.
  if (optical::ScsiCommand(l, {0x5A, 0x08, 0x2A, 0, 0, 0, 0, 0x01, 0x00, 0}, page, true, 10) && page.size() > 22)
    base->nBufferSizeKB = static_cast<uint32_t>(page[8 + 12] << 8 | page[8 + 13]);
  // DVD region: not asked of real drives here; reported as unknown.
  CopyText(dvd->szRegion, sizeof dvd->szRegion, "NONE");
  return 1;
}

int32_t BURNDECK_CALL BD_GetCDROMDeviceName(int32_t letter, wchar_t* buffer, int32_t bufferBytes, int32_t* length) {
  if (buffer == nullptr || bufferBytes < 2) return 0;
  const char l = Upper(letter);
  std::wstring name;
  if (optical::VirtualDrivesActive()) {
    VirtualDrive drive;
    if (!optical::LoadVirtualDrive(l, drive) || drive.deviceName.empty()) return 0;
    name = drive.deviceName;
  } else {
    Identity id;
    if (!IsRealOpticalDrive(l) || !QueryIdentity(l, id)) return 0;
    // An empty vendor adds no leading comma: "", "X", "1.0" gives "X,1.0". Each byte is widened by
    // its unsigned value.
    for (const std::string* part : {&id.vendor, &id.product, &id.revision}) {
      if (!name.empty()) name += L',';
      for (char c : *part) name += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
  }
  // Truncates to capacity - 1 characters and always terminates: 11 bytes give capacity 5, so at
  // most 4 characters, and *length excludes the NUL.
  const size_t capacity = static_cast<size_t>(bufferBytes) / sizeof(wchar_t);
  const size_t n = name.size() < capacity - 1 ? name.size() : capacity - 1;
  memcpy(buffer, name.data(), n * sizeof(wchar_t));
  buffer[n] = 0;
  if (length) *length = static_cast<int32_t>(n);
  return 1;
}

int32_t BURNDECK_CALL BD_IsDriveSupportSimulation(int32_t letter) {
  const char l = Upper(letter);
  if (optical::VirtualDrivesActive()) {
    VirtualDrive drive;
    return optical::LoadVirtualDrive(l, drive) && drive.simulation ? 1 : 0;
  }
  // Feature 002Dh (CD Track at Once): the Test Write bit.
  std::vector<uint8_t> data(64);
  if (!IsRealOpticalDrive(l) || !optical::ScsiCommand(l, {0x46, 0x02, 0x00, 0x2D, 0, 0, 0, 0, 64, 0}, data, true, 10))
    return 0;
  // The code at bytes 8-9 is checked because the reply may lack that feature; byte 12 is its first
  // data byte, after the 8-byte header and the 4-byte descriptor header.
  return (data[8] << 8 | data[9]) == 0x2D && (data[12] & 0x04) ? 1 : 0;
}

int32_t BURNDECK_CALL BD_GetBurningDiscInfo(int32_t letter, BURNING_DISC_INFO* info) {
  if (info == nullptr) return 0;
  const char l = Upper(letter);
  // Zeroed first, so each early return leaves every count at 0.
  memset(info, 0, sizeof *info);
  if (optical::VirtualDrivesActive()) {
    VirtualDrive drive;
    if (!optical::LoadVirtualDrive(l, drive)) return 0;
    // An open tray counts as no disc, so blank and medium kind are then 0 whatever the file says.
    const bool present = drive.discPresent && !drive.trayOpen;
    info->nDiscPresent = present ? 1 : 0;
    info->nDiscBlank = present && drive.discBlank ? 1 : 0;
    info->nMediumKind = present ? drive.mediumKind : 0;
    return 1;
  }
  if (!IsRealOpticalDrive(l)) return 0;
  // A failed media check is still an answer: the call returns 1 with every count 0.
  if (!DeviceRequest(l, IOCTL_STORAGE_CHECK_VERIFY)) return 1;
  info->nDiscPresent = 1;
  uint16_t current = 0;
  std::vector<uint16_t> profiles;
  // If GET CONFIGURATION fails, the medium kind stays 0.
  if (QueryProfiles(l, current, profiles)) info->nMediumKind = MediumKindOfProfile(current);
  // READ DISC INFORMATION: disc status 0 = empty.
  std::vector<uint8_t> disc(34);
  // The disc status is the low two bits of byte 2; if the command fails, nDiscBlank stays 0.
  if (optical::ScsiCommand(l, {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0}, disc, true, 10))
    info->nDiscBlank = (disc[2] & 0x03) == 0 ? 1 : 0;
  return 1;
}

// For virtual drives only the tray flag changes; disc, blank and kind are kept, so closing the
// tray reports the same disc again.
static int32_t Tray(int32_t letter, bool open) {
  const char l = Upper(letter);
  if (optical::VirtualDrivesActive()) {
    VirtualDrive drive;
    if (!optical::LoadVirtualDrive(l, drive)) return 0;
    drive.trayOpen = open;
    optical::SaveVirtualDiscState(drive);
    return 1;
  }
  return IsRealOpticalDrive(l) && DeviceRequest(l, open ? IOCTL_STORAGE_EJECT_MEDIA : IOCTL_STORAGE_LOAD_MEDIA) ? 1 : 0;
}

int32_t BURNDECK_CALL BD_OpenCDDeviceDoor(int32_t letter) { return Tray(letter, true); }
int32_t BURNDECK_CALL BD_CloseCDDeviceDoor(int32_t letter) { return Tray(letter, false); }
