#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelux {

// XXTEA (the corrected block TEA of Wheeler and Needham): a cipher over a whole message
// of at least two 32-bit words under a 128-bit key.
//
// The game's cipher key is a text of 4 characters (a build setting). It is widened to
// the cipher's 128 bits as the first 16 bytes of SHA-256("mirelux state key\n" + key),
// read as four little-endian 32-bit words. Every bit of the key then counts, and keys
// of any length give a full-width key.
//
// A message of bytes is enciphered as little-endian words: the bytes padded with zeros
// to whole words, then one word holding the byte length, then (for an empty message) a
// padding word so that there are at least two words. The length word lets decryption
// give back exactly the bytes it was given and reject what no encryption produced.
class Xxtea {
 public:
  using Key = std::array<std::uint32_t, 4>;

  explicit Xxtea(const Key& key) : key_(key) {}
  static Key widenKey(std::string_view text);

  std::string encrypt(std::string_view plain) const;
  // The same cipher text, as base64 (for a text field), without an intermediate copy.
  std::string encryptToBase64(std::string_view plain) const;
  // Nothing when `cipher` is not whole words, is too short, or its length word does not
  // fit (a wrong key or an altered text).
  std::optional<std::string> decrypt(std::string_view cipher) const;
  // The same in place: `words` hold the cipher text's bytes as they lie in memory; the
  // plain bytes are left at their start, and the answer views them (nothing, as above,
  // when the text does not decrypt; the words are then unspecified).
  std::optional<std::string_view> decryptInPlace(std::span<std::uint32_t> words) const;

  // The bare cipher, in place, on two or more words (fewer are left unchanged).
  static void encryptWords(std::span<std::uint32_t> v, const Key& key);
  static void decryptWords(std::span<std::uint32_t> v, const Key& key);

 private:
  std::vector<std::uint32_t> encryptedWords(std::string_view plain) const;
  Key key_;
};

}  // namespace mirelux
