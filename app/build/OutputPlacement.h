// Turns a written package into the result the author chose: the package file
// or a self-contained executable (player template, zero padding, home page
// block, package) in a folder or on a USB disk, or a disc image burnt by the
// burning program. Runs on the build and make-again threads.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BuildShared.h"

// Layout of a self-contained executable.
inline constexpr uint64_t kTemplateMaxBytes = 18336768;   // 0x117CC00: the home page block
inline constexpr uint64_t kHomePageBytes = 1024;
inline constexpr uint64_t kPackageOffset = 18337792;      // 0x117D000: the package
inline constexpr DWORD kCopyBlockBytes = 65536;
// What one disc image may hold: the image maker's 2,462,720 blocks of 2,048 bytes.
inline constexpr uint64_t kDiscImageBytes = 2462720ull * 2048ull;

inline constexpr wchar_t kTemplateName[] = L"Sealview.exe";
inline constexpr wchar_t kBurnerName[] = L"Discflow.exe";

// A free path for a result: the sources' folder (one package per file, with a
// source given) or the output folder, then name.ext, name(1).ext, ...
// Nothing is created.
std::wstring GetOutputFilePath(const TBuildSettings& settings, const std::wstring& strName,
                               const std::wstring& strExt, const std::wstring& strSrcFile);

// A project identifier as a file name: characters no file name may hold
// become "_". The record keeps the identifier as typed.
std::wstring FileNameOfProject(const std::wstring& projectId);

// The result's file name without extension: the trimmed project identifier,
// or a time stamp when there is none, as a file name.
std::wstring ResultNameOf(const TBuildSettings& settings);

// Deletes the file when there is one (an empty path names none).
void DeleteIfExists(const std::wstring& path);

// The home page written into an executable: the trimmed edit when ticked.
std::wstring HomePageOf(const TBuildSettings& settings);

// The player template, zero padding and the home page block (system ANSI code
// page, at most 1,023 bytes); the target ends at the package offset. False
// (and no target left) when the template is missing, unreadable or too
// large, or the target cannot be replaced or written. With `keepOpen` the
// target stays open there, unshared, so that no other program can take the
// half-made executable before the package follows (AppendOpenFile).
bool CopyPlayerTemplate(const std::wstring& templatePath, const std::wstring& targetPath,
                        const std::wstring& homePage, vcl::THandleOwner* keepOpen = nullptr);

// Progress of a copy: the percent for `copied` of `size` bytes (size > 0).
using TCopyProgress = std::function<double(uint64_t copied, uint64_t size)>;

// The copy's share of the whole, in whole percent: 80 to 100 after the kernel's
// build of one package; 0 to 100 for another copy.
double OnePackageCopyPercent(uint64_t copied, uint64_t size);
double MakeAgainCopyPercent(uint64_t copied, uint64_t size);

enum class TCopyStatus { Ok, Stopped, DestinationFailed, SourceFailed, WriteFailed };

// Copies `source` to the end of `destination` in 64 KiB blocks (creating it
// when `create`), polling the stop flag before each block. Every write is
// checked; a failure leaves the destination for the caller to delete.
TCopyStatus AppendFile(TBuildShared& shared, const std::wstring& source, const std::wstring& destination,
                       bool create, const TCopyProgress& progress);

// The same onto a destination kept open by CopyPlayerTemplate, which is
// closed (and its close checked) whatever the outcome.
TCopyStatus AppendOpenFile(TBuildShared& shared, const std::wstring& source, vcl::THandleOwner& destination,
                           const TCopyProgress& progress);

// The same between open handles (the destination positioned where the bytes go).
TCopyStatus AppendHandle(TBuildShared& shared, HANDLE source, HANDLE destination, uint64_t size,
                         const TCopyProgress& progress);

// Sets g_buildErrorCode for a failed copy (2 destination, 3 package).
void ReportCopyFailure(TCopyStatus status);

// Writes a result through `write` under its partial name beside `finalPath`
// and gives it the final name only once it is whole, so that a build killed
// part way never leaves a half file under that name. `replace`: a file that
// took the final name meanwhile is replaced (otherwise the placement fails).
// A failed write or rename deletes the partial file. Where the path has no
// room for a partial name (PartialPathOf), the result is written under its
// final name.
using TPartialWrite = std::function<TCopyStatus(const std::wstring& partial)>;
TCopyStatus WriteUnderPartialName(const std::wstring& finalPath, bool replace, const TPartialWrite& write);

// A copy of the package at `finalPath`, which it never replaces, under a
// partial name until whole.
TCopyStatus CopyUnderPartialName(TBuildShared& shared, const std::wstring& package, const std::wstring& finalPath,
                                 const TCopyProgress& progress);

// A self-contained executable at `finalPath`: the player template, the pause
// the template copy wants, then the package appended, under a partial name
// until whole; `traced`: the build threads' diagnostic lines of each step.
TCopyStatus WriteExecutable(TBuildShared& shared, const std::wstring& package, const std::wstring& finalPath,
                            DWORD pauseMs, const TCopyProgress& progress, bool traced);

// One file of a disc image.
struct TDiscItem {
  std::wstring DiskFile;
  std::wstring NameInImage;
};

// The image file for a new disc image: "player.iso" in the temporary root,
// or "player" + time stamp + ".iso" when that one exists.
std::wstring DiscImagePath(const std::wstring& tmpRootDir);

// Writes a disc image of `items` to `imagePath` through Discmint, publishing
// the maker for the user-interface side's progress and stop. False with
// g_buildErrorText set when the files cannot fit one image or a call fails,
// false without a text when stopped. A failed or stopped image is deleted.
bool MakeDiscImage(TBuildShared& shared, const std::vector<TDiscItem>& items, const std::wstring& imagePath);

// The burning program's parameters: /q E: "image".
std::wstring BurnParameters(char letter, const std::wstring& imagePath);

// Burns the image with the burning program of the program folder, started
// by its full path, and waits. False with g_buildErrorText set when it cannot
// be started or reports a failure.
bool BurnDiscImage(TBuildShared& shared, const std::wstring& imagePath);

// The burner's root as the result's name, such as "E:\".
std::wstring BurnerRoot(char letter);

// Another copy of the last result on the same kind of output: the kept disc
// image burnt again, or the kept temporary package copied (as it is or behind
// a fresh player template) to the USB folder. Parameter: the TBuildShared.
DWORD WINAPI MakeAgainThread(LPVOID parameter);

// The program folder of the settings (with a trailing backslash).
std::wstring ProgramFolderOf(const TBuildSettings& settings);
