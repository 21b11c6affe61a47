/*
 * Builds a table of host functions with each member left at its default.
 */
#include "host/NoHost.h"

namespace mirelux {

HostFunctions makeNoHost() { return HostFunctions{}; }

}  // namespace mirelux
