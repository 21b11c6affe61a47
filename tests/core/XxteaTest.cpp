/*
 * Checks the XXTEA cipher and the Base64 codec against known answers, round trips and damaged
 * input. The helpers words and hex turn hex text into 32-bit words and back, so that the
 * word-level calls can be compared with text. The message-level tests work on strings with a key
 * widened from a short one. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Base64.h"
#include "core/Xxtea.h"

namespace mirelux {
namespace {

// Hex of bytes; words are read little-endian, as the published vectors give them.
std::vector<std::uint32_t> words(const std::string& hex) {
  std::vector<std::uint32_t> out;
  // Eight digits make one word, so the length has to be a multiple of 8.
  for (std::size_t i = 0; i < hex.size(); i += 8) {
    std::uint32_t w = 0;
    // The first byte lands in the low bits: "ab043705" becomes 0x053704ab.
    for (int b = 0; b < 4; ++b) w |= std::uint32_t(std::stoul(hex.substr(i + 2 * b, 2), nullptr, 16)) << (8 * b);
    out.push_back(w);
  }
  return out;
}

std::string hex(const std::vector<std::uint32_t>& v) {
  std::string out;
  char buf[3];
  for (auto w : v)
    for (int b = 0; b < 4; ++b) {
      std::snprintf(buf, sizeof buf, "%02x", (w >> (8 * b)) & 0xff);
      out += buf;
    }
  return out;
}

TEST(Xxtea, MatchesPublishedTestVectors) {
  struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Vector vectors[] = {
      {"00000000000000000000000000000000", "0000000000000000", "ab043705808c5d57"},
      {"0102040810204080fffefcf8f0e0c080", "0000000000000000", "d1e78be2c746728a"},
      {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", "67ed0ea8e8973fc5"},
      {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
  };
  for (const auto& v : vectors) {
    auto k = words(v.key);
    const Xxtea::Key key{k[0], k[1], k[2], k[3]};
    auto block = words(v.plain);
    Xxtea::encryptWords(block, key);
    EXPECT_EQ(hex(block), v.cipher) << v.key << " / " << v.plain;
    // Works in place on the block just encrypted, so the inverse is checked with the same key.
    Xxtea::decryptWords(block, key);
    EXPECT_EQ(hex(block), v.plain);
  }
}

TEST(Xxtea, MessagesOfEveryShortLengthComeBackExactly) {
  const Xxtea cipher(Xxtea::widenKey("m1rx"));
  std::string message;
  // The message grows by one byte per turn, so n is its length, and each remainder modulo 4
  // occurs.
  for (int n = 0; n <= 67; ++n) {
    auto sealed = cipher.encrypt(message);
    EXPECT_EQ(sealed.size() % 4, 0u);
    EXPECT_GE(sealed.size(), 8u);
    EXPECT_EQ(cipher.decrypt(sealed), message) << "length " << n;
    message += static_cast<char>((n * 37 + 11) & 0xff);
  }
}

TEST(Xxtea, WrongKeyOrDamagedTextGivesNothingRecognisable) {
  const std::string message = R"({"GoldCount":15,"FoodData":[{"foodId":1,"foodNum":3}]})";
  const Xxtea right(Xxtea::widenKey("m1rx"));
  const Xxtea wrong(Xxtea::widenKey("m1ry"));
  const auto sealed = right.encrypt(message);
  // Either no result or a different text will do here.
  EXPECT_NE(wrong.decrypt(sealed), message);
  EXPECT_EQ(right.decrypt(sealed.substr(0, sealed.size() - 1)), std::nullopt);  // not whole words
  EXPECT_EQ(right.decrypt("abcd"), std::nullopt);                               // too short
  std::string flipped = sealed;
  // Changes one bit in the second word.
  flipped[5] = static_cast<char>(flipped[5] ^ 0x10);
  EXPECT_NE(right.decrypt(flipped), message);
}

TEST(Xxtea, KeyWideningUsesEveryCharacter) {
  const auto a = Xxtea::widenKey("m1rx");
  EXPECT_EQ(a, Xxtea::widenKey("m1rx"));
  for (const char* other : {"m1ry", "n1rx", "m1r", "m1rxx", ""}) EXPECT_NE(a, Xxtea::widenKey(other)) << other;
}

TEST(Base64, RoundTripsAndRejectsWhatNoEncoderWrites) {
  std::string bytes;
  for (int n = 0; n < 40; ++n) {
    EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
    bytes += static_cast<char>(n * 53);
  }
  EXPECT_EQ(base64Encode("any carnal pleas"), "YW55IGNhcm5hbCBwbGVhcw==");
  // In turn: a short group, data after padding, too much padding, a foreign character, unused bits
  // that are not zero, and padding first.
  for (const char* bad : {"YW5", "YW5=5", "Y===", "YW*5", "YW55IGNhcm5hbCBwbGVhcx==", "=AAA"})
    EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace mirelux
