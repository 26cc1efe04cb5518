// The optical drives of the computer, as the burner lists show them.
#pragma once

#include <cstdint>
#include <string>

#include "Burndeck.h"

struct _DriveType {
  char szLetter = 0;  // lower case
  int32_t nType = 0;  // 0..5, see DriveKind
  std::wstring sType;
  std::wstring sChangJia;  // maker
  std::wstring sGuJian;    // firmware
  std::wstring sMaxReadSpeed, sMaxWriteSpeed;
  int32_t nReadSpeedList[100] = {};
  int32_t nWriteSpeedList[100] = {};
  std::wstring sReadSpeedList[100];
  std::wstring sWriteSpeedList[100];
  std::wstring sBufferSize;
  std::wstring sDVDQuMa;  // region code text
  std::wstring sDVDDiQu;  // region name
  std::wstring sDVDKeepUser, sDVDKeepChangJia;
  std::wstring sDisplay;
  std::wstring sSupportReadDiscType, sSupportWriteDiscType;
  bool bWriteTest = false;
  bool bIsOurCD = false;
};

struct TUserAllDevice {
  int32_t nCount = 0;
  _DriveType DeviceType[50];
};

extern TUserAllDevice g_allDevices;

// The drive kind that can burn: only these drives are offered as burners.
constexpr int32_t kBurnerDriveKind = 4;

// The optical drive library's functions, so the enumeration can run against
// any copy of the library (the program uses the one it is linked with).
struct BurndeckCalls {
  decltype(&BD_IsCDDevice) IsCDDevice = nullptr;
  decltype(&BD_GetDeviceBaseInformation) GetDeviceBaseInformation = nullptr;
  decltype(&BD_GetCDROMDeviceName) GetCDROMDeviceName = nullptr;
  decltype(&BD_IsDriveSupportSimulation) IsDriveSupportSimulation = nullptr;
};

// Rebuilds g_allDevices from the linked library.
void InitDriveList();
void InitDriveList(const BurndeckCalls& calls, TUserAllDevice& table);

// The rules by which one drive is described (window-free).
struct DriveKindText {
  int32_t kind;
  const wchar_t* text;
};
DriveKindText DriveKind(const std::wstring& readTypes, const std::wstring& writeTypes);
std::wstring BufferSizeText(uint32_t kb);
std::wstring RegionCodeText(const std::wstring& reported);
std::wstring RegionName(const std::wstring& regionCode);
std::wstring DiscTypesText(const std::wstring& reported);
std::wstring DriveDisplayText(char letter, const std::string& identification);
// Maker and firmware from "maker,product,firmware"; false when the name has no comma.
bool ParseDeviceName(const std::wstring& name, std::wstring& maker, std::wstring& firmware);
