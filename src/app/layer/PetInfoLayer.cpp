/*
 * Wraps a loaded layout in a layer of equal size, with the root's bottom-left corner at the
 * layer's origin.
 */
#include "app/layer/PetInfoLayer.h"

#include "engine/LayoutLoader.h"

namespace mirelux {

PetInfoLayer::PetInfoLayer(Resources& resources) {
  setName("PetInfoLayer");
  root_ = LayoutLoader::load(resources, LAYOUT);
  root_->setAnchor({0, 0});
  root_->setPosition(0, 0);
  setContentSize(root_->contentSize());
  setAnchor({0.5, 0.5});
  addChild(root_);
}

}  // namespace mirelux
