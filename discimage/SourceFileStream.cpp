/*
 * Serves a read-only IStream over a disk file whose size and last-write time are taken once, when
 * the stream is created. The file itself is opened only by the first Read that needs bytes, and
 * closed once the last byte is handed out or when the stream is destroyed. Seek changes only the
 * logical position; Read moves the handle there when it differs from where the file was left. A
 * file whose size changed since creation fails to open, and the read reports STG_E_READFAULT.
 */
#include "SourceFileStream.h"

#include <new>

#include "ReadOnlyStream.h"

namespace {

class SourceFileStream : public TReadOnlyStream {
 public:
  SourceFileStream(std::wstring path, uint64_t size, FILETIME written)
      : m_path(std::move(path)), m_size(size), m_written(written) {}
  ~SourceFileStream() override { CloseFile(); }

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    if (read) *read = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    // A zero-byte request gives S_OK; a request at or past the end gives S_FALSE with nothing
    // read, without opening the file.
    if (m_position >= m_size || size == 0) return size == 0 ? S_OK : S_FALSE;
    if (m_file == INVALID_HANDLE_VALUE && !OpenFile()) return STG_E_READFAULT;
    if (m_filePosition != m_position) {
      LARGE_INTEGER to;
      to.QuadPart = static_cast<LONGLONG>(m_position);
      if (!SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN)) return STG_E_READFAULT;
      m_filePosition = m_position;
    }
    // Clamps to the bytes left: with m_size 100 and position 90, a 32-byte request reads 10 and
    // returns S_FALSE.
    const ULONG want = static_cast<ULONG>(size < m_size - m_position ? size : m_size - m_position);
    DWORD got = 0;
    if (!ReadFile(m_file, buffer, want, &got, nullptr)) return STG_E_READFAULT;
    m_position += got;
    m_filePosition += got;
    if (read) *read = got;
    // Done with the file once its last byte has been handed out.
    if (m_position >= m_size) CloseFile();
    return got == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    if (!SeekTarget(move, origin, m_position, m_size, &m_position)) return STG_E_INVALIDFUNCTION;
    if (position) position->QuadPart = m_position;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override { return StatFor(stat, m_size, m_written); }

 private:
  bool OpenFile() {
    m_file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    // Refuses a file whose size differs from the recorded one, so the bytes read match the size
    // that Stat reports.
    if (!GetFileSizeEx(m_file, &size) || static_cast<uint64_t>(size.QuadPart) != m_size) {
      CloseFile();
      return false;
    }
    // A fresh handle stands at offset 0, so a Read at a later position seeks it first.
    m_filePosition = 0;
    return true;
  }
  void CloseFile() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
  }

  std::wstring m_path;
  uint64_t m_size;
  FILETIME m_written;
  HANDLE m_file = INVALID_HANDLE_VALUE;
  uint64_t m_position = 0;
  uint64_t m_filePosition = 0;
};

}  // namespace

IStream* CreateSourceFileStream(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return nullptr;
  // Directories are refused, with ERROR_ACCESS_DENIED left for the caller's GetLastError.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const uint64_t size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  // Returns null if the allocation fails.
  return new (std::nothrow) SourceFileStream(path, size, data.ftLastWriteTime);
}
