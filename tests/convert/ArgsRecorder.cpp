// Test stand-in for an outside program: writes its parameters (the command
// line after its own name) as UTF-8 to "<its own path>.args" and the show
// command it was given to "<its own path>.show"; when a file "hang" lies
// beside it, it then waits for a minute.
#include <windows.h>

#include <string>

namespace {

void WriteText(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR parameters, int show) {
  wchar_t self[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  const std::wstring exe = self;
  const std::wstring text = parameters ? parameters : L"";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n, nullptr, nullptr);
  WriteText(exe + L".args", utf8);
  WriteText(exe + L".show", std::to_string(show));
  const std::wstring hang = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"hang";
  if (GetFileAttributesW(hang.c_str()) != INVALID_FILE_ATTRIBUTES) Sleep(60000);
  return 0;
}
