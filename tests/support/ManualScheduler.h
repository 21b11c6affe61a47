#pragma once
#include <map>

#include "base/Scheduler.h"

namespace mirelux::test {

// Timers that fire only when the test says time has passed.
class ManualScheduler : public Scheduler {
 public:
  TimerId scheduleRepeating(double intervalSeconds, std::function<void()> tick) override {
    timers[++lastId] = Timer{intervalSeconds, 0.0, std::move(tick)};
    return lastId;
  }
  void cancel(TimerId id) override { timers.erase(id); }
  // Runs every timer as often as `seconds` of time allow.
  void advance(double seconds) {
    for (auto& [id, t] : timers) {
      t.elapsed += seconds;
      while (t.elapsed + 1e-9 >= t.interval) {
        t.elapsed -= t.interval;
        t.tick();
      }
    }
  }
  struct Timer {
    double interval;
    double elapsed;
    std::function<void()> tick;
  };
  std::map<TimerId, Timer> timers;
  TimerId lastId = 0;
};

}  // namespace mirelux::test
