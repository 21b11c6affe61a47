#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Picture.h"

namespace mirelux {

class Resources;

// Frames of a loaded sprite sheet with a delay per frame.
struct Animation {
  std::vector<SpriteFrameRef> frames;
  double delayPerFrame = 0.1;

  // The frames named by `pattern` with one number in it ("%d", or "%02d" for a padded
  // one) for the numbers from..to, looked up in the sheets loaded into `resources`.
  // Throws PlatformError naming the missing frame.
  static Animation fromPattern(const Resources& resources, const std::string& pattern, int from, int to,
                               double delayPerFrame);
};

// The pattern with its one number filled in; PlatformError when the pattern has none
// or more than one.
std::string formatFrameName(const std::string& pattern, int number);

}  // namespace mirelux
