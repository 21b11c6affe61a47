#pragma once
#include <memory>

#include "engine/Node.h"

namespace mirelux {

// A full-screen node for dialogs and guides laid over a screen.
class Layer : public Node {
 public:
  static constexpr const char* KIND = "Layer";
  const char* kind() const override { return KIND; }
  static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
  Layer();
};

}  // namespace mirelux
