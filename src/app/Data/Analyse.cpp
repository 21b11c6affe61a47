/*
 * Binds the object to a registry, which must outlive it.
 */
#include "app/Data/Analyse.h"

namespace mirelux {

Analyse::Analyse(Registry& registry) : reg_(registry) {}

}  // namespace mirelux
