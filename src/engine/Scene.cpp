#include "engine/Scene.h"

#include "engine/Director.h"

namespace mirelux {

Scene::Scene() { size_ = Director::exists() ? Director::current().visibleSize() : Director::DESIGN_SIZE; }

}  // namespace mirelux
