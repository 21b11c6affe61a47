#pragma once
#include "app/Data/Clock.h"

namespace mirelux {

// The real wall clock, optionally running faster than real time (--time-scale):
// time then advances `scale` seconds per real second from the moment of creation.
class SystemClock : public Clock {
 public:
  explicit SystemClock(double scale = 1.0);
  std::int64_t now() const override;

 private:
  double scale_;
  double startReal_;
};

}  // namespace mirelux
