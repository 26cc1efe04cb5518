/*
 * Holds the window-free rules of the settings: the watermark font size, the output list after a
 * packaging change, and the stored password. ProtectPassword protects the password with the
 * Windows data protection functions for the current user and Base64-encodes the blob.
 * UnprotectPassword reverses both steps. When decoding or unprotecting fails, it takes the stored
 * text as a clear password, unless LooksLikeProtectedBlob recognises a blob. ReadWholeNumber
 * serves FontSizeRule.
 */
#include "SettingsRules.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>

namespace {

// Accepts optional blanks around an optional sign followed by at least one digit; anything else
// fails, a lone "-" included, and `value` is left untouched on failure.
bool ReadWholeNumber(const std::wstring& text, long long& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == L' ') ++i;
  size_t end = text.size();
  while (end > i && text[end - 1] == L' ') --end;
  bool negative = false;
  if (i < end && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  if (i >= end) return false;
  long long v = 0;
  for (; i < end; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    // Once v reaches 10^12, further digits are ignored, so no count of digits can overflow;
    // FontSizeRule only compares the result with 100 and 0.
    if (v < 1000000000000LL) v = v * 10 + (text[i] - L'0');  // large values only need to stay large
  }
  value = negative ? -v : v;
  return true;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

FontSizeDecision FontSizeRule(const std::wstring& text) {
  FontSizeDecision d;
  // Blanks inside the number are removed too, so "1 2" reads as 12.
  std::wstring compact;
  for (wchar_t c : text)
    if (c != L' ') compact += c;
  long long n = 0;
  if (compact.empty() || !ReadWholeNumber(compact, n)) return d;
  // Worked cases: "250" sets text "100" and size 100; "0" or "-3" sets text "1" and size 1; "42"
  // leaves text unset and gives size 42.
  if (n > 100) {
    d.text = L"100";
    n = 100;
  } else if (n <= 0) {
    d.text = L"1";
    n = 1;
  }
  d.size = static_cast<int>(n);
  return d;
}

// `count` is the list's current number of entries. Going from 3 to 4 entries inserts the source
// folder entry first, so index 2 becomes 3. Going from 4 to 3 moves the index up one, but never
// below 0. When the count already fits, the index stays.
OutputListState OutputListAfterPackaging(bool separatePackages, bool sourcesInOneFolder, int index, int count) {
  OutputListState s;
  s.index = index;
  if (separatePackages || sourcesInOneFolder) {
    s.count = 4;
    if (count == 3) s.index = index + 1;
  } else {
    s.count = 3;
    if (count == 4) s.index = index - 1 < 0 ? 0 : index - 1;
  }
  return s;
}

std::wstring Base64Encode(const std::vector<uint8_t>& bytes) {
  std::wstring out;
  size_t i = 0;
  // Each full group of three bytes forms 24 bits, written as four 6-bit digits from the top
  // (shifts 18, 12, 6, 0).
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int k = 18; k >= 0; k -= 6) out += static_cast<wchar_t>(kBase64[(v >> k) & 63]);
  }
  // One leftover byte gives two digits and "==", two give three digits and "="; for example, 4
  // bytes encode as 8 characters.
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out += static_cast<wchar_t>(kBase64[(v >> 18) & 63]);
    out += static_cast<wchar_t>(kBase64[(v >> 12) & 63]);
    out += two ? static_cast<wchar_t>(kBase64[(v >> 6) & 63]) : L'=';
    out += L'=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(const std::wstring& text) {
  // Empty text decodes to no bytes. A "=" is allowed only in the third or fourth place of the last
  // group. After one "=", the pad count blocks the alphabet lookup, so a later digit fails. A
  // group ending "==" yields one byte, "=" two, and none three.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const wchar_t c = text[i + k];
      int d = -1;
      if (c == L'=' && i + 4 == text.size() && k >= 2) {
        ++pad;
        d = 0;
      } else if (pad == 0 && c < 128) {
        const char* at = std::strchr(kBase64, static_cast<char>(c));
        // strchr also finds the string's terminating NUL, which would give 64, beyond any 6-bit
        // digit; hence the test for c != 0.
        if (at && c != 0) d = static_cast<int>(at - kBase64);
      }
      if (d < 0) return std::nullopt;
      v = (v << 6) | static_cast<uint32_t>(d);
    }
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

bool LooksLikeProtectedBlob(const std::vector<uint8_t>& bytes) {
  // Version 1, then the provider: {df9d8cd0-1501-11d1-8c7a-00c04fc297eb} on
  // Windows; Wine writes its own 16-byte marker there.
  static const uint8_t version[] = {0x01, 0x00, 0x00, 0x00};
  static const uint8_t windowsProvider[] = {0xd0, 0x8c, 0x9d, 0xdf, 0x01, 0x15, 0xd1, 0x11,
                                            0x8c, 0x7a, 0x00, 0xc0, 0x4f, 0xc2, 0x97, 0xeb};
  static const char wineProvider[] = "Wine Crypt32 ok";  // 15 characters and its NUL
  // Fewer than 20 bytes cannot hold the 4-byte version and the 16-byte provider.
  if (bytes.size() < 20 || std::memcmp(bytes.data(), version, 4) != 0) return false;
  return std::memcmp(bytes.data() + 4, windowsProvider, 16) == 0 || std::memcmp(bytes.data() + 4, wineProvider, 16) == 0;
}

std::optional<std::wstring> ProtectPassword(const std::wstring& password) {
  if (password.empty()) return std::wstring();
  DATA_BLOB in{static_cast<DWORD>(password.size() * sizeof(wchar_t)),
               reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.data()))};
  DATA_BLOB out{};
  // No entropy is passed, so unprotecting must pass none either; the UI-forbidden flag makes the
  // call fail instead of prompting.
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::vector<uint8_t> bytes(out.pbData, out.pbData + out.cbData);
  // The protected bytes are copied out before the buffer the function allocated is freed.
  LocalFree(out.pbData);
  return Base64Encode(bytes);
}

std::wstring UnprotectPassword(const std::wstring& stored) {
  if (stored.empty()) return std::wstring();
  const auto bytes = Base64Decode(stored);
  if (bytes && !bytes->empty()) {
    DATA_BLOB in{static_cast<DWORD>(bytes->size()), const_cast<BYTE*>(bytes->data())};
    DATA_BLOB out{};
    if (CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
      std::wstring password;
      // An odd byte count cannot be UTF-16 text, so the password stays empty.
      if (out.cbData % sizeof(wchar_t) == 0)
        password.assign(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
      // The clear text is wiped from the returned buffer before it is freed.
      SecureZeroMemory(out.pbData, out.cbData);
      LocalFree(out.pbData);
      return password.size() <= kPasswordMaxLength ? password : std::wstring();
    }
    // Protected for someone else (or damaged): never shown as a password.
    if (LooksLikeProtectedBlob(*bytes)) return std::wstring();
  }
  // Reached when the value is no Base64, decodes to nothing, or fails to unprotect without looking
  // like a blob.
  return stored.size() <= kPasswordMaxLength ? stored : std::wstring();
}
