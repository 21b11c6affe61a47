#pragma once
#include <cstdint>

namespace mirelux {

// The game's random source. The timeline generator draws from it and from nothing
// else, so a seed (or a scripted source in tests) fixes every timeline.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void seed(std::uint64_t s) = 0;
  // Uniform real r with 0 <= r < 1.
  virtual double unit() = 0;
  // Uniform whole number from lo to hi, both included (lo <= hi).
  virtual std::int64_t between(std::int64_t lo, std::int64_t hi) = 0;
};

}  // namespace mirelux
