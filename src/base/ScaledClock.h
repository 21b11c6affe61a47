#pragma once
#include <chrono>

#include "base/Clock.h"

namespace mirelux {

// The wall clock of a windowed run: the real time at start, then moving `scale` game
// seconds per real second (--time-scale). With scale 1 it is the real clock.
class ScaledClock : public Clock {
 public:
  explicit ScaledClock(double scale = 1.0);
  std::int64_t now() const override;
  double scale() const { return scale_; }

 private:
  double scale_;
  std::int64_t startWall_;
  std::chrono::steady_clock::time_point startSteady_;
};

}  // namespace mirelux
