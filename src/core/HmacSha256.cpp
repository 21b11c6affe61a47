/*
 * Builds a keyed digest by hashing twice: the key, fitted to one hash block, goes with the message
 * into an inner hash, and that digest goes into an outer hash under a second mix of the same key.
 */
#include "core/HmacSha256.h"

#include <array>
#include <string>

namespace mirelux {

Sha256::Digest HmacSha256::sign(std::string_view key, std::string_view message) {
  std::array<unsigned char, Sha256::BLOCK_SIZE> k{};
  // A key of exactly one block is used as it stands. A shorter key or a digest leaves the tail of
  // k at zero, which is the padding HMAC requires.
  if (key.size() > Sha256::BLOCK_SIZE) {
    Sha256::Digest d = Sha256::of(key);
    std::copy(d.begin(), d.end(), k.begin());
  } else {
    std::copy(key.begin(), key.end(), k.begin());
  }
  std::string inner(Sha256::BLOCK_SIZE, '\0'), outer(Sha256::BLOCK_SIZE, '\0');
  for (std::size_t i = 0; i < Sha256::BLOCK_SIZE; ++i) {
    inner[i] = static_cast<char>(k[i] ^ 0x36);
    outer[i] = static_cast<char>(k[i] ^ 0x5c);
  }
  Sha256 in;
  in.update(inner);
  in.update(message);
  Sha256::Digest innerDigest = in.finish();
  Sha256 out;
  out.update(outer);
  out.update(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
  return out.finish();
}

bool HmacSha256::sameDigest(const unsigned char* a, const unsigned char* b) {
  // volatile keeps the compiler from ending the loop at the first difference.
  volatile unsigned char diff = 0;
  // Both pointers must give DIGEST_SIZE readable bytes. OR keeps a differing bit once it is seen,
  // so later equal bytes cannot clear it.
  for (std::size_t i = 0; i < Sha256::DIGEST_SIZE; ++i) diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace mirelux
