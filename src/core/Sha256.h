#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mirelux {

// SHA-256 (FIPS 180-4), for the state file's key and signature. The game's own code,
// so the desktop and the browser build hash the same way with no crypto library;
// tests check it against libcrypto and the standard's vectors. On an x86 processor with
// the SHA instructions the blocks go through them (several times faster over a long
// state file); elsewhere, or when asked, through the portable code.
class Sha256 {
 public:
  static constexpr std::size_t DIGEST_SIZE = 32;
  static constexpr std::size_t BLOCK_SIZE = 64;
  using Digest = std::array<unsigned char, DIGEST_SIZE>;
  enum class Engine { Fastest, Portable };

  explicit Sha256(Engine engine = Engine::Fastest);
  // Whether this processor has the instructions Engine::Fastest uses.
  static bool hasInstructions();
  void update(std::string_view bytes);
  // The digest of everything given so far; the object is spent afterwards.
  Digest finish();

  static Digest of(std::string_view bytes);

 private:
  void blocks(const unsigned char* p, std::size_t count);

  bool instructions_;
  std::array<std::uint32_t, 8> h_;
  std::array<unsigned char, BLOCK_SIZE> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes given
};

}  // namespace mirelux
