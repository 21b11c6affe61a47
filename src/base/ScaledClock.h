#pragma once
#include <cstdint>
#include <functional>

#include "base/Clock.h"

namespace mirelux {

// The wall clock of a windowed run: the system clock, read fresh at every call, so a
// suspended machine or a clock that is set catches up at once. With --time-scale the
// game's time moves `scale` seconds per wall second about the start instant. Time going
// backwards is passed on as it is; the settlement waits for it (SyncManager::now).
class ScaledClock : public Clock {
 public:
  // The range --time-scale accepts: a finite factor from a thousandth to a hundred
  // thousand, so game time stays far inside what a whole number of seconds can hold.
  static constexpr double MIN_SCALE = 0.001;
  static constexpr double MAX_SCALE = 100000.0;

  // `wall` gives the wall time in seconds since the epoch (the system clock by default).
  explicit ScaledClock(double scale = 1.0, std::function<double()> wall = {});
  std::int64_t now() const override;
  double scale() const { return scale_; }

  static bool saneScale(double scale);

 private:
  double scale_;
  std::function<double()> wall_;
  double start_;
};

}  // namespace mirelux
