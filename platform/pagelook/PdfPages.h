// The page count of a PDF file's bytes, without window code: the number of
// page objects ("/Type /Page", not "/Pages"). Damaged or foreign data gives
// what it finds, never reads past the end.
#pragma once

#include <cstddef>
#include <cstdint>

size_t CountPdfPages(const uint8_t* data, size_t size);
bool LooksLikePdf(const uint8_t* data, size_t size);
