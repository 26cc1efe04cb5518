// A stand-in kernel for the binding tests: every operation the program binds,
// as trivial stubs, plus counters the tests read by name. Variants leave out
// one ordinal (through their .def file) or make the write object fail.
#include <windows.h>

#include <cstdint>

namespace {
int g_object = 0;
LONG g_creates = 0;
LONG g_closes = 0;
void* g_lastClosed = nullptr;
}  // namespace

extern "C" {
uint32_t WINAPI NDF_GetLastError(void) { return 0; }
void* WINAPI NDF_CreateWriteObject(void) {
  InterlockedIncrement(&g_creates);
#ifdef FAKE_NULL_CREATE
  return nullptr;
#else
  return &g_object;
#endif
}
void WINAPI NDF_CloseWriteObject(void* obj) {
  InterlockedIncrement(&g_closes);
  g_lastClosed = obj;
}
int32_t WINAPI FakeStub1(void*) { return 0; }
int32_t WINAPI FakeStub2(void*, void*) { return 0; }

// Read by the tests.
LONG FakeCreateCount(void) { return g_creates; }
LONG FakeCloseCount(void) { return g_closes; }
int FakeClosedOwnObject(void) { return g_lastClosed == &g_object ? 1 : 0; }
}
