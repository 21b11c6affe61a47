#pragma once
#include <cstdint>

#include "engine/Scene.h"

namespace mirelux {

class ScreenContext;

// A developer's screen without a layout: on construction it draws a timeline for
// food 1 on the live game state at the current time and starts the settlement (the
// start-up replay and its 2-second timer). Chosen as the first screen with --scene.
// No state file has been opened then, so nothing it does is written over the player's
// save.
class MainScene : public Scene {
 public:
  static constexpr const char* CLASS_NAME = "MainScene";
  static constexpr std::int64_t FOOD = 1;
  explicit MainScene(ScreenContext& context);
};

}  // namespace mirelux
