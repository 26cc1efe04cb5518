/*
 * Places a built package where the author asked: as a package file, as a self-contained executable
 * made from the player template with the package appended, or in a disc image that is then burned.
 * Each result is written under a partial name and gets its final name only when whole, and a
 * failure removes the partial file. Copies map their progress through a TCopyProgress and check
 * m_bStop between blocks. MakeAgainThread makes the result once more from the package or disc
 * image kept in TBuildShared and ends by posting one WMSHOWRESULT.
 */
#include "OutputPlacement.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Helpers.h"
#include "ProcessRunner.h"
#include "RunLeftovers.h"
#include "SysUtils.h"
#include "TextFormat.h"

namespace {

using vcl::THandleOwner;

// True for any existing file or folder, so a folder of that name also counts as taken.
bool PathTaken(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A short write (a full disk, a file-size limit) is a failure like any other.
bool WriteAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool SeekTo(HANDLE file, uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

// Closing flushes what the system still holds; its failure is a write failure.
bool CloseChecked(THandleOwner& file) { return CloseHandle(file.Release()) != FALSE; }

// Null when the block cannot be allocated; each caller treats null as a failure instead of seeing
// an exception.
std::unique_ptr<uint8_t[]> CopyBuffer() { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kCopyBlockBytes]); }

}  // namespace

std::wstring ProgramFolderOf(const TBuildSettings& settings) {
  return IncludeTrailingBackslash(settings.ProgramFolder.empty() ? GetProgramFolder() : settings.ProgramFolder);
}

std::wstring GetOutputFilePath(const TBuildSettings& settings, const std::wstring& strName,
                               const std::wstring& strExt, const std::wstring& strSrcFile) {
  // In per-file mode a result lands beside its source file; otherwise it goes to the output
  // folder.
  std::wstring folder = (settings.rdEncryptSeparate && !strSrcFile.empty()) ? vcl::ExtractFilePath(strSrcFile)
                                                                             : settings.edOutput;
  folder = IncludeTrailingBackslash(folder);
  std::wstring candidate = folder + strName + L"." + strExt;
  // Numbering counts up from 1 until a free name is found: "Pack.exe", then "Pack(1).exe",
  // "Pack(2).exe" and so on.
  for (int n = 1; PathTaken(candidate); ++n) {
    candidate = folder + strName + L"(" + std::to_wstring(n) + L")." + strExt;
  }
  return candidate;
}

std::wstring FileNameOfProject(const std::wstring& projectId) {
  std::wstring name = projectId;
  for (auto& c : name) {
    // Control characters and the characters Windows forbids in file names become '_', so "A/B:1"
    // gives "A_B_1".
    if (c < 32 || wcschr(L"\\/:*?\"<>|", c) != nullptr) c = L'_';
  }
  return name;
}

std::wstring ResultNameOf(const TBuildSettings& settings) {
  const std::wstring projectId = vcl::Trim(settings.edProjectID.Value());
  // A project id that is empty after trimming falls back to vcl::TimeStamp17().
  return FileNameOfProject(projectId.empty() ? vcl::TimeStamp17() : projectId);
}

void DeleteIfExists(const std::wstring& path) {
  if (!path.empty() && FileExists(path)) DeleteFileW(path.c_str());
}

std::wstring HomePageOf(const TBuildSettings& settings) {
  return settings.chkSetHomePage ? vcl::Trim(settings.edHomePage.Value()) : std::wstring();
}

bool CopyPlayerTemplate(const std::wstring& templatePath, const std::wstring& targetPath,
                        const std::wstring& homePage, THandleOwner* keepOpen) {
  if (!FileExists(templatePath)) return false;
  DeleteIfExists(targetPath);
  // If the old file could not be deleted, the copy gives up instead of writing into it.
  if (FileExists(targetPath)) return false;

  // Share mode 0 on both files means no other program can open them while the executable is
  // assembled.
  THandleOwner source(CreateFileW(templatePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source) return false;
  LARGE_INTEGER size{};
  // A template larger than kTemplateMaxBytes would overlap the home page block written at that
  // offset, so it is refused.
  if (!GetFileSizeEx(source.Get(), &size) || static_cast<uint64_t>(size.QuadPart) > kTemplateMaxBytes) return false;

  THandleOwner target(CreateFileW(targetPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target) return false;

  auto buffer = CopyBuffer();
  uint64_t copied = 0;
  bool ok = buffer != nullptr;
  while (ok) {
    DWORD got = 0;
    if (!ReadFile(source.Get(), buffer.get(), kCopyBlockBytes, &got, nullptr)) {
      ok = false;
      break;
    }
    copied += got;
    // A template that grew while being copied would run into the home page block.
    if (copied > kTemplateMaxBytes || (got > 0 && !WriteAll(target.Get(), buffer.get(), got))) ok = false;
    // A short read marks the end; a size that is an exact multiple of the block ends on a final
    // read of zero bytes.
    if (got < kCopyBlockBytes) break;
  }
  // The padding: extending the file gives zero bytes up to the package.
  if (ok) ok = SeekTo(target.Get(), kPackageOffset) && SetEndOfFile(target.Get());
  if (ok && !homePage.empty()) {
    char block[kHomePageBytes] = {};
    const std::string ansi = vcl::WideToAnsi(homePage);
    // At most kHomePageBytes - 1 bytes are copied, so the block always keeps a terminating zero.
    memcpy(block, ansi.data(), std::min<size_t>(ansi.size(), kHomePageBytes - 1));
    ok = SeekTo(target.Get(), kTemplateMaxBytes) && WriteAll(target.Get(), block, kHomePageBytes);
  }
  source.Reset();
  // With keepOpen, the open handle passes to the caller, who must close it; the file is then
  // neither closed nor deleted here.
  if (ok && keepOpen) {
    *keepOpen = std::move(target);
    return true;
  }
  if (!CloseChecked(target)) ok = false;
  if (!ok) DeleteFileW(targetPath.c_str());
  return ok;
}

double OnePackageCopyPercent(uint64_t copied, uint64_t size) {
  // Maps the copy onto 80 to 100, after the build's 0 to 80, with integer division: half of 1000
  // bytes gives 80 + 500 × 20 / 1000 = 90. size must be above zero.
  return static_cast<double>(80 + copied * 20 / size);
}

// 0 to 100 in whole percents; 250 of 1000 bytes gives 25.
double MakeAgainCopyPercent(uint64_t copied, uint64_t size) { return static_cast<double>(copied * 100 / size); }

TCopyStatus AppendHandle(TBuildShared& shared, HANDLE source, HANDLE destination, uint64_t size,
                         const TCopyProgress& progress) {
  auto buffer = CopyBuffer();
  if (!buffer) return TCopyStatus::WriteFailed;
  uint64_t copied = 0;
  for (;;) {
    // Checked before every block, so a stop ends the copy within one block of data.
    if (shared.m_bStop.load()) return TCopyStatus::Stopped;
    DWORD got = 0;
    if (!ReadFile(source, buffer.get(), kCopyBlockBytes, &got, nullptr)) return TCopyStatus::SourceFailed;
    // The clamp below keeps a source that grew from reporting beyond its range; the final size
    // check still rejects such a source.
    copied += got;
    // An empty package has nothing to divide by: its copy is complete at once.
    shared.RaiseProgress(size > 0 ? progress(std::min(copied, size), size) : progress(1, 1));
    if (got > 0 && !WriteAll(destination, buffer.get(), got)) return TCopyStatus::WriteFailed;
    if (got < kCopyBlockBytes) break;
  }
  // A package that changed its size meanwhile is not the package that was built.
  return copied == size ? TCopyStatus::Ok : TCopyStatus::SourceFailed;
}

TCopyStatus AppendFile(TBuildShared& shared, const std::wstring& source, const std::wstring& destination,
                       bool create, const TCopyProgress& progress) {
  THandleOwner dst(CreateFileW(destination.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               create ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!dst) return TCopyStatus::DestinationFailed;
  // CREATE_NEW fails on an existing file, giving DestinationFailed; OPEN_EXISTING appends to a
  // file already there, such as a copied template.
  return AppendOpenFile(shared, source, dst, progress);
}

TCopyStatus AppendOpenFile(TBuildShared& shared, const std::wstring& source, THandleOwner& dst,
                           const TCopyProgress& progress) {
  TCopyStatus status = TCopyStatus::Ok;
  LARGE_INTEGER zero{};
  LARGE_INTEGER size{};
  THandleOwner src;
  // Appending starts at the destination's end, after whatever it already holds.
  if (!SetFilePointerEx(dst.Get(), zero, nullptr, FILE_END)) {
    status = TCopyStatus::DestinationFailed;
  } else {
    src.Reset(CreateFileW(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                          nullptr));
    if (!src || !GetFileSizeEx(src.Get(), &size)) status = TCopyStatus::SourceFailed;
  }
  if (status == TCopyStatus::Ok)
    status = AppendHandle(shared, src.Get(), dst.Get(), static_cast<uint64_t>(size.QuadPart), progress);
  src.Reset();
  // The destination is always closed here, even after a failure; a failed close turns success into
  // WriteFailed but never hides an earlier failure.
  if (!CloseChecked(dst) && status == TCopyStatus::Ok) return TCopyStatus::WriteFailed;
  return status;
}

void ReportCopyFailure(TCopyStatus status) {
  switch (status) {
    case TCopyStatus::DestinationFailed:
    // Stopped sets no error code, so a stop is not reported as a failure.
    case TCopyStatus::WriteFailed: g_buildErrorCode = kBuildErrDestination; break;
    case TCopyStatus::SourceFailed: g_buildErrorCode = kBuildErrPackageOpen; break;
    case TCopyStatus::Ok:
    case TCopyStatus::Stopped: break;
  }
}

TCopyStatus WriteUnderPartialName(const std::wstring& finalPath, bool replace, const TPartialWrite& write) {
  const std::wstring partial = PartialPathOf(finalPath);
  // Where the path has no room for a partial name the result is written
  // under its final one: a file there that it may not replace is left alone.
  if (partial == finalPath && !replace && PathTaken(finalPath)) return TCopyStatus::DestinationFailed;
  TCopyStatus status = write(partial);
  // The final name is given only after the write succeeded; replace decides whether an existing
  // final file may be overwritten.
  if (status == TCopyStatus::Ok && !GiveFinalName(partial, finalPath, replace)) status = TCopyStatus::DestinationFailed;
  // Any failure, of the write or of the renaming, removes the partial file.
  if (status != TCopyStatus::Ok) DeleteIfExists(partial);
  return status;
}

TCopyStatus CopyUnderPartialName(TBuildShared& shared, const std::wstring& package, const std::wstring& finalPath,
                                 const TCopyProgress& progress) {
  // A copy never replaces a file of that name.
  return WriteUnderPartialName(finalPath, false, [&](const std::wstring& partial) {
    return AppendFile(shared, package, partial, true, progress);
  });
}

TCopyStatus WriteExecutable(TBuildShared& shared, const std::wstring& package, const std::wstring& finalPath,
                            DWORD pauseMs, const TCopyProgress& progress, bool traced) {
  const auto trace = [traced](const wchar_t* line) {
    if (traced) DebugTrace(line);
  };
  const std::wstring templatePath = ProgramFolderOf(shared.m_settings) + kTemplateName;
  // The template copy replaces an executable of that name; so does its placing.
  return WriteUnderPartialName(finalPath, true, [&](const std::wstring& partial) {
    // Kept open from the template to the package, so that no other program
    // can take the half-made executable during the pause.
    vcl::THandleOwner executable;
    if (!CopyPlayerTemplate(templatePath, partial, HomePageOf(shared.m_settings), &executable))
      return TCopyStatus::DestinationFailed;
    trace(L"-----------UI CopyFile---------");
    // The pause runs with the template already copied and its handle still held.
    Sleep(pauseMs);
    trace(L"-----------UI start fsSrc.Read---------");
    const TCopyStatus status = AppendOpenFile(shared, package, executable, progress);
    if (status == TCopyStatus::Ok) trace(L"-----------UI end fsSrc.Read---------");
    trace(L"-----------UI fsSrc := nil---------");
    return status;
  });
}

std::wstring DiscImagePath(const std::wstring& tmpRootDir) {
  const std::wstring root = IncludeTrailingBackslash(tmpRootDir);
  const std::wstring path = root + L"player.iso";
  // An existing player.iso is kept, and the new image gets a time-stamped name beside it.
  if (!FileExists(path)) return path;
  return root + L"player" + vcl::TimeStamp17() + L".iso";
}

bool MakeDiscImage(TBuildShared& shared, const std::vector<TDiscItem>& items, const std::wstring& imagePath) {
  uint64_t total = 0;
  for (const auto& item : items) total += GetFileSize64(item.DiskFile);
  // The summed item sizes are checked before any maker is created.
  if (total > kDiscImageBytes) {
    g_buildErrorText = shared.Text(L"strDiscTooLarge");
    return false;
  }
  ISOMaker* maker = apiISOMakerCreate();
  if (!maker) {
    g_buildErrorText = shared.Text(L"strDiscImageFailed");
    return false;
  }
  // Published so that the user-interface side can reach the running make to stop it;
  // CloseImageMaker withdraws it afterwards.
  shared.PublishImageMaker(maker);
  bool ok = true;
  for (const auto& item : items) {
    // After the first file that cannot be added, the rest are skipped; the code treats 0 from each
    // ISO call as success.
    if (ok && apiISOMakerAddFile(maker, item.DiskFile.c_str(), item.NameInImage.c_str()) != 0) ok = false;
  }
  // The image takes its name only once it is whole.
  const std::wstring partial = PartialPathOf(imagePath);
  if (ok) ok = apiISOMakerSetOutput(maker, partial.c_str()) == 0;
  // The lock is not held here: the user-interface side's stop must reach the make.
  if (ok) ok = apiISOMakerMake(maker) == 0;
  shared.CloseImageMaker();
  // A stop deletes the partial image and sets no error text, so it is not shown as a failed image.
  if (shared.m_bStop.load()) {
    DeleteIfExists(partial);
    return false;
  }
  if (!ok || !FileExists(partial) || !GiveFinalName(partial, imagePath, false)) {
    DeleteIfExists(partial);
    g_buildErrorText = shared.Text(L"strDiscImageFailed");
    return false;
  }
  return true;
}

std::wstring BurnParameters(char letter, const std::wstring& imagePath) {
  std::wstring drive(1, static_cast<wchar_t>(static_cast<unsigned char>(letter)));
  // For letter 'e' and image "C:\T\player.iso" this gives: /q e: "C:\T\player.iso".
  return L"/q " + drive + L": \"" + imagePath + L"\"";
}

std::wstring BurnerRoot(char letter) {
  return std::wstring(1, static_cast<wchar_t>(static_cast<unsigned char>(letter))) + L":\\";
}

bool BurnDiscImage(TBuildShared& shared, const std::wstring& imagePath) {
  // Never burn what is not a whole image.
  if (!FileExists(imagePath)) {
    g_buildErrorText = shared.Text(L"strDiscImageFailed");
    return false;
  }
  RunOptions options;
  options.fullPathOnly = true;
  const RunResult ran = RunProgram(ProgramFolderOf(shared.m_settings) + kBurnerName,
                                   BurnParameters(shared.m_chBurnDriver, imagePath), options);
  const bool started = ran.outcome == RunOutcome::Finished;
  if (!started || ran.exitCode != 0) {
    // A burner that did not run to the end puts -1 into the failure text; one that ran puts its
    // exit code.
    const int64_t code = started ? static_cast<int64_t>(ran.exitCode) : -1;
    g_buildErrorText = FormatText(shared.Text(L"strBurnFailed"), {code});
    return false;
  }
  return true;
}

DWORD WINAPI MakeAgainThread(LPVOID parameter) {
  auto& shared = *static_cast<TBuildShared*>(parameter);
  const TBuildSettings& s = shared.m_settings;
  // m_bStop was cleared by the starter: a stop confirmed before this thread
  // first ran must not be lost.
  shared.PublishImageMaker(nullptr);
  g_buildErrorText.clear();
  g_buildErrorCode = 0;
  shared.m_bBuilding = true;

  bool ok = false;
  // Disc and USB are the only outputs made again; with neither selected, ok stays false and the
  // result posted is 0.
  if (s.rdCDROM) {
    ok = BurnDiscImage(shared, shared.m_strTmpISOFile);
    if (ok) {
      shared.m_fProg = 100;
      shared.m_strOutFile = BurnerRoot(shared.m_chBurnDriver);
    }
  } else if (s.rdUSB) {
    shared.Post(WMSETPROGRESS, 1);
    const std::wstring source = shared.m_strTmpVlpFile;
    const std::wstring name = ResultNameOf(s);
    const TCopyProgress progress = MakeAgainCopyPercent;
    TCopyStatus status = TCopyStatus::Ok;
    std::wstring destination;
    // cbVlp picks a plain package copy, which never replaces an existing file, over an executable,
    // which may. Neither passes a source file, so both go to the output folder.
    if (s.cbVlp) {
      destination = GetOutputFilePath(s, name, L"vlp", L"");
      status = CopyUnderPartialName(shared, source, destination, progress);
    } else {
      destination = GetOutputFilePath(s, name, L"exe", L"");
      status = WriteExecutable(shared, source, destination, s.MakeAgainPauseMs, progress, false);
    }
    ok = status == TCopyStatus::Ok;
    if (ok) {
      shared.m_strOutFile = destination;
      shared.m_fProg = 100;
    } else {
      ReportCopyFailure(status);
    }
  }

  // Cleared before the result is posted, so the handler of WMSHOWRESULT already sees the build as
  // ended.
  shared.m_bBuilding = false;
  shared.Post(WMSHOWRESULT, ok ? 1 : 0);
  return 0;
}
