/*
 * Creates scratch folders and files for the tests through the Win32 API. Each scratch folder sits
 * under the test temp root in a "sealcore" subfolder and is emptied first. Files are written and
 * read back whole, with seeded random bytes as content. Sparse files get single marker bytes whose
 * values SparseMark predicts, so a test can check what it reads back.
 */
#include "TestFiles.h"

#include "Helpers.h"

#include <windows.h>
#include <winioctl.h>

#include <random>
#include <stdexcept>

namespace sealtest {

std::wstring Widen(const std::string& s) { return Utf8ToWide(s); }
std::string Narrow(const std::wstring& w) { return WideToUtf8(w); }

// Any earlier tree is deleted so the folder starts empty. Failures to create the root and
// "sealcore" levels are ignored because they may already exist; only the final folder's creation
// throws.
std::wstring ScratchFolder(const std::wstring& name) {
  std::wstring root = Widen(SF_TEST_TMP);
  for (auto& c : root) {
    if (c == L'/') c = L'\\';
  }
  CreateDirectoryW(root.c_str(), nullptr);
  root += L"\\sealcore";
  CreateDirectoryW(root.c_str(), nullptr);
  const std::wstring folder = root + L"\\" + name;
  DeleteFolderTree(folder);
  if (!CreateDirectoryW(folder.c_str(), nullptr)) throw std::runtime_error("cannot create scratch folder");
  return folder;
}

// The same size and seed always give the same bytes. Each byte is the low 8 bits of one 32-bit
// draw.
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(size);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// CREATE_ALWAYS truncates an existing file. An empty vector skips WriteFile, so the result is an
// empty file.
void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create file");
  DWORD written = 0;
  const bool ok = bytes.empty() ||
                  (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                   written == bytes.size());
  CloseHandle(h);
  if (!ok) throw std::runtime_error("cannot write file");
}

// The whole file is read in one call; an empty file skips ReadFile.
std::vector<uint8_t> ReadBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open file");
  LARGE_INTEGER size{};
  GetFileSizeEx(h, &size);
  std::vector<uint8_t> v(static_cast<size_t>(size.QuadPart));
  DWORD got = 0;
  const bool ok = v.empty() || (ReadFile(h, v.data(), static_cast<DWORD>(v.size()), &got, nullptr) && got == v.size());
  CloseHandle(h);
  if (!ok) throw std::runtime_error("cannot read file");
  return v;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A missing folder gives an empty list. "." and ".." are dropped, and names come in the order the
// file system returns them.
std::vector<std::wstring> ListFolder(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = fd.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

// Mixes in bits 32-39, so a mark above 4 GiB differs from one at the same low byte. For example,
// offset 0x100000010 gives 0xA5^0x10^0x01 = 0xB4.
uint8_t SparseMark(uint64_t offset) { return static_cast<uint8_t>(0xA5 ^ (offset & 0xFF) ^ ((offset >> 32) & 0xFF)); }

void MakeSparseFile(const std::wstring& path, uint64_t size, const std::vector<uint64_t>& marks) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create sparse file");
  DWORD ret = 0;
  // Not every file system knows sparse files; setting the end of file still
  // leaves the gap unwritten on those that allocate lazily.
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ret, nullptr);
  LARGE_INTEGER pos;
  pos.QuadPart = static_cast<LONGLONG>(size);
  bool ok = SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  // Once a step fails, `ok` short-circuits the remaining writes, but the handle is still closed
  // before the throw.
  for (uint64_t m : marks) {
    pos.QuadPart = static_cast<LONGLONG>(m);
    const uint8_t b = SparseMark(m);
    DWORD written = 0;
    ok = ok && SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && WriteFile(h, &b, 1, &written, nullptr);
  }
  CloseHandle(h);
  if (!ok) throw std::runtime_error("cannot size sparse file");
}

}  // namespace sealtest
