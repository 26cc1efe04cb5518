// Leaves programs patched by ChangeIcon (with appended data) beside their
// originals, for the Linux-side check with wrestool, icotool and cmp.
//   iconlib_write_outputs OUTPUT_DIR FIXTURE_DIR OTHER_FIXTURE_NAME
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Glyphwright.h"
#include "IconTestSupport.h"

// Exits with 2 when arguments are missing, and with 1 when a fixture cannot be read or ChangeIcon
// does not return 1.
int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::wstring out = std::wstring(argv[1]) + L"\\";
  const std::wstring fixtures = std::wstring(argv[2]) + L"\\";
  const std::wstring ico = fixtures + L"new.ico";
  // Creates each folder along the output path in turn. Starting the search at 3 skips a drive
  // prefix such as C:\. Because out ends in a backslash, the last step creates the folder itself.
  // Errors for folders that already exist are ignored.
  for (size_t at = out.find_first_of(L"\\/", 3); at != std::wstring::npos; at = out.find_first_of(L"\\/", at + 1))
    CreateDirectoryW(out.substr(0, at).c_str(), nullptr);
  std::vector<uint8_t> payload(100003);
  // The same patterned trailer goes on both copies, so the patched file can be compared byte for
  // byte.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 131 + 7);
  for (const std::wstring& name : {std::wstring(L"gw_fixture"), std::wstring(argv[3])}) {
    std::vector<uint8_t> bytes = gwtest::ReadAll(fixtures + name + L".exe");
    if (bytes.empty()) return 1;
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    gwtest::WriteAllBytes(out + name + L".orig.exe", bytes);
    // Both copies start identical, and only the patched copy is then changed in place.
    gwtest::WriteAllBytes(out + name + L".patched.exe", bytes);
    if (ChangeIcon(ico.c_str(), (out + name + L".patched.exe").c_str()) != 1) {
      std::printf("ChangeIcon failed on %ls\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
