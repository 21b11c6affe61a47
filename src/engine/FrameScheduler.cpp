/*
 * Keeps timers in a map by rising id, which gives the calling order; update advances them and runs
 * due callbacks through the error reporter.
 */
#include "engine/FrameScheduler.h"

#include <algorithm>
#include <vector>

#include "engine/ErrorHandler.h"
#include "engine/PlatformError.h"

namespace mirelux {

namespace {
constexpr double EPSILON = 1e-9;
}

Scheduler::TimerId FrameScheduler::scheduleRepeating(double interval, std::function<void()> tick) {
  // Written this way to refuse NaN too; an interval of 0 would keep the loop in update from
  // ending.
  if (!(interval > 0)) throw PlatformError("timer interval must be positive, got " + std::to_string(interval));
  timers_[++lastId_] = Timer{interval, 0.0, false, std::move(tick)};
  return lastId_;
}

Scheduler::TimerId FrameScheduler::scheduleOnce(double delay, std::function<void()> fn) {
  timers_[++lastId_] = Timer{delay > 0 ? delay : 0, 0.0, true, std::move(fn)};
  return lastId_;
}

void FrameScheduler::cancel(TimerId id) { timers_.erase(id); }

double FrameScheduler::secondsToNextDue() const {
  double next = 86400;
  for (auto& [id, t] : timers_) next = std::min(next, std::max(0.0, t.interval - t.elapsed));
  return next;
}

void FrameScheduler::update(double dt) {
  // Timers made during this update start counting from the next frame.
  std::vector<TimerId> ids;
  ids.reserve(timers_.size());
  for (auto& [id, t] : timers_) ids.push_back(id);
  for (TimerId id : ids) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    it->second.elapsed += dt;
    while (true) {
      it = timers_.find(id);  // a callback may cancel any timer, this one included
      if (it == timers_.end()) break;
      Timer& t = it->second;
      // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.
      if (t.elapsed + EPSILON < t.interval) break;
      // Keeps the remainder: interval 0.5 and dt 1.2 give two calls and leave 0.2.
      t.elapsed -= t.interval;
      if (t.once) {
        // Moved out and erased before the call, so the callback already finds its timer gone.
        auto fn = std::move(t.fn);
        timers_.erase(it);
        errors_->guarded("a timer", fn);
        break;
      }
      auto fn = t.fn;  // the callback may cancel its own timer
      errors_->guarded("a timer", fn);
    }
  }
}

}  // namespace mirelux
