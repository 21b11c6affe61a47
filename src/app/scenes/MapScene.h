#pragma once
#include <any>
#include <functional>
#include <vector>

#include "core/ScreenRegistry.h"
#include "core/SideData.h"
#include "engine/Scene.h"

namespace mirelux {

class ScreenContext;

// The sea map: one button to the main island and one to the own island (for a
// logged-in player; otherwise the host's login screen opens and the map stays). Created
// with an optional parameter record (ScreenParams) whose return action the Android back
// key runs; without one the back key leads to the main island.
class MapScene : public Scene, public RegisteredScreen {
 public:
  static constexpr const char* CLASS_NAME = "MapScene";
  static constexpr const char* LAYOUT = "MapLayer.csb";

  explicit MapScene(ScreenContext& context, const std::vector<std::any>& args = {});

  bool hasCallBack() const { return static_cast<bool>(callBack); }

 private:
  void onBackKey();

  ScreenContext& ctx_;
  std::function<void()> callBack;
  MusicSettings& MusicData;
};

}  // namespace mirelux
