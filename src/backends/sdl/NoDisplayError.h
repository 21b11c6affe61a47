#pragma once
#include "engine/PlatformError.h"

namespace mirelux {

// There is no display to open the game's window on (no X or Wayland display named and
// no video driver chosen). The launcher says so and ends the run with status 2.
class NoDisplayError : public PlatformError {
 public:
  static constexpr const char* MESSAGE = "no display: use --headless or set DISPLAY";
  NoDisplayError() : PlatformError(MESSAGE) {}
};

}  // namespace mirelux
