/*
 * Fills the drive table by asking the optical drive library about each letter from c to z and
 * turning its raw fields into the texts the burner lists show. InitDriveList resets every entry.
 * Then, for each letter the library accepts as a CD device and describes, it fills the next entry
 * through the helpers above it: maker and firmware from the device name, buffer size, region code
 * and name, read and write disc types, drive kind and display line. Entries are packed from index
 * 0, so nCount is also the next free slot, and a rejected letter leaves no gap.
 */
#include "DriveList.h"

#include <cstring>
#include <cwctype>
#include <vector>

#include "Helpers.h"
#include "SysUtils.h"
#include "TextFormat.h"

// The table that the linked-library InitDriveList rebuilds; entries at nCount and beyond hold
// reset values.
TUserAllDevice g_allDevices;

namespace {

// A text field of the drive library: system code page, NUL-terminated or
// filling all `maxLength` bytes.
std::wstring FromAnsi(const char* text, size_t maxLength) {
  // strnlen stops at the first NUL or at maxLength, so a field that fills its whole width without
  // a terminator still converts.
  return vcl::AnsiToWide(std::string(text, strnlen(text, maxLength)));
}

bool Has(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// Speed texts start as "--"; the numeric speed lists stay zero from the default initialisation.
void ResetEntry(_DriveType& d) {
  d = _DriveType{};
  for (auto& s : d.sReadSpeedList) s = L"--";
  for (auto& s : d.sWriteSpeedList) s = L"--";
}

}  // namespace

// The kind depends only on four markers: "CD-R," and "DVD-R," in the read types, and "CD-RW" and
// "DVD-RW" in the write types. The trailing commas keep "CD-R," from matching "CD-RW". Example:
// read "CD-R,DVD-R," with write "CD-RW,DVD-RW" gives 4. A combination not listed, such as DVD-RW
// writing without CD-RW, gives 0 and an empty text.
DriveKindText DriveKind(const std::wstring& r, const std::wstring& w) {
  const bool cdR = Has(r, L"CD-R,"), cdRW = Has(w, L"CD-RW"), dvdR = Has(r, L"DVD-R,"), dvdRW = Has(w, L"DVD-RW");
  if (cdR && !cdRW && !dvdR && !dvdRW) return {1, L"CD Driver"};
  if (cdR && !cdRW && dvdR && !dvdRW) return {2, L"DVD Driver"};
  if (cdR && cdRW && !dvdR && !dvdRW) return {3, L"CD Recorder"};
  if (cdR && cdRW && dvdR && dvdRW) return {4, L"CD/DVD Recorder"};
  if (cdR && cdRW && dvdR && !dvdRW) return {5, L"CD Recorder (can read DVD)"};
  return {0, L""};
}

std::wstring BufferSizeText(uint32_t kb) {
  // Whole megabytes from 1024 KB up, truncated: 2047 KB shows "1 MB", while 1023 KB shows "1023
  // KB".
  if (kb >= 1024) return FormatText(L"%d MB", {static_cast<int64_t>(kb / 1024)});
  return FormatText(L"%d KB", {static_cast<int64_t>(kb)});
}

std::wstring RegionCodeText(const std::wstring& reported) {
  const std::wstring code = vcl::AnsiUpperCase(reported);
  // Compared after upper-casing, so "all" and "All" both become "0", which RegionName reads as all
  // countries.
  if (code == L"ALL") return L"0";
  if (code == L"NONE") return L"None";
  return code;
}

std::wstring RegionName(const std::wstring& regionCode) {
  static const wchar_t* const names[] = {L"All countries",
                                         L"US, Canada",
                                         L"Europe",
                                         L"Korea, Thailand, Indonesia, etc.",
                                         L"Australia, South America, etc.",
                                         L"India, Africa, Russia",
                                         L"China"};
  // Only the first character is looked at: "2" and "21" both give Europe, while "None", empty or
  // any other first character gives "Unknown".
  if (!regionCode.empty() && regionCode[0] >= L'0' && regionCode[0] <= L'6') return names[regionCode[0] - L'0'];
  return L"Unknown";
}

std::wstring DiscTypesText(const std::wstring& reported) {
  // After upper-casing and trimming, a CD-R reader also gets "CD-ROM," appended; "DVD-ROM," is
  // appended only when "CD-R," is absent and "DVD-R," is present.
  std::wstring text = TrimBlanks(vcl::AnsiUpperCase(reported));
  if (Has(text, L"CD-R,"))
    text += L"CD-ROM,";
  else if (Has(text, L"DVD-R,"))
    text += L"DVD-ROM,";
  return text;
}

std::wstring DriveDisplayText(char letter, const std::string& identification) {
  const std::wstring id = FromAnsi(identification.c_str(), identification.size());
  // The line is the upper-case letter, "  --", the first 24 characters of the identification, a
  // blank and its last four characters; an identification shorter than four characters is used
  // whole for that last part.
  const std::wstring last4 = id.size() >= 4 ? id.substr(id.size() - 4) : id;
  std::wstring text(1, static_cast<wchar_t>(std::towupper(static_cast<unsigned char>(letter))));
  return text + L":  --" + id.substr(0, 24) + L" " + last4;
}

bool ParseDeviceName(const std::wstring& name, std::wstring& maker, std::wstring& firmware) {
  const size_t comma = name.find(L',');
  if (comma == std::wstring::npos) return false;
  maker.clear();
  for (wchar_t c : TrimBlanks(name.substr(0, comma)))
    if (c != L',') maker += c;
  const std::wstring rest = TrimBlanks(name.substr(comma + 1));
  const size_t second = rest.find(L',');
  // Firmware is whatever follows the second comma, so "Maker, Drive 1, 1.0" gives maker "Maker"
  // and firmware "1.0"; a name with one comma gives empty firmware and still returns true.
  firmware = second == std::wstring::npos ? L"" : TrimBlanks(rest.substr(second + 1));
  return true;
}

void InitDriveList(const BurndeckCalls& calls, TUserAllDevice& table) {
  table.nCount = 0;
  for (auto& entry : table.DeviceType) ResetEntry(entry);
  std::vector<wchar_t> nameBuffer(50);  // 100 bytes, allocated once for the enumeration
  DEVICE_DVD_INFO dvd = {};             // zero-filled once, as the library expects

  // Letters a and b are never asked, so at most 24 entries of the 50 are ever used.
  for (char letter = 'c'; letter <= 'z'; ++letter) {
    // A letter must pass both the device test and the information call; otherwise it takes no
    // entry.
    if (calls.IsCDDevice(letter) != 1) continue;
    DEVICE_BASE_INFO base = {};
    if (calls.GetDeviceBaseInformation(letter, &base, &dvd) != 1) continue;

    _DriveType& d = table.DeviceType[table.nCount];
    const std::string identification(base.szIdentification, 28);
    const std::wstring id = FromAnsi(base.szIdentification, 28);
    // The maker first defaults to the identification up to its first blank; the parsed device name
    // below replaces it when the name has a comma.
    const size_t blank = id.find(L' ');
    d.sChangJia = blank == std::wstring::npos ? L"" : TrimBlanks(id.substr(0, blank));
    d.sGuJian.clear();

    // The buffer is cleared before each call and its last character is forced to zero, so the name
    // stays terminated even when the library fills all 100 bytes.
    std::fill(nameBuffer.begin(), nameBuffer.end(), L'\0');
    int32_t length = 0;
    if (calls.GetCDROMDeviceName(letter, nameBuffer.data(), 100, &length) == 1) {
      nameBuffer.back() = 0;
      const std::wstring name = std::wstring(nameBuffer.data()) + L"    ";
      std::wstring maker, firmware;
      if (ParseDeviceName(name, maker, firmware)) {
        d.sChangJia = maker;
        d.sGuJian = firmware;
      }
    }

    d.sBufferSize = BufferSizeText(base.nBufferSizeKB);
    d.sDVDQuMa = RegionCodeText(FromAnsi(dvd.szRegion, sizeof dvd.szRegion));
    d.sDVDDiQu = RegionName(d.sDVDQuMa);
    d.sDVDKeepUser = FromAnsi(dvd.szUserChanges, sizeof dvd.szUserChanges);
    d.sDVDKeepChangJia = FromAnsi(dvd.szMakerChanges, sizeof dvd.szMakerChanges);
    d.sSupportReadDiscType = DiscTypesText(FromAnsi(base.szReadDiscTypes, sizeof base.szReadDiscTypes));
    d.sSupportWriteDiscType = DiscTypesText(FromAnsi(base.szWriteDiscTypes, sizeof base.szWriteDiscTypes));
    // The kind is judged on the texts as DiscTypesText returned them, appended ROM markers
    // included.
    const DriveKindText kind = DriveKind(d.sSupportReadDiscType, d.sSupportWriteDiscType);
    d.nType = kind.kind;
    d.sType = kind.text;
    d.sDisplay = DriveDisplayText(letter, identification);
    d.bWriteTest = calls.IsDriveSupportSimulation(letter) == 1;
    d.bIsOurCD = calls.IsCDDevice(letter) == 0;
    d.szLetter = letter;
    ++table.nCount;
  }
}
