/*
 * Carries out the library's two exports over the disk files. ReplaceIconImages works under a lock
 * on one shared CIcoFile: it opens the executable so that others may only read it, loads the icon
 * file, reads the executable's layout and icon resources, plans which images to overwrite, streams
 * a patched copy beside the executable and renames it over the original. UpdateIconResource copies
 * the executable, refuses a copy with appended data, writes icon 1 and its group record through
 * the resource update functions and renames the copy over the original. Both report through
 * DebugTrace.
 */
#include "IconReplace.h"

#include <windows.h>

#include <cwchar>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Helpers.h"
#include "IcoFile.h"
#include "PeResources.h"

namespace {

// Diagnostic lines of the library.
const wchar_t kOpenExeFailed[] = L"打开程序文件失败。";
const wchar_t kNoMemory[] = L"内存不足。";
const wchar_t kReadExeFailed[] = L"读取APP文件失败。";
const wchar_t kReadIcoFailed[] = L"读取ICO文件失败。";
const wchar_t kNoIcons[] = L"程序文件中没有图标，所以无须替换。";
const wchar_t kSaveFailed[] = L"保存修改后的程序文件失败。";
const wchar_t kReplaceFailed[] = L"替换程序文件失败。";
// Takes, in order, the width, the doubled height and the bit count of an executable image that no
// icon-file image matched.
const wchar_t kNotFound[] = L"未找到 %d * %d 大小,BitCount为：%d 的ICON";
const wchar_t kSucceeded[] = L"替换程序图标成功! \r\n";
// Takes the total count from the plan, then the replaced count.
const wchar_t kCounts[] = L"其中图像总数 %ld 个，成功替换 %ld 个。";

// One mebibyte: the piece size of every read and write, small enough that each count fits the
// DWORD that ReadFile and WriteFile take.
constexpr DWORD kCopyChunk = 1 << 20;
constexpr WORD kNeutralLanguage = 0;

// When the text does not fit in 256 characters, swprintf returns a negative count and the bare
// format string is returned instead.
template <typename... Args>
std::wstring Format(const wchar_t* format, Args... args) {
  wchar_t buffer[256];
  const int n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], format, args...);
  return n < 0 ? std::wstring(format) : std::wstring(buffer, static_cast<size_t>(n));
}

// Owns one handle and closes it once. Both null and INVALID_HANDLE_VALUE count as no handle, so
// Close can run again and the destructor after an explicit Close does nothing.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void Close() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

// Reads a file at any 64-bit offset in pieces a 32-bit read count can carry.
class FileSource : public ByteSource {
 public:
  // The size is taken once, here; when GetFileSizeEx fails, ok() is false and the size stays 0, so
  // every read of one or more bytes fails.
  explicit FileSource(HANDLE file) : file_(file) {
    LARGE_INTEGER size{};
    ok_ = GetFileSizeEx(file, &size) != 0;
    size_ = ok_ ? static_cast<uint64_t>(size.QuadPart) : 0;
  }
  bool ok() const { return ok_; }
  uint64_t Size() const override { return size_; }
  // The whole range is checked against the size taken at construction, then the file is read from
  // one seek in pieces of at most kCopyChunk. A read that returns 0 bytes fails, so an early end
  // of file cannot loop forever.
  bool ReadAt(uint64_t offset, void* dst, size_t len) override {
    if (!RangeInside(offset, len, size_)) return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return false;
    auto* out = static_cast<uint8_t*>(dst);
    while (len > 0) {
      const DWORD want = static_cast<DWORD>(len < kCopyChunk ? len : kCopyChunk);
      DWORD got = 0;
      if (!ReadFile(file_, out, want, &got, nullptr) || got == 0) return false;
      out += got;
      len -= got;
    }
    return true;
  }

 private:
  HANDLE file_;
  uint64_t size_ = 0;
  bool ok_ = false;
};

// Writes in pieces of at most kCopyChunk. A write that reports 0 bytes fails, so the loop always
// ends.
bool WriteAll(HANDLE file, const uint8_t* data, size_t len) {
  while (len > 0) {
    const DWORD want = static_cast<DWORD>(len < kCopyChunk ? len : kCopyChunk);
    DWORD put = 0;
    if (!WriteFile(file, data, want, &put, nullptr) || put == 0) return false;
    data += put;
    len -= put;
  }
  return true;
}

enum class CopyResult { Ok, ReadFailed, WriteFailed };

// Streams the executable into `out`, patching the planned icon ranges on the
// way; every other byte, appended data included, is copied unchanged.
CopyResult CopyPatched(FileSource& source, HANDLE out, const IconPlan& plan) {
  // One buffer serves every chunk. ApplyIconPatches writes the planned images into each chunk
  // before it goes out, so an image that spans two chunks is split correctly between them.
  std::vector<uint8_t> chunk(kCopyChunk);
  const uint64_t size = source.Size();
  for (uint64_t at = 0; at < size;) {
    const size_t len = static_cast<size_t>(size - at < kCopyChunk ? size - at : kCopyChunk);
    if (!source.ReadAt(at, chunk.data(), len)) return CopyResult::ReadFailed;
    ApplyIconPatches(plan, at, chunk.data(), len);
    if (!WriteAll(out, chunk.data(), len)) return CopyResult::WriteFailed;
    at += len;
  }
  // The copy's data must be on disk before the rename puts it in place of the executable.
  return FlushFileBuffers(out) ? CopyResult::Ok : CopyResult::WriteFailed;
}

// Swaps the executable for its finished copy in one rename, so a failure
// leaves the original as it was.
bool ReplaceWithCopy(const std::wstring& copy, const wchar_t* exePath) {
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
  return MoveFileExW(copy.c_str(), exePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The shared icon file content; calls must not overlap, the lock makes sure.
std::mutex g_icoLock;
CIcoFile g_icoFile;

int32_t ReplaceIconImagesLocked(const wchar_t* iconPath, const wchar_t* exePath) {
  // FILE_SHARE_READ keeps any other writer out while the executable is read and copied.
  Handle exe(CreateFileW(exePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!exe.valid()) {
    DebugTrace(kOpenExeFailed);
    return 0;
  }
  FileSource source(exe.get());
  if (!source.ok()) {
    DebugTrace(kReadExeFailed);
    return 0;
  }
  if (!g_icoFile.Load(iconPath)) {
    DebugTrace(kReadIcoFailed);
    return 0;
  }

  PeLayout layout;
  IconResources icons;
  const PeStatus pe = ReadPeLayout(source, layout);
  // A file that is not an executable image is scanned as having no icons. Only read failures are
  // reported as such.
  const IconScanStatus scan = pe == PeStatus::Ok ? ScanIconResources(source, layout, icons)
                                                 : IconScanStatus::NoIcons;
  if (pe == PeStatus::ReadError || scan == IconScanStatus::ReadError) {
    DebugTrace(kReadExeFailed);
    return 0;
  }
  if (scan != IconScanStatus::Ok) {
    DebugTrace(kNoIcons);
    return 0;
  }

  const IconPlan plan = PlanIconReplacement(icons, g_icoFile);
  for (const IconResource& r : plan.unmatched)
    DebugTrace(Format(kNotFound, r.width, r.doubledHeight, static_cast<int>(r.bitCount)));
  const std::wstring counts = Format(kCounts, static_cast<long>(plan.total), static_cast<long>(plan.replaced));
  if (plan.replaced == 0) {
    // Nothing matched: the executable stays as it is and the caller learns
    // that no icon was changed.
    g_icoFile.Free();
    DebugTrace(counts);
    return 0;
  }

  // The copy is made in the executable's own folder. An existing file of that name is overwritten.
  const std::wstring copyPath = std::wstring(exePath) + L".Modified";
  const DWORD keep = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD attributes = GetFileAttributesW(exePath);
  // Only the kept bits carry over, so read-only does not reach the copy. Example: a hidden,
  // read-only executable gives a hidden copy. When its attributes cannot be read, or none of the
  // kept bits is set, the copy is created normal.
  const DWORD copyAttributes =
      attributes == INVALID_FILE_ATTRIBUTES || (attributes & keep) == 0 ? FILE_ATTRIBUTE_NORMAL : attributes & keep;
  Handle copy(CreateFileW(copyPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          copyAttributes, nullptr));
  if (!copy.valid()) {
    DebugTrace(kSaveFailed);
    return 0;
  }
  const CopyResult copied = CopyPatched(source, copy.get(), plan);
  // Both handles are closed before the rename, because the rename cannot replace or move a file
  // this process still holds open.
  copy.Close();
  exe.Close();
  g_icoFile.Free();
  if (copied != CopyResult::Ok) {
    // A partly written copy is deleted so that nothing half-patched stays beside the executable.
    DeleteFileW(copyPath.c_str());
    DebugTrace(copied == CopyResult::ReadFailed ? kReadExeFailed : kSaveFailed);
    return 0;
  }
  if (!ReplaceWithCopy(copyPath, exePath)) {
    // For instance the executable is running; its patched copy stays beside it.
    DebugTrace(kReplaceFailed);
    return 0;
  }
  DebugTrace(std::wstring(kSucceeded) + counts);
  return 1;
}

// The icon file's first image with its directory entry, all checked against
// the file.
bool ReadFirstIcoImage(const wchar_t* iconPath, IcoDirEntry& entry, std::vector<uint8_t>& bytes) {
  // Share mode 0 keeps every other opener out while the icon file is read.
  Handle file(CreateFileW(iconPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  FileSource source(file.get());
  if (!source.ok()) return false;
  IcoDirectory directory;
  std::vector<IcoDirEntry> entries;
  if (!ReadIcoDirectory(source, directory, entries) || entries.empty()) return false;
  entry = entries.front();
  // Only the first entry's size and offset are checked, against the file. The bytes are stored as
  // they are, without checking the bitmap header.
  if (entry.dwBytesInRes == 0 || !RangeInside(entry.dwImageOffset, entry.dwBytesInRes, source.Size()))
    return false;
  bytes.resize(entry.dwBytesInRes);
  return source.ReadAt(entry.dwImageOffset, bytes.data(), bytes.size());
}

// The one-image group icon record naming icon 1 (20 bytes, 2-byte packing).
std::vector<uint8_t> GroupIconRecord(const IcoDirEntry& entry) {
  // The group icon layout: reserved 0, type 1, count 1, then one entry laid out like the icon
  // file's directory entry, except that its last field is the 2-byte resource id 1 instead of a
  // 4-byte file offset (6 + 14 bytes).
  std::vector<uint8_t> group(20, 0);
  WriteU16(&group[0], 0);
  WriteU16(&group[2], 1);
  WriteU16(&group[4], 1);
  group[6] = entry.bWidth;
  group[7] = entry.bHeight;
  group[8] = entry.bColorCount;
  group[9] = entry.bReserved;
  WriteU16(&group[10], entry.wPlanes);
  WriteU16(&group[12], entry.wBitCount);
  WriteU32(&group[14], entry.dwBytesInRes);
  WriteU16(&group[18], 1);
  return group;
}

// True when the file is an executable image with nothing appended behind it.
bool IsPlainImage(const std::wstring& path) {
  // Any failure (no file, not an executable image, a read error) counts as not plain.
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  FileSource source(file.get());
  PeLayout layout;
  return source.ok() && ReadPeLayout(source, layout) == PeStatus::Ok && !layout.HasOverlay();
}

bool UpdateCopy(const std::wstring& copyPath, const std::vector<uint8_t>& group, std::vector<uint8_t>& image) {
  // FALSE keeps the copy's other resources. Type 14 is the group icon and type 3 the icon, both
  // with name 1 and the neutral language.
  HANDLE update = BeginUpdateResourceW(copyPath.c_str(), FALSE);
  if (update == nullptr) return false;
  const bool stored =
      UpdateResourceW(update, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1), kNeutralLanguage,
                      const_cast<uint8_t*>(group.data()), static_cast<DWORD>(group.size())) &&
      UpdateResourceW(update, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(1), kNeutralLanguage, image.data(),
                      static_cast<DWORD>(image.size()));
  if (!stored) {
    // TRUE discards the pending changes, so a failed store leaves the copy unchanged.
    EndUpdateResourceW(update, TRUE);
    return false;
  }
  return EndUpdateResourceW(update, FALSE) != 0;
}

}  // namespace

bool CIcoFile::Load(const wchar_t* path) {
  // Freeing first means a file that cannot be opened leaves the object empty.
  Free();
  Handle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr));
  if (!file.valid()) return false;
  FileSource source(file.get());
  return source.ok() && LoadFrom(source);
}

int32_t ReplaceIconImages(const wchar_t* iconPath, const wchar_t* exePath) {
  if (iconPath == nullptr || exePath == nullptr) return 0;
  // The lock covers the shared g_icoFile across the whole call. An allocation failure frees
  // whatever part of it was already loaded.
  std::lock_guard<std::mutex> lock(g_icoLock);
  try {
    return ReplaceIconImagesLocked(iconPath, exePath);
  } catch (const std::bad_alloc&) {
    g_icoFile.Free();
    DebugTrace(kNoMemory);
    return 0;
  }
}

// Uses no shared state, so it runs without the lock.
bool UpdateIconResource(const wchar_t* iconPath, const wchar_t* exePath) {
  if (iconPath == nullptr || exePath == nullptr) return false;
  try {
    IcoDirEntry entry;
    std::vector<uint8_t> image;
    if (!ReadFirstIcoImage(iconPath, entry, image)) return false;
    const std::vector<uint8_t> group = GroupIconRecord(entry);

    // The update runs on a copy, checked after copying so that what is
    // checked is what gets updated: the resource update rebuilds the file
    // behind the resource section and would move data appended to the image.
    const std::wstring copyPath = std::wstring(exePath) + L".Modified";
    // FALSE lets the copy overwrite a leftover file of the same name.
    if (!CopyFileW(exePath, copyPath.c_str(), FALSE)) return false;
    const DWORD attributes = GetFileAttributesW(copyPath.c_str());
    // Read-only copied from the executable is cleared so that the resource update can write to the
    // copy.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      SetFileAttributesW(copyPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // Each step runs only after the one before succeeds. On any failure the copy is deleted, so
    // the executable and its folder stay as they were.
    if (!IsPlainImage(copyPath) || !UpdateCopy(copyPath, group, image) || !ReplaceWithCopy(copyPath, exePath)) {
      DeleteFileW(copyPath.c_str());
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    DebugTrace(kNoMemory);
    return false;
  }
}
