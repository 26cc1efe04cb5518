/*
 * Builds file-system images on top of the UDF builder. A TFileSystemImage and every
 * TFsiDirectoryItem it hands out share one ImageState through a shared_ptr, so additions made
 * through any root object land in the same builder. Files are added as caller streams wrapped in
 * StreamSource objects, which the builder keeps and reads only when the image itself is read.
 * CreateResultImage takes a reader from the builder and wraps it in an ImageStream, whose Read
 * generates bytes on demand. Builder outcomes are mapped to HRESULTs, and bad_alloc thrown while
 * building becomes E_OUTOFMEMORY.
 */
#include "FileSystemImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "ReadOnlyStream.h"
#include "UdfImage.h"

namespace fsimage_detail {

struct ImageState {
  udf::ImageBuilder builder;
};

}  // namespace fsimage_detail

namespace {

using fsimage_detail::ImageState;

// Minutes between local time and UTC right now, from the difference of the two FILETIMEs in 100-ns
// units. 600,000,000 units make one minute, so a zone one hour ahead gives 36,000,000,000 /
// 600,000,000 = 60.
int16_t LocalOffsetMinutes() {
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  const auto u = (int64_t(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
  const auto l = (int64_t(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  return static_cast<int16_t>((l - u) / 600000000LL);
}

// Milliseconds are kept only to hundredths, so 987 ms becomes 98. The offset is the machine's
// current one, not one worked out for the date in st.
udf::Timestamp ToTimestamp(const SYSTEMTIME& st) {
  udf::Timestamp t;
  t.year = static_cast<int16_t>(st.wYear);
  t.month = static_cast<uint8_t>(st.wMonth);
  t.day = static_cast<uint8_t>(st.wDay);
  t.hour = static_cast<uint8_t>(st.wHour);
  t.minute = static_cast<uint8_t>(st.wMinute);
  t.second = static_cast<uint8_t>(st.wSecond);
  t.centiseconds = static_cast<uint8_t>(st.wMilliseconds / 10);
  t.utcOffsetMinutes = LocalOffsetMinutes();
  return t;
}

udf::Timestamp NowStamp() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return ToTimestamp(st);
}

udf::Timestamp FileTimeStamp(const FILETIME& ft) {
  FILETIME local;
  SYSTEMTIME st;
  // A zero FILETIME, or one that fails to convert, is replaced by the current time.
  if ((ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) || !FileTimeToLocalFileTime(&ft, &local) ||
      !FileTimeToSystemTime(&local, &st))
    return NowStamp();
  return ToTimestamp(st);
}

// Any value outside the listed cases falls through to E_FAIL.
HRESULT ToHresult(udf::AddResult r) {
  switch (r) {
    case udf::AddResult::Ok: return S_OK;
    case udf::AddResult::InvalidPath: return IMAPI_E_INVALID_PATH;
    case udf::AddResult::DuplicateName: return IMAPI_E_DUP_NAME;
    case udf::AddResult::ParentNotFound: return IMAPI_E_DIR_NOT_FOUND;
    case udf::AddResult::ImageTooLarge: return IMAPI_E_IMAGE_SIZE_LIMIT;
    case udf::AddResult::TooManyDirectories: return IMAPI_E_TOO_MANY_DIRS;
  }
  return E_FAIL;
}

// UTF-16 code units are copied as they are, so surrogate pairs pass through unchanged.
std::u16string ToU16(const wchar_t* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<char16_t>(*text));
  return out;
}

// A file's data, read from the caller's stream at make time. Reads come in
// order and in the make's small chunks, so the stream is read ahead in
// larger pieces (a buffer that lives only while the file is being read) and
// moved only when a read does not continue the last.
class StreamSource : public udf::FileSource {
 public:
  // The source holds its own reference on the stream for as long as the builder keeps it, and
  // releases it on destruction.
  StreamSource(IStream* stream, uint64_t size) : m_stream(stream), m_size(size) { m_stream->AddRef(); }
  ~StreamSource() override { m_stream->Release(); }
  bool Read(uint64_t offset, void* buffer, uint32_t size) override {
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
      // Serves bytes the read-ahead buffer already holds. A request that runs past the buffer's
      // end takes what is there, and the loop refills for the rest.
      if (offset >= m_bufferStart && offset < m_bufferStart + m_bufferBytes) {
        const size_t at = static_cast<size_t>(offset - m_bufferStart);
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, m_bufferBytes - at));
        memcpy(out, m_buffer.get() + at, n);
        out += n;
        offset += n;
        size -= n;
        continue;
      }
      // Requests of a full read-ahead or more skip the buffer and go straight to the stream.
      if (size >= kReadAhead) return ReadStream(offset, out, size);
      // The buffer is allocated lazily and without throwing. If memory is short, the read still
      // goes ahead directly from the stream.
      if (!m_buffer) {
        m_buffer.reset(new (std::nothrow) uint8_t[kReadAhead]);
        if (!m_buffer) return ReadStream(offset, out, size);
      }
      // Refills up to 128 KiB from offset, but never past the size given at AddFile. For example,
      // offset 200,000 of a 250,000-byte file reads 50,000 bytes, and a read at or beyond the size
      // gets want 0 and fails.
      const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kReadAhead, m_size > offset ? m_size - offset : 0));
      m_bufferStart = offset;
      // Cleared before the read, so a failed refill claims no stale bytes at the new start.
      m_bufferBytes = 0;
      if (want == 0 || !ReadStream(offset, m_buffer.get(), want)) return false;
      m_bufferBytes = want;
    }
    // The last byte of the file has been handed out: its buffer goes.
    if (offset >= m_size) {
      m_buffer.reset();
      m_bufferBytes = 0;
    }
    return true;
  }

 private:
  static constexpr uint32_t kReadAhead = 128u << 10;

  // Seeks only when the request does not continue where the last read ended. It then loops,
  // because IStream::Read may return fewer bytes than asked.
  bool ReadStream(uint64_t offset, uint8_t* out, uint32_t size) {
    if (offset != m_position) {
      LARGE_INTEGER to;
      to.QuadPart = static_cast<LONGLONG>(offset);
      if (FAILED(m_stream->Seek(to, STREAM_SEEK_SET, nullptr))) return false;
      m_position = offset;
    }
    uint32_t done = 0;
    while (done < size) {
      ULONG got = 0;
      const HRESULT hr = m_stream->Read(out + done, size - done, &got);
      if (FAILED(hr) || got == 0) return false;  // the file shrank or cannot be read
      done += got;
      m_position += got;
    }
    return true;
  }

  IStream* m_stream;
  uint64_t m_size;
  // Tracked so that sequential reads skip the Seek. It starts at 0, so a first read at offset 0
  // issues no Seek.
  uint64_t m_position = 0;
  std::unique_ptr<uint8_t[]> m_buffer;
  uint64_t m_bufferStart = 0;
  size_t m_bufferBytes = 0;
};

// The image as a read-only stream.
class ImageStream : public TReadOnlyStream {
 public:
  explicit ImageStream(std::unique_ptr<udf::ImageReader> reader) : m_reader(std::move(reader)) {}

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    if (read) *read = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    const uint64_t total = m_reader->Size();
    // Clamps to the bytes left before the image's end. At or past the end n is 0, nothing is read,
    // and the short count is reported with S_FALSE.
    const ULONG n = static_cast<ULONG>(m_position >= total ? 0 : std::min<uint64_t>(size, total - m_position));
    if (n > 0 && !m_reader->Read(m_position, buffer, n)) return IMAPI_E_DATA_STREAM_READ_FAILURE;
    m_position += n;
    if (read) *read = n;
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    // Positions past the end are accepted, and a Read there returns zero bytes.
    if (!SeekTarget(move, origin, m_position, m_reader->Size(), &m_position)) return STG_E_INVALIDFUNCTION;
    if (position) position->QuadPart = m_position;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override { return StatFor(stat, m_reader->Size()); }

 private:
  std::unique_ptr<udf::ImageReader> m_reader;
  uint64_t m_position = 0;
};

}  // namespace

TFsiDirectoryItem::TFsiDirectoryItem(std::shared_ptr<ImageState> state) : m_state(std::move(state)) {}

HRESULT TFsiDirectoryItem::AddDirectory(const wchar_t* path) {
  if (!path) return E_POINTER;
  try {
    // Directories are stamped with the current time.
    return ToHresult(m_state->builder.AddDirectory(ToU16(path), NowStamp()));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT TFsiDirectoryItem::AddFile(const wchar_t* path, IStream* fileData) {
  if (!path || !fileData) return E_POINTER;
  STATSTG stat{};
  // The size is taken once here. Both the layout and the source's refill limit depend on it.
  if (FAILED(fileData->Stat(&stat, STATFLAG_NONAME))) return IMAPI_E_DATA_STREAM_READ_FAILURE;
  try {
    // If the builder refuses the file, the source is dropped and releases the stream reference it
    // took.
    auto source = std::make_shared<StreamSource>(fileData, stat.cbSize.QuadPart);
    return ToHresult(
        m_state->builder.AddFile(ToU16(path), stat.cbSize.QuadPart, FileTimeStamp(stat.mtime), std::move(source)));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Takes over the caller's reference to image without adding one; the destructor releases it.
TFileSystemImageResult::TFileSystemImageResult(IStream* image) : m_image(image) {}

TFileSystemImageResult::~TFileSystemImageResult() { m_image->Release(); }

HRESULT TFileSystemImageResult::get_ImageStream(IStream** stream) {
  if (!stream) return E_POINTER;
  // The caller receives its own reference and must release it.
  m_image->AddRef();
  *stream = m_image;
  return S_OK;
}

// Private, so objects come only from Create, with a reference count of 1.
TFileSystemImage::TFileSystemImage() : m_state(std::make_shared<ImageState>()) {}

HRESULT TFileSystemImage::Create(TFileSystemImage** image) {
  if (!image) return E_POINTER;
  *image = new (std::nothrow) TFileSystemImage();
  return *image ? S_OK : E_OUTOFMEMORY;
}

HRESULT TFileSystemImage::put_FileSystemsToCreate(int32_t fileSystems) {
  // UDF is the only file system made, so there is nothing to keep.
  return fileSystems == FsiFileSystemUDF ? S_OK : IMAPI_E_INVALID_PARAM;
}

HRESULT TFileSystemImage::put_FreeMediaBlocks(int32_t blocks) {
  // A limit of 0 means no limit. A nonzero limit below the blocks already used is refused: with
  // 300 blocks in use, 299 fails and 300 is accepted.
  if (blocks < 0) return IMAPI_E_INVALID_PARAM;
  if (blocks != 0 && static_cast<uint64_t>(blocks) < m_state->builder.BlockCount()) return IMAPI_E_IMAGE_SIZE_LIMIT;
  m_state->builder.SetMaxBlocks(static_cast<uint64_t>(blocks));
  return S_OK;
}

HRESULT TFileSystemImage::get_Root(TFsiDirectoryItem** root) {
  if (!root) return E_POINTER;
  *root = new (std::nothrow) TFsiDirectoryItem(m_state);
  return *root ? S_OK : E_OUTOFMEMORY;
}

HRESULT TFileSystemImage::CreateResultImage(TFileSystemImageResult** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Default volume name: date and time of creation, 15 characters.
  wchar_t name[32];
  // Gives YYYYMMDD_hhmmss; the 32-character buffer leaves room for the terminator.
  swprintf(name, 32, L"%04u%02u%02u_%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
           now.wMinute, now.wSecond);
  try {
    // The reader copies the tree, so files or directories added afterwards do not appear in this
    // result.
    auto reader = m_state->builder.CreateReader(ToU16(name), ToTimestamp(now));
    // Plain new may throw bad_alloc, which the catch below turns into E_OUTOFMEMORY; the reader is
    // then freed by its unique_ptr.
    ImageStream* stream = new ImageStream(std::move(reader));
    *result = new (std::nothrow) TFileSystemImageResult(stream);
    if (!*result) {
      // Drops the stream's only reference, which frees it together with its reader.
      stream->Release();
      return E_OUTOFMEMORY;
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
