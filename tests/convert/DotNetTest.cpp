// The .NET Framework check (registry keys written in the test prefix, in the
// 32-bit view) and the installer step.
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace convert_test;

namespace {

// Tests IsDotNetInstalled and InstallDotNetIfMissing against .NET Framework setup keys that the
// fixture itself writes under HKEY_LOCAL_MACHINE. A named mutex keeps test processes from touching
// the keys at the same time. Each test and each table case clears the NDP subtree in both registry
// views before writing its own values, by default in the 32-bit view. One table pairs written
// values with asked version and service-pack pairs. Another test shows which view is read, and the
// installer test checks whether a program copied under the installer's name was started and with
// which parameters.
constexpr wchar_t kSetupKey[] = L"SOFTWARE\\Microsoft\\NET Framework Setup";
constexpr wchar_t kNdp[] = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\";

struct Value {
  const wchar_t* key;  // below NDP
  const wchar_t* name;
  DWORD data;
};

// Test processes run side by side: one at a time may own the keys.
class DotNetRegistry : public testing::Test {
 protected:
  void SetUp() override {
    // The name lets separate test processes in one session share the mutex. It is created unowned,
    // and ownership is taken by the wait below.
    mutex_ = CreateMutexW(nullptr, FALSE, L"Local\\SealforgeDotNetRegistryTest");
    ASSERT_NE(mutex_, nullptr);
    const DWORD wait = WaitForSingleObject(mutex_, 60000);
    // WAIT_ABANDONED still grants ownership, so a process that died while holding the mutex does
    // not block later runs. After 60 seconds the test fails instead of waiting on.
    ASSERT_TRUE(wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED);
    // Clearing after taking the mutex removes keys left by a run that ended before its TearDown.
    Clear();
  }
  void TearDown() override {
    // Keys are cleared before the mutex is released, so the next holder starts from none.
    Clear();
    if (mutex_) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }
  static void Clear() {
    // Both views are cleared because the view test writes into the 64-bit one.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      HKEY h = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_ALL_ACCESS | view, &h) == ERROR_SUCCESS) {
        // Only the NDP subtree goes; the setup key stays. A view without the setup key is skipped.
        RegDeleteTreeW(h, L"NDP");
        RegCloseKey(h);
      }
    }
  }
  static void Write(const Value& v, REGSAM view = KEY_WOW64_32KEY) {
    HKEY h = nullptr;
    // The key path is created as needed. An ASSERT failure here returns only from this helper, and
    // the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kNdp) + v.key).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | view, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(h, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.data), sizeof v.data),
              ERROR_SUCCESS);
    RegCloseKey(h);
  }
  HANDLE mutex_ = nullptr;
};

struct Asked {
  const wchar_t* version;
  // The least service pack asked for. The table shows that a higher installed one also passes: SP
  // 2 installed answers true for 0 and 2 and false for 3.
  unsigned servicePack;
  bool installed;
};

// The rules the table states are these. A 1.x or 2.0 key needs Install 1 and an SP value, since a
// missing SP or Install 0 both give false. 3.0 needs InstallSuccess under its Setup key, and
// Install alone is not enough. v4\Full takes its service pack from Servicing, so with SP in its
// place v4.0 is not found.
TEST_F(DotNetRegistry, Decisions) {
  const struct {
    const char* name;
    std::vector<Value> values;
    std::vector<Asked> asked;
  } cases[] = {
      {"nothing", {}, {{L"v2.0", 0, false}, {L"v4.0", 0, false}, {L"v3.0", 0, false}, {L"v9", 0, false}}},
      {"2.0 SP2",
       {{L"v2.0.50727", L"Install", 1}, {L"v2.0.50727", L"SP", 2}},
       {{L"v2.0", 0, true}, {L"v2.0", 2, true}, {L"v2.0", 3, false}, {L"v4.0", 0, false}}},
      {"2.0 without SP", {{L"v2.0.50727", L"Install", 1}}, {{L"v2.0", 0, false}}},
      {"2.0 not installed", {{L"v2.0.50727", L"Install", 0}, {L"v2.0.50727", L"SP", 1}}, {{L"v2.0", 0, false}}},
      {"1.1", {{L"v1.1.4322", L"Install", 1}, {L"v1.1.4322", L"SP", 1}}, {{L"v1.1", 1, true}, {L"v2.0", 0, false}}},
      {"3.0 through Setup",
       {{L"v3.0\\Setup", L"InstallSuccess", 1}, {L"v3.0", L"SP", 2}},
       {{L"v3.0", 1, true}, {L"v3.0", 3, false}}},
      {"3.0 without InstallSuccess", {{L"v3.0", L"Install", 1}, {L"v3.0", L"SP", 2}}, {{L"v3.0", 0, false}}},
      // 4.0 alone has no "Release": it does not count as "v4.0" here.
      {"4.0 without Release",
       {{L"v4\\Full", L"Install", 1}, {L"v4\\Full", L"Servicing", 0}},
       {{L"v4.0", 0, false}, {L"v4.8", 0, true}}},
      {"4.5",
       {{L"v4\\Full", L"Install", 1}, {L"v4\\Full", L"Servicing", 0}, {L"v4\\Full", L"Release", 378389}},
       {{L"v4.0", 0, true}, {L"v4.5", 0, true}, {L"v4.5.1", 0, false}, {L"v4.6.2", 0, false}}},
      {"4.6.2",
       {{L"v4\\Full", L"Install", 1}, {L"v4\\Full", L"Servicing", 1}, {L"v4\\Full", L"Release", 394802}},
       {{L"v4.0", 1, true}, {L"v4.6.2", 0, true}, {L"v4.6.2", 2, false}, {L"v4.7", 0, true}}},
      {"4 with SP instead of Servicing",
       {{L"v4\\Full", L"Install", 1}, {L"v4\\Full", L"SP", 0}, {L"v4\\Full", L"Release", 394802}},
       {{L"v4.0", 0, false}}},
  };
  for (const auto& c : cases) {
    // Every case starts from cleared keys, so values never carry over between cases.
    Clear();
    for (const auto& v : c.values) Write(v);
    for (const auto& a : c.asked)
      EXPECT_EQ(IsDotNetInstalled(a.version, a.servicePack), a.installed)
          << c.name << ": " << WideToUtf8(a.version) << " SP" << a.servicePack;
  }
}

// The check reads the 32-bit view, the one the framework's 32-bit setup
// writes. On 64-bit Windows the 64-bit view's keys are never seen; 32-bit
// Windows has one view only, which the 64-bit flag names too.
TEST_F(DotNetRegistry, ReadsTheThirtyTwoBitView) {
  BOOL wow64 = FALSE;
  // There are two views for a 64-bit process, or for a 32-bit one running under WOW64.
  const bool twoViews = sizeof(void*) == 8 || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64);
  Write({L"v2.0.50727", L"Install", 1}, KEY_WOW64_64KEY);
  Write({L"v2.0.50727", L"SP", 2}, KEY_WOW64_64KEY);
  // Values written only with the 64-bit flag are found only on 32-bit Windows, where that flag
  // names the one view there is.
  EXPECT_EQ(IsDotNetInstalled(L"v2.0", 0), !twoViews) << (twoViews ? "64-bit Windows" : "32-bit Windows");
  Clear();
  // Write's default view puts the same values where the check reads, and then they are found.
  Write({L"v2.0.50727", L"Install", 1});
  Write({L"v2.0.50727", L"SP", 2});
  EXPECT_TRUE(IsDotNetInstalled(L"v2.0", 0));
}

TEST_F(DotNetRegistry, InstallerRunsOnlyWhenNeitherVersionIsFound) {
  const struct {
    const char* name;
    bool installer;
    std::vector<Value> values;
    bool runs;
  } cases[] = {
      {"no installer", false, {}, false},
      {"nothing installed", true, {}, true},
      {"2.0 installed", true, {{L"v2.0.50727", L"Install", 1}, {L"v2.0.50727", L"SP", 0}}, false},
      {"4.5 installed",
       true,
       {{L"v4\\Full", L"Install", 1}, {L"v4\\Full", L"Servicing", 0}, {L"v4\\Full", L"Release", 378389}},
       false},
      {"4.0 only", true, {{L"v4\\Full", L"Install", 1}, {L"v4\\Full", L"Servicing", 0}}, true},
  };
  const std::wstring root = FreshFolder();
  int index = 0;
  for (const auto& c : cases) {
    Clear();
    for (const auto& v : c.values) Write(v);
    // Each case gets its own numbered folder, so a .args file from an earlier case cannot count as
    // a run.
    ConversionContext context = ContextIn(root + std::to_wstring(index++) + L"\\");
    // ArgsRecorder copied under this name writes installer.args with its parameters when started,
    // so that file shows whether the installer ran.
    const std::wstring installer = context.programFolder + L"dotnetfx20.exe";
    if (c.installer) {
      ASSERT_TRUE(CopyFileW((TestBinFolder() + L"ArgsRecorder.exe").c_str(), installer.c_str(), FALSE));
    }
    InstallDotNetIfMissing(context);
    // The "4.0 only" case runs the installer because 4.0 without Release does not count as
    // installed.
    EXPECT_EQ(FileExists(installer + L".args"), c.runs) << c.name;
    if (c.runs) {
      EXPECT_EQ(RecordedArgs(installer), L"/q") << c.name;
    }
  }
}

}  // namespace
