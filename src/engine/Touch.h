#pragma once
#include <functional>

#include "engine/Geometry.h"

namespace mirelux {

// One finger (or the mouse) on the screen, in design points of the world.
struct Touch {
  Vec2 location;  // now
  Vec2 start;     // where it went down
  Vec2 previous;  // at the last event
};

// A single-touch listener that watches every touch over the whole screen without
// consuming it: buttons under the finger still get their touches. Attached to a node,
// it hears the touches that begin while that node is on the stage and visible. A
// touch-enabled panel (or a list) under the finger and drawn above the node keeps that
// touch from the watcher, as it does from buttons beneath it.
struct TouchWatcher {
  std::function<void(const Touch&)> began;
  std::function<void(const Touch&)> moved;
  std::function<void(const Touch&)> ended;
  std::function<void(const Touch&)> cancelled;
};

}  // namespace mirelux
