#pragma once
#include <cstdint>

namespace mirelux {

// Wall-clock time in whole seconds since the epoch. The game logic reads time only
// through this, so tests and the scripted driver can supply a virtual clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t now() const = 0;
};

}  // namespace mirelux
