// The play settings record, byte for byte: every byte the filling does not
// set must stay zero.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "Helpers.h"
#include "PlayerConfigFill.h"

namespace {

// The settings of the common case: password, folder, no pages, source ratio,
// floating watermark every 10 s at 15/10, font 10, blue.
TBuildSettings Common() {
  // Each value set here shows up at a fixed offset in CommonNumbers: interval 10 at 9336, top 15
  // at 9344, left 10 at 9340, font size 10 at 9324, colour 0x00FF0000 unchanged at 9328, and
  // floating placement as 1 at 9332.
  TBuildSettings s;
  s.rdSamePw = true;
  s.rdAspectOrg = true;
  s.rdLogoAutoPos = true;
  s.edLogoAutoFreq.Text = L"10";
  s.edLogoTop.Text = L"15";
  s.edLogoLeft.Text = L"10";
  s.edLogoFontSize.Text = L"10";
  s.lbDemoClr = 0x00FF0000;
  // The blanks around the identifier are expected to be trimmed, so the record holds "My Project"
  // at kProject.
  s.edProjectID.Text = L"  My Project  ";
  s.edStartPlayUrl.Hint = L"http://";
  s.edEndPlayUrl.Hint = L"http://";
  return s;
}

// Offsets written by the filling, with their 32-bit values; texts separately.
using Numbers = std::map<size_t, uint32_t>;
using Texts = std::map<size_t, std::string>;  // offset -> bytes (field-relative zero elsewhere)

// Each case starts from Common(), applies change, passes projectId and batch to CreatePlayerConfig
// and expects complete as its return; numbers and texts list the only bytes that may be nonzero.
struct Case {
  const char* name;
  std::function<void(TBuildSettings&)> change;
  std::wstring projectId;
  std::wstring batch;
  bool complete;
  Numbers numbers;
  Texts texts;
};

// kEnd is kStart + 1024, so each page field is 1,024 bytes: 1,023 bytes of text plus the
// terminating zero fit, and 1,024 bytes do not.
constexpr size_t kProject = 1124, kStart = 7268, kEnd = 8292;

// Offset 0 holds the password choice (2 same password, 1 none, 0 neither) and offset 4 the device
// (1 by default, 2 USB, 3 disc); the zeros at 9316 and 9320 are listed so the cases below can
// change them.
Numbers CommonNumbers(uint32_t device = 1) {
  return {{0, 2}, {4, device}, {9316, 0}, {9320, 0}, {9324, 10}, {9328, 0xFF0000},
          {9332, 1}, {9336, 10}, {9340, 10}, {9344, 15}};
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Builds the whole expected record as zeros plus the listed numbers and texts, so any other byte
// the filling leaves unset shows up as a mismatch.
void ExpectRecord(const VIDEO_PLAYER_CONFIG& cfg, const Numbers& numbers, const Texts& texts, const char* name) {
  uint8_t expected[sizeof(VIDEO_PLAYER_CONFIG)] = {};
  // Copies the 4 bytes of each value in the host's byte order, matching how the record stores its
  // 32-bit fields.
  for (const auto& [offset, value] : numbers) memcpy(expected + offset, &value, 4);
  for (const auto& [offset, bytes] : texts) memcpy(expected + offset, bytes.data(), bytes.size());
  const auto* actual = reinterpret_cast<const uint8_t*>(&cfg);
  for (size_t i = 0; i < sizeof expected; ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << name << ": byte " << i << " is " << int(actual[i]) << ", expected " << int(expected[i]);
      // Only the first differing byte is reported, keeping one failure line per case.
      return;
    }
  }
}

TEST(PlayerConfig, RecordByteForByte) {
  // A separate build puts the identifier at the start of the 1,024-byte field and the 38-character
  // batch identity at 985, so it ends at byte 1,023 and the last byte stays zero.
  const std::string batch = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
  std::string batchField(1024, '\0');
  memcpy(batchField.data(), "PID-clip", 8);
  memcpy(batchField.data() + 985, batch.data(), 38);
  const std::string url1023 = Repeat('u', 1023);

  const Case cases[] = {
      {"common case, trimmed identifier", [](TBuildSettings&) {}, L"", L"", true, CommonNumbers(),
       {{kProject, "My Project"}}},
      {"USB wins over disc", [](TBuildSettings& s) { s.rdUSB = s.rdCDROM = true; }, L"", L"", true,
       CommonNumbers(2), {{kProject, "My Project"}}},
      {"disc", [](TBuildSettings& s) { s.rdCDROM = true; }, L"", L"", true, CommonNumbers(3),
       {{kProject, "My Project"}}},
      {"no password wins", [](TBuildSettings& s) { s.rdNoPw = true; }, L"", L"", true,
       [] { auto n = CommonNumbers(); n[0] = 1; return n; }(), {{kProject, "My Project"}}},
      {"neither password radio",
       [](TBuildSettings& s) { s.rdSamePw = false; }, L"", L"", true,
       [] { auto n = CommonNumbers(); n[0] = 0; return n; }(), {{kProject, "My Project"}}},
      {"start page equal to its placeholder, end page ticked but empty",
       [](TBuildSettings& s) {
         // A start page equal to its hint and a ticked but empty end page both leave their fields
         // zero.
         s.cbStartPlayUrl = true;
         s.edStartPlayUrl.Text = L"http://";
         s.cbEndPlayUrl = true;
       },
       L"", L"", true, CommonNumbers(), {{kProject, "My Project"}}},
      {"pages as typed, not trimmed",
       [](TBuildSettings& s) {
         s.cbStartPlayUrl = true;
         // Page text is kept with its blanks, unlike the identifier.
         s.edStartPlayUrl.Text = L" http://a.example/ ";
         s.cbEndPlayUrl = true;
         // Page text is stored as UTF-8: the accented character becomes the two bytes C3 A9.
         s.edEndPlayUrl.Text = L"http://b.example/\u00e9";
       },
       L"", L"", true, CommonNumbers(),
       {{kProject, "My Project"}, {kStart, " http://a.example/ "}, {kEnd, "http://b.example/\xc3\xa9"}}},
      {"page text unticked is ignored",
       [](TBuildSettings& s) { s.edStartPlayUrl.Text = L"http://x/"; }, L"", L"", true, CommonNumbers(),
       {{kProject, "My Project"}}},
      {"start page of 1,023 bytes fits",
       [&](TBuildSettings& s) {
         s.cbStartPlayUrl = true;
         s.edStartPlayUrl.Text = std::wstring(1023, L'u');
       },
       L"", L"", true, CommonNumbers(), {{kProject, "My Project"}, {kStart, url1023}}},
      {"start page of 1,024 bytes ends the filling",
       [](TBuildSettings& s) {
         s.cbStartPlayUrl = true;
         // An over-long page makes the filling return false with only offsets 0 and 4 set; every
         // byte after them, including the end page, is expected zero rather than the 0xCC fill.
         s.edStartPlayUrl.Text = std::wstring(1024, L'u');
         s.cbEndPlayUrl = true;
         s.edEndPlayUrl.Text = L"http://end/";
       },
       L"", L"", false, {{0, 2}, {4, 1}}, {}},
      {"two-byte characters past the limit end it too",
       [](TBuildSettings& s) {
         s.cbEndPlayUrl = true;
         // 512 two-byte UTF-8 characters make 1,024 bytes, one past the limit, although only 512
         // characters were typed.
         s.edEndPlayUrl.Text = std::wstring(512, L'\u00e9');  // 1,024 bytes
       },
       L"", L"", false, {{0, 2}, {4, 1}}, {}},
      {"16:9 over size over source",
       [](TBuildSettings& s) { s.rdAspectSize = s.rdAspect169 = s.cbFullScreen = true; }, L"", L"", true,
       [] { auto n = CommonNumbers(); n[9316] = 2; n[9320] = 1; return n; }(), {{kProject, "My Project"}}},
      {"fixed watermark, corner entry 2, any interval",
       [](TBuildSettings& s) {
         s.rdLogoAutoPos = false;
         s.rdLogoFixPos = true;
         // Corner entry 2 is expected as 4 at 9332, and the interval at 9336 becomes 0 because
         // only a floating watermark keeps it.
         s.cmbFixCorner = 2;
         s.edLogoAutoFreq.Text = L"99";
       },
       L"", L"", true, [] { auto n = CommonNumbers(); n[9332] = 4; n[9336] = 0; return n; }(),
       {{kProject, "My Project"}}},
      {"fixed watermark, no corner chosen",
       [](TBuildSettings& s) {
         s.rdLogoAutoPos = false;
         s.rdLogoFixPos = true;
         // No corner chosen gives 0 at 9332.
         s.cmbFixCorner = -1;
       },
       L"", L"", true, [] { auto n = CommonNumbers(); n[9332] = 0; n[9336] = 0; return n; }(),
       {{kProject, "My Project"}}},
      {"whole screen with an empty interval",
       [](TBuildSettings& s) {
         s.rdLogoAutoPos = false;
         s.rdLogoAllScreen = true;
         // The whole-screen placement is written as 2; its interval is 0 whatever the text.
         s.edLogoAutoFreq.Text = L"";
       },
       L"", L"", true, [] { auto n = CommonNumbers(); n[9332] = 2; n[9336] = 0; return n; }(),
       {{kProject, "My Project"}}},
      {"no placement radio",
       [](TBuildSettings& s) { s.rdLogoAutoPos = false; }, L"", L"", true,
       [] { auto n = CommonNumbers(); n[9332] = 0; n[9336] = 0; return n; }(), {{kProject, "My Project"}}},
      {"numbers that are not numbers count as 0, empty ones are left",
       [](TBuildSettings& s) {
         // Text with trailing letters, empty text and a value beyond 32 bits are all expected as 0
         // at their offsets.
         s.edLogoTop.Text = L"12a";
         s.edLogoLeft.Text = L"";
         s.edLogoFontSize.Text = L"99999999999";
       },
       L"", L"", true,
       [] { auto n = CommonNumbers(); n[9344] = 0; n[9340] = 0; n[9324] = 0; return n; }(),
       {{kProject, "My Project"}}},
      {"separate build: identifier and batch identity", [](TBuildSettings&) {}, L"PID-clip",
       Utf8ToWide(batch), true, CommonNumbers(), {{kProject, batchField}}},
      {"empty identifier stays empty", [](TBuildSettings& s) { s.edProjectID.Text = L"   "; }, L"", L"", true,
       CommonNumbers(), {}},
      {"identifier equal to its placeholder is empty",
       [](TBuildSettings& s) { s.edProjectID.Text = s.edProjectID.Hint = L"Project name"; }, L"", L"", true,
       CommonNumbers(), {}},
  };
  for (const Case& c : cases) {
    TBuildSettings s = Common();
    c.change(s);
    VIDEO_PLAYER_CONFIG cfg;
    // Filling the record with 0xCC first proves the function zeroes every byte it does not set,
    // since ExpectRecord expects zeros there.
    memset(&cfg, 0xCC, sizeof cfg);
    EXPECT_EQ(CreatePlayerConfig(s, c.projectId, c.batch, cfg), c.complete) << c.name;
    ExpectRecord(cfg, c.numbers, c.texts, c.name);
  }
}

}  // namespace
