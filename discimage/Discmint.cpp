// Discmint.dll: a disc image file (UDF only) made from disk files through the
// file-system image component, with progress and stop from another thread.
// Disk files are read only while the make runs, one at a time.
#include "Discmint.h"

#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>

#include "FileSystemImage.h"
#include "SourceFileStream.h"

namespace {

constexpr int32_t kFreeMediaBlocks = 2462720;  // 0x259400 blocks of 2,048 bytes
constexpr ULONG kChunkBytes = 0x8000;
constexpr size_t kOutputPathChars = 260;

// One line to the debugger output.
void Trace(const wchar_t* line) { OutputDebugStringW(line); }

// A refused addition, with the component's code.
void TraceRefused(const char* what, HRESULT hr) {
  char line[128];
  snprintf(line, sizeof line, "%s failed:%d", what, static_cast<int>(hr));
  OutputDebugStringA(line);
}

template <class T>
void ReleaseAndClear(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

}  // namespace

struct ISOMaker {
  TFileSystemImage* image = nullptr;
  TFsiDirectoryItem* root = nullptr;
  TFileSystemImageResult* result = nullptr;
  IStream* imageStream = nullptr;
  IStream* outputStream = nullptr;
  // Read and written whole by the make and by other threads.
  std::atomic<int32_t> progress{0};
  wchar_t outputPath[kOutputPathChars] = {};
  std::atomic<uint32_t> stop{0};
  bool comInitialized = false;
};

extern "C" {

ISOMaker* __stdcall apiISOMakerCreate(void) {
  ISOMaker* maker = new (std::nothrow) ISOMaker();
  if (!maker) return nullptr;
  maker->comInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  bool ok = SUCCEEDED(TFileSystemImage::Create(&maker->image));
  if (ok && FAILED(maker->image->put_FileSystemsToCreate(FsiFileSystemUDF))) {
    Trace(L"apiISOMakerCreate put_FileSystemsToCreate failed");
    ok = false;
  }
  if (ok && FAILED(maker->image->put_FreeMediaBlocks(kFreeMediaBlocks))) {
    Trace(L"apiISOMakerCreate put_FreeMediaBlocks failed");
    ok = false;
  }
  if (ok) ok = SUCCEEDED(maker->image->get_Root(&maker->root));
  if (!ok) {
    ReleaseAndClear(maker->root);
    ReleaseAndClear(maker->image);
    if (maker->comInitialized) CoUninitialize();
    delete maker;
    return nullptr;
  }
  maker->stop = 0;
  return maker;
}

int32_t __stdcall apiISOMakerAddDirectory(ISOMaker* maker, const wchar_t* imagePath) {
  if (!maker) return 0;
  if (!maker->root || !imagePath) return 1;
  const HRESULT hr = maker->root->AddDirectory(imagePath);
  if (FAILED(hr)) {
    TraceRefused("apiISOMakerAddDirectory AddDirectory", hr);
    return 1;
  }
  return 0;
}

int32_t __stdcall apiISOMakerAddFile(ISOMaker* maker, const wchar_t* diskFile, const wchar_t* imagePath) {
  if (!maker) return 0;
  IStream* stream = nullptr;
  if (!diskFile ||
      FAILED(SHCreateStreamOnFileEx(diskFile, STGM_READ, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &stream))) {
    Trace(L"apiISOMakerAddFile SHCreateStreamOnFileEx failed");
    return 1;
  }
  // The file opens; the image gets a stream that opens it again only while
  // the make reads it, so that an image of many files does not hold them all.
  stream->Release();
  stream = CreateSourceFileStream(diskFile);
  if (!stream) {
    Trace(L"apiISOMakerAddFile: the file's size and time cannot be read");
    return 1;
  }
  const HRESULT hr = (maker->root && imagePath) ? maker->root->AddFile(imagePath, stream) : E_POINTER;
  stream->Release();  // the image keeps its own reference
  if (FAILED(hr)) {
    TraceRefused("apiISOMakerAddFile AddFile", hr);
    return 1;
  }
  return 0;
}

int32_t __stdcall apiISOMakerSetOutput(ISOMaker* maker, const wchar_t* imageFile) {
  if (!maker) return 0;
  // A path is taken whole or not at all: a cut one would name another file.
  const size_t length = imageFile ? wcsnlen(imageFile, kOutputPathChars) : kOutputPathChars;
  if (length >= kOutputPathChars) {
    maker->outputPath[0] = L'\0';
    Trace(L"apiISOMakerSetOutput path too long");
    return 1;
  }
  wmemcpy(maker->outputPath, imageFile, length + 1);
  return 0;
}

int32_t __stdcall apiISOMakerMake(ISOMaker* maker) {
  if (!maker || maker->outputPath[0] == L'\0' || !maker->image) return 1;
  if (FAILED(maker->image->CreateResultImage(&maker->result))) {
    Trace(L"apiISOMakerMake CreateResultImage failed");
    return 1;
  }
  if (FAILED(maker->result->get_ImageStream(&maker->imageStream))) {
    Trace(L"apiISOMakerMake get_ImageStream failed");
    return 1;
  }
  STATSTG stat{};
  if (FAILED(maker->imageStream->Stat(&stat, STATFLAG_NONAME))) {
    Trace(L"apiISOMakerMake Stat failed");
    return 1;
  }
  const uint64_t size = stat.cbSize.QuadPart;
  // Never overwrite: the file must not exist yet.
  if (FAILED(SHCreateStreamOnFileEx(maker->outputPath, STGM_READWRITE | STGM_FAILIFTHERE, FILE_ATTRIBUTE_NORMAL,
                                    TRUE, nullptr, &maker->outputStream))) {
    Trace(L"apiISOMakerMake SHCreateStreamOnFileEx failed");
    return 1;
  }

  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kChunkBytes]);
  const wchar_t* failure = buffer ? nullptr : L"apiISOMakerMake out of memory";
  uint64_t total = 0;
  bool stopped = false;
  while (!failure) {
    ULONG got = 0;
    if (FAILED(maker->imageStream->Read(buffer.get(), kChunkBytes, &got))) {
      failure = L"apiISOMakerMake Read failed";
      break;
    }
    if (got == 0) break;
    if (maker->stop.load() != 0) {
      stopped = true;
      break;
    }
    ULONG written = 0;
    if (FAILED(maker->outputStream->Write(buffer.get(), got, &written)) || written != got) {
      failure = L"apiISOMakerMake Write failed";
      break;
    }
    total += written;
    maker->progress.store(static_cast<int32_t>(total * 100 / size));
  }
  // A complete image has exactly the stream's size; anything else is a
  // failure unless the caller stopped the make.
  if (!failure && !stopped && total != size) failure = L"apiISOMakerMake size mismatch";
  if (!failure && FAILED(maker->outputStream->Commit(STGC_DEFAULT))) failure = L"apiISOMakerMake Write failed";

  ReleaseAndClear(maker->outputStream);
  if (failure) {
    Trace(failure);
    DeleteFileW(maker->outputPath);
    return 1;
  }
  ReleaseAndClear(maker->imageStream);
  ReleaseAndClear(maker->result);
  ReleaseAndClear(maker->image);
  maker->progress.store(100);
  Trace(L"apiISOMakerMake out");
  return 0;
}

uint32_t __stdcall apiISOMakerGetProgress(ISOMaker* maker) {
  return maker ? static_cast<uint32_t>(maker->progress.load()) : 0;
}

int32_t __stdcall apiISOMakerStop(ISOMaker* maker) {
  if (maker) maker->stop.store(1);
  return 0;
}

int32_t __stdcall apiISOMakerClose(ISOMaker* maker) {
  if (!maker) return 0;
  ReleaseAndClear(maker->outputStream);
  ReleaseAndClear(maker->imageStream);
  ReleaseAndClear(maker->result);
  ReleaseAndClear(maker->root);
  ReleaseAndClear(maker->image);
  if (maker->comInitialized) CoUninitialize();
  delete maker;
  return 0;
}

}  // extern "C"
