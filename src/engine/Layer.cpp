/*
 * A layer takes the given visible size as its own.
 */
#include "engine/Layer.h"

namespace mirelux {

Layer::Layer(Size visible) { size_ = visible; }

}  // namespace mirelux
