#pragma once
#include <string_view>

#include "core/Sha256.h"

namespace mirelux {

// HMAC with SHA-256 (RFC 2104), the state file's signature.
class HmacSha256 {
 public:
  static Sha256::Digest sign(std::string_view key, std::string_view message);
  // Compares two digests in a time that does not depend on where they differ.
  static bool sameDigest(const unsigned char* a, const unsigned char* b);
};

}  // namespace mirelux
