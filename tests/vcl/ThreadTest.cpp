/*
 * Tests the thread class and its sync objects. LambdaThread runs a caller's body on a worker, and
 * PumpUntil serves the main thread's messages while a test waits. The Synchronize tests hand calls
 * from a worker to the main thread and check that those calls are served inside a message box's
 * modal loop, inside a PeekMessage loop, or by WaitFor alone, and that they run in order. The
 * remaining tests check that Queue does not block and that CheckSynchronize runs what it left.
 * They also cover delayed start, waking on Terminate, self-freeing threads, kept exceptions,
 * stopping in the destructor, a critical section and events.
 */
#include "Classes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

#include "SyncObjs.h"
#include "VclTestSupport.h"

using namespace vcl;

namespace {

// A worker that runs a given body.
class LambdaThread : public TThread {
 public:
  // The body is moved in, and the thread starts at once unless `start` is false.
  explicit LambdaThread(std::function<void(LambdaThread&)> body, bool start = true) : m_body(std::move(body)) {
    if (start) Start();
  }
  // Terminate sets the flag a body can poll, and WaitFor then blocks until the body ends. Bodies
  // capture test locals by reference, so they must not outlive the test's scope.
  ~LambdaThread() override {
    Terminate();
    WaitFor();
  }
  using TThread::SetReturnValue;

 protected:
  // The thread passes itself in, so the body can call Synchronize, Queue, Terminated and
  // SetReturnValue.
  void Execute() override { m_body(*this); }

 private:
  std::function<void(LambdaThread&)> m_body;
};

// Runs the main thread's messages until `done` or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  // Unsigned subtraction of tick counts stays right across a wrap of GetTickCount. The function
  // returns false once more than `timeoutMs` has passed with `done` still false.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // This call has no handles, so it returns after 10 ms or when input arrives, which keeps the
    // loop from spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

HWND FindMainThreadBox(const wchar_t* caption) {
  // The caption must match exactly, and only dialog windows owned by the main thread are searched.
  return vcltest::FindThreadDialog(TThread::MainThreadID(), [caption](const std::wstring& t) { return t == caption; });
}

// The other tests rely on this, because their Synchronize calls must come back to the test's own
// thread.
TEST(Thread, MainThreadIsTheTestThread) {
  EXPECT_TRUE(TThread::IsMainThread());
  EXPECT_EQ(TThread::MainThreadID(), GetCurrentThreadId());
}

TEST(Thread, SynchronizeRunsInsideAMessageBoxLoop) {
  static const wchar_t kCaption[] = L"Sync test box";
  std::atomic<DWORD> ranOn{0};
  std::atomic<bool> closedBySync{false};
  LambdaThread worker([&](LambdaThread& self) {
    // Wait for the box, then hand a call to the main thread, which is inside
    // the box's modal loop; the call closes the box.
    HWND box = nullptr;
    // The box may not exist yet. The worker polls for up to 1000 × 10 ms, about 10 s, and calls
    // Synchronize even if nothing is found.
    for (int i = 0; i < 1000 && !(box = FindMainThreadBox(kCaption)); ++i) Sleep(10);
    self.Synchronize([&] {
      ranOn = GetCurrentThreadId();
      // The box is looked up again on the main thread. The click is posted, so the modal loop ends
      // only after this call returns.
      if (HWND b = FindMainThreadBox(kCaption)) {
        PostMessageW(b, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        closedBySync = true;
      }
    });
  });
  // Safety net: should the call not arrive, close the box after a while so
  // that the test fails instead of hanging.
  LambdaThread watchdog([&](LambdaThread& self) {
    // The watchdog waits up to 1500 × 10 ms, about 15 s, which is longer than the worker's search.
    // It steps in only when the call never arrived, and it ends early once terminated.
    for (int i = 0; i < 1500 && !self.Terminated() && !closedBySync; ++i) Sleep(10);
    if (!closedBySync)
      if (HWND b = FindMainThreadBox(kCaption)) PostMessageW(b, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // MessageBoxW blocks the main thread here. It returns IDOK whoever closed the box, so
  // closedBySync is what tells the two cases apart.
  const int r = MessageBoxW(nullptr, L"A worker closes this box through Synchronize.", kCaption, MB_OK);
  EXPECT_EQ(r, IDOK);
  EXPECT_TRUE(closedBySync.load());
  EXPECT_EQ(ranOn.load(), GetCurrentThreadId());
  worker.WaitFor();
  // The watchdog's destructor then waits for it, so neither thread outlives the locals it uses.
  watchdog.Terminate();
}

TEST(Thread, SynchronizeRunsInAProcessMessagesLoop) {
  std::atomic<int> calls{0};
  std::atomic<bool> allOnMain{true};
  LambdaThread worker([&](LambdaThread& self) {
    for (int i = 0; i < 20; ++i)
      self.Synchronize([&] {
        if (GetCurrentThreadId() != TThread::MainThreadID()) allOnMain = false;
        ++calls;
      });
  });
  // Each Synchronize blocks the worker until it is served, so Finished implies that all 20 calls
  // have run.
  EXPECT_TRUE(PumpUntil([&] { return worker.Finished(); }, 10000));
  EXPECT_EQ(calls.load(), 20);
  EXPECT_TRUE(allOnMain.load());
}

TEST(Thread, WaitForOnTheMainThreadRunsPendingSynchronizeCalls) {
  // The vector needs no lock, because every push_back runs on the main thread through Synchronize.
  std::vector<int> order;  // touched only on the main thread
  LambdaThread worker([&](LambdaThread& self) {
    for (int i = 0; i < 5; ++i) self.Synchronize([&order, i] { order.push_back(i); });
    self.SetReturnValue(77);
  });
  // No message loop here: WaitFor alone must serve the calls.
  EXPECT_EQ(worker.WaitFor(), 77);
  // An order of 0..4 shows that the calls were served one at a time, in the order they were sent.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(worker.ReturnValue(), 77);
  EXPECT_TRUE(worker.Finished());
  EXPECT_EQ(worker.WaitFor(), 77);  // again: returns at once
}

TEST(Thread, SynchronizeOnTheMainThreadRunsDirectly) {
  bool ran = false;
  // On the main thread, both Synchronize and Queue run the call before returning, as `queued`
  // being true right after shows.
  TThread::Synchronize(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
  bool queued = false;
  TThread::Queue(nullptr, [&] { queued = true; });
  EXPECT_TRUE(queued);
}

TEST(Thread, SynchronizeRethrowsInTheWorker) {
  std::atomic<bool> caught{false};
  LambdaThread worker([&](LambdaThread& self) {
    try {
      // The exception thrown in the main-thread call comes back out of Synchronize in the worker.
      self.Synchronize([] { throw std::runtime_error("from the main thread"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  worker.WaitFor();
  EXPECT_TRUE(caught.load());
}

TEST(Thread, QueueDoesNotWait) {
  TSimpleEvent release;
  std::atomic<bool> workerPassed{false};
  std::atomic<int> ran{0};
  LambdaThread worker([&](LambdaThread& self) {
    self.Queue([&] { ++ran; });
    // The worker then blocks on `release`, so it stays alive until the main thread has checked
    // both counters.
    workerPassed = true;  // reached although the main thread has not run the call yet
    release.WaitFor(10000);
  });
  const DWORD start = GetTickCount();
  while (!workerPassed && GetTickCount() - start < 10000) Sleep(5);
  // The main thread only sleeps while waiting and never pumps messages, so the queued call cannot
  // have run yet.
  EXPECT_TRUE(workerPassed.load());
  EXPECT_EQ(ran.load(), 0);
  // CheckSynchronize runs the pending call on this thread and, with one call pending, returns
  // true.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(ran.load(), 1);
  release.SetEvent();
  worker.WaitFor();
}

// A worker that sleeps on an event until it is told to stop.
class SleepyThread : public TThread {
 public:
  // The counter is bumped on destruction, so a self-freeing thread's delete can be observed.
  SleepyThread(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
  ~SleepyThread() override { ++m_destroyed; }
  TSimpleEvent wake;
  TSimpleEvent running;
  std::atomic<int> rounds{0};

 protected:
  // Each pass waits up to 5 s and counts one round. The return value 5 marks a normal exit.
  void Execute() override {
    running.SetEvent();
    while (!Terminated()) {
      wake.WaitFor(5000);
      ++rounds;
    }
    SetReturnValue(5);
  }
  // Terminate calls this hook, and setting `wake` ends the wait at once rather than after the 5 s
  // timeout.
  void TerminatedSet() override { wake.SetEvent(); }

 private:
  std::atomic<int>& m_destroyed;
};

TEST(Thread, StartLaterTerminateWakesAndWaits) {
  std::atomic<int> destroyed{0};
  SleepyThread t(destroyed);
  EXPECT_FALSE(t.Started());
  EXPECT_EQ(t.Handle(), nullptr);
  t.SetPriority(tpIdle);
  // WaitFor on a thread that was never started returns 0 without blocking.
  EXPECT_EQ(t.WaitFor(), 0);  // never started: returns at once
  t.Start();
  // The second Start has no effect: the thread started once, and its handle and priority are
  // checked below.
  t.Start();  // only once
  EXPECT_TRUE(t.Started());
  EXPECT_NE(t.Handle(), nullptr);
  // The priority set before Start is applied when the thread is created.
  EXPECT_EQ(GetThreadPriority(t.Handle()), THREAD_PRIORITY_IDLE);
  // The assertion stops the test if the thread never ran, so nothing below waits on a dead thread.
  ASSERT_EQ(t.running.WaitFor(5000), wrSignaled);
  Sleep(20);
  EXPECT_FALSE(t.Finished());
  const DWORD start = GetTickCount();
  t.Terminate();
  EXPECT_TRUE(t.Terminated());
  EXPECT_EQ(t.WaitFor(), 5);
  EXPECT_LT(GetTickCount() - start, 3000u);  // woken, not timed out
  // There is exactly one round: TerminatedSet woke the wait, and the loop then saw Terminated.
  EXPECT_EQ(t.rounds.load(), 1);
}

TEST(Thread, FreeOnTerminateAndOnTerminateOnMainThread) {
  std::atomic<int> destroyed{0};
  std::atomic<DWORD> onTerminateThread{0};
  auto* t = new SleepyThread(destroyed);
  // The thread deletes itself after it finishes, so the test never frees `t`.
  t->SetFreeOnTerminate(true);
  t->OnTerminate = [&](TThread&) { onTerminateThread = GetCurrentThreadId(); };
  t->Start();
  t->Terminate();
  // OnTerminate runs on the main thread, so messages must be pumped for it and for the delete to
  // happen.
  EXPECT_TRUE(PumpUntil([&] { return destroyed.load() == 1; }, 10000));
  EXPECT_EQ(onTerminateThread.load(), GetCurrentThreadId());
}

TEST(Thread, ExceptionInExecuteIsKept) {
  LambdaThread worker([](LambdaThread&) { throw std::logic_error("broken"); });
  // An exception escaping Execute does not propagate out of WaitFor. It is kept as an
  // exception_ptr.
  worker.WaitFor();
  ASSERT_TRUE(worker.FatalException() != nullptr);
  EXPECT_THROW(std::rethrow_exception(worker.FatalException()), std::logic_error);
}

TEST(Thread, DestroyingARunningThreadStopsIt) {
  std::atomic<bool> ended{false};
  {
    LambdaThread worker([&](LambdaThread& self) {
      while (!self.Terminated()) Sleep(5);
      ended = true;
    });
    // Leaving the scope runs ~LambdaThread, whose Terminate and WaitFor end the loop before
    // `ended` is read.
    Sleep(20);
  }
  EXPECT_TRUE(ended.load());
}

TEST(SyncObjs, CriticalSectionGuardsACounter) {
  TCriticalSection lock;
  long counter = 0;
  std::vector<std::unique_ptr<LambdaThread>> workers;
  for (int w = 0; w < 4; ++w)
    workers.push_back(std::make_unique<LambdaThread>([&](LambdaThread&) {
      for (int i = 0; i < 20000; ++i) {
        TLockGuard guard(lock);
        // The read and the write are split, so increments would be lost without the guard. With
        // it, 4 × 20000 gives 80000.
        const long v = counter;
        counter = v + 1;
      }
    }));
  for (auto& w : workers) w->WaitFor();
  EXPECT_EQ(counter, 80000);
  // TryEnter succeeds only if every guard released the lock.
  EXPECT_TRUE(lock.TryEnter());
  lock.Leave();
}

TEST(SyncObjs, EventsSignalAndTimeOut) {
  TSimpleEvent manual;
  EXPECT_EQ(manual.WaitFor(10), wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  // A manual-reset event stays set through repeated waits until ResetEvent.
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);  // stays set
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);
  TEvent autoReset(false, true);
  EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
  // Here, a successful wait consumes the signal.
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);  // consumed
  LambdaThread setter([&](LambdaThread&) {
    Sleep(20);
    autoReset.SetEvent();
  });
  // The setter signals after about 20 ms, well within the 5000 ms wait.
  EXPECT_EQ(autoReset.WaitFor(5000), wrSignaled);
}

}  // namespace
