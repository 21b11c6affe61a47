/*
 * Turns elapsed seconds into progress from 0 to 1 and returns the time left over at the end.
 */
#include "engine/IntervalAction.h"

#include <algorithm>

namespace mirelux {

namespace {
constexpr double EPSILON = 1e-9;  // frame times add up with rounding; 12 × 1/60 is 0.2
}

void IntervalAction::start() {
  elapsed_ = 0;
  done_ = false;
  begin();
}

double IntervalAction::step(double dt) {
  if (done_ || stopped_) return dt;
  elapsed_ += dt;
  double d = duration();
  double t = d <= 0 ? 1.0 : std::min(1.0, elapsed_ / d);
  if (elapsed_ >= d - EPSILON) t = 1.0;
  update(t);
  if (t >= 1.0) {
    done_ = true;
    // With d = 1 and 1.25 elapsed, 0.25 goes back unused.
    return elapsed_ > d ? elapsed_ - d : 0.0;
  }
  return 0.0;
}

}  // namespace mirelux
