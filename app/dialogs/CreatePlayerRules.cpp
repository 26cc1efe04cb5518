/*
 * Holds the window-free rules behind the player-creation dialog: the picture size check, the
 * zero-filled branded record, the size-bounded configuration path, and the choice of the closing
 * message from the steps' outcome.
 */
#include "CreatePlayerRules.h"

#include <cstring>

#include "Helpers.h"

bool PictureFitsLimit(int width, int height, int maxWidth, int maxHeight) {
  // For example, 24 x 24 fits a 24 x 24 limit, while 25 x 24 and an unmeasured 0 x 0 do not.
  return width > 0 && height > 0 && width <= maxWidth && height <= maxHeight;
}

namespace {

void PutText(char (&field)[1024], const std::wstring& text) {
  if (text.empty()) return;
  const std::string utf8 = Utf8CutAtCharacter(text, kUserFieldTextBytes);
  // The cut keeps the text to at most kUserFieldTextBytes bytes (1023 here), so the field's last
  // byte keeps the zero from memset as the terminator.
  memcpy(field, utf8.data(), utf8.size());
}

}  // namespace

tagVideoPlayerUserDefineParam MakeUserPlayerRecord(const TPlayerBrand& brand) {
  tagVideoPlayerUserDefineParam record;
  memset(&record, 0, sizeof record);
  PutText(record.szTitle, brand.name);
  PutText(record.szHomePageUrl, brand.homePage);
  PutText(record.szWindowIcon, brand.windowIcon);
  PutText(record.szBgImg, brand.background);
  return record;
}

std::optional<TConfigPathBuffer> MakeConfigPathBuffer(const std::wstring& path) {
  constexpr size_t kLimit = 1024;  // with the closing NUL
  const std::string utf8 = WideToUtf8(path);
  // A 1,023-byte path fits with its NUL, while a 1,024-byte path gives no value rather than a cut
  // path.
  if (utf8.empty() || utf8.size() + 1 > kLimit) return std::nullopt;
  TConfigPathBuffer buffer{};
  memcpy(buffer.data(), utf8.data(), utf8.size());
  return buffer;
}

const wchar_t* CreatePlayerMessageKey(const TCreatePlayerOutcome& outcome) {
  // The checks run in the order of the steps, so the first failed step decides the message.
  if (!outcome.recordWritten) return L"strFailed";
  if (!outcome.templateCopied) return L"strTemplateFailed";
  if (outcome.iconAsked && !outcome.iconChanged) return L"strIconFailed";
  return L"strSuccess";
}
