// The player template: its window-free rules, and the real Sealview.exe
// listing the files of packages and of self-contained executables.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "BrandPictures.h"
#include "PackageFormat.h"
#include "Graphics.h"
#include "HostilePackages.h"
#include "PictureFiles.h"
#include "PackageReader.h"
#include "PackageWriter.h"
#include "PlayerRecordFile.h"
#include "ProcessRunner.h"
#include "Sealcore.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "ViewerCore.h"

using namespace sealtest;

namespace {

TEST(ViewerCore, CommandLines) {
  using V = std::vector<std::wstring>;
  auto c = sealview::ParseCommandLine(V{});
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->list);
  EXPECT_TRUE(c->package.empty());
  c = sealview::ParseCommandLine(V{L"C:\\a b\\x.vlp"});
  ASSERT_TRUE(c);
  EXPECT_EQ(L"C:\\a b\\x.vlp", c->package);
  c = sealview::ParseCommandLine(V{L"/LIST", L"pw", L"out.txt", L"x.vlp"});
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->list);
  EXPECT_EQ(L"pw", c->password);
  EXPECT_EQ(L"out.txt", c->listOutput);
  EXPECT_EQ(L"x.vlp", c->package);
  c = sealview::ParseCommandLine(V{L"/list", L"", L"out.txt"});  // an empty password is allowed
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->password.empty());
  EXPECT_FALSE(sealview::ParseCommandLine(V{L"/list", L"pw"}));
  EXPECT_FALSE(sealview::ParseCommandLine(V{L"/bogus"}));
  EXPECT_FALSE(sealview::ParseCommandLine(V{L"a.vlp", L"b.vlp"}));
}

TEST(ViewerCore, SafeFileNames) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"clip.mp4", L"clip.mp4"},      {L"a:b?.mp4", L"a_b_.mp4"},   {L"con.mp4", L"_con.mp4"},
      {L"LPT1", L"_LPT1"},             {L"trail.", L"trail_"},       {L"\x0416\x0443.avi", L"\x0416\x0443.avi"},
      {L"pipe|\"q\"", L"pipe__q_"},    {L"console.mp4", L"console.mp4"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::wstring(c.out), sealview::SafeFileName(c.in)) << Narrow(c.in);

  // Shortened before a short extension, never through a surrogate pair.
  const struct {
    std::wstring in;
    size_t limit;
    std::wstring out;
  } shortened[] = {
      {L"abcdefgh.mp4", 8, L"abcd.mp4"},
      {L"abcdefgh.mp4", 12, L"abcdefgh.mp4"},
      {L"abcdefgh.extension-too-long", 8, L"abcdefgh"},
      {L"a\xD83D\xDE00\xD83D\xDE00.avi", 7, L"a\xD83D\xDE00.avi"},
      {L"a\xD83D\xDE00\xD83D\xDE00.avi", 6, L"a.avi"},
      {L"con.mp4.txt", 8, L"_con.txt"},
      {L"trail.  .txt", 6, L"tr.txt"},
      {L"name..", 5, L"name_"},
  };
  for (const auto& c : shortened) EXPECT_EQ(c.out, sealview::SafeFileName(c.in, c.limit)) << Narrow(c.in);
}

// Every name the package format allows gets a path the player can create:
// within MAX_PATH, its extension kept, whole characters only.
TEST(ViewerCore, ExtractedPathsForTheLongestNames) {
  const std::wstring temp = ScratchFolder(L"extract_names") + L"\\";
  std::string chinese, emoji;
  for (int i = 0; i < 339; ++i) chinese += "\xE5\xBD\xB1";
  for (int i = 0; i < 254; ++i) emoji += "\xF0\x9F\x98\x80";
  const struct {
    const char* what;
    std::string name;
    const wchar_t* extension;
    bool ascii;  // the host under the tests limits names to 255 bytes
  } cases[] = {
      {"short", "clip.mp4", L".mp4", true},
      {"1,023 bytes", std::string(1019, 'n') + ".mp4", L".mp4", true},
      {"a reserved name made long", "LPT1." + std::string(1000, 'x'), L"", true},
      {"Chinese", chinese + ".mkv", L".mkv", false},
      {"outside the basic plane", emoji + ".avi", L".avi", false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::wstring path = sealview::ExtractedFilePath(temp, i, c.name);
    EXPECT_LT(path.size(), static_cast<size_t>(MAX_PATH)) << c.what;
    EXPECT_EQ(path.compare(0, temp.size(), temp), 0) << c.what;
    const std::wstring extension = c.extension;
    EXPECT_EQ(path.substr(path.size() - extension.size()), extension) << c.what;
    EXPECT_EQ(Widen(Narrow(path)), path) << c.what;  // no half of a pair
    if (!c.ascii) continue;
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << c.what << " " << GetLastError();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

TEST(ViewerCore, OnlyWebAddressesReachTheShell) {
  EXPECT_TRUE(sealview::IsWebAddress(L"https://example.com/x?y=1"));
  EXPECT_TRUE(sealview::IsWebAddress(L"HTTP://example.com"));
  EXPECT_FALSE(sealview::IsWebAddress(L"https://"));
  EXPECT_FALSE(sealview::IsWebAddress(L"C:\\Windows\\system32\\calc.exe"));
  EXPECT_FALSE(sealview::IsWebAddress(L"file:///C:/x.exe"));
  EXPECT_FALSE(sealview::IsWebAddress(L"https://a.com\" /c calc"));
  EXPECT_FALSE(sealview::IsWebAddress(L""));
}

// The brand's window icon from every kind of picture the player-creation
// dialog accepts, and its background picture; unreadable files give none.
TEST(BrandPictures, IconAndBackgroundFromEveryPictureKind) {
  testsupport::GdiplusSession gdiplus;
  const std::wstring dir = ScratchFolder(L"brand_pictures");
  constexpr uint32_t kColour = 0x2060C0;
  struct Case {
    const char* what;
    std::wstring file;
    const wchar_t* mime;  // null: an icon file; "": not a picture
    bool ownIcon;
  };
  const Case cases[] = {
      {"PNG", dir + L"\\i.png", L"image/png", true},
      {"JPEG", dir + L"\\i.jpg", L"image/jpeg", true},
      {"BMP", dir + L"\\i.bmp", L"image/bmp", true},
      {"icon file", dir + L"\\i.ico", nullptr, false},
      {"no picture", dir + L"\\i.txt", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.mime) {
      ASSERT_TRUE(testsupport::WriteIconFile(c.file, {{24, kColour}, {32, kColour}}));
    } else if (*c.mime) {
      ASSERT_TRUE(testsupport::WritePicture(c.file, c.mime, 24, 24, kColour));
    } else {
      WriteBytes(c.file, RandomBytes(100, 1));
    }
    bool own = false;
    HICON icon = sealview::LoadBrandIcon(c.file, own);
    HBITMAP picture = sealview::LoadBrandPicture(c.file);
    if (c.mime && !*c.mime) {
      EXPECT_EQ(icon, nullptr);
      EXPECT_EQ(picture, nullptr);
      continue;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(own, c.ownIcon);
    vcl::TBitmap drawn(24, 24);
    ASSERT_TRUE(DrawIconEx(drawn.Canvas->Handle, 0, 0, icon, 24, 24, 0, nullptr, DI_NORMAL));
    const uint32_t got = drawn.Bits()[12 * 24 + 12] & 0xFFFFFF;
    // JPEG keeps a colour only nearly.
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((kColour >> shift) & 255);
      EXPECT_LE(std::abs(a - b), 8) << std::hex << got;
    }
    DestroyIcon(icon);
    if (c.mime) {
      ASSERT_NE(picture, nullptr);
      BITMAP info{};
      GetObjectW(picture, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, 24);
      EXPECT_EQ(info.bmHeight, 24);
    }
    if (picture) DeleteObject(picture);
  }
}

// ---- the real program ----

std::wstring DistPath(const wchar_t* name) { return testsupport::WinPath(SF_DIST_DIR) + name; }

// A player that has not ended within this is taken to hang.
constexpr uint32_t kPlayerTimeLimitMs = 60000;
constexpr DWORD kNotEnded = 9998;

// Runs the player with arguments; its exit code, or kNotEnded when it had to
// be ended at the time limit.
DWORD RunPlayer(const std::wstring& exe, const std::wstring& args) {
  RunOptions options;
  options.timeoutMs = kPlayerTimeLimitMs;
  const RunResult r = RunProgram(exe, args, options);
  return r.outcome == RunOutcome::Finished ? r.exitCode : kNotEnded;
}

// Many runs side by side, a few at a time; their exit codes in order.
std::vector<DWORD> RunPlayers(const std::vector<std::pair<std::wstring, std::wstring>>& runs) {
  std::vector<DWORD> codes(runs.size(), kNotEnded);
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 6; ++w) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < runs.size(); i = next++) codes[i] = RunPlayer(runs[i].first, runs[i].second);
    });
  }
  for (auto& t : workers) t.join();
  return codes;
}

// The exit code of "/list" for a reader's verdict.
DWORD ListExitCode(sealcore::ReadStatus status) {
  return status == sealcore::ReadStatus::Ok ? 0u : 10u + static_cast<DWORD>(status);
}

std::string ReadText(const std::wstring& path) {
  const auto b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

class PlayerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchFolder(Widen(std::string("viewer_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::vector<sealcore::SourceFile> files;
    const char* names[] = {"intro.mp4", "\xE5\xBD\xB1\xE7\x89\x87 2.mkv"};
    const size_t sizes[] = {70000, 0};
    for (int i = 0; i < 2; ++i) {
      const std::wstring p = dir_ + L"\\src" + std::to_wstring(i);
      WriteBytes(p, RandomBytes(sizes[i], static_cast<uint32_t>(i)));
      files.push_back({names[i], p});
    }
    VIDEO_PLAYER_CONFIG cfg{};
    sealcore::BuildOptions fast;
    fast.iterations = 1000;
    std::atomic<bool> stop{false};
    package_ = dir_ + L"\\movies.vlp";
    ASSERT_EQ(SEALCORE_OK, sealcore::BuildPackage(package_, "geheim", cfg, files, stop, nullptr, fast));
    expected_ = "file\t70000\tintro.mp4\nfile\t0\t\xE5\xBD\xB1\xE7\x89\x87 2.mkv\n";
  }

  // Template, zeros, home page block, package: the self-contained layout.
  std::wstring MakeExecutable(const std::string& home) {
    auto exe = ReadBytes(DistPath(L"Sealview.exe"));
    EXPECT_LT(exe.size(), sealcore::format::kExecutableHomePageOffset);
    exe.resize(sealcore::format::kExecutableHomePageOffset, 0);
    exe.insert(exe.end(), home.begin(), home.end());
    exe.resize(sealcore::format::kExecutablePackageOffset, 0);
    const auto pkg = ReadBytes(package_);
    exe.insert(exe.end(), pkg.begin(), pkg.end());
    const std::wstring path = dir_ + L"\\player.exe";
    WriteBytes(path, exe);
    return path;
  }

  // A branded player folder: the template copy and the record beside it.
  std::wstring MakeBrandedPlayer(const tagVideoPlayerUserDefineParam& record) {
    const std::wstring player = dir_ + L"\\Sealview.exe";
    EXPECT_TRUE(CopyFileW(DistPath(L"Sealview.exe").c_str(), player.c_str(), FALSE));
    WriteBytes(dir_ + L"\\Sealview.dll", sealcore::format::SerializePlayerRecord(record));
    return player;
  }

  // A package without a password of the given names, each of a source file.
  std::wstring BuildOpenPackage(const std::vector<sealcore::SourceFile>& files) {
    VIDEO_PLAYER_CONFIG cfg{};
    sealcore::BuildOptions fast;
    fast.iterations = 1000;
    std::atomic<bool> stop{false};
    const std::wstring open = dir_ + L"\\open.vlp";
    EXPECT_EQ(SEALCORE_OK, sealcore::BuildPackage(open, "", cfg, files, stop, nullptr, fast));
    return open;
  }

  std::wstring dir_;
  std::wstring package_;
  std::string expected_;
};

TEST_F(PlayerProgram, SelfContainedExecutableListsItsFiles) {
  const std::wstring exe = MakeExecutable("https://example.com/home");
  const std::wstring out = dir_ + L"\\list.txt";
  ASSERT_EQ(0u, RunPlayer(exe, L"/list geheim \"" + out + L"\""));
  EXPECT_EQ("home\thttps://example.com/home\ntitle\t\n" + expected_, ReadText(out));
  // A wrong password lists nothing.
  DeleteFileW(out.c_str());
  EXPECT_EQ(10u + static_cast<DWORD>(sealcore::ReadStatus::WrongPassword),
            RunPlayer(exe, L"/list falsch \"" + out + L"\""));
  EXPECT_FALSE(Exists(out));
}

TEST_F(PlayerProgram, PackagePathAndBrandedRecord) {
  // A branded player folder: the template copy and its record beside it.
  const std::wstring player = dir_ + L"\\Sealview.exe";
  ASSERT_TRUE(CopyFileW(DistPath(L"Sealview.exe").c_str(), player.c_str(), FALSE));
  tagVideoPlayerUserDefineParam record{};
  std::strcpy(record.szTitle, "Kino \xE2\x98\x85");
  std::strcpy(record.szHomePageUrl, "https://example.org");
  WriteBytes(dir_ + L"\\Sealview.dll", sealcore::format::SerializePlayerRecord(record));
  const std::wstring out = dir_ + L"\\list.txt";
  ASSERT_EQ(0u, RunPlayer(player, L"/list geheim \"" + out + L"\" \"" + package_ + L"\""));
  // The brand's home page is the one the player opens.
  EXPECT_EQ("home\thttps://example.org\ntitle\tKino \xE2\x98\x85\n" + expected_, ReadText(out));
}

TEST_F(PlayerProgram, DamagedExecutableIsRefused) {
  const std::wstring exe = MakeExecutable("");
  auto bytes = ReadBytes(exe);
  bytes[bytes.size() - 100] ^= 1;  // inside the last file's data: the table still opens
  bytes[sealcore::format::kExecutablePackageOffset + 200] ^= 1;  // the table
  WriteBytes(exe, bytes);
  const std::wstring out = dir_ + L"\\list.txt";
  EXPECT_EQ(10u + static_cast<DWORD>(sealcore::ReadStatus::DamagedTable), RunPlayer(exe, L"/list geheim \"" + out + L"\""));
  EXPECT_FALSE(Exists(out));
}

// Every hostile or damaged package handed to the real player: it ends in
// time with the reader's verdict as its exit code, and lists the files of
// each package whose header and table are sound (damaged data shows only
// when a file is opened).
TEST_F(PlayerProgram, HostilePackagesEndWithTheReadersVerdict) {
  const auto cases = HostilePackageCases(BuildHostileBase(dir_));
  std::vector<std::pair<std::wstring, std::wstring>> runs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::wstring package = dir_ + L"\\case" + std::to_wstring(i) + L".vlp";
    WriteBytes(package, cases[i].bytes);
    runs.push_back({DistPath(L"Sealview.exe"),
                    L"/list \"\" \"" + dir_ + L"\\list" + std::to_wstring(i) + L".txt\" \"" + package + L"\""});
  }
  const auto codes = RunPlayers(runs);
  for (size_t i = 0; i < cases.size(); ++i) {
    const HostileCase& c = cases[i];
    EXPECT_EQ(ListExitCode(c.listing), codes[i]) << c.what;
    const std::wstring list = dir_ + L"\\list" + std::to_wstring(i) + L".txt";
    if (c.listing != sealcore::ReadStatus::Ok) {
      EXPECT_FALSE(Exists(list)) << c.what;
      continue;
    }
    sealcore::PackageReader reader;
    reader.Open(dir_ + L"\\case" + std::to_wstring(i) + L".vlp");
    reader.Unlock("");
    std::vector<sealview::ListedFile> files;
    for (const auto& f : reader.Files()) files.push_back({f.name, f.size});
    EXPECT_EQ(sealview::FormatListing("", "", files), ReadText(list)) << c.what;
  }
}

// A self-contained player started on itself: the bare template lists only
// its brand, but one whose package was cut off or damaged says so.
TEST_F(PlayerProgram, SelfContainedPlayerWithADamagedPackage) {
  namespace fmt = sealcore::format;
  const auto player = ReadBytes(DistPath(L"Sealview.exe"));
  const auto whole = SelfContained(player, "", ReadBytes(package_));
  using sealcore::ReadStatus;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    ReadStatus expected;
  };
  const auto cut = [&](uint64_t size) {
    return std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
  };
  const Case cases[] = {
      {"the player alone", player, ReadStatus::Ok},
      {"cut inside the home page block", cut(fmt::kExecutableHomePageOffset + 10), ReadStatus::Truncated},
      {"cut before the package's magic ends", cut(fmt::kExecutablePackageOffset + 4), ReadStatus::Truncated},
      {"cut in the package header", cut(fmt::kExecutablePackageOffset + 60), ReadStatus::Truncated},
      {"cut in the data", cut(whole.size() - 1), ReadStatus::Truncated},
      {"package magic damaged",
       [&] {
         auto b = whole;
         b[fmt::kExecutablePackageOffset + 2] ^= 0x20;
         return b;
       }(),
       ReadStatus::NotAPackage},
  };
  std::vector<std::pair<std::wstring, std::wstring>> runs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::wstring exe = dir_ + L"\\player" + std::to_wstring(i) + L".exe";
    WriteBytes(exe, cases[i].bytes);
    runs.push_back({exe, L"/list geheim \"" + dir_ + L"\\list" + std::to_wstring(i) + L".txt\""});
  }
  const auto codes = RunPlayers(runs);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ListExitCode(cases[i].expected), codes[i]) << cases[i].what;
    EXPECT_EQ(cases[i].expected == ReadStatus::Ok, Exists(dir_ + L"\\list" + std::to_wstring(i) + L".txt"))
        << cases[i].what;
  }
  EXPECT_EQ("home\t\ntitle\t\n", ReadText(dir_ + L"\\list0.txt"));
}

struct WindowSearch {
  DWORD pid;
  const wchar_t* windowClass;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  wchar_t cls[32] = {};
  GetClassNameW(w, cls, 32);
  if (owner == s->pid && wcscmp(cls, s->windowClass) == 0 && IsWindowVisible(w)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of the process and class, waiting up to ten seconds.
HWND FindWindowOf(DWORD pid, const wchar_t* windowClass) {
  WindowSearch search{pid, windowClass, nullptr};
  for (int i = 0; i < 200 && !search.found; ++i) {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(50);
  }
  return search.found;
}

// A player window started on a package; closed (or ended) when the test ends.
class RunningPlayer {
 public:
  // Without a package the player opens the one it carries, if any.
  RunningPlayer(const std::wstring& player, const std::wstring& package) {
    std::wstring cmd = L"\"" + player + L"\"" + (package.empty() ? L"" : L" \"" + package + L"\"");
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    started_ = CreateProcessW(player.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
    if (started_) CloseHandle(pi_.hThread);
  }
  ~RunningPlayer() {
    if (!started_) return;
    if (WaitForExit(0)) {
      CloseHandle(pi_.hProcess);
      return;
    }
    if (HWND w = FindWindowOf(pi_.dwProcessId, L"SealviewMain")) PostMessageW(w, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
    CloseHandle(pi_.hProcess);
  }
  bool started() const { return started_; }
  bool WaitForExit(DWORD ms) const { return WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0; }
  HWND Find(const wchar_t* windowClass) const { return FindWindowOf(pi_.dwProcessId, windowClass); }
  // The number of listed files once it reaches `expected`, or after ten seconds.
  LRESULT WaitForListCount(LRESULT expected) const {
    HWND window = Find(L"SealviewMain");
    LRESULT count = -1;
    for (int i = 0; window && i < 200 && count != expected; ++i) {
      count = SendMessageW(GetDlgItem(window, 1001), LB_GETCOUNT, 0, 0);
      if (count != expected) Sleep(50);
    }
    return count;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

// The window itself: a package without a password opens straight away and
// lists its files under the branded title.
TEST_F(PlayerProgram, WindowListsTheFilesOfAnOpenPackage) {
  tagVideoPlayerUserDefineParam record{};
  std::strcpy(record.szTitle, "Branded Player");
  const std::wstring player = MakeBrandedPlayer(record);
  const std::wstring open =
      BuildOpenPackage({{"a.mp4", dir_ + L"\\src0"}, {"b.mp4", dir_ + L"\\src1"}, {"c.mp4", dir_ + L"\\src0"}});

  RunningPlayer run(player, open);
  ASSERT_TRUE(run.started());
  EXPECT_EQ(3, run.WaitForListCount(3));
  wchar_t title[64] = {};
  GetWindowTextW(run.Find(L"SealviewMain"), title, 64);
  EXPECT_STREQ(L"Branded Player", title);
}

// A self-contained player whose package was cut off says so when started,
// rather than asking for a package as the bare template does, and ends.
TEST_F(PlayerProgram, WindowRefusesItsOwnCutPackage) {
  const auto whole = SelfContained(ReadBytes(DistPath(L"Sealview.exe")), "", ReadBytes(package_));
  const std::wstring exe = dir_ + L"\\cut.exe";
  WriteBytes(exe, std::vector<uint8_t>(whole.begin(), whole.begin() + sealcore::format::kExecutablePackageOffset + 4));
  RunningPlayer run(exe, L"");
  ASSERT_TRUE(run.started());
  HWND box = run.Find(L"#32770");
  ASSERT_NE(nullptr, box);
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);  // a message box's text
  EXPECT_NE(nullptr, wcsstr(text, L"incomplete")) << Narrow(text);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(run.WaitForExit(20000));
}

// The password dialog: a wrong password asks again, the right one opens.
TEST_F(PlayerProgram, PasswordDialogUnlocksThePackage) {
  const std::wstring player = dir_ + L"\\Sealview.exe";
  ASSERT_TRUE(CopyFileW(DistPath(L"Sealview.exe").c_str(), player.c_str(), FALSE));
  RunningPlayer run(player, package_);
  ASSERT_TRUE(run.started());
  const int kPasswordEdit = 101, kPrompt = 102;
  for (const wchar_t* attempt : {L"falsch", L"geheim"}) {
    HWND dlg = run.Find(L"#32770");
    ASSERT_NE(nullptr, dlg) << Narrow(attempt);
    if (wcscmp(attempt, L"geheim") == 0) {
      wchar_t prompt[128] = {};
      GetDlgItemTextW(dlg, kPrompt, prompt, 128);
      EXPECT_NE(nullptr, wcsstr(prompt, L"Wrong password"));
    }
    SetDlgItemTextW(dlg, kPasswordEdit, attempt);
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Wait until this dialog is gone before looking for the next one.
    for (int i = 0; i < 200 && IsWindow(dlg); ++i) Sleep(50);
  }
  EXPECT_EQ(2, run.WaitForListCount(2));
}

// A brand with a window icon made from a PNG picture and a background
// picture: the caption shows the icon, and the picture shows behind the rows
// of the file list and below them.
TEST_F(PlayerProgram, BrandedWindowShowsItsIconAndBackground) {
  const std::wstring icon = dir_ + L"\\window.png";
  const std::wstring background = dir_ + L"\\back.bmp";
  constexpr uint32_t kIconColour = 0xC03030, kBackColour = 0x30A030;
  ASSERT_TRUE(testsupport::WritePicture(icon, L"image/png", 24, 24, kIconColour));
  ASSERT_TRUE(testsupport::WritePicture(background, L"image/bmp", 560, 360, kBackColour));
  tagVideoPlayerUserDefineParam record{};
  std::strcpy(record.szTitle, "Branded Player");
  std::strcpy(record.szWindowIcon, Narrow(icon).c_str());
  std::strcpy(record.szBgImg, Narrow(background).c_str());
  const std::wstring player = MakeBrandedPlayer(record);
  const std::wstring open = BuildOpenPackage({{"a.mp4", dir_ + L"\\src0"}, {"b.mp4", dir_ + L"\\src1"}});

  RunningPlayer run(player, open);
  ASSERT_TRUE(run.started());
  ASSERT_EQ(2, run.WaitForListCount(2));
  HWND window = run.Find(L"SealviewMain");
  ASSERT_NE(window, nullptr);

  // The file list over the picture: the list's middle, below the rows, and
  // the right end of the second (unselected) row.
  HWND list = GetDlgItem(window, 1001);
  RECT lr;
  GetWindowRect(list, &lr);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&lr), 2);
  const int itemHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  const std::wstring shot = testsupport::WinPath(SF_SCREENSHOT_DIR) + L"sealview-branded.png";
  CreateDirectoryW(testsupport::WinPath(SF_SCREENSHOT_DIR).c_str(), nullptr);
  const int midX = (lr.left + lr.right) / 2;
  const POINT belowRows{midX, (lr.top + lr.bottom) / 2};
  const POINT rowEnd{midX + 150, lr.top + 2 + itemHeight + itemHeight / 2};

  // The player paints in its own process: the list may be filled a moment
  // before the window has drawn it, so take pictures until it shows (or the
  // wait runs out and the last picture is judged).
  uint32_t atBelowRows = 0, atRowEnd = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    ASSERT_TRUE(vcl::SaveWindowImage(window, shot));
    vcl::TBitmap picture;
    picture.LoadFromFile(shot);
    const auto pixel = [&](POINT p) { return picture.Bits()[p.y * picture.GetWidth() + p.x] & 0xFFFFFF; };
    atBelowRows = pixel(belowRows);
    atRowEnd = pixel(rowEnd);
    if (atBelowRows == kBackColour && atRowEnd == kBackColour) break;
    Sleep(100);
  }
  EXPECT_EQ(atBelowRows, kBackColour);
  EXPECT_EQ(atRowEnd, kBackColour);
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  EXPECT_STREQ(L"Branded Player", title);

  // The whole window with its frame: the caption shows the brand's icon.
  RECT wr;
  GetWindowRect(window, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  POINT client{0, 0};
  ClientToScreen(window, &client);
  int iconPixels = 0;
  for (int attempt = 0; attempt < 50 && iconPixels <= 16; ++attempt) {
    if (attempt > 0) Sleep(100);
    vcl::TBitmap whole(w, h);
    HDC windowDc = GetWindowDC(window);
    BitBlt(whole.Canvas->Handle, 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDc);
    iconPixels = 0;
    for (int y = 0; y < client.y - wr.top; ++y) {
      for (int x = 0; x < w / 4; ++x) iconPixels += (whole.Bits()[y * w + x] & 0xFFFFFF) == kIconColour;
    }
    EXPECT_TRUE(whole.SaveToFile(testsupport::WinPath(SF_SCREENSHOT_DIR) + L"sealview-branded-window.png"));
  }
  EXPECT_GT(iconPixels, 16);
}

}  // namespace
