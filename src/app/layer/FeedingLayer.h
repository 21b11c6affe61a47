#pragma once
#include <memory>

#include "engine/Layer.h"

namespace mirelux {

class Resources;

// The food choice dialog: "FeedingLayer.csb" and nothing more. The own island lays it
// over its layout, looks its nodes up by name ("food_icon", "des_icon", "btn_left",
// "btn_right", "btn_confirm", "btn_cancel") and binds them. The layer has the layout's
// own size and is anchored at its middle, so the island places and scales it about its
// centre. The layout's full-screen touch guard keeps the island beneath from taking
// touches (the swipe included) while the dialog shows.
class FeedingLayer : public Layer {
 public:
  static constexpr const char* LAYOUT = "FeedingLayer.csb";

  // The layout's pictures come from `resources`.
  explicit FeedingLayer(Resources& resources);

  Node& root() { return *root_; }

 private:
  std::shared_ptr<Node> root_;
};

}  // namespace mirelux
