/*
 * Declares actions made of other actions, which can be nested because each is itself an Action.
 * They share ownership of their children and keep only their progress besides; start resets that
 * progress, so a composite can be run again, as Repeat does with its inner action. An empty or
 * null child is refused with an exception in the constructors.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/Action.h"

namespace mirelux {

// Runs actions one after the other; the time one does not need goes to the next.
class Sequence : public Action {
 public:
  static std::shared_ptr<Sequence> create(std::vector<ActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
  }
  explicit Sequence(std::vector<ActionPtr> actions);
  double step(double dt) override;
  // True from the beginning for an empty list.
  bool isDone() const override { return index_ >= actions_.size(); }
  double duration() const override;
  void markStopped() override;

 protected:
  void start() override;

 private:
  std::vector<ActionPtr> actions_;
  size_t index_ = 0;
  // Whether the action at index_ has been started; it keeps a child that takes several steps from
  // being started again on each one.
  bool begun_ = false;
};

// Runs actions together; done when all are.
class Spawn : public Action {
 public:
  static std::shared_ptr<Spawn> create(std::vector<ActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
  }
  explicit Spawn(std::vector<ActionPtr> actions);
  double step(double dt) override;
  bool isDone() const override;
  double duration() const override;
  void markStopped() override;

 protected:
  void start() override;

 private:
  std::vector<ActionPtr> actions_;
};

// Runs an action a number of times (RepeatForever: without end).
class Repeat : public Action {
 public:
  static std::shared_ptr<Repeat> create(ActionPtr inner, unsigned times) {
    return std::make_shared<Repeat>(std::move(inner), times);
  }
  Repeat(ActionPtr inner, unsigned times);
  double step(double dt) override;
  // With times_ at 0 this holds before any step, so the inner action is never stepped.
  bool isDone() const override { return times_ != FOREVER_TIMES && count_ >= times_; }
  double duration() const override;
  void markStopped() override;

 protected:
  // The largest unsigned value is reserved as the mark for no end, so it cannot be used as a real
  // count.
  static constexpr unsigned FOREVER_TIMES = ~0u;
  void start() override;

 private:
  ActionPtr inner_;
  unsigned times_;
  unsigned count_ = 0;
};

class RepeatForever : public Repeat {
 public:
  static std::shared_ptr<RepeatForever> create(ActionPtr inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
  }
  explicit RepeatForever(ActionPtr inner) : Repeat(std::move(inner), FOREVER_TIMES) {}
};

}  // namespace mirelux
