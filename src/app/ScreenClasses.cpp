#include "app/ScreenClasses.h"

#include "app/scenes/AnalyseScene.h"
#include "app/scenes/MainScene.h"
#include "platform/SceneClasses.h"

namespace mirelux {

void registerScreenClasses() {
  auto& classes = SceneClasses::shared();
  classes.add<AnalyseScene>(AnalyseScene::CLASS_NAME);
  classes.add<MainScene>(MainScene::CLASS_NAME);
}

}  // namespace mirelux
