#pragma once
#include "engine/Geometry.h"

namespace mirelux {

// The design canvas in points: 750 wide; a screen of another aspect keeps the width and
// shows more or less height.
inline constexpr Size DESIGN_SIZE{750, 1334};

}  // namespace mirelux
