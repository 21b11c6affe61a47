/*
 * Computes SHA-256 over bytes that may arrive in pieces. update passes whole 64-byte blocks to
 * blocks and keeps the rest in buffer_; finish adds the padding and writes out the digest. blocks
 * runs either the processor's instructions or the portable code, as chosen once in the
 * constructor, and both work on the same h_. An object serves one message, because finish does not
 * reset h_ or length_.
 */
#include "core/Sha256.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define MIRELUX_SHA_INSTRUCTIONS 1
#endif

namespace mirelux {

namespace {

constexpr std::uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Builds the word from single bytes, so the result does not depend on the machine's byte order or
// on alignment.
std::uint32_t loadBe(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// One block through the portable code.
void portableBlock(std::array<std::uint32_t, 8>& state, const unsigned char* p) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = loadBe(p + 4 * i);
  // Each further word mixes the words 16, 15, 7 and 2 places back, so w[16] comes from w[0], w[1],
  // w[9] and w[14].
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
                h = state[7];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
    std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The rounds' result is added to the state from before the block, modulo 2^32; this is what
  // chains the blocks together.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

#ifdef MIRELUX_SHA_INSTRUCTIONS
// The blocks through the processor's SHA-256 instructions. The state is kept as the
// instructions want it, ABEF and CDGH; each step does four rounds.
__attribute__((target("sha,sse4.1"))) void instructionBlocks(std::array<std::uint32_t, 8>& h, const unsigned char* p,
                                                             std::size_t count) {
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The shuffles, alignr and blend regroup a to d and e to h into the pairs the instructions
  // expect. The state stays in that form across all blocks and is turned back once at the end.
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0])), 0xB1);
  __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4])), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, hgfe, 8);
  __m128i cdgh = _mm_blend_epi16(hgfe, cdab, 0xF0);
  for (; count > 0; --count, p += Sha256::BLOCK_SIZE) {
    const __m128i abefBefore = abef;
    const __m128i cdghBefore = cdgh;
    __m128i w[4];  // the schedule's last sixteen words, four by four
    for (int i = 0; i < 16; ++i) {
      // w is a ring of four vectors: before it is overwritten, now holds the words from 16 back.
      // At i = 4, words 0 to 3 are replaced by words 16 to 19.
      __m128i& now = w[i & 3];
      if (i < 4) {
        now = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), byteSwap);
      } else {
        // Shifting across two neighbouring vectors by one word gives the words seven back: at i =
        // 4 these are words 9 to 12.
        const __m128i sevenBack = _mm_alignr_epi8(w[(i + 3) & 3], w[(i + 2) & 3], 4);
        now = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(now, w[(i + 1) & 3]), sevenBack), w[(i + 3) & 3]);
      }
      __m128i k = _mm_add_epi32(now, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&K[4 * i])));
      // Each call does two rounds with the lower two words of k. The result is the new ABEF, while
      // the old ABEF serves as the new CDGH, so the two variables swap roles. The second call
      // swaps them back, after the shuffle has brought the upper two words of k down.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
      k = _mm_shuffle_epi32(k, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  // Undoes the regrouping from the start, so that h holds a to h in plain order again, as the
  // portable code and finish expect.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

}  // namespace

bool Sha256::hasInstructions() {
#ifdef MIRELUX_SHA_INSTRUCTIONS
  // The processor is asked once, on the first call. SSSE3 and SSE4.1 are checked besides SHA
  // because instructionBlocks also uses their byte shuffle, alignr and blend.
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3And41 = (c & bit_SSSE3) && (c & bit_SSE4_1);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3And41 && (b & bit_SHA) != 0;
  }();
  return has;
#else
  return false;
#endif
}

void Sha256::blocks(const unsigned char* p, std::size_t count) {
#ifdef MIRELUX_SHA_INSTRUCTIONS
  if (instructions_) {
    instructionBlocks(h_, p, count);
    return;
  }
#endif
  // A count of 0 does nothing, which update relies on when less than a block is left.
  for (; count > 0; --count, p += BLOCK_SIZE) portableBlock(h_, p);
}

Sha256::Sha256(Engine engine)
    : instructions_(engine == Engine::Fastest && hasInstructions()), h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372,
                                                                        0xa54ff53a, 0x510e527f, 0x9b05688c,
                                                                        0x1f83d9ab, 0x5be0cd19} {}

void Sha256::update(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  length_ += n;
  // Earlier leftovers must be completed first to keep the byte order. With 10 bytes held and 100
  // arriving, 54 fill the block and 46 stay for the next call.
  if (buffered_ > 0) {
    std::size_t take = std::min(n, BLOCK_SIZE - buffered_);
    std::memcpy(buffer_.data() + buffered_, p, take);
    buffered_ += take;
    p += take;
    n -= take;
    if (buffered_ < BLOCK_SIZE) return;
    blocks(buffer_.data(), 1);
    buffered_ = 0;
  }
  blocks(p, n / BLOCK_SIZE);
  p += n / BLOCK_SIZE * BLOCK_SIZE;
  n %= BLOCK_SIZE;
  std::memcpy(buffer_.data(), p, n);
  buffered_ = n;
}

Sha256::Digest Sha256::finish() {
  const std::uint64_t bits = length_ * 8;
  // There is always room for this byte, because update never leaves a full buffer behind.
  buffer_[buffered_++] = 0x80;
  // The last 8 bytes of the final block are reserved for the length. A message of 55 bytes reaches
  // 56 with the marker and still fits; one of 56 reaches 57 and needs a second block.
  if (buffered_ > BLOCK_SIZE - 8) {
    std::memset(buffer_.data() + buffered_, 0, BLOCK_SIZE - buffered_);
    blocks(buffer_.data(), 1);
    buffered_ = 0;
  }
  std::memset(buffer_.data() + buffered_, 0, BLOCK_SIZE - 8 - buffered_);
  // The length in bits is stored with its highest byte first: for 3 bytes it is 24, so the last
  // byte of the block is 0x18.
  for (int i = 0; i < 8; ++i) buffer_[BLOCK_SIZE - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  blocks(buffer_.data(), 1);
  buffered_ = 0;
  Digest out;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<unsigned char>(h_[i] >> (24 - 8 * j));
  return out;
}

Sha256::Digest Sha256::of(std::string_view bytes) {
  Sha256 s;
  s.update(bytes);
  return s.finish();
}

}  // namespace mirelux
