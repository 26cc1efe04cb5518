/* stb_image_write for its zlib compressor (the PDF's page pictures). */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
