#pragma once
#include <functional>
#include <map>

#include "base/Scheduler.h"
#include "engine/ErrorHandler.h"

namespace mirelux {

// Timers on the game's thread: the frame loop advances them by each frame's seconds and
// each due timer is called in the same frame, in the order the timers were made. A timer
// whose interval passed several times within one frame is called that many times. A
// callback that throws is reported to `errors`; the timer keeps running.
class FrameScheduler : public Scheduler {
 public:
  // `errors` outlives the scheduler (a director's own; standard error by default).
  explicit FrameScheduler(const ErrorReporter& errors = ErrorReporter::standardError()) : errors_(&errors) {}

  TimerId scheduleRepeating(double intervalSeconds, std::function<void()> tick) override;
  // Calls once after `delaySeconds`.
  TimerId scheduleOnce(double delaySeconds, std::function<void()> fn);
  void cancel(TimerId id) override;
  bool isScheduled(TimerId id) const { return timers_.count(id) != 0; }
  size_t count() const { return timers_.size(); }
  // Seconds until the next timer is due; a day when none is set.
  double secondsToNextDue() const;

  void update(double dt);

 private:
  struct Timer {
    double interval;
    double elapsed;
    bool once;
    std::function<void()> fn;
  };
  const ErrorReporter* errors_;
  std::map<TimerId, Timer> timers_;
  TimerId lastId_ = 0;
};

}  // namespace mirelux
