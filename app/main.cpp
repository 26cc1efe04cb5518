// Program entry: either clears the unpacked document converter and ends, or
// creates the application's windows and runs the message loop.
#include <windows.h>
#include <shellapi.h>

#include "Forms.h"
#include "Helpers.h"
#include "ProgramEntry.h"
#include "StartForms.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const bool clear = argv && IsClearConvertRun(argc, argv);
  if (argv) LocalFree(argv);
  if (clear) {
    ClearUnpackedConverter(GetProgramFolder());
    return 0;
  }
  vcl::Application->Initialize();
  CreateStartForms();
  vcl::Application->Run();
  return 0;
}
