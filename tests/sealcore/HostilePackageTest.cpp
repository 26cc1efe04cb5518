// Hostile and damaged packages against the reader: each case is refused with
// its own status, or opens as far as it is sound, and nothing is read from
// outside the package.
#include <gtest/gtest.h>

#include "HostilePackages.h"
#include "PackageFormat.h"
#include "TestFiles.h"

using namespace sealtest;
using sealcore::ReadStatus;

namespace {

TEST(HostilePackage, ReaderRefusesEachCaseWithItsStatus) {
  const std::wstring dir = ScratchFolder(L"hostile_reader");
  const std::wstring path = dir + L"\\case.vlp";
  for (const HostileCase& c : HostilePackageCases(BuildHostileBase(dir))) {
    WriteBytes(path, c.bytes);
    const ReadOutcome got = OpenAndReadEverything(path);
    EXPECT_EQ(c.listing, got.listing) << c.what;
    EXPECT_EQ(c.reading, got.reading) << c.what;
  }
}

// A self-contained executable cut anywhere after its player is a cut
// package, not a program without one.
TEST(HostilePackage, ExecutableCutAfterItsPlayer) {
  namespace fmt = sealcore::format;
  const std::wstring dir = ScratchFolder(L"hostile_executable");
  const auto base = BuildHostileBase(dir);
  const auto whole = SelfContained({'M', 'Z', 0x90, 0}, "https://example.com", base);
  const std::wstring path = dir + L"\\player.exe";
  struct Case {
    uint64_t size;
    bool executable;
    ReadStatus expected;
  } cases[] = {
      {fmt::kExecutableHomePageOffset - 1, false, ReadStatus::NotAPackage},  // the player alone
      {fmt::kExecutableHomePageOffset + 10, true, ReadStatus::Truncated},
      {fmt::kExecutablePackageOffset, true, ReadStatus::Truncated},
      {fmt::kExecutablePackageOffset + 4, true, ReadStatus::Truncated},
      {fmt::kExecutablePackageOffset + 100, true, ReadStatus::Truncated},
      {whole.size() - 1, true, ReadStatus::Truncated},
      {whole.size(), true, ReadStatus::Ok},
  };
  for (const Case& c : cases) {
    WriteBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(c.size)));
    sealcore::PackageReader r;
    EXPECT_EQ(c.expected, r.Open(path)) << c.size;
    EXPECT_EQ(c.executable, r.IsExecutable()) << c.size;
  }
}

}  // namespace
