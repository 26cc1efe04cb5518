/*
 * Decides whether the program was started only to clear the unpacked document converter, and
 * performs that clearing before any window exists.
 */
#include "ProgramEntry.h"

#include <cwchar>

#include "Helpers.h"

bool IsClearConvertRun(int argc, const wchar_t* const* argv) {
  return argc > 1 && argv[1] && std::wcscmp(argv[1], L"/clearconvert") == 0;
}

void ClearUnpackedConverter(const std::wstring& programFolder) {
  g_langIniPath = programFolder + L"Lang\\Sealforge_English.ini";
  DeleteFolderTree(GetConfigFolder() + L"Docpress\\");
}
