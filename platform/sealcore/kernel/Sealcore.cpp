// Sealcore.dll: the packaging kernel's exported operations. Write objects are
// kept in a registry so that a stop request racing with a close never touches
// a freed object, and every handle passed in is checked.
#define SEALCORE_BUILDING_DLL
#include "Sealcore.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "DriveInfo.h"
#include "MediaCheck.h"
#include "PackageWriter.h"
#include "PlayerRecordFile.h"

namespace {

// One write object per handle. The registry holds the owning reference, and each operation holds
// its own copy while it runs, so a build keeps the object alive after a close.
struct WriteObject {
  std::mutex lock;  // one call at a time on the object's data
  std::atomic<bool> stop{false};
  std::atomic<bool> building{false};
  std::string password;
  VIDEO_PLAYER_CONFIG config{};
  bool hasRoot = false;
  // NDF_AddFile accepts only this exact address for this object, so a root handle from another
  // write object fails with SEALCORE_E_ARGUMENT.
  char root = 0;  // its address is the root directory's handle
  std::vector<sealcore::SourceFile> files;

  // Wipes the password bytes before the string's memory is released.
  ~WriteObject() {
    if (!password.empty()) SecureZeroMemory(password.data(), password.size());
  }
};

std::mutex g_registryLock;
// The map is keyed by the raw address handed to the caller. A handle that was never created, or
// was already closed, is simply not found.
std::map<void*, std::shared_ptr<WriteObject>>& Registry() {
  static std::map<void*, std::shared_ptr<WriteObject>> registry;
  return registry;
}

std::atomic<uint32_t> g_lastError{SEALCORE_OK};
thread_local bool t_hasError = false;
thread_local uint32_t t_lastError = SEALCORE_OK;

// Failures are kept per thread (a media check on a worker must not hide a
// build failure) and globally for a caller on another thread.
void Fail(uint32_t code) {
  t_hasError = true;
  t_lastError = code;
  g_lastError.store(code);
}

// Returns a shared copy, so the object stays valid after the registry lock is released, even if
// another thread closes the handle meanwhile.
std::shared_ptr<WriteObject> Find(void* obj) {
  std::lock_guard<std::mutex> guard(g_registryLock);
  auto it = Registry().find(obj);
  return it == Registry().end() ? nullptr : it->second;
}

// Longest path, in UTF-8 bytes without the NUL, that an operation accepts.
constexpr size_t kMaxPathBytes = 1023;

// UTF-8 text of at most maxBytes bytes (without NUL) to UTF-16.
bool Utf8ToWideChecked(const char* text, size_t maxBytes, std::wstring& out) {
  if (!text) return false;
  // Scans at most maxBytes+1 bytes. With maxBytes 1023, a 1024-byte string gives len 1024 and is
  // rejected without reading further; an empty string is rejected too.
  const size_t len = strnlen(text, maxBytes + 1);
  if (len == 0 || len > maxBytes) return false;
  // The first call only sizes the result and the second fills it. MB_ERR_INVALID_CHARS makes
  // malformed UTF-8 return 0, and the explicit length keeps the NUL out of the output.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(len), nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(len), out.data(), n);
  return true;
}

// Records the failure and gives the code as an operation's result.
int32_t Failed(uint32_t code) {
  Fail(code);
  return static_cast<int32_t>(code);
}

int32_t NotSupported() { return Failed(SEALCORE_E_NOT_SUPPORTED); }

}  // namespace

// Gives the calling thread's own last failure if it ever had one, otherwise the most recent
// failure from any thread; a success never resets either value.
SEALCORE_API uint32_t WINAPI NDF_GetLastError(void) { return t_hasError ? t_lastError : g_lastError.load(); }

SEALCORE_API void* WINAPI NDF_CreateWriteObject(void) {
  try {
    auto obj = std::make_shared<WriteObject>();
    void* handle = obj.get();
    std::lock_guard<std::mutex> guard(g_registryLock);
    Registry().emplace(handle, std::move(obj));
    return handle;
  } catch (const std::bad_alloc&) {
    Fail(SEALCORE_E_NO_MEMORY);
    return nullptr;
  }
}

// The object is unlinked and flagged while the registry lock is held. Its memory goes when the
// last shared copy, possibly a running build's, is dropped.
SEALCORE_API void WINAPI NDF_CloseWriteObject(void* obj) {
  std::shared_ptr<WriteObject> o;
  {
    std::lock_guard<std::mutex> guard(g_registryLock);
    auto it = Registry().find(obj);
    if (it == Registry().end()) return;
    o = std::move(it->second);
    Registry().erase(it);
    // A build still running on another thread ends soon and frees the object.
    o->stop.store(true);
  }
}

SEALCORE_API int32_t WINAPI NDF_StopBuild(void* obj) {
  // Under the registry lock: a close on another thread either came first (the
  // object is gone, nothing to stop) or waits until the flag is set.
  std::lock_guard<std::mutex> guard(g_registryLock);
  auto it = Registry().find(obj);
  if (it == Registry().end()) return Failed(SEALCORE_E_ARGUMENT);
  it->second->stop.store(true);
  return 0;
}

// A size of 0 with a null pointer sets an empty password. Because the assignment uses the size,
// embedded NUL bytes are kept.
SEALCORE_API int32_t WINAPI NDF_SetPassword(void* obj, const char* password, int32_t size) {
  auto o = Find(obj);
  if (!o || size < 0 || (size > 0 && !password)) return Failed(SEALCORE_E_ARGUMENT);
  try {
    // Waits for a running build, which holds this lock throughout, so the password never changes
    // mid-build.
    std::lock_guard<std::mutex> guard(o->lock);
    if (!o->password.empty()) SecureZeroMemory(o->password.data(), o->password.size());
    // Overwrites the previous secret before it is replaced.
    o->password.assign(password ? password : "", static_cast<size_t>(size));
    return 0;
  } catch (const std::bad_alloc&) {
    return Failed(SEALCORE_E_NO_MEMORY);
  }
}

SEALCORE_API int32_t WINAPI NDF_SetPlayerConfig(void* obj, VIDEO_PLAYER_CONFIG playCfg) {
  auto o = Find(obj);
  if (!o) return Failed(SEALCORE_E_ARGUMENT);
  std::lock_guard<std::mutex> guard(o->lock);
  o->config = playCfg;
  return 0;
}

// The directory type and export flag are ignored. Repeated calls return the same address and keep
// the earlier file list.
SEALCORE_API void* WINAPI NDF_CreateRootDirectory(void* obj, int32_t nDirType, int32_t nExport) {
  (void)nDirType;
  (void)nExport;
  auto o = Find(obj);
  if (!o) {
    Fail(SEALCORE_E_ARGUMENT);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(o->lock);
  o->hasRoot = true;
  return &o->root;
}

SEALCORE_API int32_t WINAPI NDF_AddFile(void* obj, void* root, const char* szName, const char* szPath,
                                        int32_t nEncrypt, int32_t nCompress, int32_t nExport) {
  (void)nEncrypt;  // every file is encrypted; nothing is compressed
  (void)nCompress;
  (void)nExport;
  auto o = Find(obj);
  // Files can be added only after NDF_CreateRootDirectory has been called on the same object.
  if (!o || !o->hasRoot || root != &o->root) return Failed(SEALCORE_E_ARGUMENT);
  try {
    sealcore::SourceFile f;
    // The scan stops at kMaxNameBytes+1 bytes, and a null name becomes an empty string; both are
    // then judged by IsValidEntryName.
    const size_t nameLen = szName ? strnlen(szName, sealcore::format::kMaxNameBytes + 1) : 0;
    f.name.assign(szName ? szName : "", nameLen);
    if (!sealcore::format::IsValidEntryName(f.name) || !Utf8ToWideChecked(szPath, kMaxPathBytes, f.path)) {
      return Failed(SEALCORE_E_PATH);
    }
    // The source is only checked for existence and for not being a directory here. It is opened
    // later, during the build.
    const DWORD attr = GetFileAttributesW(f.path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return Failed(SEALCORE_E_SOURCE_OPEN);
    std::lock_guard<std::mutex> guard(o->lock);
    // The count limit is checked under the object lock, so adds racing on one object cannot pass
    // kMaxFiles.
    if (o->files.size() >= sealcore::format::kMaxFiles) return Failed(SEALCORE_E_TOO_LARGE);
    o->files.push_back(std::move(f));
    return 0;
  } catch (const std::bad_alloc&) {
    return Failed(SEALCORE_E_NO_MEMORY);
  }
}

SEALCORE_API int32_t WINAPI NDF_BuildFile(void* obj, const char* szFile, CB_NDFProgress pCBProgress,
                                          void* pCbParam) {
  auto o = Find(obj);
  if (!o) return Failed(SEALCORE_E_ARGUMENT);
  // A second build on the same object fails at once with SEALCORE_E_BUSY instead of queueing on
  // the lock. Every later path reaches the reset below, because exceptions are caught.
  if (o->building.exchange(true)) return Failed(SEALCORE_E_BUSY);
  uint32_t result = SEALCORE_OK;
  try {
    std::wstring target;
    if (!Utf8ToWideChecked(szFile, kMaxPathBytes, target)) {
      result = SEALCORE_E_PATH;
    } else {
      // The object lock is held for the whole build, which blocks setters and adds. NDF_StopBuild
      // and NDF_CloseWriteObject take only the registry lock, so they can still raise stop.
      std::lock_guard<std::mutex> guard(o->lock);
      // Forwards each percentage to the C callback with the caller's parameter; a null callback
      // just drops it.
      result = sealcore::BuildPackage(target, o->password, o->config, o->files, o->stop, [&](double p) {
        if (pCBProgress) pCBProgress(p, pCbParam);
      });
    }
  } catch (const std::bad_alloc&) {
    result = SEALCORE_E_NO_MEMORY;
  } catch (...) {
    result = SEALCORE_E_ARGUMENT;
  }
  o->building.store(false);
  if (result != SEALCORE_OK) Fail(result);
  return static_cast<int32_t>(result);
}

// Failures here are returned but not recorded for NDF_GetLastError. Output pointers are written
// only on success, and null ones are skipped.
SEALCORE_API int32_t WINAPI NDFCheckFile(const char* szPath, int64_t* duration, int32_t* w, int32_t* h) {
  std::wstring path;
  try {
    if (!Utf8ToWideChecked(szPath, kMaxPathBytes, path)) return static_cast<int32_t>(SEALCORE_E_PATH);
    int64_t d = 0;
    int32_t width = 0, height = 0;
    const uint32_t r = sealcore::CheckMediaFile(path, d, width, height);
    if (r != SEALCORE_OK) return static_cast<int32_t>(r);
    if (duration) *duration = d;
    if (w) *w = width;
    if (h) *h = height;
    return 0;
  } catch (...) {
    return static_cast<int32_t>(SEALCORE_E_NO_MEMORY);
  }
}

SEALCORE_API uint32_t WINAPI CreateUserPlayerCfgFile(tagVideoPlayerUserDefineParam userParam,
                                                     const char* szCfgPath) {
  try {
    std::wstring path;
    if (!Utf8ToWideChecked(szCfgPath, kMaxPathBytes, path)) return SEALCORE_E_PATH;
    const std::vector<uint8_t> bytes = sealcore::format::SerializePlayerRecord(userParam);
    // CREATE_ALWAYS replaces an existing file, and share mode 0 keeps others out while writing.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return SEALCORE_E_TARGET_CREATE;
    DWORD written = 0;
    // Comparing written against the size catches short writes. On any failure the partial file is
    // deleted.
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(f);
    if (!ok) {
      DeleteFileW(path.c_str());
      return SEALCORE_E_TARGET_WRITE;
    }
    return SEALCORE_OK;
  } catch (...) {
    return SEALCORE_E_NO_MEMORY;
  }
}

SEALCORE_API BOOL WINAPI IsUsbDsik(char chDisk) { return sealcore::IsUsbDrive(chDisk) ? TRUE : FALSE; }
SEALCORE_API BOOL WINAPI IsCDRom(char chDisk) { return sealcore::IsOpticalDrive(chDisk) ? TRUE : FALSE; }

// These exports, and NDF_AddDirectory below, ignore their arguments and record
// SEALCORE_E_NOT_SUPPORTED; NDF_AddDirectory returns a null handle.
SEALCORE_API int32_t WINAPI NDF_SetVersion(void*, int32_t) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetAuthorId(void*, const char*) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetTitle(void*, const char*) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetDescription(void*, const char*) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetCoverPhoto(void*, const char*) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetAdData(void*, const void*, int32_t) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetPublicPrivilege(void*, int32_t) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetVipPrivilege(void*, int32_t) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetVipPrivilegeEx(void*, const void*, int32_t) { return NotSupported(); }
SEALCORE_API void* WINAPI NDF_AddDirectory(void*, void*, const char*, int32_t) {
  NotSupported();
  return nullptr;
}
SEALCORE_API int32_t WINAPI NDF_SetVideoSnapshot(void*, const char*) { return NotSupported(); }
SEALCORE_API int32_t WINAPI NDF_SetVolSize(void*, uint32_t) { return NotSupported(); }
