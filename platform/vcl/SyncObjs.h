// Owned handles (kernel and GDI), locks and events with the class library's names.
#pragma once

#include <windows.h>

namespace vcl {

// Owns one handle of the kind `Traits` names (its type, what counts as
// none, how to release it) and releases it once.
template <typename Traits>
class TOwned {
 public:
  using Handle = typename Traits::Handle;
  TOwned() = default;
  explicit TOwned(Handle handle) : m_handle(handle) {}
  ~TOwned() { Reset(); }
  TOwned(const TOwned&) = delete;
  TOwned& operator=(const TOwned&) = delete;
  TOwned(TOwned&& other) noexcept : m_handle(other.Release()) {}
  TOwned& operator=(TOwned&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Handle Get() const { return m_handle; }
  bool Valid() const { return Traits::Valid(m_handle); }
  explicit operator bool() const { return Valid(); }
  Handle Release() {
    Handle h = m_handle;
    m_handle = Handle();
    return h;
  }
  void Reset(Handle handle = Handle()) {
    if (Valid()) Traits::Close(m_handle);
    m_handle = handle;
  }

 private:
  Handle m_handle = Handle();
};

// Kernel handles (events, threads, files): both null and
// INVALID_HANDLE_VALUE count as none.
struct TKernelHandleTraits {
  using Handle = HANDLE;
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
using THandleOwner = TOwned<TKernelHandleTraits>;

// GDI objects (bitmaps, brushes, fonts, regions).
template <typename T>
struct TGdiObjectTraits {
  using Handle = T;
  static bool Valid(T h) { return h != nullptr; }
  static void Close(T h) { DeleteObject(h); }
};
using THBitmapOwner = TOwned<TGdiObjectTraits<HBITMAP>>;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

class TCriticalSection {
 public:
  TCriticalSection() { InitializeCriticalSection(&m_section); }
  ~TCriticalSection() { DeleteCriticalSection(&m_section); }
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;

  void Acquire() { EnterCriticalSection(&m_section); }
  void Release() { LeaveCriticalSection(&m_section); }
  bool TryEnter() { return TryEnterCriticalSection(&m_section) != FALSE; }
  void Enter() { Acquire(); }
  void Leave() { Release(); }

 private:
  CRITICAL_SECTION m_section;
};

// Holds a critical section for the lifetime of the guard.
class TLockGuard {
 public:
  explicit TLockGuard(TCriticalSection& section) : m_section(section) { m_section.Acquire(); }
  ~TLockGuard() { m_section.Release(); }
  TLockGuard(const TLockGuard&) = delete;
  TLockGuard& operator=(const TLockGuard&) = delete;

 private:
  TCriticalSection& m_section;
};

// A Windows event; manual reset and not signalled unless told otherwise.
class TEvent {
 public:
  explicit TEvent(bool manualReset = true, bool initialState = false)
      : m_handle(CreateEventW(nullptr, manualReset, initialState, nullptr)) {}
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;
  virtual ~TEvent() = default;

  void SetEvent() { ::SetEvent(m_handle.Get()); }
  void ResetEvent() { ::ResetEvent(m_handle.Get()); }
  TWaitResult WaitFor(DWORD timeoutMs = INFINITE) {
    switch (WaitForSingleObject(m_handle.Get(), timeoutMs)) {
      case WAIT_OBJECT_0: return wrSignaled;
      case WAIT_TIMEOUT: return wrTimeout;
      case WAIT_ABANDONED: return wrAbandoned;
      default: return wrError;
    }
  }
  HANDLE Handle() const { return m_handle.Get(); }

 private:
  THandleOwner m_handle;
};

// Manual reset, not signalled at first.
class TSimpleEvent : public TEvent {
 public:
  TSimpleEvent() : TEvent(true, false) {}
};

}  // namespace vcl
