// String lists and threads with the class library's names and rules.
//
// Threads and the user-interface thread: the thread that starts the program
// (the one that runs static initialisation) is the main thread. A worker's
// Synchronize hands a call to it and waits; the call runs from a hidden
// message-only window, so it runs in every standard message loop of the main
// thread: the application loop, ProcessMessages, a modal form, a message box,
// a common dialog, a menu. While the main thread waits for a worker in
// WaitFor, it runs the worker's synchronized calls too, so waiting never
// deadlocks on them.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "SyncObjs.h"

namespace vcl {

// Index out of range and the like: a programming error, as in the library.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Text file encodings for loading and saving string lists.
enum class TEncoding { Ansi, UTF8, Unicode /* UTF-16LE */, BigEndianUnicode };

// Abstract list of texts; controls may present their items through it.
class TStrings {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  virtual std::wstring Get(int index) const = 0;
  virtual void Put(int index, const std::wstring& text);
  virtual void Insert(int index, const std::wstring& text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // Position of the first equal text, -1 when none; letters of either case
  // are equal unless the list says otherwise.
  virtual int IndexOf(const std::wstring& text) const;
  virtual int Add(const std::wstring& text);

  void Append(const std::wstring& text) { Add(text); }
  std::wstring Strings(int index) const { return Get(index); }
  void SetStrings(int index, const std::wstring& text) { Put(index, text); }
  std::wstring operator[](int index) const { return Get(index); }
  void Exchange(int a, int b);
  void Move(int from, int to);

  // Every line followed by CR LF; setting splits at CR LF, CR or LF.
  std::wstring Text() const;
  void SetText(const std::wstring& text);
  void Assign(const TStrings& source);
  void AddStrings(const TStrings& source);
  std::vector<std::wstring> ToVector() const;

  // A byte-order mark decides the encoding; without one the bytes are taken
  // as UTF-8 when they are valid UTF-8, else in the ANSI code page. False,
  // and the list unchanged, when the file cannot be read.
  bool LoadFromFile(const std::wstring& path);
  // In the encoding of the last load (UTF-8 with its mark for a list that was
  // never loaded); false when the file cannot be written.
  bool SaveToFile(const std::wstring& path) const;
  bool SaveToFile(const std::wstring& path, TEncoding encoding) const;
  TEncoding Encoding() const { return m_encoding; }

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return m_updateCount; }

 protected:
  virtual bool CompareEqual(const std::wstring& a, const std::wstring& b) const;
  virtual void SetUpdateState(bool /*updating*/) {}

 private:
  TEncoding m_encoding = TEncoding::UTF8;
  int m_updateCount = 0;
};

// The one list of texts: free-standing, and behind the entries of a combo
// box, a tab row and a list row's sub-items.
class TStringList : public TStrings {
 public:
  enum class Change { Insert, Delete, Set, Clear };

  TStringList() = default;

  int Count() const override { return static_cast<int>(m_items.size()); }
  std::wstring Get(int index) const override;
  void Put(int index, const std::wstring& text) override;
  void Insert(int index, const std::wstring& text) override;
  void Delete(int index) override;
  void Clear() override;

  bool CaseSensitive() const { return m_caseSensitive; }
  void SetCaseSensitive(bool value) { m_caseSensitive = value; }

  // Runs after every change, unless between BeginUpdate and EndUpdate (then
  // once at the last EndUpdate when something changed).
  std::function<void(TStringList&)> OnChange;
  // Runs at once after each single change, also between BeginUpdate and
  // EndUpdate, with the entry's index (-1 for Clear, reported even for an
  // empty list): a control that shows the list follows it through this.
  std::function<void(Change, int)> OnItemChange;

 protected:
  bool CompareEqual(const std::wstring& a, const std::wstring& b) const override;
  void SetUpdateState(bool updating) override;

 private:
  void CheckIndex(int index, int count) const;
  void Changed(Change change, int index);

  std::vector<std::wstring> m_items;
  bool m_caseSensitive = false;
  bool m_changedWhileUpdating = false;
};

// A string list whose IndexOf looks its texts up in a hash instead of
// walking the list, for long lists searched often. Appending and removing
// the last entry keep the hash; any other change rebuilds it at the next
// IndexOf. Same answers as TStringList.
class THashedStringList : public TStringList {
 public:
  int IndexOf(const std::wstring& text) const override;
  void Put(int index, const std::wstring& text) override;
  void Insert(int index, const std::wstring& text) override;
  void Delete(int index) override;
  void Clear() override;

 private:
  size_t KeyOf(const std::wstring& text) const;
  void Rebuild() const;
  // Positions by key, each bucket in ascending order.
  mutable std::unordered_map<size_t, std::vector<int>> m_buckets;
  mutable bool m_valid = false;
  mutable bool m_builtCaseSensitive = false;
};

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A worker thread: derive, override Execute, and Start it. The operating
// system thread is made by Start, so a derived class that wants to run at
// once calls Start() as the last step of its own constructor (the
// library's "create not suspended"), after its fields are set.
//
// Destroying the object of a running thread asks it to stop and waits; a
// derived class whose Execute uses its own fields must do that itself in
// its destructor (Terminate(); WaitFor();), because its part of the object
// is gone by the time this base destructor runs.
class TThread {
 public:
  TThread();
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts the thread (once); a second call does nothing.
  void Start();
  void Resume() { Start(); }
  // Asks Execute to end: sets Terminated and calls TerminatedSet.
  void Terminate();
  bool Terminated() const { return m_terminated.load(); }
  // Waits until Execute has returned and gives ReturnValue. On the main
  // thread it keeps running synchronized calls meanwhile. A thread that was
  // never started gives ReturnValue at once. Not for a FreeOnTerminate thread.
  int WaitFor();
  bool Started() const { return m_started; }
  bool Finished() const { return m_finished.load(); }
  HANDLE Handle() const { return m_handle.Get(); }
  DWORD ThreadID() const { return m_threadId; }

  // The object deletes itself after Execute (and OnTerminate) when set.
  bool FreeOnTerminate() const { return m_freeOnTerminate; }
  void SetFreeOnTerminate(bool value) { m_freeOnTerminate = value; }
  TThreadPriority Priority() const { return m_priority; }
  void SetPriority(TThreadPriority priority);
  int ReturnValue() const { return m_returnValue.load(); }
  // An exception that escaped Execute (null when none).
  std::exception_ptr FatalException() const { return m_fatal; }
  // Runs on the main thread after Execute, before the thread ends.
  std::function<void(TThread&)> OnTerminate;

  // Runs `call` on the main thread and waits for it; an exception it throws
  // is thrown again here. On the main thread it just runs the call.
  void Synchronize(const std::function<void()>& call);
  static void Synchronize(TThread* thread, const std::function<void()>& call);
  // Hands `call` to the main thread without waiting (runs it at once when
  // called on the main thread). Exceptions of a queued call are dropped.
  void Queue(const std::function<void()>& call);
  static void Queue(TThread* thread, const std::function<void()>& call);

  static DWORD MainThreadID();
  static bool IsMainThread();

 protected:
  virtual void Execute() = 0;
  // Called by Terminate after Terminated is set: wake a sleeping Execute here.
  virtual void TerminatedSet() {}
  void SetReturnValue(int value) { m_returnValue.store(value); }

 private:
  static unsigned __stdcall ThreadEntry(void* self);

  THandleOwner m_handle;
  DWORD m_threadId = 0;
  bool m_started = false;
  std::atomic<bool> m_terminated{false};
  std::atomic<bool> m_finished{false};
  std::atomic<int> m_returnValue{0};
  bool m_freeOnTerminate = false;
  TThreadPriority m_priority = tpNormal;
  std::exception_ptr m_fatal;
};

// Runs the calls that workers have handed to the main thread; on the main
// thread only (elsewhere it does nothing). True when at least one ran.
// Message loops run them by themselves; a main-thread loop that waits
// without messages can call this.
bool CheckSynchronize();

}  // namespace vcl
