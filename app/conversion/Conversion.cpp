/*
 * Turns office documents and pictures into files the package can list, without touching any
 * window. MakeConversionContext gathers the folders and the archive password that every other step
 * reads. ReleaseAsposeDLL unpacks the converter through 7-Zip into the configuration folder's
 * "Docpress\". Only after that can ConvertDocumentToPdf find the program, run it once per document
 * into a fresh folder, and delete that folder when no PDF comes out. IsDotNetInstalled reads the
 * framework's registry keys for InstallDotNetIfMissing, and ProProcessImage writes upright JPEG
 * copies through Pixmill into folders named by ConvertedImageFolder, reusing a copy that is
 * already there.
 */
#include "Conversion.h"

#include <windows.h>

#include <cwchar>

#include "Helpers.h"
#include "Pixmill.h"
#include "SevenZipArchive.h"

#ifndef SF_CONVERTER_ARCHIVE_PASSWORD
#error "SF_CONVERTER_ARCHIVE_PASSWORD must come from the build"
#endif

namespace {

constexpr wchar_t kArchiveName[] = L"Docpress.dll";
constexpr wchar_t kSevenZipName[] = L"7z.dll";
constexpr wchar_t kConverterFolder[] = L"Docpress\\";
constexpr wchar_t kConverterName[] = L"Pressrun.exe";
constexpr wchar_t kDotNetInstaller[] = L"dotnetfx20.exe";

// configFolder already ends in a backslash, so this gives "<config>\Docpress\Pressrun.exe", the
// same file that ReleaseAsposeDLL checks after unpacking.
std::wstring ConverterPath(const ConversionContext& context) {
  return context.configFolder + kConverterFolder + kConverterName;
}

}  // namespace

ConversionContext MakeConversionContext(const std::wstring& programFolder, const std::wstring& tempDir,
                                        CancelCheck cancelled) {
  ConversionContext context;
  // The trailing backslash lets later code join plain names, such as programFolder +
  // "Docpress.dll", without a separator of its own.
  context.programFolder = IncludeTrailingBackslash(programFolder);
  context.configFolder = GetConfigFolder();
  context.tempDir = IncludeTrailingBackslash(tempDir);
  context.imageTempFolder = GetImageTempFolder();
  // The empty wide literal joined to the build's narrow string literal turns the whole password
  // into a wide literal; the #error above stops any build that lacks the macro.
  context.archivePassword = L"" SF_CONVERTER_ARCHIVE_PASSWORD;
  context.cancelled = std::move(cancelled);
  return context;
}

bool IsOfficeDocument(const std::wstring& path) {
  // Whole entries only: ".do" must not pass as a part of ".doc".
  return ExtensionInList(LowerFileExtension(path), kOfficeExtensions);
}

bool ConverterArchiveExists(const ConversionContext& context) {
  return FileExists(context.programFolder + kArchiveName);
}

bool ConverterReady(const ConversionContext& context) {
  const std::wstring exe = ConverterPath(context);
  return FileExists(exe) && GetFileSize64(exe) > 0;
}

bool ReleaseAsposeDLL(const ConversionContext& context) {
  const std::wstring sevenZip = context.programFolder + kSevenZipName;
  const std::wstring archive = context.programFolder + kArchiveName;
  // When either file is missing, nothing is deleted and the current "Docpress\" folder stays as it
  // is.
  if (!FileExists(sevenZip) || !FileExists(archive)) return false;

  const std::wstring target = context.configFolder + kConverterFolder;
  // Whatever an earlier unpack left (an empty or damaged converter) goes first.
  DeleteFolderTree(target);
  // The result stays ExtractFailed when the folder cannot be made, because ExtractArchive needs
  // the target folder to exist already.
  ExtractResult result = ExtractResult::ExtractFailed;
  if (CreateDirectoryW(ExcludeTrailingBackslash(target).c_str(), nullptr))
    result = ExtractArchive(sevenZip, archive, context.archivePassword, target);
  // An Ok result alone is not enough: a converter program of zero bytes also counts as a failure.
  if (result == ExtractResult::Ok && GetFileSize64(target + kConverterName) > 0) return true;
  // The enum is logged as its number, so UnsafeEntry is written as 3.
  DebugTrace(L"Converter unpack failed: " + std::to_wstring(static_cast<int>(result)));
  DeleteFolderTree(target);
  return false;
}

bool MakeConversionOutput(const std::wstring& tempDir, const std::wstring& source, std::wstring& folder,
                          std::wstring& pdf) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[32];
  // The stamp is built from the time of day only; for example 14:05:09.042 gives "140509042".
  swprintf(stamp, 32, L"%02u%02u%02u%03u", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  const std::wstring base = IncludeTrailingBackslash(tempDir) + stamp;
  // A folder of its own for every conversion: no earlier PDF or converted
  // document can be overwritten, whatever their names.
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    // The names tried are base, then base_1 up to base_999; if all 1,000 exist, the function gives
    // false.
    const std::wstring candidate = attempt == 0 ? base : base + L"_" + std::to_wstring(attempt);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      folder = candidate;
      // The PDF is named after the source's base name, so "report.docx" gives
      // "<folder>\report.pdf".
      pdf = candidate + L"\\" + FileNameWithoutExt(source) + L".pdf";
      return true;
    }
    // Any error other than "already exists", such as a missing temporary folder, stops the search
    // at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

RunOutcome RunConverter(const ConversionContext& context, const std::wstring& exe, const std::wstring& parameters) {
  RunOptions options;
  options.hidden = true;
  options.timeoutMs = context.converterTimeoutMs;
  options.cancelled = context.cancelled;
  options.fullPathOnly = true;
  return RunProgram(exe, parameters, options).outcome;
}

std::wstring ConvertDocumentToPdf(const ConversionContext& context, const std::wstring& source,
                                  RunOutcome* outcome) {
  // When the converter is missing or no output folder could be made, the outcome is left as
  // NotStarted.
  if (outcome) *outcome = RunOutcome::NotStarted;
  const std::wstring exe = ConverterPath(context);
  if (!FileExists(exe)) return L"";
  std::wstring out, pdf;
  if (!MakeConversionOutput(context.tempDir, source, out, pdf)) return L"";
  // The converter gets four arguments: a fixed "xxx file2pdf", the quoted source, the quoted
  // output folder, and pb.ini in the temporary folder.
  const std::wstring parameters = L"xxx file2pdf \"" + source + L"\" \"" + out + L"\" \"" +
                                  IncludeTrailingBackslash(context.tempDir) + L"pb.ini\"";
  const RunOutcome ran = RunConverter(context, exe, parameters);
  if (outcome) *outcome = ran;
  // Any other outcome goes on to return the expected PDF path. That path may name no file, so the
  // caller has to check that it exists.
  if (ran == RunOutcome::TimedOut || ran == RunOutcome::Cancelled) {
    DebugTrace(L"Converter ended early for " + source);
    DeleteFolderTree(out);  // a half-written PDF is never listed
    return L"";
  }
  // No PDF (a document it cannot read, a full disk): whatever the converter
  // left in the folder goes with it.
  if (!FileExists(pdf)) DeleteFolderTree(out);
  return pdf;
}

// The table turns a version name into its key under NDP and a minimum "Release" value. For
// example, "v4.6.1" reads v4\Full and needs a Release of at least 394254.
bool IsDotNetInstalled(const std::wstring& version, unsigned servicePack) {
  struct Known {
    const wchar_t* version;
    const wchar_t* key;
    DWORD minimumRelease;
  };
  static const Known kKnown[] = {
      {L"v1.1", L"v1.1.4322", 0},      {L"v2.0", L"v2.0.50727", 0},     {L"v4.0", L"v4\\Full", 378389},
      {L"v4.5", L"v4\\Full", 378389},  {L"v4.5.1", L"v4\\Full", 378675}, {L"v4.5.2", L"v4\\Full", 379893},
      {L"v4.6", L"v4\\Full", 393295},  {L"v4.6.1", L"v4\\Full", 394254}, {L"v4.6.2", L"v4\\Full", 394802},
  };
  std::wstring keyName = version;
  DWORD minimumRelease = 0;
  bool found = false;
  for (const Known& k : kKnown) {
    if (version == k.version) {
      keyName = k.key;
      minimumRelease = k.minimumRelease;
      found = true;
      break;
    }
  }
  // A v4.x version missing from the table still reads v4\Full, but with no minimum Release. Any
  // other unknown name is used as the key as it stands.
  if (!found && version.rfind(L"v4.", 0) == 0) keyName = L"v4\\Full";
  const std::wstring key = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\" + keyName;

  // The keys as a 32-bit program sees them, also from a 64-bit build.
  auto readDword = [](const std::wstring& path, const wchar_t* name, DWORD& value) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &h) != ERROR_SUCCESS)
      return false;
    DWORD type = 0, data = 0, size = sizeof data;
    const bool ok = RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD && size == sizeof data;
    RegCloseKey(h);
    if (ok) value = data;
    return ok;
  };

  DWORD install = 0;
  // Version 3.0 keeps its install flag as InstallSuccess under "\Setup"; every other version keeps
  // it as Install. A missing value counts as 0, which makes the result false at the end.
  if (version.rfind(L"v3.0", 0) == 0) {
    if (!readDword(key + L"\\Setup", L"InstallSuccess", install)) install = 0;
  } else if (!readDword(key, L"Install", install)) {
    install = 0;
  }
  DWORD sp = 0;
  // A missing service pack value ("Servicing" for any name starting with v4, otherwise "SP") makes
  // the answer false, whatever the install flag says.
  if (!readDword(key, version.rfind(L"v4", 0) == 0 ? L"Servicing" : L"SP", sp)) return false;
  if (minimumRelease != 0) {
    DWORD release = 0;
    if (!readDword(key, L"Release", release) || release < minimumRelease) return false;
  }
  return install == 1 && sp >= servicePack;
}

void InstallDotNetIfMissing(const ConversionContext& context) {
  const std::wstring installer = context.programFolder + kDotNetInstaller;
  if (!FileExists(installer)) return;
  // Either framework is enough; the quiet installer runs only when both checks fail.
  if (IsDotNetInstalled(L"v2.0", 0) || IsDotNetInstalled(L"v4.0", 0)) return;
  RunAndWait(installer, L"/q");
}

std::wstring ConvertedImageFolder(const std::wstring& path) {
  // FNV-1a over the lower-cased full path, the size and the last change.
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash ^= p[i];
      hash *= 1099511628211ull;
    }
  };
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
  // When the full path does not fit the buffer, the path as given is used. Lower-casing means
  // paths that differ only in letter case give the same folder.
  const std::wstring key = LowerCaseText(n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : path);
  mix(key.data(), key.size() * sizeof(wchar_t));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // When the attributes cannot be read, only the path goes into the hash.
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    mix(&data.nFileSizeHigh, sizeof data.nFileSizeHigh);
    mix(&data.nFileSizeLow, sizeof data.nFileSizeLow);
    mix(&data.ftLastWriteTime, sizeof data.ftLastWriteTime);
  }
  wchar_t tag[16];
  // Dropping the low 16 bits leaves 48 bits, which is twelve hex digits; for example
  // 0x0123456789ABCDEF gives "0123456789ab".
  swprintf(tag, 16, L"%012llx", static_cast<unsigned long long>(hash >> 16));
  return tag;
}

std::wstring ProProcessImage(const ConversionContext& context, const std::wstring& strPath) {
  const uint8_t code = Pixmill_GetImageFormat(strPath.c_str());
  // PNG, BMP and GIF pictures are kept as they are and are never opened.
  if (code == kPixmillPng || code == kPixmillBmp || code == kPixmillGif) return strPath;
  void* h = Pixmill_OpenFile(strPath.c_str());
  // A file Pixmill cannot open is listed unchanged.
  if (h == nullptr) return strPath;
  std::wstring result = strPath;
  const int32_t rotation = Pixmill_GetRotationFromEXIF(h);
  // The copy's folder is made only for a picture that gets one: every
  // upright JPEG, video and document passes here too.
  if (code != kPixmillJpeg || rotation != 0) {
    // The copy keeps the picture's own name, which the package shows; the
    // folder of its own keeps it apart from a copy of another picture of
    // that name.
    const std::wstring folder = context.imageTempFolder + ConvertedImageFolder(strPath);
    const std::wstring out = folder + L"\\" + FileNameWithoutExt(strPath) + L".jpg";
    // The same unchanged picture was converted before; a listed row may use
    // that copy, so it is reused, never rewritten.
    if (GetFileSize64(out) > 0) {
      result = out;
    } else if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
      // A nonzero return from Pixmill_ConvertImage counts as success.
      if (Pixmill_ConvertImage(h, out.c_str(), kPixmillDefaultQuality) != 0)
        result = out;
      else
        RemoveDirectoryW(folder.c_str());  // only when left empty
    }
  }
  // Every path that opened the handle reaches this line, so the handle is closed whichever branch
  // ran.
  Pixmill_CloseFile(h);
  return result;
}
