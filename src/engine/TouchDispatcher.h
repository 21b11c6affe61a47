#pragma once
#include <memory>
#include <vector>

#include "engine/ErrorHandler.h"
#include "engine/Touch.h"

namespace mirelux {

class Node;
class Widget;

// Hands one touch at a time to the scene graph. When a touch goes down, the nodes are
// walked from the front (drawn last) to the back: the first widget that can take the
// touch gets it and all its later events; every touch watcher met on the way hears the
// touch too, except those behind a widget that blocks watchers (a touch-enabled panel
// or a list under the finger, whether or not a button on it took the touch).
// A drag that begins on a widget inside a list becomes the list's scroll once the
// finger has moved far enough up or down. Any other touch that travels further than
// TAP_SLOP from where it went down is a swipe: the widget that held it is cancelled, so
// it presses no button and flips no switch, and the watchers go on hearing it.
// A button smaller than a finger is also found in its padded box (Widget::minimumTarget),
// unless another button lies right under the finger.
class TouchDispatcher {
 public:
  // About 10 points of a phone: 20 points of the design canvas.
  static constexpr double TAP_SLOP = 20;

  // What a handler or watcher throws goes to `errors`, which outlives the dispatcher.
  explicit TouchDispatcher(const ErrorReporter& errors) : errors_(errors) {}

  // `roots` front first (the overlay, then the screen).
  void began(Vec2 at, const std::vector<Node*>& roots);
  void moved(Vec2 at);
  void ended(Vec2 at);
  // Ends the touch in progress, if any, telling everyone it was cancelled.
  void cancel();
  bool active() const { return active_; }
  // The widget that holds the touch in progress (nullptr when none).
  Widget* holder() const { return holder_.lock().get(); }

 private:
  struct WatcherRef {
    std::weak_ptr<Node> node;
    int id;
  };
  template <class F>
  void eachWatcher(F&& f);
  void redirectToList();
  void cancelHolderBeyondSlop();

  const ErrorReporter& errors_;
  bool active_ = false;
  Touch touch_;
  std::weak_ptr<Widget> holder_;
  std::vector<WatcherRef> watchers_;
};

// The nodes of a tree that are visible on the stage, in drawing order (back first).
void collectInDrawOrder(Node& root, std::vector<Node*>& out);

}  // namespace mirelux
