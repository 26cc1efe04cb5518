// Owned kernel handles, locks and events with the class library's names.
#pragma once

#include <windows.h>

namespace vcl {

// Owns one kernel handle (event, thread, file, ...) and closes it once.
// Both null and INVALID_HANDLE_VALUE count as "no handle".
class THandleOwner {
 public:
  THandleOwner() = default;
  explicit THandleOwner(HANDLE handle) : m_handle(handle) {}
  ~THandleOwner() { Reset(); }
  THandleOwner(const THandleOwner&) = delete;
  THandleOwner& operator=(const THandleOwner&) = delete;
  THandleOwner(THandleOwner&& other) noexcept : m_handle(other.Release()) {}
  THandleOwner& operator=(THandleOwner&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  HANDLE Get() const { return m_handle; }
  bool Valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
  explicit operator bool() const { return Valid(); }
  HANDLE Release() {
    HANDLE h = m_handle;
    m_handle = nullptr;
    return h;
  }
  void Reset(HANDLE handle = nullptr) {
    if (Valid()) CloseHandle(m_handle);
    m_handle = handle;
  }

 private:
  HANDLE m_handle = nullptr;
};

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
