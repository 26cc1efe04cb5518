// E-book input of the second build: the e-book test, the outside e-book
// converter ("ebook\ebook-convert.exe" beside the program) and the add-file
// worker's e-book branch. Runs on the add-file worker and touches no window.
#pragma once

#include <functional>
#include <string>

#include "Conversion.h"

// The e-book extensions, lower case with their dot.
extern const wchar_t* const kEbookExtensions[15];

// The path's extension, lower-cased, is exactly one of the e-book extensions.
bool IsEbookFile(const std::wstring& path);

// "ebook\ebook-convert.exe" exists in the program folder and is not empty.
bool EbookConverterReady(const ConversionContext& context);

// Runs the converter for the e-book and gives the path where its PDF is
// expected: "<temporary folder>\<name>.pdf", or a new time-named folder below
// it when that name (or the name the PDF is listed under) is taken; a folder
// made for it is removed again when no PDF came. Empty when the converter is
// missing, no folder could be made, or the converter hung past the time limit
// or was cancelled (then `outcome` tells which).
std::wstring ConvertEbookToPdf(const ConversionContext& context, const std::wstring& source,
                               RunOutcome* outcome = nullptr);

enum class EbookStep {
  Listed,  // `listed` is the converted file, named like the e-book
  Skip,    // no converter, no PDF or a hung converter: the e-book is left out
  Leave,   // the author cancelled during the conversion
};

// The add-file worker's e-book branch for the added e-book `f`.
// `installDotNet` runs the .NET step on the main thread when no PDF came.
EbookStep AddEbook(const ConversionContext& context, const std::wstring& f, std::wstring& listed,
                   const std::function<void()>& installDotNet);
