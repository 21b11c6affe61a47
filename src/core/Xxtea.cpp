/*
 * Bytes are packed into words with their length, enciphered in place, and read back as bytes or
 * base64. Decryption copies the bytes into words, undoes the rounds, then checks the length and
 * the padding before giving anything back. The byte order steps on big-endian machines make the
 * cipher text the same on every machine.
 */
#include "core/Xxtea.h"

#include "core/Base64.h"
#include "core/Sha256.h"

#include <bit>
#include <cstring>
#include <vector>

namespace mirelux {

namespace {

constexpr std::uint32_t DELTA = 0x9e3779b9u;

// The round function: y is the word after position p and z the word before it, wrapping round at
// the ends. The inner loops below write the same expression out with the key word already looked
// up, so a change here must be made there too.
inline std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::size_t p, std::uint32_t e,
                         const Xxtea::Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

std::uint32_t loadLe(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Needed on big-endian machines only.
[[maybe_unused]] void storeLe(std::uint32_t w, char* p) {
  p[0] = static_cast<char>(w & 0xff);
  p[1] = static_cast<char>((w >> 8) & 0xff);
  p[2] = static_cast<char>((w >> 16) & 0xff);
  p[3] = static_cast<char>((w >> 24) & 0xff);
}

}  // namespace

Xxtea::Key Xxtea::widenKey(std::string_view text) {
  // This prefix is part of the key derivation: with another one, texts enciphered earlier no
  // longer decrypt.
  std::string material = "mirelux state key\n";
  material.append(text);
  const Sha256::Digest digest = Sha256::of(material);
  const unsigned char* d = digest.data();
  return Key{loadLe(d), loadLe(d + 4), loadLe(d + 8), loadLe(d + 12)};
}

void Xxtea::encryptWords(std::span<std::uint32_t> v, const Key& key) {
  const std::size_t n = v.size();
  // Besides being too short for the cipher, an empty span would divide by zero below.
  if (n < 2) return;
  // Short messages get more rounds: 2 words get 6 + 26 = 32, while 53 or more get 6.
  std::uint32_t rounds = 6 + static_cast<std::uint32_t>(52 / n);
  std::uint32_t sum = 0;
  std::uint32_t z = v[n - 1];
  std::uint32_t* w = v.data();
  do {
    sum += DELTA;
    const std::uint32_t e = (sum >> 2) & 3;
    // The key word of position p is k[(p & 3) ^ e]: fixed per position within four.
    const std::uint32_t k0 = key[0 ^ e], k1 = key[1 ^ e], k2 = key[2 ^ e], k3 = key[3 ^ e];
    // Each step reads the next word before this round changes it and, through z, the word just
    // written, so the positions must run in ascending order.
    auto step = [&](std::size_t p, std::uint32_t k) {
      const std::uint32_t y = w[p + 1];
      z = w[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k ^ z));
    };
    std::size_t p = 0;
    // p stays a multiple of four here, so k0 to k3 match their positions. With n = 6 this covers 0
    // to 3, the loop below takes 4, and position 5 is done last because its next word wraps to
    // w[0].
    for (; p + 4 <= n - 1; p += 4) {
      step(p, k0);
      step(p + 1, k1);
      step(p + 2, k2);
      step(p + 3, k3);
    }
    for (; p < n - 1; ++p) step(p, key[(p & 3) ^ e]);
    const std::uint32_t y = w[0];
    z = w[n - 1] += mix(y, z, sum, p, e, key);
  } while (--rounds);
}

void Xxtea::decryptWords(std::span<std::uint32_t> v, const Key& key) {
  const std::size_t n = v.size();
  if (n < 2) return;
  std::uint32_t rounds = 6 + static_cast<std::uint32_t>(52 / n);
  // Starts from the sum on which encryption ended; the product wraps modulo 2^32 just as the
  // repeated additions do.
  std::uint32_t sum = rounds * DELTA;
  std::uint32_t* w = v.data();
  std::uint32_t y = w[0];
  do {
    const std::uint32_t e = (sum >> 2) & 3;
    // The key word of position p is k[(p & 3) ^ e], looked up once per round.
    const std::uint32_t k[4] = {key[0 ^ e], key[1 ^ e], key[2 ^ e], key[3 ^ e]};
    // Undoes a round from the last position to the first: y is the word already restored, z the
    // one still enciphered.
    for (std::size_t p = n - 1; p > 0; --p) {
      const std::uint32_t z = w[p - 1];
      y = w[p] -= (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[p & 3] ^ z));
    }
    const std::uint32_t z = w[n - 1];
    y = w[0] -= mix(y, z, sum, 0, e, key);
    sum -= DELTA;
  } while (--rounds);
}

std::vector<std::uint32_t> Xxtea::encryptedWords(std::string_view plain) const {
  const std::size_t dataWords = (plain.size() + 3) / 4;
  // 5 bytes need two data words and the length word, so 3. An empty message would need only 1 and
  // is raised to 2.
  std::vector<std::uint32_t> words(dataWords + 1 < 2 ? 2 : dataWords + 1, 0);
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    i = plain.size() / 4 * 4;
    if (i) std::memcpy(words.data(), plain.data(), i);
  } else {
    for (; i + 4 <= plain.size(); i += 4)
      words[i / 4] = loadLe(reinterpret_cast<const unsigned char*>(plain.data() + i));
  }
  // Adds the 1 to 3 bytes left over, lowest byte first. i is a multiple of four here, so the shift
  // starts at 0.
  for (std::size_t shift = 0; i < plain.size(); ++i, shift += 8)
    words[i / 4] |= std::uint32_t(static_cast<unsigned char>(plain[i])) << shift;
  words[dataWords] = static_cast<std::uint32_t>(plain.size());
  encryptWords(words, key_);
  if constexpr (std::endian::native != std::endian::little) {
    // Lay the words out little-endian in memory, as the bytes of the cipher text.
    for (auto& w : words) {
      char b[4];
      storeLe(w, b);
      std::memcpy(&w, b, 4);
    }
  }
  return words;
}

std::string Xxtea::encrypt(std::string_view plain) const {
  const auto words = encryptedWords(plain);
  return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

std::string Xxtea::encryptToBase64(std::string_view plain) const {
  const auto words = encryptedWords(plain);
  return base64Encode(std::string_view(reinterpret_cast<const char*>(words.data()), words.size() * 4));
}

std::optional<std::string> Xxtea::decrypt(std::string_view cipher) const {
  if (cipher.size() % 4 != 0 || cipher.size() < 8) return std::nullopt;
  std::vector<std::uint32_t> words(cipher.size() / 4);
  // Copied because the cipher's bytes need not be aligned for 32-bit access.
  std::memcpy(words.data(), cipher.data(), cipher.size());
  auto plain = decryptInPlace(words);
  if (!plain) return std::nullopt;
  return std::string(*plain);
}

std::optional<std::string_view> Xxtea::decryptInPlace(std::span<std::uint32_t> words) const {
  const std::size_t n = words.size();
  if (n < 2) return std::nullopt;
  if constexpr (std::endian::native != std::endian::little) {
    for (auto& w : words) w = loadLe(reinterpret_cast<const unsigned char*>(&w));
  }
  decryptWords(words, key_);
  std::size_t lengthAt = n - 1;
  // Only an empty message keeps its length in the first of two words. With 1 to 4 bytes the second
  // word holds the length and is not 0, so the cases cannot be confused.
  if (n == 2 && words[1] == 0 && words[0] == 0) lengthAt = 0;
  const std::uint64_t length = words[lengthAt];
  const std::uint64_t room = 4 * static_cast<std::uint64_t>(lengthAt);
  // The length must end inside the last data word: with two data words room is 8, so 5 to 8 pass
  // while 4 and 9 are rejected.
  if (length > room || length + 4 <= room) return std::nullopt;
  // The padding bytes of the last data word must be zero.
  for (std::uint64_t b = length; b < room; ++b)
    if ((words[b / 4] >> (8 * (b % 4))) & 0xff) return std::nullopt;
  if constexpr (std::endian::native != std::endian::little) {
    for (auto& w : words) {
      char b[4];
      storeLe(w, b);
      std::memcpy(&w, b, 4);
    }
  }
  // The view points into the caller's words and is valid only as long as they are; decrypt copies
  // it for that reason.
  return std::string_view(reinterpret_cast<const char*>(words.data()), static_cast<std::size_t>(length));
}

}  // namespace mirelux
