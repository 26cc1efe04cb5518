// Office documents to PDF through the outside converter (unpacked on first
// use from its password-protected archive), the .NET Framework check that the
// converter needs, and pictures to upright JPEG copies through Pixmill.
// Everything here runs on the add-file worker and touches no window, except
// InstallDotNetIfMissing, which the worker runs on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "ProcessRunner.h"

// What the conversions need from the main window and the program's set-up.
struct ConversionContext {
  std::wstring programFolder;    // "Docpress.dll", "7z.dll", "dotnetfx20.exe" (trailing backslash)
  std::wstring configFolder;     // holds the unpacked "Docpress\" (trailing backslash)
  std::wstring tempDir;          // the unique temporary folder: conversions go below it (trailing backslash)
  std::wstring imageTempFolder;  // converted picture copies (trailing backslash)
  std::wstring archivePassword;  // the converter archive's password, a setting of the build
  uint32_t converterTimeoutMs = 10 * 60 * 1000;  // a converter still running then is ended
  CancelCheck cancelled;         // the worker's termination request; may be empty
};

// The given program folder, unique temporary folder and termination request,
// the program's configuration and picture folders and the build's archive
// password.
ConversionContext MakeConversionContext(const std::wstring& programFolder, const std::wstring& tempDir,
                                        CancelCheck cancelled);

// The office document extensions; an extension passes when it is one whole entry.
extern const wchar_t kOfficeExtensions[];

bool IsOfficeDocument(const std::wstring& path);
bool ConverterArchiveExists(const ConversionContext& context);
bool ConverterReady(const ConversionContext& context);

// Unpacks the converter archive into the configuration folder's "Docpress\".
// True when the converter program is there and not empty afterwards; any
// failure leaves no "Docpress\" folder behind.
bool ReleaseAsposeDLL(const ConversionContext& context);

// A fresh folder of its own below the temporary folder for one conversion
// (no trailing backslash) and the PDF path in it named after the source.
// False when no folder could be made.
bool MakeConversionOutput(const std::wstring& tempDir, const std::wstring& source, std::wstring& folder,
                          std::wstring& pdf);

// Runs a converter hidden, by its full path, within the context's time limit
// and until its cancel check answers: a hung converter costs one file only.
RunOutcome RunConverter(const ConversionContext& context, const std::wstring& exe, const std::wstring& parameters);

// Runs the converter for the document and gives the path where its PDF is
// expected, or an empty text when the converter is missing, could not start,
// hung past the time limit or was cancelled (then `outcome` tells which).
std::wstring ConvertDocumentToPdf(const ConversionContext& context, const std::wstring& source,
                                  RunOutcome* outcome = nullptr);

// Runs "dotnetfx20.exe /q" from the program folder when it is there and
// neither .NET 2.0 nor 4.0 is found. Blocks until the installer ends.
void InstallDotNetIfMissing(const ConversionContext& context);
bool IsDotNetInstalled(const std::wstring& version, unsigned servicePack);

// The path to list for a picture: the picture itself, or an upright JPEG copy
// (ConvertedImageFolder) when its format is not kept or its EXIF data asks
// for a rotation.
std::wstring ProProcessImage(const ConversionContext& context, const std::wstring& strPath);

// The name of the folder (in the picture folder) that holds a picture's JPEG
// copy: a short hash of the picture's full path (letter case ignored), size
// and last change, so two different pictures of one name never share a copy
// while the same unchanged picture always maps to the same one. The copy
// itself keeps the picture's base name.
std::wstring ConvertedImageFolder(const std::wstring& path);
