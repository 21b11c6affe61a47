#pragma once
#include <memory>

#include "engine/Node.h"

namespace mirelux {

// A screen's root: fills the visible area (750 points wide). Screens derive from it.
// Besides onEnter/onExit a scene hears when the transition that brings it in has ended
// and when the one that takes it away begins; while no transition runs, each comes
// right after (or before) onEnter (onExit).
class Scene : public Node {
 public:
  static constexpr const char* KIND = "Scene";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
  Scene();

  virtual void onEnterTransitionDidFinish() {}
  virtual void onExitTransitionDidStart() {}
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace mirelux
