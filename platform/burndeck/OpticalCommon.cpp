/*
 * Keeps the virtual drive description, an INI file beside the module holding this code, and
 * reaches real drives through device requests. Nothing is cached: each VirtualDrivesActive or
 * LoadVirtualDrive call reads the file anew, so edits to it count from the next call. A drive is
 * loaded whole from its letter's section and changed by the caller, and SaveVirtualDiscState
 * writes back only its tray and disc keys. Each ScsiCommand opens the device through OpenDrive,
 * sends one pass-through request and closes the handle.
 */
#include "OpticalCommon.h"

#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "Helpers.h"

namespace optical {
namespace {

// The module is found by the address of this function, so the folder is the library's own, not
// that of the program that loaded it; the result keeps its final backslash.
std::wstring ModuleFolder() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleFolder), &self);
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH * 2);
  std::wstring full(path, n);
  return full.substr(0, full.find_last_of(L'\\') + 1);
}

std::wstring Section(char letter) { return std::wstring(1, static_cast<wchar_t>(letter)); }

std::wstring ReadText(const std::wstring& file, char letter, const wchar_t* key) {
  return ReadIniString(file, Section(letter), key, L"");
}

std::string Ansi(const std::wstring& text) {
  std::string out;
  // Characters above 127 become '?', one byte each, so the text keeps its length and the
  // identification's 28-character padding holds byte for byte.
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// A number of the description: its leading digits (a note may follow them);
// anything else, a negative number included, counts as 0; too large a
// number as the largest.
uint32_t ReadNumber(const std::wstring& file, char letter, const wchar_t* key) {
  const std::wstring text = TrimBlanks(ReadText(file, letter, key));
  if (text.empty() || text[0] < L'0' || text[0] > L'9') return 0;
  return static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 10));
}

bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// A drive's root, also in the device and long-path forms ("\\.\E:\").
bool IsDriveRoot(std::wstring full) {
  for (const wchar_t* prefix : {L"\\\\?\\", L"\\\\.\\"}) {
    if (full.compare(0, 4, prefix) == 0) full = full.substr(4);
  }
  if (full.size() == 3 && full[1] == L':' && full[2] == L'\\') return true;
  // "\\server\share\": a network drive's root.
  if (full.size() > 2 && full[0] == L'\\' && full[1] == L'\\') {
    // For "\\srv\pub\" the share's backslash is the last character, so it is a root;
    // "\\srv\pub\d\" has text after it and is not.
    const size_t server = full.find(L'\\', 2);
    const size_t share = server == std::wstring::npos ? server : full.find(L'\\', server + 1);
    return share == std::wstring::npos || share + 1 >= full.size();
  }
  return false;
}

}  // namespace

std::wstring ResolveDiscFolder(const std::wstring& value, const std::wstring& descriptionFolder) {
  std::wstring folder = value;
  const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  // Rejects "E:" and "E:disc", which name a drive's current folder rather than a fixed path.
  if (folder.size() >= 2 && folder[1] == L':' && (folder.size() == 2 || !slash(folder[2]))) return L"";
  // A relative folder is taken beside the description file.
  if (folder.size() < 2 || (folder[1] != L':' && !slash(folder[0]))) folder = descriptionFolder + folder;
  // The first call gives the size with the terminator and the second the length without it; a
  // result of n or more means the size changed between the calls.
  const DWORD n = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (n == 0) return L"";
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(folder.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return L"";
  full.resize(got);
  // The trailing backslash makes the comparison below match whole folder names: with home
  // "C:\App\", "C:\Ap\" is not a prefix, while "C:\App\" is refused.
  full = IncludeTrailingBackslash(full);
  const std::wstring home = IncludeTrailingBackslash(descriptionFolder);
  // A folder no longer than home that matches its start is home itself or a folder above it;
  // "C:\App\VirtualDisc_E\" is longer and passes.
  if (IsDriveRoot(full) || (full.size() <= home.size() && SameTextIgnoringCase(full, home.substr(0, full.size())))) {
    return L"";
  }
  return full;
}

std::wstring VirtualDrivesFile() { return ModuleFolder() + L"VirtualDrives.ini"; }

bool VirtualDrivesActive() { return FileExists(VirtualDrivesFile()); }

bool LoadVirtualDrive(char letter, VirtualDrive& drive) {
  const std::wstring file = VirtualDrivesFile();
  letter = static_cast<char>(toupper(static_cast<unsigned char>(letter)));
  if (letter < 'A' || letter > 'Z') return false;
  // [Drives] Letters lists the described letters in either case, e.g. "EF"; any other letter is
  // not a drive.
  const std::wstring letters = ReadIniString(file, L"Drives", L"Letters", L"");
  if (std::none_of(letters.begin(), letters.end(), [&](wchar_t c) { return std::towupper(c) == letter; })) {
    return false;
  }
  drive = VirtualDrive{};
  drive.letter = letter;
  drive.identification = Ansi(ReadText(file, letter, L"Identification"));
  drive.identification.resize(28, ' ');
  drive.deviceName = ReadText(file, letter, L"DeviceName");
  drive.readTypes = Ansi(ReadText(file, letter, L"Read"));
  drive.writeTypes = Ansi(ReadText(file, letter, L"Write"));
  drive.bufferKB = ReadNumber(file, letter, L"BufferKB");
  drive.region = Ansi(ReadText(file, letter, L"Region"));
  drive.userChanges = Ansi(ReadText(file, letter, L"UserChanges"));
  drive.makerChanges = Ansi(ReadText(file, letter, L"MakerChanges"));
  // Only a value whose number is 1 turns a flag on; 2, a missing key or other text count as off.
  drive.simulation = ReadNumber(file, letter, L"Simulation") == 1;
  drive.trayOpen = ReadNumber(file, letter, L"TrayOpen") == 1;
  drive.discPresent = ReadNumber(file, letter, L"Disc") == 1;
  drive.discBlank = ReadNumber(file, letter, L"Blank") == 1;
  drive.mediumKind = ReadNumber(file, letter, L"MediumKind");
  std::wstring folder = ReadText(file, letter, L"DiscFolder");
  if (folder.empty()) folder = std::wstring(L"VirtualDisc_") + static_cast<wchar_t>(letter);
  drive.discFolder = ResolveDiscFolder(folder, ModuleFolder());
  return true;
}

void SaveVirtualDiscState(const VirtualDrive& drive) {
  const std::wstring file = VirtualDrivesFile();
  const std::wstring section = Section(drive.letter);
  auto put = [&](const wchar_t* key, uint32_t value) {
    WritePrivateProfileStringW(section.c_str(), key, std::to_wstring(value).c_str(), file.c_str());
  };
  put(L"TrayOpen", drive.trayOpen ? 1 : 0);
  put(L"Disc", drive.discPresent ? 1 : 0);
  put(L"Blank", drive.discBlank ? 1 : 0);
  put(L"MediumKind", drive.mediumKind);
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());  // flush
}

HANDLE OpenDrive(char letter, DWORD access) {
  wchar_t device[] = L"\\\\.\\?:";
  device[4] = static_cast<wchar_t>(toupper(static_cast<unsigned char>(letter)));
  return CreateFileW(device, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool ScsiCommand(char letter, const std::vector<uint8_t>& cdb, std::vector<uint8_t>& data, bool dataIn,
                 uint32_t timeoutSeconds) {
  if (cdb.empty() || cdb.size() > 16) return false;
  HANDLE h = OpenDrive(letter, GENERIC_READ | GENERIC_WRITE);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The sense buffer sits after the request structure and is found through SenseInfoOffset; the
  // same block serves as input and output.
  struct {
    SCSI_PASS_THROUGH_DIRECT spt;
    ULONG filler;
    UCHAR sense[32];
  } request = {};
  request.spt.Length = sizeof(SCSI_PASS_THROUGH_DIRECT);
  request.spt.CdbLength = static_cast<UCHAR>(cdb.size());
  // When nothing is read, a non-empty buffer is sent to the drive and an empty one, as for BLANK,
  // gives a command without transfer.
  request.spt.DataIn = dataIn ? SCSI_IOCTL_DATA_IN : (data.empty() ? SCSI_IOCTL_DATA_UNSPECIFIED : SCSI_IOCTL_DATA_OUT);
  request.spt.DataTransferLength = static_cast<ULONG>(data.size());
  // The data moves directly in and out of the caller's buffer, which is not resized to what was
  // transferred, so callers read fixed positions.
  request.spt.DataBuffer = data.empty() ? nullptr : data.data();
  request.spt.TimeOutValue = timeoutSeconds;
  request.spt.SenseInfoLength = sizeof request.sense;
  request.spt.SenseInfoOffset = offsetof(decltype(request), sense);
  memcpy(request.spt.Cdb, cdb.data(), cdb.size());
  DWORD returned = 0;
  const BOOL ok = DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request, &request,
                                  sizeof request, &returned, nullptr);
  CloseHandle(h);
  // Success needs both the request to go through and SCSI status 0; sense data is not examined.
  return ok && request.spt.ScsiStatus == 0;
}

}  // namespace optical
