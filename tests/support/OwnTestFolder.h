// A folder of the running test's own below the build's temporary root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Helpers.h"
#include "TestPaths.h"

namespace testsupport {

// "<temporary root>\<area>\<suite>-<test>\" (not created): ctest runs the
// cases of one suite as parallel processes, so a folder shared by a suite's
// cases would be emptied by one case while another still uses it.
inline std::wstring OwnTestFolder(const wchar_t* area) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = area;
  if (info) name += L"\\" + Utf8ToWide(info->test_suite_name()) + L"-" + Utf8ToWide(info->name());
  return WinPath(SF_TEST_TMP) + name + L"\\";
}

}  // namespace testsupport
