/*
 * Draws every number from one 64-bit engine, so a result depends on the seed and on the calls made
 * since; seeding again restarts the sequence.
 */
#pragma once
#include <random>

#include "base/RandomSource.h"

namespace mirelux {

// Mersenne twister behind the RandomSource interface.
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t s = 0) : engine_(s) {}
  void seed(std::uint64_t s) override { engine_.seed(s); }
  double unit() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
  // The C++ standard fixes the engine's output but not the distributions' method, so another
  // standard library may give other numbers for the same seed.
  std::int64_t between(std::int64_t lo, std::int64_t hi) override {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace mirelux
