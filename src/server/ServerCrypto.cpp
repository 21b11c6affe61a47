/*
 * Wraps OpenSSL's hashing, key stretching, random bytes and constant-time comparison in functions
 * over std::string. Digests are made as raw bytes, and the functions that return text pass them
 * through toHex, which doubles their length.
 */
#include "server/ServerCrypto.h"

#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace mirelux::server {

std::string recordDigest(const std::string& content) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(content.data(), content.size(), out, &size, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(out), size);
}

std::string toHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type matters: a signed byte of 0x80 or more would give a negative index. 0xAF
  // becomes "af".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  // Anything but 1 is a failure; going on would return the zeros that `raw` was filled with.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("the system's random source failed");
  return toHex(raw);
}

std::string hmacHex(const std::string& key, const std::string& message) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), out, &size);
  return toHex(std::string(reinterpret_cast<const char*>(out), size));
}

std::string sha256Hex(const std::string& text) { return toHex(recordDigest(text)); }

std::string stretchKey(const std::string& key, const std::string& salt, int iterations) {
  // 32 bytes, so 64 hex digits. Another size or iteration count gives a different hash for the
  // same key and salt.
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("cannot hash a login key");
  return toHex(std::string(reinterpret_cast<const char*>(out), sizeof out));
}

bool sameSecret(const std::string& a, const std::string& b) {
  // The sizes must be compared first, because CRYPTO_memcmp reads a.size() bytes from both texts.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace mirelux::server
