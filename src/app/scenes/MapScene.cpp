#include "app/scenes/MapScene.h"

#include "core/DataManager.h"
#include "app/kit/ScreenKit.h"
#include "app/kit/ScreenParams.h"
#include "engine/Button.h"
#include "engine/Director.h"

namespace mirelux {

MapScene::MapScene(const std::vector<std::any>& args) : MusicData(ScreenKit::musicData()) {
  setName(CLASS_NAME);
  // The sea music starts again on every entry (also when it is playing already).
  ScreenKit::playMusicIfOn();
  callBack = ScreenParams::fromArgs(args, CLASS_NAME).callBack;
  if (Director::current().isAndroid()) setBackKeyHandler([this] { onBackKey(); });

  auto root = ScreenKit::loadLayout(LAYOUT);
  addChild(root);
  root->require<Button>("btn_main").addClickEventListener([](Widget&) {
    ScreenKit::playButtonSound();
    ScreenKit::switchTo("MainIsland");
  });
  root->require<Button>("btn_own").addClickEventListener([](Widget&) {
    ScreenKit::playButtonSound();
    if (DataManager::getInstance()->isUserLogin() == 1)
      ScreenKit::switchTo("OwnIsland");
    else
      DataManager::getInstance()->login(0);
  });
}

// Each press acts at once: back along the return action, or to the main island.
void MapScene::onBackKey() {
  if (callBack)
    callBack();
  else
    ScreenKit::switchTo("MainIsland");
}

}  // namespace mirelux
