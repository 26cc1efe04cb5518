// Run-time binding of the packaging kernel (Sealcore.dll, by ordinal) and of
// the optional update library (kvUpgrade.dll, by name). The main window owns
// one binding; every other part of the program reaches the kernel through the
// function fields bound here.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "Sealcore.h"

// The update library's check. It may show windows of its own; the result 1
// means "end the program".
typedef int32_t(WINAPI* PFN_g_CheckSoftwareUpdate)(uint32_t hParent, RECT rcParent, const char* szURL,
                                                   const char* szLangPath);

class TKernelBinding {
 public:
  // 0 when the kernel is bound (now or by an earlier call); otherwise the code
  // of the first missing entry, or 1 when the library cannot be loaded.
  int LoadKernelFunction();

  // Where both libraries are loaded from; the program's folder when empty.
  std::wstring m_strLibraryFolder;

  HMODULE m_hModule = nullptr;
  PFN_NDF_GetLastError m_pfNDF_GetLastError = nullptr;
  PFN_NDF_CreateWriteObject m_pfNDF_CreateWriteObject = nullptr;
  PFN_NDF_CloseWriteObject m_pfNDF_CloseWriteObject = nullptr;
  PFN_NDF_SetVersion m_pfNDF_SetVersion = nullptr;
  PFN_NDF_SetAuthorId m_pfNDF_SetAuthorId = nullptr;
  PFN_NDF_SetTitle m_pfNDF_SetTitle = nullptr;
  PFN_NDF_SetDescription m_pfNDF_SetDescription = nullptr;
  PFN_NDF_SetCoverPhoto m_pfNDF_SetCoverPhoto = nullptr;
  PFN_NDF_SetPassword m_pfNDF_SetPassword = nullptr;
  PFN_NDF_SetAdData m_pfNDF_SetAdData = nullptr;
  PFN_NDF_SetPublicPrivilege m_pfNDF_SetPublicPrivilege = nullptr;
  PFN_NDF_SetVipPrivilege m_pfNDF_SetVipPrivilege = nullptr;
  PFN_NDF_SetVipPrivilegeEx m_pfNDF_SetVipPrivilegeEx = nullptr;
  PFN_NDF_CreateRootDirectory m_pfNDF_CreateRootDirectory = nullptr;
  PFN_NDF_AddDirectory m_pfNDF_AddDirectory = nullptr;
  PFN_NDF_AddFile m_pfNDF_AddFile = nullptr;
  PFN_NDF_BuildFile m_pfNDF_BuildFile = nullptr;
  PFN_NDF_StopBuild m_pfNDF_StopBuild = nullptr;
  PFN_NDF_SetVideoSnapshot m_pfNDF_SetVideoSnapshot = nullptr;
  PFN_NDF_SetVolSize m_pfNDF_SetVolSize = nullptr;
  PFN_CreateUserPlayerCfgFile m_pfCreateUserPlayerCfgFile = nullptr;
  PFN_NDFCheckFile m_pfNDFCheckFile = nullptr;
  PFN_NDF_SetPlayerConfig m_pfNDF_SetPlayerConfig = nullptr;
  PFN_IsUsbDsik m_pfIsUsbDsik = nullptr;
  PFN_IsCDRom m_pfIsCDRom = nullptr;
  bool m_bLoadDll = false;

  HMODULE m_hUpdate = nullptr;
  PFN_g_CheckSoftwareUpdate m_pfg_CheckSoftwareUpdate = nullptr;

 private:
  std::wstring LibraryPath(const wchar_t* name) const;
};
