#pragma once

namespace mirelux {

// How far the main island's airship travels up and down for a screen H design points
// high: 80 points on the 1334-point canvas, nothing at 810, upwards first below that.
inline double airshipTravel(double screenHeight) { return 80.0 * (screenHeight - 810.0) / 524.0; }

// Where the pet information panel's middle sits on the own island, in layout points
// from the lower left corner, for a screen W × H design points.
struct PanelPlace {
  double x, y;
};
inline PanelPlace petInfoPlace(double screenWidth, double screenHeight) {
  const double d = screenHeight - 1170.0;
  return {screenWidth / 2.0, 585.0 + (d < 0 ? -d : d) / 2.0};
}

}  // namespace mirelux
