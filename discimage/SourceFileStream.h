// A disk file handed to the image as a stream that holds no handle until the
// image is read: it opens the file at the first read and closes it after the
// last byte, so a make of many files keeps one of them open at a time. Its
// size and time are those the file had when the stream was made; a file whose
// size has changed since fails its first read, so the image never holds a
// cut or half-grown copy.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <string>

// A new stream for `path` with one reference, or null (with the system's
// last error) when the file cannot be found or is a folder.
IStream* CreateSourceFileStream(const std::wstring& path);
