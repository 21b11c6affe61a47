/*
 * Sizes a new scene to the visible area, or to the design size without a director.
 */
#include "platform/Scene.h"

#include "platform/Director.h"

namespace mirelux {

Scene::Scene() { size_ = Director::exists() ? Director::current().visibleSize() : Director::DESIGN_SIZE; }

}  // namespace mirelux
