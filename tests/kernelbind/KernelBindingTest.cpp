// Binding the kernel by ordinal: every start-up code, the presence test, and
// the update library that is bound only after a complete binding.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "Helpers.h"
#include "KernelBinding.h"
#include "../support/TestPaths.h"

namespace {

// A fresh program folder per case: a loaded library stays loaded, so no two
// cases share a folder.
std::wstring MakeFolder(const std::string& name, const char* kernel, const char* update) {
  // DeleteFolderTree clears whatever a previous run left in this case's folder.
  std::wstring folder = testsupport::WinPath(SF_TEST_TMP) + L"kernelbind\\" + Utf8ToWide(name) + L"\\";
  DeleteFolderTree(folder);
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  std::wstring fakes = testsupport::WinPath(SF_FAKE_DIR);
  if (kernel) {
    EXPECT_TRUE(CopyFileW((fakes + Utf8ToWide(kernel) + L".dll").c_str(), (folder + L"Sealcore.dll").c_str(), FALSE));
  }
  if (update) {
    EXPECT_TRUE(CopyFileW((fakes + Utf8ToWide(update) + L".dll").c_str(), (folder + L"kvUpgrade.dll").c_str(), FALSE));
  }
  return folder;
}

template <class F>
F Entry(HMODULE module, const char* name) {
  // GetProcAddress's result is cast through void* to the wanted function type. Callers then call
  // the result directly.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A stand-in kernel's counter: "FakeCreateCount" or "FakeCloseCount".
LONG Count(const TKernelBinding& binding, const char* counter) {
  return Entry<LONG (*)()>(binding.m_hModule, counter)();
}

// code is what LoadKernelFunction must return for this folder.
struct CodeCase {
  const char* name;
  const char* kernel;  // null: no kernel library in the folder
  int code;
};
// Lets gtest print a case by its name.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class StartupCode : public testing::TestWithParam<CodeCase> {};

// An update library is always present here, so a null m_hUpdate shows that the failure alone kept
// it from loading.
TEST_P(StartupCode, FirstMissingEntryDecides) {
  const CodeCase& c = GetParam();
  TKernelBinding binding;
  binding.m_strLibraryFolder = MakeFolder(std::string("code_") + c.name, c.kernel, "fake_update_0");
  EXPECT_EQ(binding.LoadKernelFunction(), c.code);
  EXPECT_FALSE(binding.m_bLoadDll);
  // A failed binding never loads the update library.
  EXPECT_EQ(binding.m_hUpdate, nullptr);
  EXPECT_EQ(binding.m_pfg_CheckSoftwareUpdate, nullptr);
  // The kernel library, once loaded, is kept.
  EXPECT_EQ(binding.m_hModule != nullptr, c.kernel != nullptr);
}

// Some codes cover several cases: a missing library and a missing first ordinal both give 1,
// ordinals 23 and 412 both give 23, and 24, 407 and 408 all give 24. The lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Codes, StartupCode,
    testing::Values(CodeCase{"missing_library", nullptr, 1}, CodeCase{"no1", "fake_kernel_no1", 1},
                    CodeCase{"null_create", "fake_kernel_nullcreate", 2}, CodeCase{"no3", "fake_kernel_no3", 3},
                    CodeCase{"no23", "fake_kernel_no23", 23}, CodeCase{"no412", "fake_kernel_no412", 23},
                    CodeCase{"no350", "fake_kernel_no350", 350}, CodeCase{"no24", "fake_kernel_no24", 24},
                    CodeCase{"no407", "fake_kernel_no407", 24}, CodeCase{"no408", "fake_kernel_no408", 24}),
    [](const testing::TestParamInfo<CodeCase>& param) { return std::string(param.param.name); });

// A null write object stops the binding after the create entry, so the close entry is never bound
// or called.
TEST(KernelBinding, NullWriteObjectStopsBeforeLaterEntries) {
  TKernelBinding binding;
  binding.m_strLibraryFolder = MakeFolder("null_create_fields", "fake_kernel_nullcreate", nullptr);
  ASSERT_EQ(binding.LoadKernelFunction(), 2);
  EXPECT_NE(binding.m_pfNDF_GetLastError, nullptr);
  EXPECT_NE(binding.m_pfNDF_CreateWriteObject, nullptr);
  EXPECT_EQ(binding.m_pfNDF_CloseWriteObject, nullptr);
  EXPECT_EQ(binding.m_pfNDF_SetVersion, nullptr);
  EXPECT_EQ(Count(binding, "FakeCreateCount"), 1);
  EXPECT_EQ(Count(binding, "FakeCloseCount"), 0);
}

// Entries before the missing ordinal stay bound and later ones stay null. The probe object is
// still closed before returning.
TEST(KernelBinding, FailedBindingKeepsEarlierFieldsAndLaterOnesUntouched) {
  TKernelBinding binding;
  binding.m_strLibraryFolder = MakeFolder("no350_fields", "fake_kernel_no350", nullptr);
  ASSERT_EQ(binding.LoadKernelFunction(), 350);
  EXPECT_NE(binding.m_pfCreateUserPlayerCfgFile, nullptr);
  EXPECT_EQ(binding.m_pfNDFCheckFile, nullptr);
  EXPECT_EQ(binding.m_pfNDF_SetPlayerConfig, nullptr);
  // The probe object was closed, with the kernel's own object.
  EXPECT_EQ(Count(binding, "FakeCloseCount"), 1);
  EXPECT_EQ(Entry<int (*)()>(binding.m_hModule, "FakeClosedOwnObject")(), 1);
  // A later call binds again from the start.
  EXPECT_EQ(binding.LoadKernelFunction(), 350);
  EXPECT_EQ(Count(binding, "FakeCreateCount"), 2);
}

// A complete kernel without kvUpgrade.dll still gives 0 and sets m_bLoadDll, leaving the update
// fields null.
TEST(KernelBinding, CompleteKernelWithoutUpdateLibrary) {
  TKernelBinding binding;
  binding.m_strLibraryFolder = MakeFolder("complete_no_update", "fake_kernel_complete", nullptr);
  ASSERT_EQ(binding.LoadKernelFunction(), 0);
  EXPECT_TRUE(binding.m_bLoadDll);
  EXPECT_NE(binding.m_pfIsCDRom, nullptr);
  EXPECT_NE(binding.m_pfIsUsbDsik, nullptr);
  EXPECT_NE(binding.m_pfNDF_SetPlayerConfig, nullptr);
  EXPECT_EQ(binding.m_hUpdate, nullptr);
  EXPECT_EQ(binding.m_pfg_CheckSoftwareUpdate, nullptr);
  EXPECT_EQ(Count(binding, "FakeCreateCount"), 1);
  EXPECT_EQ(Count(binding, "FakeCloseCount"), 1);

  // A second call does no work at all, even with the files gone.
  HMODULE first = binding.m_hModule;
  // Once m_bLoadDll is set, the folder is not looked at again, so the module and the create count
  // stay the same.
  binding.m_strLibraryFolder = L"Z:\\nonexistent\\";
  EXPECT_EQ(binding.LoadKernelFunction(), 0);
  EXPECT_EQ(binding.m_hModule, first);
  EXPECT_EQ(Count(binding, "FakeCreateCount"), 1);
}

TEST(KernelBinding, UpdateLibraryBoundByName) {
  TKernelBinding binding;
  binding.m_strLibraryFolder = MakeFolder("complete_update_1", "fake_kernel_complete", "fake_update_1");
  ASSERT_EQ(binding.LoadKernelFunction(), 0);
  ASSERT_NE(binding.m_hUpdate, nullptr);
  ASSERT_NE(binding.m_pfg_CheckSoftwareUpdate, nullptr);
  RECT rc = {1, 2, 3, 4};
  EXPECT_EQ(binding.m_pfg_CheckSoftwareUpdate(0, rc, "u", "l"), 1);
  RECT seen = {};
  Entry<void (*)(RECT*)>(binding.m_hUpdate, "FakeUpdateRect")(&seen);
  EXPECT_EQ(seen.left, 1);
  EXPECT_EQ(seen.bottom, 4);
}

// An update library without g_CheckSoftwareUpdate is kept loaded, the pointer stays null, and the
// result is still 0.
TEST(KernelBinding, UpdateLibraryWithoutItsFunction) {
  TKernelBinding binding;
  binding.m_strLibraryFolder = MakeFolder("complete_update_none", "fake_kernel_complete", "fake_update_none");
  ASSERT_EQ(binding.LoadKernelFunction(), 0);
  EXPECT_NE(binding.m_hUpdate, nullptr);
  EXPECT_EQ(binding.m_pfg_CheckSoftwareUpdate, nullptr);
}

}  // namespace
