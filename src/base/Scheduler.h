#pragma once
#include <functional>

namespace mirelux {

// Repeating timers that call back on the game's thread (the frame loop runs them).
class Scheduler {
 public:
  using TimerId = int;
  virtual ~Scheduler() = default;
  virtual TimerId scheduleRepeating(double intervalSeconds, std::function<void()> tick) = 0;
  virtual void cancel(TimerId id) = 0;
};

}  // namespace mirelux
