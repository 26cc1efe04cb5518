/*
 * Implements string lists and a thread wrapper whose calls can be handed to the main thread.
 * TStrings builds editing, text splitting and file loading on the virtual Count, Get, Insert and
 * Delete of a subclass. TStringList keeps the entries in a vector and holds back OnChange while
 * BeginUpdate nests. THashedStringList adds buckets from a case-aware key to indexes, marked stale
 * on change and rebuilt on the next lookup. Worker threads put calls in a locked queue that a
 * message-only window and TThread::WaitFor both drain.
 */
#include "Classes.h"

#include <process.h>

#include <deque>
#include <memory>
#include <mutex>

#include "SysUtils.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TStrings

void TStrings::Put(int index, const std::wstring& text) {
  // Delete then Insert inside one update, so a listener sees a single OnChange; TStringList
  // replaces this with an in-place set.
  BeginUpdate();
  Delete(index);
  Insert(index, text);
  EndUpdate();
}

int TStrings::IndexOf(const std::wstring& text) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (CompareEqual(Get(i), text)) return i;
  return -1;
}

int TStrings::Add(const std::wstring& text) {
  const int index = Count();
  Insert(index, text);
  return index;
}

bool TStrings::CompareEqual(const std::wstring& a, const std::wstring& b) const { return SameText(a, b); }

void TStrings::Exchange(int a, int b) {
  if (a == b) return;
  // Both texts are copied before either Put, since the first Put overwrites entry a.
  const std::wstring ta = Get(a), tb = Get(b);
  BeginUpdate();
  Put(a, tb);
  Put(b, ta);
  EndUpdate();
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  const std::wstring t = Get(from);
  BeginUpdate();
  Delete(from);
  // to counts in the list without the moved entry: Move(0, 2) on A, B, C gives B, C, A.
  Insert(to, t);
  EndUpdate();
}

std::wstring TStrings::Text() const {
  std::wstring out;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    out += Get(i);
    // Every entry, the last included, ends with CRLF; an empty list gives an empty string.
    out += L"\r\n";
  }
  return out;
}

void TStrings::SetText(const std::wstring& text) {
  BeginUpdate();
  Clear();
  size_t start = 0;
  const size_t n = text.size();
  while (start < n) {
    size_t end = start;
    while (end < n && text[end] != L'\r' && text[end] != L'\n') ++end;
    Add(text.substr(start, end - start));
    // A CR, an LF or a CRLF ends a line, and a final break adds no empty entry: a CRLF b LF gives
    // a and b, while two LFs in a row give an empty entry between them.
    if (end < n && text[end] == L'\r') ++end;
    if (end < n && text[end] == L'\n') ++end;
    start = end;
  }
  EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  BeginUpdate();
  Clear();
  AddStrings(source);
  EndUpdate();
}

void TStrings::AddStrings(const TStrings& source) {
  const std::vector<std::wstring> items = source.ToVector();  // safe when source is this list
  BeginUpdate();
  for (const auto& s : items) Add(s);
  EndUpdate();
}

std::vector<std::wstring> TStrings::ToVector() const {
  std::vector<std::wstring> out;
  const int n = Count();
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(Get(i));
  return out;
}

namespace {

// Writes straight to the final name, looping until every byte is out; a failed write or one that
// makes no progress returns false, and THandleOwner closes the handle on each path.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  THandleOwner file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    if (!WriteFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr) ||
        put == 0)
      return false;
    done += put;
  }
  return true;
}

bool IsValidUtf8(const std::string& bytes) {
  // MB_ERR_INVALID_CHARS makes the conversion return 0 on any bad sequence; an empty text is
  // checked separately, as converting zero bytes also yields 0.
  return bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                              static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

std::wstring Utf16FromBytes(const std::string& bytes, size_t offset, bool bigEndian) {
  std::wstring out;
  out.reserve((bytes.size() - offset) / 2);
  // Each byte pair becomes one unit and an odd final byte is dropped: FF FE 41 00 read from offset
  // 2 gives A.
  for (size_t i = offset; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    out += static_cast<wchar_t>(lo | (hi << 8));
  }
  return out;
}

}  // namespace

bool TStrings::LoadFromFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  std::wstring text;
  auto starts = [&](const char* mark, size_t n) { return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0; };
  // A byte-order mark decides first; without one, valid UTF-8, plain ASCII included, counts as
  // UTF-8 and anything else as the ANSI code page. The choice is kept for SaveToFile(path).
  if (starts("\xEF\xBB\xBF", 3)) {
    m_encoding = TEncoding::UTF8;
    text = Utf8ToWide(bytes.substr(3));
  } else if (starts("\xFF\xFE", 2)) {
    m_encoding = TEncoding::Unicode;
    text = Utf16FromBytes(bytes, 2, false);
  } else if (starts("\xFE\xFF", 2)) {
    m_encoding = TEncoding::BigEndianUnicode;
    text = Utf16FromBytes(bytes, 2, true);
  } else if (IsValidUtf8(bytes)) {
    m_encoding = TEncoding::UTF8;
    text = Utf8ToWide(bytes);
  } else {
    m_encoding = TEncoding::Ansi;
    text = AnsiToWide(bytes);
  }
  SetText(text);
  return true;
}

bool TStrings::SaveToFile(const std::wstring& path) const { return SaveToFile(path, m_encoding); }

bool TStrings::SaveToFile(const std::wstring& path, TEncoding encoding) const {
  const std::wstring text = Text();
  std::string bytes;
  switch (encoding) {
    case TEncoding::Ansi:
      bytes = WideToAnsi(text);
      break;
    case TEncoding::UTF8:
      // UTF-8 is always written with a mark, even when the loaded file had none.
      bytes = "\xEF\xBB\xBF" + WideToUtf8(text);
      break;
    case TEncoding::Unicode:
    case TEncoding::BigEndianUnicode: {
      const bool big = encoding == TEncoding::BigEndianUnicode;
      bytes = big ? "\xFE\xFF" : "\xFF\xFE";
      for (wchar_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        bytes += big ? hi : lo;
        bytes += big ? lo : hi;
      }
      break;
    }
  }
  return WriteWholeFile(path, bytes);
}

void TStrings::BeginUpdate() {
  // Only the outermost BeginUpdate and its matching last EndUpdate reach SetUpdateState, so nested
  // updates act as one; an unmatched EndUpdate is ignored.
  if (m_updateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (m_updateCount > 0 && --m_updateCount == 0) SetUpdateState(false);
}

// ---------------------------------------------------------------------------
// TStringList

void TStringList::CheckIndex(int index, int count) const {
  // count is Count() for reading or removing and Count()+1 for Insert, which may append at index
  // Count().
  if (index < 0 || index >= count)
    throw EListError("string list index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::Changed(Change change, int index) {
  // OnItemChange hears each change at once, even inside an update; OnChange is held back and fires
  // once when the update ends.
  if (OnItemChange) OnItemChange(change, index);
  if (UpdateCount() > 0) {
    m_changedWhileUpdating = true;
    return;
  }
  if (OnChange) OnChange(*this);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    // Starting an update forgets earlier changes; ending one fires OnChange once if any change
    // came in between.
    m_changedWhileUpdating = false;
  } else if (m_changedWhileUpdating) {
    m_changedWhileUpdating = false;
    if (OnChange) OnChange(*this);
  }
}

std::wstring TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return m_items[static_cast<size_t>(index)];
}

void TStringList::Put(int index, const std::wstring& text) {
  CheckIndex(index, Count());
  m_items[static_cast<size_t>(index)] = text;
  Changed(Change::Set, index);
}

void TStringList::Insert(int index, const std::wstring& text) {
  CheckIndex(index, Count() + 1);
  m_items.insert(m_items.begin() + index, text);
  Changed(Change::Insert, index);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  m_items.erase(m_items.begin() + index);
  Changed(Change::Delete, index);
}

void TStringList::Clear() {
  if (m_items.empty()) {
    // Clearing an empty list tells only OnItemChange; OnChange does not fire, as the list did not
    // change.
    if (OnItemChange) OnItemChange(Change::Clear, -1);  // a control may still hold entries of its own
    return;
  }
  m_items.clear();
  Changed(Change::Clear, -1);
}

bool TStringList::CompareEqual(const std::wstring& a, const std::wstring& b) const {
  return m_caseSensitive ? a == b : SameText(a, b);
}

// ---------------------------------------------------------------------------
// THashedStringList

namespace {

// Texts equal ignoring case must share a key. The ordinal comparison
// upper-cases each UTF-16 unit on its own, so every unit is replaced by a
// stand-in that all units of one upper case share: ASCII by its upper case,
// another unit by the ASCII character it equals ignoring case (a few letters
// such as the dotless i do), else by one common mark. The comparison itself
// tells which units those are, learnt once per unit.
constexpr wchar_t kNonAsciiMark = 0xFFFF;

wchar_t FoldedUnit(wchar_t c) {
  if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
  // 0: not yet known; 1: no ASCII partner; else the partner plus 2.
  static std::atomic<uint8_t> partners[0x10000];
  // One cached answer per UTF-16 unit; relaxed order suffices, as racing threads compute and store
  // the same value.
  uint8_t known = partners[c].load(std::memory_order_relaxed);
  if (known == 0) {
    known = 1;
    for (wchar_t a = 0; a < 0x80 && known == 1; ++a)
      if (!(a >= L'a' && a <= L'z') && CompareStringOrdinal(&c, 1, &a, 1, TRUE) == CSTR_EQUAL)
        known = static_cast<uint8_t>(a + 2);
    partners[c].store(known, std::memory_order_relaxed);
  }
  // Units without a partner all share one mark, so unequal texts can share a key; IndexOf settles
  // that with CompareEqual.
  return known == 1 ? kNonAsciiMark : static_cast<wchar_t>(known - 2);
}

}  // namespace

size_t THashedStringList::KeyOf(const std::wstring& text) const {
  // Case-sensitive lists hash the raw text; otherwise texts equal ignoring case fold to equal
  // strings and so to equal keys.
  if (CaseSensitive()) return std::hash<std::wstring>()(text);
  std::wstring folded(text.size(), L'\0');
  for (size_t i = 0; i < text.size(); ++i) folded[i] = FoldedUnit(text[i]);
  return std::hash<std::wstring>()(folded);
}

void THashedStringList::Rebuild() const {
  m_buckets.clear();
  const int n = Count();
  for (int i = 0; i < n; ++i) m_buckets[KeyOf(Get(i))].push_back(i);
  m_builtCaseSensitive = CaseSensitive();
  m_valid = true;
}

int THashedStringList::IndexOf(const std::wstring& text) const {
  // A changed CaseSensitive setting also forces a rebuild, since keys made under the other rule no
  // longer match.
  if (!m_valid || m_builtCaseSensitive != CaseSensitive()) Rebuild();
  const auto bucket = m_buckets.find(KeyOf(text));
  if (bucket == m_buckets.end()) return -1;
  // Indexes sit in each bucket in ascending order, so the lowest matching index is returned, as
  // the base linear search would.
  for (int i : bucket->second)
    if (CompareEqual(Get(i), text)) return i;
  return -1;
}

// A change handler may look entries up while the base list changes: the hash
// counts as stale until the change is in, and a lookup meanwhile rebuilds it.
void THashedStringList::Put(int index, const std::wstring& text) {
  m_valid = false;
  TStringList::Put(index, text);
}

void THashedStringList::Insert(int index, const std::wstring& text) {
  // Only an append to a current hash is added incrementally; any other insert shifts indexes and
  // leaves the hash stale.
  const bool append = m_valid && index == Count() && m_builtCaseSensitive == CaseSensitive();
  m_valid = false;
  TStringList::Insert(index, text);
  // If a change handler rebuilt the hash during the base Insert, it already holds the new entry
  // and must not get it twice.
  if (append && !m_valid) {
    m_buckets[KeyOf(text)].push_back(index);
    m_valid = true;
  }
}

void THashedStringList::Delete(int index) {
  const bool last = m_valid && index == Count() - 1 && m_builtCaseSensitive == CaseSensitive();
  // The text is read before the base Delete removes it, as its key finds the bucket.
  const std::wstring text = last ? Get(index) : std::wstring();
  m_valid = false;
  TStringList::Delete(index);
  if (!last || m_valid) return;
  // The last entry is the last of its bucket.
  auto bucket = m_buckets.find(KeyOf(text));
  // Anything unexpected leaves the hash stale for the next lookup to rebuild.
  if (bucket == m_buckets.end() || bucket->second.empty() || bucket->second.back() != index) return;
  bucket->second.pop_back();
  if (bucket->second.empty()) m_buckets.erase(bucket);
  m_valid = true;
}

void THashedStringList::Clear() {
  m_valid = false;
  TStringList::Clear();
  m_buckets.clear();
  m_builtCaseSensitive = CaseSensitive();
  m_valid = true;
}

// ---------------------------------------------------------------------------
// Synchronized calls

namespace {

// Private message posted to the sync window to make the main thread drain the queue.
constexpr UINT kSyncMessage = WM_APP + 0x3A1;
constexpr wchar_t kSyncWindowClass[] = L"SealforgeVclSyncWindow";

// Shared by the queue and a waiting caller, so the entry outlives whichever lets go first; error
// is filled only when the caller waits.
struct SyncCall {
  std::function<void()> call;
  bool wait = false;             // Synchronize (the caller waits) or Queue
  std::exception_ptr error;
  TSimpleEvent done;
};

struct SyncState {
  DWORD mainThreadId = 0;
  HWND window = nullptr;
  std::mutex mutex;
  std::deque<std::shared_ptr<SyncCall>> calls;
  // Auto-reset: tells a main thread that waits in WaitFor that calls arrived.
  TEvent pending{false, false};
};

SyncState& State() {
  static SyncState state;
  return state;
}

LRESULT CALLBACK SyncWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kSyncMessage) {
    try {
      CheckSynchronize();
    } catch (...) {
      // Nothing may leave a window procedure.
    }
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Made while the program starts, on the thread that starts it.
void InitMainThread() {
  SyncState& s = State();
  // The main thread is whichever thread runs static initialization, through g_mainThreadInit
  // below.
  s.mainThreadId = GetCurrentThreadId();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = SyncWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kSyncWindowClass;
  RegisterClassExW(&wc);
  // A message-only window: it receives the posted message but is never shown.
  s.window = CreateWindowExW(0, kSyncWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                             nullptr);
}

struct MainThreadInit {
  MainThreadInit() { InitMainThread(); }
  ~MainThreadInit() {
    if (State().window) DestroyWindow(State().window);
  }
} g_mainThreadInit;

void RunOnMainThread(const std::function<void()>& call, bool wait) {
  if (TThread::IsMainThread()) {
    // On the main thread the call runs at once, and its exceptions reach the caller directly.
    call();
    return;
  }
  auto entry = std::make_shared<SyncCall>();
  entry->call = call;
  entry->wait = wait;
  SyncState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back(entry);
  }
  // Both wake-ups are given: the event for a main thread blocked in WaitFor, the message for one
  // in its message loop. Whichever drains first leaves the other an empty queue.
  s.pending.SetEvent();
  if (s.window) PostMessageW(s.window, kSyncMessage, 0, 0);
  if (!wait) return;
  // Synchronize blocks until the main thread has run the call and rethrows its exception here;
  // Queue returns at once and its errors are dropped.
  entry->done.WaitFor();
  if (entry->error) std::rethrow_exception(entry->error);
}

}  // namespace

bool CheckSynchronize() {
  if (!TThread::IsMainThread()) return false;
  SyncState& s = State();
  bool ran = false;
  for (;;) {
    std::shared_ptr<SyncCall> entry;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      // One entry is taken under the lock and run outside it, so a call may queue further calls,
      // which this loop then runs too.
      if (s.calls.empty()) break;
      entry = s.calls.front();
      s.calls.pop_front();
    }
    ran = true;
    try {
      entry->call();
    } catch (...) {
      if (entry->wait) entry->error = std::current_exception();
    }
    // done is set even after an exception, so a waiting caller always wakes.
    entry->done.SetEvent();
  }
  return ran;
}

// ---------------------------------------------------------------------------
// TThread

TThread::TThread() = default;

TThread::~TThread() {
  // A running thread is stopped and awaited, except when destroyed on its own thread, where
  // waiting would never end.
  if (m_started && !m_finished.load() && GetCurrentThreadId() != m_threadId) {
    Terminate();
    WaitFor();
  }
}

DWORD TThread::MainThreadID() { return State().mainThreadId; }

bool TThread::IsMainThread() { return GetCurrentThreadId() == State().mainThreadId; }

namespace {
int WinPriority(TThreadPriority p) {
  switch (p) {
    case tpIdle: return THREAD_PRIORITY_IDLE;
    case tpLowest: return THREAD_PRIORITY_LOWEST;
    case tpLower: return THREAD_PRIORITY_BELOW_NORMAL;
    case tpNormal: return THREAD_PRIORITY_NORMAL;
    case tpHigher: return THREAD_PRIORITY_ABOVE_NORMAL;
    case tpHighest: return THREAD_PRIORITY_HIGHEST;
    case tpTimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
  }
  return THREAD_PRIORITY_NORMAL;
}
}  // namespace

void TThread::SetPriority(TThreadPriority priority) {
  m_priority = priority;
  if (m_handle) SetThreadPriority(m_handle.Get(), WinPriority(priority));
}

void TThread::Start() {
  if (m_started) return;
  unsigned id = 0;
  // Created suspended so the handle, id and priority are in place before Execute can run.
  const uintptr_t h = _beginthreadex(nullptr, 0, &TThread::ThreadEntry, this, CREATE_SUSPENDED, &id);
  if (h == 0) throw std::runtime_error("thread could not be created");
  m_handle.Reset(reinterpret_cast<HANDLE>(h));
  m_threadId = id;
  m_started = true;
  if (m_priority != tpNormal) SetThreadPriority(m_handle.Get(), WinPriority(m_priority));
  ResumeThread(m_handle.Get());
}

void TThread::Terminate() {
  m_terminated.store(true);
  TerminatedSet();
}

unsigned __stdcall TThread::ThreadEntry(void* self) {
  auto* t = static_cast<TThread*>(self);
  try {
    t->Execute();
  } catch (...) {
    // An exception from Execute is kept in m_fatal instead of escaping the thread function.
    t->m_fatal = std::current_exception();
  }
  if (t->OnTerminate) {
    try {
      // OnTerminate runs on the main thread; its exceptions are swallowed.
      t->Synchronize([t] { t->OnTerminate(*t); });
    } catch (...) {
    }
  }
  const bool freeSelf = t->m_freeOnTerminate;
  const int result = t->m_returnValue.load();
  t->m_finished.store(true);  // from here on another thread may free a thread it owns
  if (freeSelf) delete t;
  return static_cast<unsigned>(result);
}

int TThread::WaitFor() {
  if (!m_started) return m_returnValue.load();
  HANDLE thread = m_handle.Get();
  if (IsMainThread()) {
    HANDLE handles[2] = {thread, State().pending.Handle()};
    for (;;) {
      // On the main thread the wait also wakes for queued calls and for messages sent by other
      // threads, so a worker blocked in Synchronize, as for OnTerminate, can finish instead of
      // deadlocking.
      const DWORD r = MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_SENDMESSAGE);
      if (r == WAIT_OBJECT_0) break;
      if (r == WAIT_OBJECT_0 + 1) {
        CheckSynchronize();
      } else if (r == WAIT_OBJECT_0 + 2) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers sent messages
      } else {
        break;
      }
    }
    // Calls queued just before the thread ended still run before WaitFor returns.
    CheckSynchronize();
  } else {
    WaitForSingleObject(thread, INFINITE);
  }
  return m_returnValue.load();
}

void TThread::Synchronize(const std::function<void()>& call) { RunOnMainThread(call, true); }
void TThread::Synchronize(TThread*, const std::function<void()>& call) { RunOnMainThread(call, true); }
void TThread::Queue(const std::function<void()>& call) { RunOnMainThread(call, false); }
void TThread::Queue(TThread*, const std::function<void()>& call) { RunOnMainThread(call, false); }

}  // namespace vcl
