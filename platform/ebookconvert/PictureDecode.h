/* Pictures of a book (JPEG, PNG, GIF, BMP) to 32-bit BGRA rows on white. */
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef struct DecodedPicture {
  uint32_t* bgra;
  int width;
  int height;
} DecodedPicture;

/* Nonzero when decoded; refuses pictures of more than 16 million pixels
   before allocating. Free a decoded picture with FreePicture. */
int DecodePicture(const uint8_t* data, size_t size, DecodedPicture* out);
void FreePicture(DecodedPicture* picture);
