/*
 * Sizes a new layer to the visible area, or to the design size without a director.
 */
#include "platform/Layer.h"

#include "platform/Director.h"

namespace mirelux {

Layer::Layer() { size_ = Director::exists() ? Director::current().visibleSize() : Director::DESIGN_SIZE; }

}  // namespace mirelux
