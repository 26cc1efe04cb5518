// The package's cryptography through the system's CNG: random bytes,
// PBKDF2-HMAC-SHA256, HMAC-SHA256 and one-shot AES-256-GCM (no chained calls,
// which not every CNG offers).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PackageFormat.h"

namespace sealcore::crypto {

bool Random(void* buffer, size_t size);
bool Pbkdf2Sha256(std::string_view password, const uint8_t* salt, size_t saltSize, uint32_t iterations,
                  uint8_t* out, size_t outSize);
bool HmacSha256(const uint8_t* key, size_t keySize, const void* data, size_t size, uint8_t out[32]);

enum class GcmResult { Ok, AuthFailed, Error };

// One AES-256-GCM key. Not for use from two threads at once.
class AesGcm {
 public:
  AesGcm() = default;
  ~AesGcm();
  AesGcm(const AesGcm&) = delete;
  AesGcm& operator=(const AesGcm&) = delete;

  bool Init(const uint8_t* key32);
  // `in` and `out` may be the same buffer; `size` may be 0.
  bool Encrypt(const uint8_t* nonce12, const uint8_t* aad, size_t aadSize, const uint8_t* in, uint8_t* out,
               size_t size, uint8_t* tag16);
  GcmResult Decrypt(const uint8_t* nonce12, const uint8_t* aad, size_t aadSize, const uint8_t* in, uint8_t* out,
                    size_t size, const uint8_t* tag16);

 private:
  void* key_ = nullptr;  // BCRYPT_KEY_HANDLE
};

// The keys of one package: PBKDF2 gives the password key, HMAC with fixed
// labels gives the header key, the payload key and the password check value.
struct PackageKeys {
  std::array<uint8_t, format::kKeySize> header{};
  std::array<uint8_t, format::kKeySize> payload{};
  std::array<uint8_t, format::kCheckSize> check{};
  ~PackageKeys();
};

bool DeriveKeys(std::string_view password, const format::Header& header, PackageKeys& keys);

// Compares without an early exit.
bool EqualConstantTime(const uint8_t* a, const uint8_t* b, size_t size);

}  // namespace sealcore::crypto
