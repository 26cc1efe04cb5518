#include "CngCrypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>

#ifndef STATUS_AUTH_TAG_MISMATCH
#define STATUS_AUTH_TAG_MISMATCH static_cast<NTSTATUS>(0xC000A002L)
#endif

namespace sealcore::crypto {
namespace {

// Algorithm providers are opened once and shared; CNG allows that across threads.
struct Providers {
  BCRYPT_ALG_HANDLE aesGcm = nullptr;
  BCRYPT_ALG_HANDLE hmac = nullptr;
  Providers() {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&aesGcm, BCRYPT_AES_ALGORITHM, nullptr, 0)) ||
        !BCRYPT_SUCCESS(BCryptSetProperty(aesGcm, BCRYPT_CHAINING_MODE,
                                          reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                                          sizeof(BCRYPT_CHAIN_MODE_GCM), 0))) {
      aesGcm = nullptr;
    }
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
      hmac = nullptr;
    }
  }
};

const Providers& Get() {
  static Providers providers;
  return providers;
}

}  // namespace

bool Random(void* buffer, size_t size) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, static_cast<PUCHAR>(buffer), static_cast<ULONG>(size),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool Pbkdf2Sha256(std::string_view password, const uint8_t* salt, size_t saltSize, uint32_t iterations,
                  uint8_t* out, size_t outSize) {
  const Providers& p = Get();
  if (!p.hmac) return false;
  // Some CNG versions refuse a null password pointer even with length 0.
  static UCHAR empty = 0;
  PUCHAR pw = password.empty() ? &empty : reinterpret_cast<PUCHAR>(const_cast<char*>(password.data()));
  return BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(p.hmac, pw, static_cast<ULONG>(password.size()),
                                              const_cast<PUCHAR>(salt), static_cast<ULONG>(saltSize), iterations,
                                              out, static_cast<ULONG>(outSize), 0));
}

bool HmacSha256(const uint8_t* key, size_t keySize, const void* data, size_t size, uint8_t out[32]) {
  const Providers& p = Get();
  if (!p.hmac) return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCRYPT_SUCCESS(BCryptCreateHash(p.hmac, &hash, nullptr, 0, const_cast<PUCHAR>(key),
                                            static_cast<ULONG>(keySize), 0));
  ok = ok && BCRYPT_SUCCESS(BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)),
                                           static_cast<ULONG>(size), 0));
  ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(hash, out, 32, 0));
  if (hash) BCryptDestroyHash(hash);
  return ok;
}

AesGcm::~AesGcm() {
  if (key_) BCryptDestroyKey(static_cast<BCRYPT_KEY_HANDLE>(key_));
}

bool AesGcm::Init(const uint8_t* key32) {
  const Providers& p = Get();
  if (!p.aesGcm) return false;
  if (key_) {
    BCryptDestroyKey(static_cast<BCRYPT_KEY_HANDLE>(key_));
    key_ = nullptr;
  }
  BCRYPT_KEY_HANDLE key = nullptr;
  if (!BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(p.aesGcm, &key, nullptr, 0, const_cast<PUCHAR>(key32),
                                                 static_cast<ULONG>(format::kKeySize), 0))) {
    return false;
  }
  key_ = key;
  return true;
}

namespace {
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO MakeInfo(const uint8_t* nonce12, const uint8_t* aad, size_t aadSize,
                                               uint8_t* tag16) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = const_cast<PUCHAR>(nonce12);
  info.cbNonce = static_cast<ULONG>(format::kNonceSize);
  info.pbAuthData = const_cast<PUCHAR>(aad);
  info.cbAuthData = static_cast<ULONG>(aadSize);
  info.pbTag = tag16;
  info.cbTag = static_cast<ULONG>(format::kTagSize);
  return info;
}
}  // namespace

bool AesGcm::Encrypt(const uint8_t* nonce12, const uint8_t* aad, size_t aadSize, const uint8_t* in, uint8_t* out,
                     size_t size, uint8_t* tag16) {
  if (!key_) return false;
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = MakeInfo(nonce12, aad, aadSize, tag16);
  uint8_t dummy = 0;
  ULONG written = 0;
  const NTSTATUS st = BCryptEncrypt(static_cast<BCRYPT_KEY_HANDLE>(key_),
                                    const_cast<PUCHAR>(size ? in : &dummy), static_cast<ULONG>(size), &info,
                                    nullptr, 0, size ? out : &dummy, static_cast<ULONG>(size), &written, 0);
  return BCRYPT_SUCCESS(st) && written == size;
}

GcmResult AesGcm::Decrypt(const uint8_t* nonce12, const uint8_t* aad, size_t aadSize, const uint8_t* in,
                          uint8_t* out, size_t size, const uint8_t* tag16) {
  if (!key_) return GcmResult::Error;
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = MakeInfo(nonce12, aad, aadSize, const_cast<uint8_t*>(tag16));
  uint8_t dummy = 0;
  ULONG written = 0;
  const NTSTATUS st = BCryptDecrypt(static_cast<BCRYPT_KEY_HANDLE>(key_),
                                    const_cast<PUCHAR>(size ? in : &dummy), static_cast<ULONG>(size), &info,
                                    nullptr, 0, size ? out : &dummy, static_cast<ULONG>(size), &written, 0);
  if (st == STATUS_AUTH_TAG_MISMATCH) {
    if (size) SecureZeroMemory(out, size);
    return GcmResult::AuthFailed;
  }
  if (!BCRYPT_SUCCESS(st) || written != size) {
    if (size) SecureZeroMemory(out, size);
    return GcmResult::Error;
  }
  return GcmResult::Ok;
}

PackageKeys::~PackageKeys() {
  SecureZeroMemory(header.data(), header.size());
  SecureZeroMemory(payload.data(), payload.size());
  SecureZeroMemory(check.data(), check.size());
}

bool DeriveKeys(std::string_view password, const format::Header& header, PackageKeys& keys) {
  uint8_t master[32];
  uint8_t mac[32];
  bool ok = Pbkdf2Sha256(password, header.salt.data(), header.salt.size(), header.iterations, master,
                         sizeof(master));
  ok = ok && HmacSha256(master, sizeof(master), format::kLabelHeaderKey, sizeof(format::kLabelHeaderKey) - 1,
                        keys.header.data());
  ok = ok && HmacSha256(master, sizeof(master), format::kLabelPayloadKey, sizeof(format::kLabelPayloadKey) - 1,
                        keys.payload.data());
  ok = ok && HmacSha256(master, sizeof(master), format::kLabelPasswordCheck,
                        sizeof(format::kLabelPasswordCheck) - 1, mac);
  if (ok) std::memcpy(keys.check.data(), mac, keys.check.size());
  SecureZeroMemory(master, sizeof(master));
  SecureZeroMemory(mac, sizeof(mac));
  return ok;
}

bool EqualConstantTime(const uint8_t* a, const uint8_t* b, size_t size) {
  uint8_t diff = 0;
  for (size_t i = 0; i < size; ++i) diff |= static_cast<uint8_t>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace sealcore::crypto
