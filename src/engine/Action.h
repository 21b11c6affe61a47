#pragma once
#include <limits>
#include <memory>

namespace mirelux {

class Node;

// Something a node does over time (move, turn, fade, play frames, …) or at once (call a
// function). The node runs it; the frame loop advances it by the frame's seconds.
// An action object belongs to one node at a time; running it again starts it afresh.
class Action : public std::enable_shared_from_this<Action> {
 public:
  virtual ~Action() = default;

  void startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
    start();
  }
  // Advances by dt seconds and gives back the part of dt it did not need (when it
  // finished inside this step), so that sequences and repeats keep exact time.
  virtual double step(double dt) = 0;
  virtual bool isDone() const = 0;
  // Seconds from start to end; infinity for an action that never ends.
  virtual double duration() const = 0;

  // Marks the action (and those inside it) as stopped: a composite stops stepping at once.
  virtual void markStopped() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

  Node* target() const { return target_; }

  static constexpr double FOREVER = std::numeric_limits<double>::infinity();

 protected:
  virtual void start() {}
  Node* target_ = nullptr;
  bool stopped_ = false;
};

using ActionPtr = std::shared_ptr<Action>;

}  // namespace mirelux
