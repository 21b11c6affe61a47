#pragma once
#include <deque>
#include <stdexcept>

#include "base/RandomSource.h"

namespace mirelux::test {

// A random source that gives back exactly the draws a test lists, in order: `units` for
// unit(), `ints` for between(). Running out is a test failure (an exception).
class ScriptedRandom : public RandomSource {
 public:
  void seed(std::uint64_t) override {}
  double unit() override {
    if (units.empty()) throw std::logic_error("ScriptedRandom: no real number left");
    double v = units.front();
    units.pop_front();
    return v;
  }
  std::int64_t between(std::int64_t lo, std::int64_t hi) override {
    if (ints.empty()) throw std::logic_error("ScriptedRandom: no whole number left");
    std::int64_t v = ints.front();
    ints.pop_front();
    if (v < lo || v > hi) throw std::logic_error("ScriptedRandom: scripted value outside the asked range");
    return v;
  }
  std::deque<double> units;
  std::deque<std::int64_t> ints;
};

}  // namespace mirelux::test
