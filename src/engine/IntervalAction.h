#pragma once
#include <memory>

#include "engine/Action.h"

namespace mirelux {

// An action that lasts a fixed number of seconds and is told its progress t (0–1).
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double seconds) : duration_(seconds > 0 ? seconds : 0) {}
  double duration() const override { return duration_; }
  bool isDone() const override { return done_; }
  double step(double dt) override;

 protected:
  void start() final;
  // Reads the target's starting values.
  virtual void begin() {}
  virtual void update(double t) = 0;
  double elapsed_ = 0;

 private:
  double duration_;
  bool done_ = false;
};

// Waits.
class DelayTime : public IntervalAction {
 public:
  static std::shared_ptr<DelayTime> create(double seconds) { return std::make_shared<DelayTime>(seconds); }
  using IntervalAction::IntervalAction;

 protected:
  void update(double) override {}
};

}  // namespace mirelux
