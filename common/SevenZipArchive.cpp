/*
 * Extracts a 7z or zip archive into a folder through the CreateObject entry of a 7-Zip library
 * loaded from a given path. ExtractArchive first opens the archive through a file-backed input
 * stream and reads each entry's path, folder flag and declared size. It refuses the whole archive,
 * before anything is written, once the entry count, the summed declared sizes or an entry path
 * breaks the limits or the path check. Only then does it ask for every entry to be extracted:
 * ExtractCallback turns each index into a file below the target folder, and its FileOutStream
 * draws on one ByteBudget shared by all entries. Each object handed to the library counts its own
 * references, and the local ComPtr and Library holders release and unload in reverse order of
 * declaration.
 */
#include "SevenZipArchive.h"

#include <windows.h>
#include <oleauto.h>
#include <propidl.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveEntryPath.h"
#include "Helpers.h"

// COM interfaces are released, never deleted through a base pointer, and a
// virtual destructor would change their layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The few interfaces of the 7-Zip library used here, declared from its
// published interface description: every IID is
// {23170F69-40C1-278A-0000-00gg00ii0000} with a group gg and an interface ii.
// Not in an unnamed namespace: the compiler would then see that nothing here
// implements IInArchive and turn its calls into pure virtual calls.
namespace sevenzip {

// Only two bytes of the eight-byte tail vary, placed as the pattern above shows.
constexpr GUID SevenZipIid(unsigned char group, unsigned char id) {
  return GUID{0x23170F69, 0x40C1, 0x278A, {0x00, 0x00, 0x00, group, 0x00, id, 0x00, 0x00}};
}
constexpr GUID kIidSequentialInStream = SevenZipIid(0x03, 0x01);
constexpr GUID kIidSequentialOutStream = SevenZipIid(0x03, 0x02);
constexpr GUID kIidInStream = SevenZipIid(0x03, 0x03);
constexpr GUID kIidProgress = SevenZipIid(0x00, 0x05);
constexpr GUID kIidCryptoGetTextPassword = SevenZipIid(0x05, 0x10);
constexpr GUID kIidArchiveOpenCallback = SevenZipIid(0x06, 0x10);
constexpr GUID kIidArchiveExtractCallback = SevenZipIid(0x06, 0x20);
constexpr GUID kIidInArchive = SevenZipIid(0x06, 0x60);
// The archive handlers: {23170F69-40C1-278A-1000-000110ff0000} with the format ff.
constexpr GUID kClsid7z = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
constexpr GUID kClsidZip = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x01, 0x00, 0x00}};

// Entry property ids asked for in the listing pass; kAskExtract is the only GetStream mode that
// gets a stream, and kOperationOk is the only per-entry result not counted as a failure.
constexpr PROPID kpidPath = 3;
constexpr PROPID kpidIsDir = 6;
constexpr PROPID kpidSize = 7;
constexpr int32_t kAskExtract = 0;
constexpr int32_t kOperationOk = 0;

struct ISequentialInStream : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processed) = 0;
};
struct IInStream : ISequentialInStream {
  virtual HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 origin, UINT64* newPosition) = 0;
};
struct ISequentialOutStream : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processed) = 0;
};
struct IProgress : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completed) = 0;
};
struct ICryptoGetTextPassword : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) = 0;
};
struct IArchiveOpenCallback : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetTotal(const UINT64* files, const UINT64* bytes) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* files, const UINT64* bytes) = 0;
};
struct IArchiveExtractCallback : IProgress {
  virtual HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** stream, INT32 mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE PrepareOperation(INT32 mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) = 0;
};
// Only Open, GetNumberOfItems, GetProperty, Extract and Close are called here, but every method is
// still declared, because calls go through the vtable by position and each slot must sit where the
// library puts it.
struct IInArchive : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Open(IInStream* stream, const UINT64* maxCheckStart,
                                        IArchiveOpenCallback* callback) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNumberOfItems(UINT32* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT32 index, PROPID id, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Extract(const UINT32* indices, UINT32 count, INT32 testMode,
                                           IArchiveExtractCallback* callback) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetArchiveProperty(PROPID id, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNumberOfProperties(UINT32* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPropertyInfo(UINT32 index, BSTR* name, PROPID* id, VARTYPE* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNumberOfArchiveProperties(UINT32* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetArchivePropertyInfo(UINT32 index, BSTR* name, PROPID* id,
                                                          VARTYPE* type) = 0;
};
using CreateObjectFn = HRESULT(WINAPI*)(const GUID* clsid, const GUID* iid, void** object);

}  // namespace sevenzip

namespace {

using namespace sevenzip;

// Reference counting shared by the objects handed to the library. Each is
// made with new and deletes itself at its last Release.
template <typename Self>
class RefCounted {
 public:
  // The count starts at 1, so whoever calls new owns the first reference, and a ComPtr or the
  // library's out-parameter gives it back.
  ULONG AddRefImpl() { return ++refs_; }
  ULONG ReleaseImpl() {
    const ULONG n = --refs_;
    // It deletes through the most-derived type, so the interface bases need no virtual destructor.
    if (n == 0) delete static_cast<Self*>(this);
    return n;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// Each class gets IUnknown's AddRef and Release by forwarding to RefCounted, which is not itself
// an IUnknown.
#define SF_REFCOUNT_METHODS                                            \
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }   \
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

// Owns the archive's file handle and closes it at the last Release; a single pointer answers all
// three ids because IInStream derives from ISequentialInStream.
class FileInStream final : public IInStream, public RefCounted<FileInStream> {
 public:
  explicit FileInStream(HANDLE file) : file_(file) {}
  ~FileInStream() { CloseHandle(file_); }
  SF_REFCOUNT_METHODS
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, kIidSequentialInStream) ||
        IsEqualGUID(iid, kIidInStream)) {
      *out = static_cast<IInStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processed) override {
    DWORD got = 0;
    const BOOL ok = ReadFile(file_, data, size, &got, nullptr);
    // The byte count is reported even when the read fails; at end of file ReadFile succeeds with
    // zero bytes.
    if (processed) *processed = got;
    return ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
  }
  HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 origin, UINT64* newPosition) override {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    LARGE_INTEGER now{};
    // Origins 0, 1 and 2 are passed straight through as FILE_BEGIN, FILE_CURRENT and FILE_END,
    // which have those same values; anything larger is refused.
    if (origin > 2 || !SetFilePointerEx(file_, move, &now, origin)) return E_INVALIDARG;
    if (newPosition) *newPosition = static_cast<UINT64>(now.QuadPart);
    return S_OK;
  }

 private:
  HANDLE file_;
};

// Bytes that all entries of one extraction may still write.
struct ByteBudget {
  // UINT64_MAX means no cap; ExtractCallback lowers it only when given a nonzero limit.
  uint64_t left = UINT64_MAX;
  bool exceeded = false;
};

// Writes one extracted entry into its file, whose handle it owns and closes at the last Release,
// and draws every chunk from the extraction's shared budget.
class FileOutStream final : public ISequentialOutStream, public RefCounted<FileOutStream> {
 public:
  FileOutStream(HANDLE file, ByteBudget* budget) : file_(file), budget_(budget) {}
  ~FileOutStream() { CloseHandle(file_); }
  SF_REFCOUNT_METHODS
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, kIidSequentialOutStream)) {
      *out = static_cast<ISequentialOutStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processed) override {
    if (processed) *processed = 0;
    // A chunk that does not fit is refused whole and nothing of it is written: with 1000 bytes
    // left, a 4096-byte chunk sets exceeded, returns E_FAIL and leaves the 1000 untouched. A chunk
    // that fits is deducted before WriteFile runs.
    if (size > budget_->left) {
      budget_->exceeded = true;
      return E_FAIL;
    }
    budget_->left -= size;
    DWORD done = 0;
    const BOOL ok = WriteFile(file_, data, size, &done, nullptr);
    if (processed) *processed = done;
    return ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
  }

 private:
  HANDLE file_;
  ByteBudget* budget_;
};

HRESULT GivePassword(const std::wstring& password, BSTR* out) {
  *out = SysAllocStringLen(password.data(), static_cast<UINT>(password.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Progress of opening: always "go on"; also hands over the password that
// encrypted entry names need.
class OpenCallback final : public IArchiveOpenCallback, public ICryptoGetTextPassword,
                           public RefCounted<OpenCallback> {
 public:
  explicit OpenCallback(std::wstring password) : password_(std::move(password)) {}
  SF_REFCOUNT_METHODS
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // IUnknown is answered with the IArchiveOpenCallback base, so each query for it gives the same
    // pointer.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, kIidArchiveOpenCallback)) {
      *out = static_cast<IArchiveOpenCallback*>(this);
    } else if (IsEqualGUID(iid, kIidCryptoGetTextPassword)) {
      *out = static_cast<ICryptoGetTextPassword*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTotal(const UINT64*, const UINT64*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64*, const UINT64*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override {
    return GivePassword(password_, password);
  }

 private:
  std::wstring password_;
};

// Turns each entry index the library extracts into a folder or file below target_. It reads names_
// and dirs_, which ExtractArchive filled in index order and keeps alive across the Extract call,
// and it records failures and budget overruns for ExtractArchive to read once Extract returns.
class ExtractCallback final : public IArchiveExtractCallback, public ICryptoGetTextPassword,
                              public RefCounted<ExtractCallback> {
 public:
  ExtractCallback(std::wstring password, std::wstring target, const std::vector<std::wstring>* names,
                  const std::vector<bool>* dirs, uint64_t maxBytes)
      : password_(std::move(password)), target_(std::move(target)), names_(names), dirs_(dirs) {
    // A maxBytes of 0 keeps the budget at UINT64_MAX, that is, no cap.
    if (maxBytes != 0) budget_.left = maxBytes;
  }
  SF_REFCOUNT_METHODS
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, kIidArchiveExtractCallback) ||
        IsEqualGUID(iid, kIidProgress)) {
      *out = static_cast<IArchiveExtractCallback*>(this);
    } else if (IsEqualGUID(iid, kIidCryptoGetTextPassword)) {
      *out = static_cast<ICryptoGetTextPassword*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTotal(UINT64) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override {
    return GivePassword(password_, password);
  }
  HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** stream, INT32 mode) override {
    *stream = nullptr;
    // For any other mode the library gets a null stream and S_OK, so nothing is written for that
    // entry.
    if (mode != kAskExtract) return S_OK;
    if (index >= names_->size()) return E_FAIL;
    const std::wstring& name = (*names_)[index];
    // Checked before extraction began; checked again where it is used.
    if (!IsSafeArchiveEntryPath(name)) return E_FAIL;
    // target_ always ends in a backslash, so plain concatenation works: "C:\out\" and "a/b.txt"
    // become "C:\out\a\b.txt" once the slashes are swapped.
    std::wstring path = target_ + name;
    for (auto& c : path)
      if (c == L'/') c = L'\\';
    const size_t slash = path.find_last_of(L'\\');
    // A folder entry creates its missing levels and hands back no stream.
    if ((*dirs_)[index]) {
      return CreateFolders(path) ? S_OK : E_FAIL;
    }
    // Only levels below the target are made: in "C:\out\a\b.txt" the last backslash is at index 8,
    // past the target's length of 7, so "C:\out\a" is created; for "C:\out\b.txt" it sits at 6 and
    // nothing is created.
    if (slash != std::wstring::npos && slash >= target_.size() && !CreateFolders(path.substr(0, slash)))
      return E_FAIL;
    // CREATE_ALWAYS replaces a file already there, and share mode 0 keeps others out while the
    // entry is written.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
      failed_ = true;
      return E_FAIL;
    }
    *stream = new FileOutStream(f, &budget_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PrepareOperation(INT32) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) override {
    // Any result other than kOperationOk marks the whole extraction failed, but the remaining
    // entries are still extracted.
    if (result != kOperationOk) failed_ = true;
    return S_OK;
  }
  bool failed() const { return failed_; }
  bool tooLarge() const { return budget_.exceeded; }

 private:
  // Creates each missing level below the target folder.
  bool CreateFolders(const std::wstring& folder) {
    // The loop starts at the target's length, so the target and its parents are never created
    // here; for the target "C:\out\" and the folder "C:\out\a\b" it makes "C:\out\a" and then
    // "C:\out\a\b".
    for (size_t i = target_.size(); i <= folder.size(); ++i) {
      if (i == folder.size() || folder[i] == L'\\') {
        const std::wstring level = folder.substr(0, i);
        if (!DirectoryExists(level) && !CreateDirectoryW(level.c_str(), nullptr)) return false;
      }
    }
    return true;
  }

  std::wstring password_;
  std::wstring target_;
  const std::vector<std::wstring>* names_;
  const std::vector<bool>* dirs_;
  ByteBudget budget_;
  bool failed_ = false;
};

#pragma GCC diagnostic pop

// Unloaded last, after every object of the library is released.
struct Library {
  // Declared first in ExtractArchive, so it is destroyed after every ComPtr has released its
  // object.
  HMODULE module = nullptr;
  ~Library() {
    if (module) FreeLibrary(module);
  }
};

template <typename T>
struct ComPtr {
  // Holds one reference and gives it back at scope end; the locals then release in the order
  // extract, openCallback, input, handler.
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
};

}  // namespace

ExtractResult ExtractArchive(const std::wstring& sevenZipDll, const std::wstring& archive,
                             const std::wstring& password, const std::wstring& targetFolder,
                             ArchiveFormat format, const ExtractLimits& limits) {
  // By full path, so no other copy along the search path is picked up.
  Library lib;
  // LOAD_WITH_ALTERED_SEARCH_PATH also makes the library's own dependencies resolve from its
  // folder first.
  lib.module = LoadLibraryExW(sevenZipDll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!lib.module) return ExtractResult::LibraryMissing;
  const auto create = reinterpret_cast<CreateObjectFn>(GetProcAddress(lib.module, "CreateObject"));
  if (!create) return ExtractResult::LibraryMissing;

  ComPtr<IInArchive> handler;
  void* object = nullptr;  // received as void*, never written through a cast pointer
  const GUID& clsid = format == ArchiveFormat::Zip ? kClsidZip : kClsid7z;
  // Anything but exactly S_OK together with a non-null object counts as a missing library.
  if (create(&clsid, &kIidInArchive, &object) != S_OK || !object) return ExtractResult::LibraryMissing;
  handler.p = static_cast<IInArchive*>(object);

  HANDLE file = CreateFileW(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ExtractResult::OpenFailed;
  ComPtr<FileInStream> input;
  // From here on the stream owns the handle, and it stays open as long as the library holds a
  // reference.
  input.p = new FileInStream(file);
  ComPtr<OpenCallback> openCallback;
  openCallback.p = new OpenCallback(password);
  // A bound of 1 MiB, passed as Open's maxCheckStart.
  const UINT64 scanLimit = 1 << 20;
  if (handler.p->Open(input.p, &scanLimit, openCallback.p) != S_OK) return ExtractResult::OpenFailed;

  ExtractResult result = ExtractResult::Ok;
  UINT32 count = 0;
  std::vector<std::wstring> names;
  std::vector<bool> dirs;
  uint64_t declared = 0;
  // The handler is open from here, so failures are recorded in result instead of returned early,
  // and Close further down always runs.
  if (handler.p->GetNumberOfItems(&count) != S_OK) result = ExtractResult::OpenFailed;
  // A maxEntries of 0 means no limit on the count.
  if (result == ExtractResult::Ok && limits.maxEntries != 0 && count > limits.maxEntries)
    result = ExtractResult::TooLarge;
  for (UINT32 i = 0; result == ExtractResult::Ok && i < count; ++i) {
    PROPVARIANT value;
    PropVariantInit(&value);
    std::wstring name;
    // A path not given as a non-null BSTR leaves the name empty, and it still goes through the
    // path check below.
    if (handler.p->GetProperty(i, kpidPath, &value) == S_OK && value.vt == VT_BSTR && value.bstrVal)
      name.assign(value.bstrVal, SysStringLen(value.bstrVal));
    PropVariantClear(&value);
    bool dir = false;
    // VT_BOOL true is stored as -1, so any nonzero value counts as true.
    if (handler.p->GetProperty(i, kpidIsDir, &value) == S_OK && value.vt == VT_BOOL) dir = value.boolVal != 0;
    PropVariantClear(&value);
    if (handler.p->GetProperty(i, kpidSize, &value) == S_OK && value.vt == VT_UI8) {
      const uint64_t size = value.uhVal.QuadPart;
      // The sum saturates instead of wrapping: UINT64_MAX - 5 plus 10 gives UINT64_MAX, not 4, so
      // an overflowing total still exceeds any limit.
      declared = size > UINT64_MAX - declared ? UINT64_MAX : declared + size;
    }
    PropVariantClear(&value);
    // This checks only declared sizes, and an entry without a VT_UI8 size adds nothing; the budget
    // in FileOutStream caps the bytes actually written.
    if (limits.maxTotalBytes != 0 && declared > limits.maxTotalBytes) {
      result = ExtractResult::TooLarge;
      break;
    }
    // An unsafe name ends the loop at the next check, although it is still stored first, and
    // nothing is extracted.
    if (!IsSafeArchiveEntryPath(name)) {
      DebugTrace(L"Archive entry refused: " + name);
      result = ExtractResult::UnsafeEntry;
    }
    names.push_back(name);
    dirs.push_back(dir);
  }
  if (result == ExtractResult::Ok) {
    ComPtr<ExtractCallback> extract;
    extract.p = new ExtractCallback(password, IncludeTrailingBackslash(targetFolder), &names, &dirs,
                                    limits.maxTotalBytes);
    // Null indices with a count of all ones asks for every entry, and a testMode of 0 means the
    // entries are really written.
    const HRESULT hr = handler.p->Extract(nullptr, static_cast<UINT32>(-1), 0, extract.p);
    // tooLarge is checked first because a refused Write also makes Extract fail, which would
    // otherwise be reported as ExtractFailed.
    if (extract.p->tooLarge())
      result = ExtractResult::TooLarge;
    else if (hr != S_OK || extract.p->failed())
      result = ExtractResult::ExtractFailed;
  }
  // Close runs while the input stream and the callbacks are still referenced here, and its result
  // is not looked at.
  handler.p->Close();
  return result;
}
