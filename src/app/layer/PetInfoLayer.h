#pragma once
#include <memory>

#include "engine/Layer.h"

namespace mirelux {

class Resources;

// The pet information panel: "PetInfoLayer.csb" and nothing more. The own island puts
// the pet's pictures into "sp_img" and "sp_text" and binds "btn_return". The layer has
// the layout's own size and is anchored at its middle. Its background panel takes the
// touches that land on it; the island around it stays live, so another place can open
// another panel on top.
class PetInfoLayer : public Layer {
 public:
  static constexpr const char* LAYOUT = "PetInfoLayer.csb";

  // The layout's pictures come from `resources`.
  explicit PetInfoLayer(Resources& resources);

  Node& root() { return *root_; }

 private:
  std::shared_ptr<Node> root_;
};

}  // namespace mirelux
