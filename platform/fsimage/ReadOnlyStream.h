// The common part of our read-only IStream objects: reference counting,
// interface queries and the refusal of everything that would write. A derived
// stream supplies Read, Seek and Stat.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <cstdint>

// IStream's destructor is not virtual, but the object deletes itself only
// through its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TReadOnlyStream : public IStream {
 public:
  virtual ~TReadOnlyStream() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
      *out = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 protected:
  // Stat's answer for a stream of `size` bytes last written at `written`.
  static HRESULT StatFor(STATSTG* stat, uint64_t size, FILETIME written = {}) {
    if (!stat) return STG_E_INVALIDPOINTER;
    ZeroMemory(stat, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size;
    stat->mtime = written;
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  // The new position for a Seek from `origin` of a stream of `size` bytes at
  // `current`; false for an unknown origin or a place before the start.
  static bool SeekTarget(LARGE_INTEGER move, DWORD origin, uint64_t current, uint64_t size, uint64_t* to) {
    int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<int64_t>(current); break;
      case STREAM_SEEK_END: base = static_cast<int64_t>(size); break;
      default: return false;
    }
    const int64_t target = base + move.QuadPart;
    if (target < 0) return false;
    *to = static_cast<uint64_t>(target);
    return true;
  }

 private:
  std::atomic<ULONG> m_refs{1};
};
#pragma GCC diagnostic pop
