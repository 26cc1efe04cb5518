// Damaged and hostile packages made from one small good package. Its keys
// come from the empty password, so anyone who knows the format can rewrite
// its header and file table and seal them again with valid checksums and
// tags: these cases are what a reader must survive, not only random damage.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "PackageReader.h"

namespace sealcore {
// Test messages name the status.
inline void PrintTo(ReadStatus status, std::ostream* os) { *os << ReadStatusText(status); }
}  // namespace sealcore

namespace sealtest {

struct HostileCase {
  std::string what;
  std::vector<uint8_t> bytes;
  sealcore::ReadStatus listing;  // after opening and unlocking: what a file list sees
  sealcore::ReadStatus reading;  // after reading every file's data as well
};

// Builds the small package without a password in `folder`; its bytes.
std::vector<uint8_t> BuildHostileBase(const std::wstring& folder);

// Header, table, data, size and name damage, each with its expected results.
std::vector<HostileCase> HostilePackageCases(const std::vector<uint8_t>& base);

// The self-contained layout: a player, zeros up to its home page block, the
// block, and the package.
std::vector<uint8_t> SelfContained(std::vector<uint8_t> player, const std::string& homePage,
                                   const std::vector<uint8_t>& package);

struct ReadOutcome {
  sealcore::ReadStatus listing;
  sealcore::ReadStatus reading;
};
// Opens with the password, lists, and reads every file to its end.
ReadOutcome OpenAndReadEverything(const std::wstring& path, const std::string& password = "");

}  // namespace sealtest
