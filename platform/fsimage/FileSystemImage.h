// Our own file-system image component in place of the Windows one, which this
// platform lacks: UDF only. A file-system image holds a root directory to which
// directories and files (as streams) are added; its result is the image as a
// read-only stream of known size, generated while it is read.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <cstdint>
#include <memory>

// Failure codes, as the component reports them.
constexpr HRESULT IMAPI_E_INVALID_PARAM = static_cast<HRESULT>(0xC0AAB101);
constexpr HRESULT IMAPI_E_READONLY = static_cast<HRESULT>(0xC0AAB102);
constexpr HRESULT IMAPI_E_INVALID_PATH = static_cast<HRESULT>(0xC0AAB110);
constexpr HRESULT IMAPI_E_DUP_NAME = static_cast<HRESULT>(0xC0AAB112);
constexpr HRESULT IMAPI_E_DIR_NOT_FOUND = static_cast<HRESULT>(0xC0AAB11A);
constexpr HRESULT IMAPI_E_IMAGE_SIZE_LIMIT = static_cast<HRESULT>(0xC0AAB120);
constexpr HRESULT IMAPI_E_DATA_STREAM_READ_FAILURE = static_cast<HRESULT>(0xC0AAB129);
constexpr HRESULT IMAPI_E_TOO_MANY_DIRS = static_cast<HRESULT>(0xC0AAB130);

// File systems to create (a bit set); only UDF is made here.
constexpr int32_t FsiFileSystemUDF = 4;

namespace fsimage_detail {
struct ImageState;
}

// Reference counted like the component's objects: Release frees at zero.
class TFsiRefCounted {
 public:
  ULONG AddRef() { return ++m_refs; }
  ULONG Release() {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~TFsiRefCounted() = default;

 private:
  std::atomic<ULONG> m_refs{1};
};

class TFsiDirectoryItem : public TFsiRefCounted {
 public:
  explicit TFsiDirectoryItem(std::shared_ptr<fsimage_detail::ImageState> state);
  // Paths are relative to the root ("dir\\sub"); the parent must exist and
  // hold fewer than 65,534 directories (IMAPI_E_TOO_MANY_DIRS).
  HRESULT AddDirectory(const wchar_t* path);
  // The image keeps its own reference to the stream and reads it at make time.
  HRESULT AddFile(const wchar_t* path, IStream* fileData);

 private:
  std::shared_ptr<fsimage_detail::ImageState> m_state;
};

class TFileSystemImageResult : public TFsiRefCounted {
 public:
  explicit TFileSystemImageResult(IStream* image);
  // A new reference to the image stream (Stat gives its size).
  HRESULT get_ImageStream(IStream** stream);

 protected:
  ~TFileSystemImageResult() override;

 private:
  IStream* m_image;
};

class TFileSystemImage : public TFsiRefCounted {
 public:
  // A new image with one reference, or E_OUTOFMEMORY.
  static HRESULT Create(TFileSystemImage** image);
  HRESULT put_FileSystemsToCreate(int32_t fileSystems);
  // The most blocks of 2,048 bytes the whole image may take; additions that
  // would go beyond fail with IMAPI_E_IMAGE_SIZE_LIMIT.
  HRESULT put_FreeMediaBlocks(int32_t blocks);
  HRESULT get_Root(TFsiDirectoryItem** root);
  // Fixes the layout; the volume name defaults to the date and time of this call.
  HRESULT CreateResultImage(TFileSystemImageResult** result);

 private:
  TFileSystemImage();
  std::shared_ptr<fsimage_detail::ImageState> m_state;
};
