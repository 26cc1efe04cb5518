// The branded player record: what a custom player shows as its name, home page,
// window icon and background. Exchanged with the packaging kernel by value;
// 4,096 bytes, four NUL-terminated UTF-8 fields of 1,024 bytes each.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
struct tagVideoPlayerUserDefineParam {
  char szTitle[1024];
  char szHomePageUrl[1024];
  char szWindowIcon[1024];  // full path of the window icon file
  char szBgImg[1024];       // full path of the background picture file
};
#pragma pack(pop)

static_assert(sizeof(tagVideoPlayerUserDefineParam) == 4096);
static_assert(offsetof(tagVideoPlayerUserDefineParam, szTitle) == 0);
static_assert(offsetof(tagVideoPlayerUserDefineParam, szHomePageUrl) == 1024);
static_assert(offsetof(tagVideoPlayerUserDefineParam, szWindowIcon) == 2048);
static_assert(offsetof(tagVideoPlayerUserDefineParam, szBgImg) == 3072);
