#pragma once
#include <memory>

#include "base/Scheduler.h"
#include "core/LoadingProgress.h"
#include "engine/PictureHold.h"
#include "engine/Scene.h"

namespace mirelux {

class Director;
class ScreenContext;
class LoadingBar;
class Text;

// The first screen. It opens the game state, fills its bar in 25 steps of 0.05 s while
// the cat walks on the spot, asks the host quietly whether a player is logged in, and
// hands over to the main island with a tiled fade toward the bottom-left corner. It has
// no buttons and no back key. The main island is made as the bar starts and its pictures
// are held in use while the bar fills, so a backend that decodes them on demand has them
// by the handover; what the island does as it appears waits for the handover.
class LoadingView : public Scene {
 public:
  static constexpr const char* CLASS_NAME = "LoadingView";
  static constexpr const char* LAYOUT = "LoadingView.csb";
  static constexpr const char* CAT_SHEET = "LoadingCat.plist";
  static constexpr const char* CAT_FRAMES = "cat_walking0%d.png";
  static constexpr int CAT_FRAME_COUNT = 6;
  static constexpr double CAT_FRAME_SECONDS = 0.15;
  static constexpr const char* FULL_SOUND = "miao.wav";
  static constexpr double HANDOVER_SECONDS = 1.5;

  explicit LoadingView(ScreenContext& context);
  ~LoadingView() override;

  int percent() const { return progress_.percent(); }
  bool filling() const { return timerRunning_; }
  // The main island it hands over to, from the first step of the bar to the handover.
  const ScenePtr& nextScreen() const { return island_; }

 private:
  void step();
  void onExit() override;

  ScreenContext& ctx_;
  Director* director_ = nullptr;
  std::weak_ptr<const void> directorAlive_;
  LoadingProgress progress_;
  LoadingBar* bar_ = nullptr;
  Text* text_ = nullptr;
  Scheduler::TimerId timer_ = 0;
  bool timerRunning_ = false;
  ScenePtr island_;
  PictureHold islandPictures_;  // until this screen has gone, the island then on the stage
};

}  // namespace mirelux
