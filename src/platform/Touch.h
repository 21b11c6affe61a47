#pragma once
#include <functional>

#include "platform/Geometry.h"

namespace mirelux {

// One finger (or the mouse) on the screen, in design points of the world.
struct Touch {
  Vec2 location;  // now
  Vec2 start;     // where it went down
  Vec2 previous;  // at the last event
};

// A single-touch listener that watches every touch over the whole screen without
// consuming it: buttons under the finger still get their touches. Attached to a node,
// it hears touches while that node is on the stage. A blocking panel drawn above the
// node keeps the touches it catches from the watcher (as it does from buttons beneath).
struct TouchWatcher {
  std::function<void(const Touch&)> began;
  std::function<void(const Touch&)> moved;
  std::function<void(const Touch&)> ended;
  std::function<void(const Touch&)> cancelled;
};

}  // namespace mirelux
