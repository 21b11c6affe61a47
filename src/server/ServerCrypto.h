#pragma once
#include <string>

namespace mirelux::server {

// SHA-256 of the content (32 raw bytes): the key of a record per player, so that the
// index stays small however large a record's timeline is.
std::string recordDigest(const std::string& content);

std::string toHex(const std::string& bytes);
// `bytes` bytes from the system's cryptographic random source, as hex.
std::string randomHex(std::size_t bytes);
// HMAC-SHA-256 of the message under the key, as hex.
std::string hmacHex(const std::string& key, const std::string& message);
// SHA-256 as hex: how a session token is kept in the store.
std::string sha256Hex(const std::string& text);
// PBKDF2-HMAC-SHA-256 of a login key with its salt, as hex.
std::string stretchKey(const std::string& key, const std::string& salt, int iterations);
// Compares without leaking where the texts differ.
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace mirelux::server
