/*
 * Makes the visible size the scene's own node size.
 */
#include "engine/Scene.h"

namespace mirelux {

Scene::Scene(Size visible) { size_ = visible; }

}  // namespace mirelux
