/*
 * Checks the icon library on copies of fixture programs kept in a scratch folder of their own for
 * each test. ReplaceIconImages and ChangeIcon overwrite the program's icon images in place where
 * the icon file has a matching size, and report through trace lines. ChangeExeIcon stores the icon
 * file's first image as a one-entry group. The fixture class empties the folder, collects trace
 * lines in lines_ and ends any program it started. Results are checked byte by byte against the
 * program's icon layout and through Windows' own resource loading, and every refusal must leave
 * the program unchanged.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TestPaths.h"
#include "Glyphwright.h"
#include "Helpers.h"
#include "IconReplace.h"
#include "IconTestSupport.h"
#include "PeResources.h"

namespace {

using gwtest::ReadAll;
using gwtest::WriteAllBytes;

// A fixture's path is the fixture folder followed by its UTF-8 name converted to wide characters.
std::wstring Fixture(const std::string& name) { return testsupport::WinPath(GW_FIXTURE_DIR) + Utf8ToWide(name); }

// These are the exact trace lines the library writes; they are compared whole and in order with
// what lines_ collects.
const std::wstring kNotFound16 = L"未找到 16 * 32 大小,BitCount为：4 的ICON";
const std::wstring kNotFound32 = L"未找到 32 * 64 大小,BitCount为：32 的ICON";
const std::wstring kNotFound48 = L"未找到 48 * 96 大小,BitCount为：8 的ICON";
const std::wstring kTwoOfFour = L"替换程序图标成功! \r\n其中图像总数 4 个，成功替换 2 个。";
const std::wstring kNoneOfFour = L"其中图像总数 4 个，成功替换 0 个。";
const std::wstring kNoIcons = L"程序文件中没有图标，所以无须替换。";
const std::wstring kOpenFailed = L"打开程序文件失败。";
const std::wstring kIcoFailed = L"读取ICO文件失败。";
const std::wstring kReplaceFailed = L"替换程序文件失败。";

// Bytes appended behind a program, as a self-contained executable carries.
std::vector<uint8_t> Payload(size_t size) {
  // Byte i is the low byte of i * 131 + 7, so the payload repeats every 256 bytes: 7, 138, then
  // 269 mod 256 = 13.
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  return bytes;
}

// The raw bytes of image `index` of an icon file, by its directory entry.
std::vector<uint8_t> IcoImageBytes(const std::vector<uint8_t>& ico, size_t index) {
  // An icon file has a 6-byte header followed by one 16-byte entry per image, with the image's
  // size at entry byte 8 and its offset at byte 12. For index 1 the entry starts at 22, so the
  // size is read at 30 and the offset at 34.
  const uint8_t* e = &ico[6 + 16 * index];
  const uint32_t size = ReadU32(e + 8);
  const uint32_t offset = ReadU32(e + 12);
  return std::vector<uint8_t>(ico.begin() + offset, ico.begin() + offset + size);
}

// A resource of a program as Windows' own resource functions see it.
std::vector<uint8_t> LoadedResource(const std::wstring& exe, LPCWSTR type, int id, WORD language) {
  // Loading the program as a data file maps its resources without running it. On a load failure or
  // an absent resource the result is empty, which the tests can tell from real bytes.
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  std::vector<uint8_t> bytes;
  if (module == nullptr) return bytes;
  HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
  if (found != nullptr) {
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    bytes.assign(data, data + SizeofResource(module, found));
  }
  FreeLibrary(module);
  return bytes;
}

// Images are looked up in this language; the group ChangeExeIcon stores is looked up with language
// 0.
const WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

class IconReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a folder named after its suite and test under the temporary root, emptied
    // first so nothing from an earlier run remains.
    root_ = testsupport::WinPath(SF_TEST_TMP) + L"iconlib\\" +
            Utf8ToWide(std::string(info->test_suite_name()) + "_" + info->name()) + L"\\";
    DeleteFolderTree(root_);
    ASSERT_TRUE(ForceDirectoryChecked(root_));
    // Every trace line the library writes during the test is appended to lines_. TearDown detaches
    // the sink before the fixture goes away.
    SetDebugTraceSink([this](const std::wstring& line) { lines_.push_back(line); });
  }
  void TearDown() override {
    SetDebugTraceSink(nullptr);
    // StopRunning in TearDown ends a started program even when an assertion left the test early,
    // so the folder can be deleted.
    StopRunning();
    DeleteFolderTree(root_);
  }

  // A copy of a fixture program in the scratch folder, with `payload` appended.
  std::wstring ProgramCopy(const std::string& fixture, size_t payload = 0, const std::string& copyName = "") {
    std::vector<uint8_t> bytes = ReadAll(Fixture(fixture));
    const std::vector<uint8_t> extra = Payload(payload);
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    // A file of its own per fixture (or per name given): a copy just read as
    // a data file is not overwritten while the system may still hold it.
    const std::wstring path = root_ + Utf8ToWide(copyName.empty() ? fixture : copyName);
    WriteAllBytes(path, bytes);
    return path;
  }

  // The icon file for ChangeExeIcon, which opens it unshared: a copy of the
  // test's own, so that tests running beside it can still read the fixture.
  std::wstring ExclusiveIco() {
    const std::wstring path = root_ + L"exclusive.ico";
    if (!FileExists(path)) WriteAllBytes(path, ReadAll(Fixture("new.ico")));
    return path;
  }

  // Starts the program and waits until it runs.
  void StartRunning(const std::wstring& exe) {
    // The event name carries this process's id, so test processes running side by side do not
    // share it. The event is manual-reset and starts unsignalled.
    const std::wstring event = L"gw_ready_" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(ready, nullptr);
    // The program is given "wait" and the event name, and the test then waits up to 20 seconds for
    // the event to be signalled.
    std::wstring command = L"\"" + exe + L"\" wait " + event;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    ASSERT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &running_));
    // Only the process handle is kept, in running_, for StopRunning.
    CloseHandle(running_.hThread);
    EXPECT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0);
    CloseHandle(ready);
  }
  void StopRunning() {
    // A null hProcess means no program is running, so a call without a start, or a second call,
    // does nothing.
    if (running_.hProcess == nullptr) return;
    TerminateProcess(running_.hProcess, 0);
    WaitForSingleObject(running_.hProcess, 10000);
    CloseHandle(running_.hProcess);
    running_.hProcess = nullptr;
  }

  // root_ ends in a backslash, so file names are appended to it directly.
  std::wstring root_;
  std::vector<std::wstring> lines_;
  PROCESS_INFORMATION running_{};
};

// Every byte that differs between the two files lies inside one of the
// program's icon images that the new icon file has a size for.
void ExpectOnlyIconBytesChanged(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                const std::vector<size_t>& replaced) {
  // Replacement must happen in place: the file keeps its size, and a mask marks the bytes of the
  // listed images at the offsets the original's layout gives.
  ASSERT_EQ(after.size(), before.size());
  MemorySource source(before.data(), before.size());
  PeLayout layout;
  ASSERT_EQ(ReadPeLayout(source, layout), PeStatus::Ok);
  IconResources icons;
  ASSERT_EQ(ScanIconResources(source, layout, icons), IconScanStatus::Ok);
  std::vector<bool> allowed(before.size(), false);
  // For replaced {1, 2}, only the second and third images' bytes may differ. A change in a header,
  // the directory or an appended payload fails the test, and at least one byte must change.
  for (size_t i : replaced)
    for (uint64_t k = 0; k < icons.images[i].size; ++k) allowed[icons.images[i].offset + k] = true;
  size_t changed = 0;
  for (size_t k = 0; k < before.size(); ++k) {
    if (before[k] == after[k]) continue;
    ++changed;
    ASSERT_TRUE(allowed[k]) << "byte " << k << " changed outside the icon images";
  }
  EXPECT_GT(changed, 0u);
}

struct ChangeCase {
  const char* name;
  // result is what ReplaceIconImages must return, and lines are the trace lines expected in order.
  std::string program;  // fixture name; "" for a missing file, "ico" for a non-program
  std::string ico;      // fixture name; "" for a missing file
  size_t payload;
  int32_t result;
  std::vector<std::wstring> lines;
};

TEST_F(IconReplaceTest, ChangeIconCases) {
  const std::vector<ChangeCase> cases = {
      {"new sizes over a native program", "gw_fixture.exe", "new.ico", 0, 1, {kNotFound16, kTwoOfFour}},
      {"new sizes over the other architecture", GW_OTHER_FIXTURE, "new.ico", 0, 1, {kNotFound16, kTwoOfFour}},
      {"appended payload kept", "gw_fixture.exe", "new.ico", (1 << 20) + 3, 1, {kNotFound16, kTwoOfFour}},
      {"image too large for its resource", "gw_fixture.exe", "deep16.ico", 0, 0,
       {kNotFound32, kNotFound48, kNoneOfFour}},
      {"program without resources", "gw_fixture_plain.exe", "new.ico", 0, 0, {kNoIcons}},
      {"not a program", "ico", "new.ico", 0, 0, {kNoIcons}},
      {"missing program", "", "new.ico", 0, 0, {kOpenFailed}},
      {"missing icon file", "gw_fixture.exe", "", 0, 0, {kIcoFailed}},
  };
  const std::vector<uint8_t> newIco = ReadAll(Fixture("new.ico"));
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    // With no program named, exe points at a file that is never written. The name "ico" writes the
    // icon file's bytes under an .exe name.
    std::wstring exe = root_ + L"missing.exe";
    if (c.program == "ico") {
      exe = root_ + L"not-a-program.exe";
      WriteAllBytes(exe, newIco);
    } else if (!c.program.empty()) {
      exe = ProgramCopy(c.program, c.payload);
    }
    const std::wstring ico = c.ico.empty() ? root_ + L"missing.ico" : Fixture(c.ico);
    const std::vector<uint8_t> before = ReadAll(exe);

    EXPECT_EQ(ReplaceIconImages(ico.c_str(), exe.c_str()), c.result);
    EXPECT_EQ(lines_, c.lines);
    // No ".Modified" file may remain after any case, whether it succeeds or fails.
    EXPECT_FALSE(FileExists(exe + L".Modified"));
    const std::vector<uint8_t> after = ReadAll(exe);
    // A failed case must leave the program byte for byte as it was.
    if (c.result == 0) {
      EXPECT_EQ(after, before);
      continue;
    }
    // Images 1 and 2 are the ones new.ico has sizes for. Resource ids 1 to 4 correspond to images
    // 0 to 3, so ids 2 and 3 must hold new.ico's images and ids 1 and 4 keep app.ico's.
    ExpectOnlyIconBytesChanged(before, after, {1, 2});
    // Windows' own resource functions see the new 32x32 and 48x48 images
    // and the old 16x16 and PNG ones.
    const std::vector<uint8_t> oldIco = ReadAll(Fixture("app.ico"));
    EXPECT_EQ(LoadedResource(exe, RT_ICON, 1, kEnglishUs), IcoImageBytes(oldIco, 0));
    EXPECT_EQ(LoadedResource(exe, RT_ICON, 2, kEnglishUs), IcoImageBytes(newIco, 1));
    EXPECT_EQ(LoadedResource(exe, RT_ICON, 3, kEnglishUs), IcoImageBytes(newIco, 2));
    EXPECT_EQ(LoadedResource(exe, RT_ICON, 4, kEnglishUs), IcoImageBytes(oldIco, 3));
  }
}

TEST_F(IconReplaceTest, RunningProgramStaysIntact) {
  // While the program runs its file cannot be replaced, so the call returns 0 and the program
  // stays as it was, while the patched ".Modified" copy remains.
  const std::wstring exe = ProgramCopy("gw_fixture.exe", 4096);
  const std::vector<uint8_t> before = ReadAll(exe);
  StartRunning(exe);
  EXPECT_EQ(ReplaceIconImages(Fixture("new.ico").c_str(), exe.c_str()), 0);
  EXPECT_EQ(lines_, (std::vector<std::wstring>{kNotFound16, kReplaceFailed}));
  StopRunning();
  EXPECT_EQ(ReadAll(exe), before);
  // The patched copy stays beside the program.
  ExpectOnlyIconBytesChanged(before, ReadAll(exe + L".Modified"), {1, 2});

  // The same through the library's export.
  StartRunning(exe);
  EXPECT_EQ(ChangeIcon(Fixture("new.ico").c_str(), exe.c_str()), 0);
  // ChangeExeIcon refuses as well; its icon file is the test's own copy because it opens that file
  // unshared.
  EXPECT_FALSE(ChangeExeIcon(ExclusiveIco().c_str(), exe.c_str()));
  StopRunning();
  EXPECT_EQ(ReadAll(exe), before);
}

TEST_F(IconReplaceTest, ExportsByNameAndOrdinal) {
  // GetModuleHandleW only finds a library already loaded in this process. Ordinal 1 must be
  // ChangeExeIcon and ordinal 2 must be ChangeIcon.
  HMODULE library = GetModuleHandleW(L"Glyphwright.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(1)), GetProcAddress(library, "ChangeExeIcon"));
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(2)), GetProcAddress(library, "ChangeIcon"));
  EXPECT_NE(GetProcAddress(library, "ChangeIcon"), nullptr);

  const std::wstring exe = ProgramCopy("gw_fixture.exe");
  const std::vector<uint8_t> before = ReadAll(exe);
  // ChangeIcon returns 1 on success and patches the same two images as ReplaceIconImages.
  EXPECT_EQ(ChangeIcon(Fixture("new.ico").c_str(), exe.c_str()), 1);
  ExpectOnlyIconBytesChanged(before, ReadAll(exe), {1, 2});
}

TEST_F(IconReplaceTest, ChangeExeIconStoresTheFirstImage) {
  for (const std::string& fixture : {std::string("gw_fixture.exe"), std::string(GW_OTHER_FIXTURE)}) {
    SCOPED_TRACE(fixture);
    const std::wstring exe = ProgramCopy(fixture);
    const std::vector<uint8_t> ico = ReadAll(Fixture("new.ico"));
    ASSERT_TRUE(ChangeExeIcon(ExclusiveIco().c_str(), exe.c_str()));
    EXPECT_FALSE(FileExists(exe + L".Modified"));

    // A group with one image is 20 bytes: a 6-byte header with the type at offset 2 and the count
    // at 4, then one 14-byte entry. The entry's first 12 bytes equal the icon file's first entry
    // and its last 2 hold the image's resource id.
    const std::vector<uint8_t> group = LoadedResource(exe, RT_GROUP_ICON, 1, 0);
    ASSERT_EQ(group.size(), 20u);
    EXPECT_EQ(ReadU16(&group[2]), 1);
    EXPECT_EQ(ReadU16(&group[4]), 1);                             // idCount
    EXPECT_EQ(std::vector<uint8_t>(group.begin() + 6, group.begin() + 18),
              std::vector<uint8_t>(ico.begin() + 6, ico.begin() + 18));  // first entry
    EXPECT_EQ(ReadU16(&group[18]), 1);                            // nID
    // Resource id 1 in language 0 holds exactly the first image's bytes.
    EXPECT_EQ(LoadedResource(exe, RT_ICON, 1, 0), IcoImageBytes(ico, 0));
    // The other icons stay.
    EXPECT_FALSE(LoadedResource(exe, RT_ICON, 2, kEnglishUs).empty());
  }
  // The updated native program still starts and ends normally.
  const std::wstring native = ProgramCopy("gw_fixture.exe", 0, "started.exe");
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring command = L"\"" + native + L"\"";
  // The copy has its own name because gw_fixture.exe in this folder was just loaded as a data file
  // in the loop.
  ASSERT_TRUE(ChangeExeIcon(ExclusiveIco().c_str(), native.c_str()));
  ASSERT_TRUE(CreateProcessW(native.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  // code starts at 1, so a failed GetExitCodeProcess is not taken for a clean exit of 0.
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST_F(IconReplaceTest, ChangeExeIconRefusals) {
  std::vector<uint8_t> lying = ReadAll(Fixture("new.ico"));
  // Bytes 8 to 11 of the first entry, its size, are set to the whole file's length, so its offset
  // plus its size runs past the end of the file.
  WriteU32(&lying[6 + 8], static_cast<uint32_t>(lying.size()));  // first image's size beyond the file
  const std::wstring lyingIco = root_ + L"lying.ico";
  WriteAllBytes(lyingIco, lying);
  const std::wstring emptyIco = root_ + L"empty.ico";
  // BuildIco with no images gives an icon file whose directory has no entries.
  WriteAllBytes(emptyIco, gwtest::BuildIco({}));

  struct Case {
    const char* name;
    std::wstring ico;
    size_t payload;
  };
  // Every case must refuse, leave the program unchanged and leave no ".Modified" file. The first
  // case shows that 70000 appended bytes are refused even with a sound icon file.
  const Case cases[] = {
      {"payload appended to the program", ExclusiveIco(), 70000},
      {"first image beyond the icon file", lyingIco, 0},
      {"icon file without images", emptyIco, 0},
      {"missing icon file", root_ + L"missing.ico", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring exe = ProgramCopy("gw_fixture.exe", c.payload);
    const std::vector<uint8_t> before = ReadAll(exe);
    EXPECT_FALSE(ChangeExeIcon(c.ico.c_str(), exe.c_str()));
    EXPECT_EQ(ReadAll(exe), before);
    EXPECT_FALSE(FileExists(exe + L".Modified"));
  }
}

}  // namespace
