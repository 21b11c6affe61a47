#pragma once
#include <memory>

#include "engine/DesignSize.h"
#include "engine/Node.h"

namespace mirelux {

// A screen's root: fills the visible area (750 points wide; the director says how high,
// the design height when no size is given). Screens derive from it.
// Besides onEnter/onExit a scene hears when the transition that brings it in has ended
// and when the one that takes it away begins; while no transition runs, each comes
// right after (or before) onEnter (onExit).
class Scene : public Node {
 public:
  static constexpr const char* KIND = "Scene";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<Scene> create(Size visible = DESIGN_SIZE) { return std::make_shared<Scene>(visible); }
  explicit Scene(Size visible = DESIGN_SIZE);

  virtual void onEnterTransitionDidFinish() {}
  virtual void onExitTransitionDidStart() {}
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace mirelux
