// A stand-in update library: answers FAKE_UPDATE_RESULT and remembers the
// arguments it was called with.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {
LONG g_calls = 0;
RECT g_rect = {};
char g_url[512] = {};
char g_lang[512] = {};
}  // namespace

extern "C" {
int32_t WINAPI g_CheckSoftwareUpdate(uint32_t, RECT rcParent, const char* szURL, const char* szLangPath) {
  InterlockedIncrement(&g_calls);
  g_rect = rcParent;
  lstrcpynA(g_url, szURL ? szURL : "", sizeof g_url);
  lstrcpynA(g_lang, szLangPath ? szLangPath : "", sizeof g_lang);
  return FAKE_UPDATE_RESULT;
}
LONG FakeUpdateCalls(void) { return g_calls; }
const char* FakeUpdateUrl(void) { return g_url; }
const char* FakeUpdateLangPath(void) { return g_lang; }
void FakeUpdateRect(RECT* out) { *out = g_rect; }
}
