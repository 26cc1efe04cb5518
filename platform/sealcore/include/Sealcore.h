// Sealcore.dll: the packaging kernel. The program binds every operation by
// its ordinal (SEALCORE_ORD_*) through GetProcAddress; the PFN_* types are
// for that side. All texts are NUL-terminated UTF-8; objects are opaque.
// Every operation and the progress callback use the stdcall convention.
#pragma once

#include <windows.h>

#include <cstdint>

#include "PlayerConfig.h"
#include "UserPlayerParam.h"

#ifdef SEALCORE_BUILDING_DLL
#define SEALCORE_API extern "C"
#else
#define SEALCORE_API extern "C" __declspec(dllimport)
#endif

// Progress of NDF_BuildFile, percent 0 to 100, called on the building thread.
// The result is not used by the kernel.
typedef int32_t(WINAPI* CB_NDFProgress)(double progress, void* pCbParam);

// Ordinals of the exported operations.
enum : uint16_t {
  SEALCORE_ORD_NDF_GetLastError = 1,
  SEALCORE_ORD_NDF_CreateWriteObject = 2,
  SEALCORE_ORD_NDF_CloseWriteObject = 3,
  SEALCORE_ORD_NDF_SetVersion = 4,
  SEALCORE_ORD_NDF_SetAuthorId = 6,
  SEALCORE_ORD_NDF_SetTitle = 7,
  SEALCORE_ORD_NDF_SetDescription = 8,
  SEALCORE_ORD_NDF_SetCoverPhoto = 9,
  SEALCORE_ORD_NDF_SetPassword = 11,
  SEALCORE_ORD_NDF_SetAdData = 12,
  SEALCORE_ORD_NDF_SetPublicPrivilege = 13,
  SEALCORE_ORD_NDF_SetVipPrivilege = 14,
  SEALCORE_ORD_NDF_SetVipPrivilegeEx = 15,
  SEALCORE_ORD_NDF_CreateRootDirectory = 16,
  SEALCORE_ORD_NDF_AddDirectory = 17,
  SEALCORE_ORD_NDF_AddFile = 18,
  SEALCORE_ORD_NDF_BuildFile = 19,
  SEALCORE_ORD_NDF_StopBuild = 20,
  SEALCORE_ORD_NDF_SetVideoSnapshot = 21,
  SEALCORE_ORD_NDF_SetVolSize = 23,
  SEALCORE_ORD_NDF_SetPlayerConfig = 24,
  SEALCORE_ORD_NDFCheckFile = 350,
  SEALCORE_ORD_IsUsbDsik = 407,
  SEALCORE_ORD_IsCDRom = 408,
  SEALCORE_ORD_CreateUserPlayerCfgFile = 412,
};

// Codes returned by NDF_GetLastError (and by CreateUserPlayerCfgFile).
// They start at 100 so they never collide with the program's own build codes.
enum : uint32_t {
  SEALCORE_OK = 0,
  SEALCORE_E_ARGUMENT = 100,        // null or unknown object, bad argument
  SEALCORE_E_NO_MEMORY = 101,
  SEALCORE_E_NO_FILES = 102,        // build without any added file
  SEALCORE_E_SOURCE_OPEN = 103,     // an added file cannot be opened
  SEALCORE_E_SOURCE_READ = 104,     // an added file cannot be read or changed size
  SEALCORE_E_TARGET_CREATE = 105,   // the package (temporary name) cannot be created
  SEALCORE_E_TARGET_WRITE = 106,    // writing the package failed (disk full ...)
  SEALCORE_E_TARGET_RENAME = 107,   // the finished package cannot take its name
  SEALCORE_E_STOPPED = 108,         // NDF_StopBuild ended the build
  SEALCORE_E_CRYPTO = 109,          // the system's cryptography failed
  SEALCORE_E_PATH = 110,            // a path or name is not valid UTF-8 or too long
  SEALCORE_E_NOT_SUPPORTED = 111,   // an operation this kernel does not offer
  SEALCORE_E_BUSY = 112,            // the object is already building
  SEALCORE_E_NOT_MEDIA = 113,       // NDFCheckFile: no media this kernel reads
  SEALCORE_E_TOO_LARGE = 114,       // too many files or a file too large for the format
};

SEALCORE_API uint32_t WINAPI NDF_GetLastError(void);
SEALCORE_API void* WINAPI NDF_CreateWriteObject(void);
SEALCORE_API void WINAPI NDF_CloseWriteObject(void* obj);
SEALCORE_API int32_t WINAPI NDF_SetPassword(void* obj, const char* password, int32_t size);
SEALCORE_API int32_t WINAPI NDF_SetPlayerConfig(void* obj, VIDEO_PLAYER_CONFIG playCfg);
SEALCORE_API void* WINAPI NDF_CreateRootDirectory(void* obj, int32_t nDirType, int32_t nExport);
SEALCORE_API int32_t WINAPI NDF_AddFile(void* obj, void* root, const char* szName, const char* szPath,
                                        int32_t nEncrypt, int32_t nCompress, int32_t nExport);
SEALCORE_API int32_t WINAPI NDF_BuildFile(void* obj, const char* szFile, CB_NDFProgress pCBProgress,
                                          void* pCbParam);
SEALCORE_API int32_t WINAPI NDF_StopBuild(void* obj);
SEALCORE_API int32_t WINAPI NDFCheckFile(const char* szPath, int64_t* duration, int32_t* w, int32_t* h);
SEALCORE_API uint32_t WINAPI CreateUserPlayerCfgFile(tagVideoPlayerUserDefineParam userParam,
                                                     const char* szCfgPath);
SEALCORE_API BOOL WINAPI IsUsbDsik(char chDisk);
SEALCORE_API BOOL WINAPI IsCDRom(char chDisk);

// Operations that exist for the binding but that this kernel does not offer:
// each fails with SEALCORE_E_NOT_SUPPORTED (null for the directory).
SEALCORE_API int32_t WINAPI NDF_SetVersion(void* obj, int32_t version);
SEALCORE_API int32_t WINAPI NDF_SetAuthorId(void* obj, const char* szAuthorId);
SEALCORE_API int32_t WINAPI NDF_SetTitle(void* obj, const char* szTitle);
SEALCORE_API int32_t WINAPI NDF_SetDescription(void* obj, const char* szDescription);
SEALCORE_API int32_t WINAPI NDF_SetCoverPhoto(void* obj, const char* szPath);
SEALCORE_API int32_t WINAPI NDF_SetAdData(void* obj, const void* data, int32_t size);
SEALCORE_API int32_t WINAPI NDF_SetPublicPrivilege(void* obj, int32_t privilege);
SEALCORE_API int32_t WINAPI NDF_SetVipPrivilege(void* obj, int32_t privilege);
SEALCORE_API int32_t WINAPI NDF_SetVipPrivilegeEx(void* obj, const void* data, int32_t size);
SEALCORE_API void* WINAPI NDF_AddDirectory(void* obj, void* parent, const char* szName, int32_t nExport);
SEALCORE_API int32_t WINAPI NDF_SetVideoSnapshot(void* obj, const char* szPath);
SEALCORE_API int32_t WINAPI NDF_SetVolSize(void* obj, uint32_t size);

// Function pointer types for binding by ordinal.
typedef uint32_t(WINAPI* PFN_NDF_GetLastError)(void);
typedef void*(WINAPI* PFN_NDF_CreateWriteObject)(void);
typedef void(WINAPI* PFN_NDF_CloseWriteObject)(void* obj);
typedef int32_t(WINAPI* PFN_NDF_SetPassword)(void* obj, const char* password, int32_t size);
typedef int32_t(WINAPI* PFN_NDF_SetPlayerConfig)(void* obj, VIDEO_PLAYER_CONFIG playCfg);
typedef void*(WINAPI* PFN_NDF_CreateRootDirectory)(void* obj, int32_t nDirType, int32_t nExport);
typedef int32_t(WINAPI* PFN_NDF_AddFile)(void* obj, void* root, const char* szName, const char* szPath,
                                         int32_t nEncrypt, int32_t nCompress, int32_t nExport);
typedef int32_t(WINAPI* PFN_NDF_BuildFile)(void* obj, const char* szFile, CB_NDFProgress pCBProgress,
                                           void* pCbParam);
typedef int32_t(WINAPI* PFN_NDF_StopBuild)(void* obj);
typedef int32_t(WINAPI* PFN_NDFCheckFile)(const char* szPath, int64_t* duration, int32_t* w, int32_t* h);
typedef uint32_t(WINAPI* PFN_CreateUserPlayerCfgFile)(tagVideoPlayerUserDefineParam userParam,
                                                      const char* szCfgPath);
typedef BOOL(WINAPI* PFN_IsUsbDsik)(char chDisk);
typedef BOOL(WINAPI* PFN_IsCDRom)(char chDisk);
typedef int32_t(WINAPI* PFN_NDF_SetVersion)(void* obj, int32_t version);
typedef int32_t(WINAPI* PFN_NDF_SetAuthorId)(void* obj, const char* szAuthorId);
typedef int32_t(WINAPI* PFN_NDF_SetTitle)(void* obj, const char* szTitle);
typedef int32_t(WINAPI* PFN_NDF_SetDescription)(void* obj, const char* szDescription);
typedef int32_t(WINAPI* PFN_NDF_SetCoverPhoto)(void* obj, const char* szPath);
typedef int32_t(WINAPI* PFN_NDF_SetAdData)(void* obj, const void* data, int32_t size);
typedef int32_t(WINAPI* PFN_NDF_SetPublicPrivilege)(void* obj, int32_t privilege);
typedef int32_t(WINAPI* PFN_NDF_SetVipPrivilege)(void* obj, int32_t privilege);
typedef int32_t(WINAPI* PFN_NDF_SetVipPrivilegeEx)(void* obj, const void* data, int32_t size);
typedef void*(WINAPI* PFN_NDF_AddDirectory)(void* obj, void* parent, const char* szName, int32_t nExport);
typedef int32_t(WINAPI* PFN_NDF_SetVideoSnapshot)(void* obj, const char* szPath);
typedef int32_t(WINAPI* PFN_NDF_SetVolSize)(void* obj, uint32_t size);
