// The game's SHA-256 and HMAC against the published vectors (FIPS 180-4 examples,
// RFC 4231) and against libcrypto on messages of every length around the block edges.
#include <gtest/gtest.h>
// The wasm build of these tests has no libcrypto to compare with: the vectors remain.
#if __has_include(<openssl/sha.h>)
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
// Set only where the openssl headers were found. The two comparisons with libcrypto below are
// compiled under it, so a build without the library still runs the vectors and the portable-code
// test.
#define MIRELUX_HAVE_LIBCRYPTO 1
#endif

#include <random>
#include <string>

#include "core/HmacSha256.h"
#include "core/Sha256.h"

using namespace mirelux;

namespace {

// Each byte becomes two digits, high half first: 0xba gives digits[11] = 'b', then digits[10] =
// 'a'. The letters must be lower case, since the expected strings are compared as text.
std::string hex(const Sha256::Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  // The loop variable has to be unsigned: as a signed char 0xba would be -70, and the shift would
  // give a negative index.
  for (unsigned char c : d) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// Takes two digits at a time, so "4a656665" gives the four bytes 4a 65 66 65. Writing the bound as
// i + 1 < size() gives an empty result for an empty string and drops an odd last digit.
std::string unhex(const std::string& h) {
  std::string s;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) s += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return s;
}

std::string repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// Keeps the low eight bits of one draw per byte. The generator is taken by reference, so a second
// call continues its sequence, and a fixed seed gives the same bytes on every run.
std::string randomBytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

}  // namespace

// Padding adds at least nine bytes, so 55 is the longest message that fits in one 64-byte block;
// the 56-byte message here already needs a second one. A million bytes are exactly 15625 blocks,
// which leaves the padding a block of its own.
TEST(Sha256, StandardVectors) {
  struct Case {
    std::string message, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(Sha256::of(c.message)), c.digest) << c.message.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheSameDigestAsTheWhole) {
  std::mt19937 rng(7);
  const std::string message = randomBytes(rng, 1000);
  // Cuts at 0 and 1000 hand an empty piece to one of the updates, which must change nothing. A cut
  // at 65 leaves one byte waiting after a full block, and the second piece has to complete that
  // block.
  for (std::size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 128u, 999u, 1000u}) {
    Sha256 s;
    s.update(std::string_view(message).substr(0, cut));
    s.update(std::string_view(message).substr(cut));
    EXPECT_EQ(hex(s.finish()), hex(Sha256::of(message))) << "cut at " << cut;
  }
}

// The processor's instructions (where it has them) and the portable code give the same
// digest, whole or in pieces, at every length around the blocks and over long messages.
TEST(Sha256, TheInstructionsAndThePortableCodeAgree) {
  // Only a note in the log: without the instructions the test still runs, but compares the
  // portable code with itself.
  if (!Sha256::hasInstructions()) GTEST_LOG_(INFO) << "no SHA instructions here: both engines are the portable code";
  std::mt19937 rng(11);
  const std::string message = randomBytes(rng, 3 * 1024 * 1024 + 77);
  for (std::size_t n : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u, 65'536u, 3u * 1024 * 1024 + 77}) {
    const std::string_view piece = std::string_view(message).substr(0, n);
    Sha256 fastest, portable(Sha256::Engine::Portable);
    // The split at a third leaves a partly filled block between the updates: for 128 bytes the
    // pieces are 42 and 86, so 22 bytes complete the first block and 64 make the second. For n = 1
    // the first piece is empty.
    fastest.update(piece.substr(0, n / 3));
    fastest.update(piece.substr(n / 3));
    portable.update(piece);
    EXPECT_EQ(hex(fastest.finish()), hex(portable.finish())) << n << " bytes";
  }
}

#ifdef MIRELUX_HAVE_LIBCRYPTO
TEST(Sha256, AgreesWithLibcryptoAtEveryLengthAroundTheBlocks) {
  std::mt19937 rng(11);
  // Lengths up to 200 pass the block ends at 64, 128 and 192, and the points at 56, 120 and 184
  // where the padding spills into another block.
  for (std::size_t n = 0; n <= 200; ++n) {
    const std::string m = randomBytes(rng, n);
    Sha256::Digest theirs;
    SHA256(reinterpret_cast<const unsigned char*>(m.data()), m.size(), theirs.data());
    ASSERT_EQ(hex(Sha256::of(m)), hex(theirs)) << n << " bytes";
  }
}
#endif

// Keys and data are hex, so 262 letters 'a' are a key of 131 bytes 0xaa. That is longer than a
// block, and HMAC hashes such a key first; the shorter keys are filled up with zeros.
TEST(HmacSha256, Rfc4231Vectors) {
  struct Case {
    std::string key, data, mac;  // hex, hex, hex (case 5's 128-bit truncation is left out)
  } cases[] = {
      {"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "4869205468657265",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"4a656665", "7768617420646f2079612077616e7420666f72206e6f7468696e673f",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(40, 'a'), std::string(100, 'd'), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"0102030405060708090a0b0c0d0e0f10111213141516171819", repeat("cd", 50),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {std::string(262, 'a'),
       "54657374205573696e67204c6172676572205468616e20426c6f636b2d53697a65204b6579202d2048617368204b6579204669727374",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::string(262, 'a'),
       "5468697320697320612074657374207573696e672061206c6172676572207468616e20626c6f636b2d73697a65206b657920616e642061"
       "206c6172676572207468616e20626c6f636b2d73697a6520646174612e20546865206b6579206e6565647320746f2062652068617368"
       "6564206265666f7265206265696e6720757365642062792074686520484d414320616c676f726974686d2e",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hex(HmacSha256::sign(unhex(c.key), unhex(c.data))), c.mac) << "key " << c.key.substr(0, 8);
}

#ifdef MIRELUX_HAVE_LIBCRYPTO
TEST(HmacSha256, AgreesWithLibcryptoForKeysShortExactAndLong) {
  std::mt19937 rng(5);
  // A 64-byte key fills the block exactly and is used as it is; 63 is padded by one byte, while 65
  // and 200 are hashed first.
  for (std::size_t keyLength : {0u, 5u, 63u, 64u, 65u, 200u}) {
    const std::string key = randomBytes(rng, keyLength), message = randomBytes(rng, 300);
    Sha256::Digest theirs;
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), theirs.data(), &len);
    ASSERT_EQ(len, Sha256::DIGEST_SIZE);
    EXPECT_EQ(hex(HmacSha256::sign(key, message)), hex(theirs)) << keyLength << "-byte key";
  }
}
#endif

TEST(HmacSha256, SameDigestFindsADifferenceInAnyByte) {
  Sha256::Digest a = Sha256::of("state"), b = a;
  EXPECT_TRUE(HmacSha256::sameDigest(a.data(), b.data()));
  // b starts again from a in each round, so exactly one bit differs. A comparison that stopped
  // before the last byte would fail here at the first byte it skips.
  for (std::size_t i = 0; i < a.size(); ++i) {
    b = a;
    b[i] ^= 0x01;
    EXPECT_FALSE(HmacSha256::sameDigest(a.data(), b.data())) << "byte " << i;
  }
}
