/*
 * Builds one action out of others by handing time through them. A step takes the seconds available
 * and returns those left over, or 0 while the combined action still runs or once it is stopped.
 * Children are started with the composite's own target, and markStopped reaches them too, so
 * nested composites also leave their loops.
 */
#include "engine/CompositeActions.h"

#include <algorithm>

#include "engine/PlatformError.h"

namespace mirelux {

namespace {
void requireAll(const std::vector<ActionPtr>& actions, const char* what) {
  for (auto& a : actions)
    if (!a) throw PlatformError(std::string(what) + ": an empty action in the list");
}
}  // namespace

Sequence::Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) { requireAll(actions_, "Sequence"); }

void Sequence::start() {
  index_ = 0;
  begun_ = false;
}

double Sequence::duration() const {
  double d = 0;
  for (auto& a : actions_) d += a->duration();
  return d;
}

void Sequence::markStopped() {
  Action::markStopped();
  for (auto& a : actions_) a->markStopped();
}

// With children of 0.3 s and 0.5 s, a step of 0.4 finishes the first, which returns 0.1, and the
// second starts at once with that 0.1. An empty sequence returns the whole dt.
double Sequence::step(double dt) {
  while (index_ < actions_.size()) {
    if (stopped_) return 0;
    ActionPtr a = actions_[index_];
    if (!begun_) {
      a->startWithTarget(target_);
      begun_ = true;
    }
    dt = a->step(dt);
    // The child's step may have stopped this sequence; the next child must then not start.
    if (stopped_) return 0;
    if (!a->isDone()) return 0;
    ++index_;
    begun_ = false;
  }
  return dt;
}

Spawn::Spawn(std::vector<ActionPtr> actions) : actions_(std::move(actions)) { requireAll(actions_, "Spawn"); }

void Spawn::start() {
  for (auto& a : actions_) a->startWithTarget(target_);
}

double Spawn::duration() const {
  double d = 0;
  for (auto& a : actions_) d = std::max(d, a->duration());
  return d;
}

bool Spawn::isDone() const {
  return std::all_of(actions_.begin(), actions_.end(), [](const ActionPtr& a) { return a->isDone(); });
}

void Spawn::markStopped() {
  Action::markStopped();
  for (auto& a : actions_) a->markStopped();
}

double Spawn::step(double dt) {
  double left = dt;
  for (auto& a : actions_) {
    if (stopped_) return 0;
    if (a->isDone()) continue;
    left = std::min(left, a->step(dt));
  }
  return isDone() ? left : 0;
}

Repeat::Repeat(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {
  if (!inner_) throw PlatformError("Repeat: no action given");
}

void Repeat::start() {
  count_ = 0;
  inner_->startWithTarget(target_);
}

double Repeat::duration() const { return times_ == FOREVER_TIMES ? FOREVER : inner_->duration() * times_; }

void Repeat::markStopped() {
  Action::markStopped();
  inner_->markStopped();
}

// Three rounds of 0.2 s given a step of 0.5 finish two rounds, with 0.3 and then 0.1 left, and
// begin the third with that 0.1.
double Repeat::step(double dt) {
  while (!isDone()) {
    if (stopped_) return 0;
    double left = inner_->step(dt);
    if (stopped_ || !inner_->isDone()) return 0;
    ++count_;
    // Checked before the restart, so the inner action stays finished after the last round.
    if (isDone()) return left;
    inner_->startWithTarget(target_);
    // A loop of rounds that take no time runs one round per step instead of spinning.
    if (left <= 0 || inner_->duration() <= 0) return 0;
    dt = left;
  }
  return dt;
}

}  // namespace mirelux
