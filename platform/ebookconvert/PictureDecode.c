/*
 * Decodes JPEG, PNG, GIF or BMP bytes in memory with stb_image into 32-bit pixels with alpha
 * flattened onto white. The caller releases the pixels with FreePicture.
 */
#include "PictureDecode.h"

#include <stdlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

int DecodePicture(const uint8_t* data, size_t size, DecodedPicture* out) {
  int w = 0, h = 0, channels = 0;
  out->bgra = NULL;
  out->width = out->height = 0;
  if (data == NULL || size == 0 || size > 0x7FFFFFFF) return 0;
  if (!stbi_info_from_memory(data, (int)size, &w, &h, &channels)) return 0;
  /* The pixel count is capped at 16 Mi, so 4096 by 4096 is the largest square picture. */
  if (w <= 0 || h <= 0 || (long long)w * h > 16ll * 1024 * 1024) return 0;
  unsigned char* rgba = stbi_load_from_memory(data, (int)size, &w, &h, &channels, 4);
  if (rgba == NULL) return 0;
  /* Transparent parts on white paper. */
  size_t n = (size_t)w * (size_t)h;
  uint32_t* bgra = (uint32_t*)rgba;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char* p = rgba + i * 4;
    unsigned a = p[3];
    /* Blends each channel onto white. Example: with a=128 and r=0, the result is (0 + 255 * 127) /
       255 = 127. */
    unsigned r = (p[0] * a + 255 * (255 - a)) / 255;
    unsigned g = (p[1] * a + 255 * (255 - a)) / 255;
    unsigned b = (p[2] * a + 255 * (255 - a)) / 255;
    /* Each pixel is rewritten in place after its four bytes are read. */
    bgra[i] = (b) | (g << 8) | (r << 16);
  }
  out->bgra = bgra;
  out->width = w;
  out->height = h;
  return 1;
}

void FreePicture(DecodedPicture* picture) {
  stbi_image_free(picture->bgra);
  picture->bgra = NULL;
}
