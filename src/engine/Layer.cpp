#include "engine/Layer.h"

#include "engine/Director.h"

namespace mirelux {

Layer::Layer() { size_ = Director::exists() ? Director::current().visibleSize() : Director::DESIGN_SIZE; }

}  // namespace mirelux
