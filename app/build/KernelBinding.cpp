/*
 * Loads the packaging kernel from the library folder, binds each entry by ordinal into the
 * binding's fields and tries one write object before treating the kernel as usable.
 * LoadKernelFunction stops at the first entry that cannot be bound and returns its code. It sets
 * m_bLoadDll only after all entries are bound, so later calls return 0 at once. The update library
 * is loaded last, and its absence does not change the result.
 */
#include "KernelBinding.h"

#include "Helpers.h"

namespace {

// Looks an entry up by ordinal and stores it (null when missing).
template <class F>
bool BindOrdinal(HMODULE module, uint16_t ordinal, F& field) {
  // MAKEINTRESOURCEA turns the ordinal into the name argument GetProcAddress takes for an ordinal
  // lookup; the cast through void* converts the generic pointer to the field's own function type.
  FARPROC entry = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  field = reinterpret_cast<F>(reinterpret_cast<void*>(entry));
  return entry != nullptr;
}

}  // namespace

std::wstring TKernelBinding::LibraryPath(const wchar_t* name) const {
  // For example, folder "D:\App" and name "Sealcore.dll" give "D:\App\Sealcore.dll"; an empty
  // folder field uses the program's folder.
  std::wstring folder = m_strLibraryFolder.empty() ? GetProgramFolder() : m_strLibraryFolder;
  return IncludeTrailingBackslash(folder) + name;
}

int TKernelBinding::LoadKernelFunction() {
  // A bound kernel is not loaded again; since m_bLoadDll is set only at the very end, a call after
  // a failed one goes through loading and binding again.
  if (m_bLoadDll) return 0;

  // A full path: the current folder must never supply the kernel.
  m_hModule = LoadLibraryExW(LibraryPath(L"Sealcore.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!m_hModule) return 1;

  m_pfNDF_GetLastError = nullptr;
  m_pfNDF_CreateWriteObject = nullptr;
  m_pfNDF_CloseWriteObject = nullptr;

  // The order matters: the first missing entry decides the start-up code.
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_GetLastError, m_pfNDF_GetLastError)) return 1;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_CreateWriteObject, m_pfNDF_CreateWriteObject)) return 2;
  // Presence test: a kernel that cannot make a write object is of no use.
  void* probe = m_pfNDF_CreateWriteObject();
  if (!probe) return 2;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_CloseWriteObject, m_pfNDF_CloseWriteObject)) return 3;
  m_pfNDF_CloseWriteObject(probe);

  // From here each code stands for the first missing entry of this list; codes 23 and 24 each
  // stand for more than one entry.
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetVersion, m_pfNDF_SetVersion)) return 4;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetAuthorId, m_pfNDF_SetAuthorId)) return 6;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetTitle, m_pfNDF_SetTitle)) return 7;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetDescription, m_pfNDF_SetDescription)) return 8;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetCoverPhoto, m_pfNDF_SetCoverPhoto)) return 9;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetPassword, m_pfNDF_SetPassword)) return 11;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetAdData, m_pfNDF_SetAdData)) return 12;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetPublicPrivilege, m_pfNDF_SetPublicPrivilege)) return 13;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetVipPrivilege, m_pfNDF_SetVipPrivilege)) return 14;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetVipPrivilegeEx, m_pfNDF_SetVipPrivilegeEx)) return 15;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_CreateRootDirectory, m_pfNDF_CreateRootDirectory)) return 16;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_AddDirectory, m_pfNDF_AddDirectory)) return 17;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_AddFile, m_pfNDF_AddFile)) return 18;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_BuildFile, m_pfNDF_BuildFile)) return 19;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_StopBuild, m_pfNDF_StopBuild)) return 20;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetVideoSnapshot, m_pfNDF_SetVideoSnapshot)) return 21;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetVolSize, m_pfNDF_SetVolSize)) return 23;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_CreateUserPlayerCfgFile, m_pfCreateUserPlayerCfgFile)) return 23;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDFCheckFile, m_pfNDFCheckFile)) return 350;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_NDF_SetPlayerConfig, m_pfNDF_SetPlayerConfig)) return 24;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_IsUsbDsik, m_pfIsUsbDsik)) return 24;
  if (!BindOrdinal(m_hModule, SEALCORE_ORD_IsCDRom, m_pfIsCDRom)) return 24;
  // Set only once every kernel entry is bound, so no caller sees a half-bound kernel marked as
  // loaded.
  m_bLoadDll = true;

  // The update check is optional: its absence never fails the start.
  m_hUpdate = LoadLibraryExW(LibraryPath(L"kvUpgrade.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (m_hUpdate) {
    // Looked up by name, not by ordinal; the field stays null when the library lacks that export,
    // and the function returns 0 either way.
    m_pfg_CheckSoftwareUpdate = reinterpret_cast<PFN_g_CheckSoftwareUpdate>(
        reinterpret_cast<void*>(GetProcAddress(m_hUpdate, "g_CheckSoftwareUpdate")));
  }
  return 0;
}
