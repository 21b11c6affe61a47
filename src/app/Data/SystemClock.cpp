/*
 * Gives wall-clock seconds, stretched by a factor from the moment of construction.
 */
#include "app/Data/SystemClock.h"

#include <chrono>
#include <cmath>

namespace mirelux {

namespace {
double realSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

SystemClock::SystemClock(double scale) : scale_(scale), startReal_(realSeconds()) {}

std::int64_t SystemClock::now() const {
  const double real = realSeconds();
  // With scale 60, 2 real seconds after the start read as 120; floor drops the fraction.
  return static_cast<std::int64_t>(std::floor(startReal_ + (real - startReal_) * scale_));
}

}  // namespace mirelux
