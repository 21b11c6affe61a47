#pragma once
#include <memory>

#include "engine/DesignSize.h"
#include "engine/Node.h"

namespace mirelux {

// A full-screen node for dialogs and guides laid over a screen (the visible area, the
// design size when no size is given).
class Layer : public Node {
 public:
  static constexpr const char* KIND = "Layer";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<Layer> create(Size visible = DESIGN_SIZE) { return std::make_shared<Layer>(visible); }
  explicit Layer(Size visible = DESIGN_SIZE);
};

}  // namespace mirelux
