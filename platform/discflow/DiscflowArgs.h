// The burning program's command line: "/q E: C:\path\image.iso". The image
// path may come unquoted and hold blanks, so everything after the drive is
// taken as the path.
#pragma once

#include <string>

struct BurnRequest {
  bool quiet = false;
  wchar_t letter = 0;  // upper case
  std::wstring imagePath;
};

// False when the line does not name a drive and an image.
bool ParseBurnCommandLine(const std::wstring& arguments, BurnRequest& request);
