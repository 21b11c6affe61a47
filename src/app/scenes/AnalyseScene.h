#pragma once
#include <cstdint>

#include "engine/Scene.h"

namespace mirelux {

class ScreenContext;

// A developer's screen without a layout: on construction it runs a yield series for
// food 4 and prints it to the console. Chosen as the first screen with --scene.
class AnalyseScene : public Scene {
 public:
  static constexpr const char* CLASS_NAME = "AnalyseScene";
  static constexpr std::int64_t FOOD = 4;
  explicit AnalyseScene(ScreenContext& context);
};

}  // namespace mirelux
