// Burning program stand-in: burns a disc image to a burner. With the virtual
// drives of "VirtualDrives.ini" beside it, the "disc" is a folder that
// receives the image. Exit code 0 means burned.
#include <windows.h>

#include <string>

#include "DiscflowArgs.h"
#include "Helpers.h"
#include "OpticalCommon.h"

namespace {

enum ExitCode : int {
  kBurned = 0,
  kBadCommandLine = 1,
  kNoImage = 2,
  kNoDrive = 3,
  kNoBlankDisc = 4,
  kWriteFailed = 5,
  kNoBurningInterface = 6,
};

int Report(const BurnRequest& request, int code, const wchar_t* text) {
  DebugTrace(std::wstring(L"Discflow: ") + text);
  if (!request.quiet && code != kBurned) MessageBoxW(nullptr, text, L"Discflow", MB_ICONERROR | MB_OK);
  return code;
}

// The command line after the program's own name.
std::wstring Arguments() {
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
    if (*line == L'"') quoted = !quoted;
    ++line;
  }
  return line;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  BurnRequest request;
  if (!ParseBurnCommandLine(Arguments(), request))
    return Report(request, kBadCommandLine, L"Usage: Discflow.exe /q <drive>: <image file>");
  if (!FileExists(request.imagePath)) return Report(request, kNoImage, L"The disc image does not exist.");

  if (!optical::VirtualDrivesActive())
    return Report(request, kNoBurningInterface, L"This burning program writes only to virtual drives.");

  optical::VirtualDrive drive;
  if (!optical::LoadVirtualDrive(static_cast<char>(request.letter), drive))
    return Report(request, kNoDrive, L"The drive is not a burner.");
  if (!drive.discPresent || drive.trayOpen || !drive.discBlank)
    return Report(request, kNoBlankDisc, L"There is no blank disc in the drive.");

  // The virtual disc receives the image under its own name.
  if (drive.discFolder.empty()) return Report(request, kWriteFailed, L"The disc's folder cannot be used.");
  DeleteFolderTree(drive.discFolder);
  if (!ForceDirectoryChecked(drive.discFolder) && !DirectoryExists(drive.discFolder))
    return Report(request, kWriteFailed, L"The disc cannot be written.");
  const std::wstring name = request.imagePath.substr(request.imagePath.find_last_of(L"\\/") + 1);
  if (!CopyFileW(request.imagePath.c_str(), (drive.discFolder + name).c_str(), FALSE)) {
    DeleteFolderTree(drive.discFolder);
    return Report(request, kWriteFailed, L"Writing the disc failed.");
  }
  drive.discBlank = false;
  optical::SaveVirtualDiscState(drive);
  return Report(request, kBurned, L"Burned.");
}
