/*
 * Stores a reference to the registry, which must outlive this object.
 */
#include "app/Data/Capture.h"

namespace mirelux {

Capture::Capture(Registry& registry) : reg_(registry) {}

}  // namespace mirelux
