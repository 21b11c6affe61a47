/*
 * Actions that do their whole work in the first step after start() and hand the full dt back, as
 * they use up no time. InstantAction keeps the done flag, and the derived classes supply act().
 */
#pragma once
#include <functional>
#include <memory>

#include "engine/Action.h"

namespace mirelux {

// An action that happens at once, taking no time.
class InstantAction : public Action {
 public:
  double duration() const override { return 0; }
  bool isDone() const override { return done_; }
  double step(double dt) override;

 protected:
  // Clearing the flag lets the same action act again when it is started again.
  void start() override { done_ = false; }
  virtual void act() = 0;

 private:
  bool done_ = false;
};

// Calls a function.
class CallFunc : public InstantAction {
 public:
  static std::shared_ptr<CallFunc> create(std::function<void()> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
  }
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

 protected:
  void act() override {
    // An empty function is skipped, since calling it would throw std::bad_function_call.
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

class Show : public InstantAction {
 public:
  static std::shared_ptr<Show> create() { return std::make_shared<Show>(); }

 protected:
  void act() override;
};

class Hide : public InstantAction {
 public:
  static std::shared_ptr<Hide> create() { return std::make_shared<Hide>(); }

 protected:
  void act() override;
};

// Takes the node off its parent.
class RemoveSelf : public InstantAction {
 public:
  static std::shared_ptr<RemoveSelf> create() { return std::make_shared<RemoveSelf>(); }

 protected:
  void act() override;
};

}  // namespace mirelux
