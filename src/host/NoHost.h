#pragma once
#include "core/HostFunctions.h"

namespace mirelux {

// The host "none": the game runs with no host application at all. Every bridge
// function is absent, so the player is never logged in.
HostFunctions makeNoHost();

}  // namespace mirelux
