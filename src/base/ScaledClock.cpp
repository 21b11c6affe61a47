/*
 * Reads the wall time at each call and stretches what has passed since construction by the scale.
 * A scale outside the accepted range counts as 1.
 */
#include "base/ScaledClock.h"

#include <chrono>
#include <cmath>

namespace mirelux {

namespace {
double systemSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

bool ScaledClock::saneScale(double scale) { return std::isfinite(scale) && scale >= MIN_SCALE && scale <= MAX_SCALE; }

// start_ is read through wall_, so wall_ must stay declared before it in the class.
ScaledClock::ScaledClock(double scale, std::function<double()> wall)
    : scale_(saneScale(scale) ? scale : 1.0), wall_(wall ? std::move(wall) : systemSeconds), start_(wall_()) {}

std::int64_t ScaledClock::now() const {
  const double wall = wall_();
  if (scale_ == 1.0) return static_cast<std::int64_t>(std::floor(wall));
  // Started at 1000 with scale 60, a wall time of 1002.5 gives 1000 + 2.5 * 60 = 1150.
  const double game = std::floor(start_ + (wall - start_) * scale_);
  // Far beyond any real date, but never past what the whole seconds can hold.
  constexpr double LIMIT = 9.0e15;
  return static_cast<std::int64_t>(std::fmax(-LIMIT, std::fmin(LIMIT, game)));
}

}  // namespace mirelux
