#include "base/ScaledClock.h"

#include <cmath>

namespace mirelux {

ScaledClock::ScaledClock(double scale)
    : scale_(scale > 0 ? scale : 1.0),
      startWall_(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()),
      startSteady_(std::chrono::steady_clock::now()) {}

std::int64_t ScaledClock::now() const {
  double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - startSteady_).count();
  return startWall_ + std::int64_t(std::floor(real * scale_));
}

}  // namespace mirelux
