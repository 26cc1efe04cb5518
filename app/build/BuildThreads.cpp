#include "BuildThreads.h"

#include <objbase.h>

#include <memory>
#include <vector>

#include "BuildShared.h"
#include "Helpers.h"
#include "OutputPlacement.h"
#include "PlayerConfigFill.h"
#include "RunLeftovers.h"
#include "SysUtils.h"
#include "TextFormat.h"

namespace {

// What one package attempt has made so far; a failed attempt deletes it all
// (never anything of an earlier attempt).
struct TAttempt {
  std::wstring Package;
  std::wstring PackageFinal;  // a package built for a folder: its name once whole
  std::wstring Executable;
  std::wstring Copy;
  std::wstring Image;
  // What lies in the temporary root only on the way to the result: the
  // package built there, the executable and the image made for a disc.
  std::vector<std::wstring> Staged;

  void CleanUp() const {
    for (const std::wstring* path : {&Image, &Package, &Executable, &Copy}) DeleteIfExists(*path);
  }
  void DropStaged() const {
    for (const std::wstring& path : Staged) DeleteIfExists(path);
  }
};

// One run of a build thread over the shared state and its settings snapshot.
class TBuildRun {
 public:
  explicit TBuildRun(TBuildShared& shared) : m_shared(shared), m_s(shared.m_settings), m_kernel(shared.Kernel()) {}

  // Clears the run's state; false (with the text set) when the temporary
  // root cannot be made.
  bool Begin() {
    // m_bStop was cleared by the starter: a stop confirmed before this
    // thread first ran must not be lost.
    m_shared.m_fProg = 0;
    m_shared.PublishImageMaker(nullptr);
    g_buildErrorText.clear();
    g_buildErrorCode = 0;
    return EnsureTmpRoot();
  }

  bool OnePackage(TAttempt& attempt) {
    void* root = nullptr;
    if (!NewPackage(L"", L"", root)) return false;
    for (const auto& file : m_s.Files) {
      if (m_shared.m_bStop) return false;
      if (!AddFile(root, file)) return false;
    }
    const std::wstring name = ResultNameOf(m_s);
    if (!Package(name, L"", attempt)) return false;
    m_shared.RaiseProgress(80);
    if (!FinishPackage()) return false;
    return Place(name, attempt, L"", 100, OnePackageCopyPercent);
  }

  bool OneOfSeparate(size_t index, const std::wstring& batch, TAttempt& attempt) {
    const TBuildFile& file = m_s.Files[index];
    const double n = static_cast<double>(m_s.Files.size());
    const double from = static_cast<double>(index) * 100.0 / n;
    const double share = 100.0 / n;
    const std::wstring projectId = SeparateProjectId(file.Caption);
    void* root = nullptr;
    if (!NewPackage(projectId, batch, root)) return false;
    if (m_shared.m_bStop) return false;
    if (!AddFile(root, file)) return false;
    const std::wstring name = FileNameOfProject(projectId);
    const std::wstring source = m_s.OutputIsSourceFolder() ? file.OriginalPath() : std::wstring();
    if (!Package(name, source, attempt)) return false;
    m_shared.RaiseProgress(from + share * 0.8);
    if (!FinishPackage()) return false;
    return Place(name, attempt, source, from + share, [from, share](uint64_t copied, uint64_t size) {
      return from + share * 0.8 + share * 0.2 * static_cast<double>(copied) / static_cast<double>(size);
    });
  }

  // Closes what a failed attempt left open and deletes what it made.
  void Abandon(const TAttempt& attempt) {
    m_shared.CloseWriteObject();
    m_shared.CloseImageMaker();
    attempt.CleanUp();
  }

 private:
  bool Fail(int32_t code) {
    g_buildErrorCode = code;
    return false;
  }
  bool FailText(const std::wstring& text) {
    g_buildErrorText = text;
    return false;
  }
  bool KernelFailed() { return Fail(static_cast<int32_t>(m_kernel.m_pfNDF_GetLastError())); }

  bool EnsureTmpRoot() {
    const std::wstring& root = m_shared.m_strTmpRootDir;
    if (!root.empty() && (DirectoryExists(root) || ForceDirectoryChecked(root)) && DirectoryExists(root)) return true;
    return FailText(m_shared.Text(L"strCreateDirFailed"));
  }

  // A write object with the password and the play settings, and its root
  // folder; false (the error set) when the kernel refuses.
  bool NewPackage(const std::wstring& projectId, const std::wstring& batch, void*& root) {
    if (!CreateWriteObject()) return false;
    m_shared.m_bBuilding = true;
    if (!SetPassword()) return false;
    CreatePlayerConfig(m_s, projectId, batch, m_shared.playerCfg);
    m_kernel.m_pfNDF_SetPlayerConfig(m_shared.m_hNDFWrite, m_shared.playerCfg);
    root = m_kernel.m_pfNDF_CreateRootDirectory(m_shared.m_hNDFWrite, 0, 1);
    return root != nullptr || KernelFailed();
  }

  bool CreateWriteObject() {
    void* object = m_kernel.m_pfNDF_CreateWriteObject();
    if (!object) return KernelFailed();
    m_shared.PublishWriteObject(object);
    return true;
  }

  // A password the kernel refuses fails the build: a package must never go
  // out without the protection the author chose.
  bool SetPassword() {
    if (m_s.rdNoPw) return true;
    const std::wstring password = vcl::Trim(m_s.edPw1);
    if (password.empty()) return true;
    const int size = CalcSizeWideToUtf8(password.c_str());
    std::unique_ptr<char[]> bytes = AllocUTF8(password.c_str());
    if (!bytes || size <= 0) return Fail(kBuildErrNoBuffer);
    const int32_t result = m_kernel.m_pfNDF_SetPassword(m_shared.m_hNDFWrite, bytes.get(), size - 1);
    SecureZeroMemory(bytes.get(), static_cast<size_t>(size));
    return result == 0 || KernelFailed();
  }

  // A file whose path the kernel cannot take fails the build by name rather
  // than leaving it out of the package unnoticed.
  bool AddFile(void* root, const TBuildFile& file) {
    const std::wstring shown = file.Caption.empty() ? vcl::ExtractFileName(file.Path) : file.Caption;
    if (CalcSizeWideToUtf8(file.Path.c_str()) > kKernelPathBytes)
      return FailText(FormatText(m_shared.Text(L"strPathTooLong"), {shown}));
    std::unique_ptr<char[]> name = AllocUTF8(vcl::ExtractFileName(file.Path).c_str());
    std::unique_ptr<char[]> path = AllocUTF8(file.Path.c_str());
    if (!name || !path) return Fail(kBuildErrNoBuffer);
    if (m_kernel.m_pfNDF_AddFile(m_shared.m_hNDFWrite, root, name.get(), path.get(), 1, 0, 1) != 0)
      return KernelFailed();
    return true;
  }

  // Chooses the package's path and has the kernel write it there.
  bool Package(const std::wstring& name, const std::wstring& source, TAttempt& attempt) {
    const bool temporary = !m_s.cbVlp || !m_s.OutputIsFolder();
    std::wstring package;
    if (temporary) {
      if (!EnsureTmpRoot()) return false;
      package = IncludeTrailingBackslash(m_shared.m_strTmpRootDir) + vcl::TimeStamp17() + L".vlp";
      DeleteIfExists(package);
      attempt.Staged.push_back(package);
    } else {
      // Built under a partial name: a killed build leaves nothing under the final one.
      attempt.PackageFinal = GetOutputFilePath(m_s, name, L"vlp", source);
      package = PartialPathOf(attempt.PackageFinal, kKernelTemporaryChars);
    }
    attempt.Package = package;
    if (!m_s.OutputIsFolder()) m_shared.m_strTmpVlpFile = package;

    m_shared.Post(WMSETPROGRESS, 1);
    // A cut path would name another file: a path that does not fit fails.
    const std::string utf8 = WideToUtf8(package);
    if (utf8.size() + 1 > static_cast<size_t>(kPackagePathBytes))
      return FailText(FormatText(m_shared.Text(L"strPathTooLong"), {package}));
    if (m_kernel.m_pfNDF_BuildFile(m_shared.m_hNDFWrite, utf8.c_str(), BuildProgressCallback, &m_shared) != 0)
      return KernelFailed();
    return true;
  }

  bool FinishPackage() {
    DebugTrace(L"-----------UI m_pfNDF_BuildFile---------");
    m_shared.CloseWriteObject();
    return !m_shared.m_bStop;
  }

  // Turns the package into the chosen result; `done` is the percent the
  // result reaches once placed.
  bool Place(const std::wstring& name, TAttempt& attempt, const std::wstring& source, double done,
             const TCopyProgress& progress) {
    const std::wstring& package = attempt.Package;
    std::vector<TDiscItem> discItems;
    if (m_s.cbVlp) {
      if (m_s.OutputIsFolder()) {
        // The kernel replaces a package of that name; so does its placing.
        if (!GiveFinalName(package, attempt.PackageFinal, true)) return Fail(kBuildErrDestination);
        attempt.Package = attempt.PackageFinal;
        m_shared.m_strOutFile = attempt.Package;
      } else if (m_s.rdUSB) {
        const std::wstring copy = GetOutputFilePath(m_s, name, L"vlp", L"");
        const TCopyStatus status = CopyUnderPartialName(m_shared, package, copy, progress);
        if (status != TCopyStatus::Ok) {
          ReportCopyFailure(status);
          return false;
        }
        attempt.Copy = copy;
        m_shared.m_strOutFile = copy;
      } else {
        discItems.push_back({package, name + L".vlp"});
      }
    } else {
      const std::wstring exe = m_s.rdCDROM
                                   ? IncludeTrailingBackslash(m_shared.m_strTmpRootDir) + vcl::TimeStamp17() + L".exe"
                                   : GetOutputFilePath(m_s, name, L"exe", source);
      const TCopyStatus status = WriteExecutable(m_shared, package, exe, m_s.TemplatePauseMs, progress, true);
      if (status != TCopyStatus::Ok) {
        ReportCopyFailure(status);
        return false;
      }
      attempt.Executable = exe;
      if (m_s.rdCDROM) {
        attempt.Staged.push_back(exe);
        discItems.push_back({exe, L"player.exe"});
        if (m_shared.m_bExeUseVlp) discItems.push_back({package, L"player.vlp"});
      } else {
        m_shared.m_strOutFile = exe;
      }
      // In a folder no other copy is offered: the temporary package has served.
      if (m_s.OutputIsFolder()) DeleteFileW(package.c_str());
    }

    if (m_s.rdCDROM) {
      attempt.Image = DiscImagePath(m_shared.m_strTmpRootDir);
      attempt.Staged.push_back(attempt.Image);
      if (!MakeDiscImage(m_shared, discItems, attempt.Image)) return false;
      if (m_shared.m_bStop) return false;
      m_shared.RaiseProgress(done);
      // The disc of an earlier file of this build is written: the next
      // image needs another blank one.
      if (m_burns > 0 && !NextBlankDisc()) return false;
      if (!BurnDiscImage(m_shared, attempt.Image)) return false;
      ++m_burns;
      m_shared.m_strTmpISOFile = attempt.Image;
      m_shared.m_strOutFile = BurnerRoot(m_shared.m_chBurnDriver);
    }
    m_shared.RaiseProgress(done);
    return true;
  }

  // Asks for a blank disc in the burner; an author who gives up stops the
  // build, as a cancel does.
  bool NextBlankDisc() {
    if (!m_s.NextBlankDisc || m_s.NextBlankDisc()) return true;
    m_shared.m_bStop = true;
    return false;
  }

  TBuildShared& m_shared;
  const TBuildSettings& m_s;
  TKernelBinding& m_kernel;
  int m_burns = 0;  // discs written by this build
};

}  // namespace

std::wstring SeparateProjectId(const std::wstring& caption) { return L"PID-" + ExtractFileBaseName(caption); }

std::wstring NewBatchIdentity() {
  GUID guid{};
  wchar_t text[64] = {};
  if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 64) == 0) return L"";
  return text;
}

int32_t WINAPI BuildProgressCallback(double progress, void* pCbParam) {
  auto* shared = static_cast<TBuildShared*>(pCbParam);
  if (!shared) return 1;
  const TBuildSettings& s = shared->m_settings;
  if (s.SeparatePackages()) {
    const double n = static_cast<double>(s.Files.size());
    const double index = shared->m_nCurrentIndex.load();
    shared->RaiseProgress((index * 100.0) / n + 0.8 * progress / n);
  } else {
    shared->RaiseProgress(0.8 * progress);
  }
  return 1;
}

DWORD WINAPI BuildPackageThread(LPVOID parameter) {
  auto& shared = *static_cast<TBuildShared*>(parameter);
  TBuildRun run(shared);
  TAttempt attempt;
  if (run.Begin() && run.OnePackage(attempt)) {
    shared.m_bBuilding = false;
    DebugTrace(L"-----------UI PostMessage---------");
    shared.Post(WMSHOWRESULT, 1);
  } else {
    run.Abandon(attempt);
    shared.Post(WMSHOWRESULT, 0);
  }
  return 0;
}

DWORD WINAPI BuildSeparatePackagesThread(LPVOID parameter) {
  auto& shared = *static_cast<TBuildShared*>(parameter);
  TBuildRun run(shared);
  if (!run.Begin()) {
    shared.Post(WMSHOWRESULT, 0);
    return 0;
  }
  shared.m_bBuilding = true;
  const std::wstring batch = NewBatchIdentity();
  const size_t count = shared.m_settings.Files.size();
  int failed = 0;
  std::wstring lastText;
  int32_t lastCode = 0;
  for (size_t i = 0; i < count && !shared.m_bStop; ++i) {
    shared.m_nCurrentIndex = static_cast<int32_t>(i);
    TAttempt attempt;
    g_buildErrorText.clear();
    g_buildErrorCode = 0;
    const bool placed = run.OneOfSeparate(i, batch, attempt);
    // No further copy follows a build of one package per file: what a file
    // left in the temporary root goes once the file is placed, so that the
    // files after it (and later builds) find the room.
    shared.m_strTmpVlpFile.clear();
    shared.m_strTmpISOFile.clear();
    if (placed) {
      attempt.DropStaged();
      continue;
    }
    run.Abandon(attempt);
    if (shared.m_bStop) break;
    ++failed;
    lastText = g_buildErrorText;
    lastCode = g_buildErrorCode;
  }
  // A stop is reported as such; files that failed are reported by number and
  // the last error, never as a success.
  if (shared.m_bStop) {
    shared.Post(WMSHOWRESULT, 0);
  } else if (failed > 0) {
    g_buildErrorCode = lastCode;
    g_buildErrorText = FormatText(shared.Text(L"strSomeFilesFailed"),
                                  {failed, static_cast<int64_t>(count), lastCode});
    if (!lastText.empty()) g_buildErrorText += L"\r\n" + lastText;
    shared.Post(WMSHOWRESULT, 0);
  } else {
    shared.RaiseProgress(100);
    shared.m_bBuilding = false;
    shared.Post(WMSHOWRESULT, 1);
  }
  return 0;
}
