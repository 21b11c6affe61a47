#pragma once
#include "base/Clock.h"

namespace mirelux {

// A clock that moves only when told to: the headless driver's virtual clock and the
// tests' clock.
class ManualClock : public Clock {
 public:
  explicit ManualClock(std::int64_t start = 0) : now_(start) {}
  std::int64_t now() const override { return now_; }
  void set(std::int64_t t) { now_ = t; }
  void advance(std::int64_t seconds) { now_ += seconds; }

 private:
  std::int64_t now_;
};

}  // namespace mirelux
