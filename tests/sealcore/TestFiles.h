// Scratch files for the kernel's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sealtest {

std::wstring Widen(const std::string& s);
std::string Narrow(const std::wstring& s);  // UTF-8

// A fresh, empty folder under the test scratch folder.
std::wstring ScratchFolder(const std::wstring& name);
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed);
void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::wstring& path);
bool Exists(const std::wstring& path);
// Names of the files in a folder.
std::vector<std::wstring> ListFolder(const std::wstring& folder);
// A sparse file of `size` bytes with a few marked bytes at `marks`.
void MakeSparseFile(const std::wstring& path, uint64_t size, const std::vector<uint64_t>& marks);
// The byte MakeSparseFile writes at a marked offset.
uint8_t SparseMark(uint64_t offset);

}  // namespace sealtest
