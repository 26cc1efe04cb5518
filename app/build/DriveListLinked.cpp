// The program's drive list uses the optical drive library it is linked with.
#include "DriveList.h"

void InitDriveList() {
  BurndeckCalls calls;
  calls.IsCDDevice = &BD_IsCDDevice;
  calls.GetDeviceBaseInformation = &BD_GetDeviceBaseInformation;
  calls.GetCDROMDeviceName = &BD_GetCDROMDeviceName;
  calls.IsDriveSupportSimulation = &BD_IsDriveSupportSimulation;
  InitDriveList(calls, g_allDevices);
}
