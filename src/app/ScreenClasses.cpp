#include "app/ScreenClasses.h"

#include "app/scenes/AnalyseScene.h"
#include "app/scenes/LoadingView.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/MapScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/OwnIsland.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/ShopScene.h"
#include "engine/SceneClasses.h"

namespace mirelux {

void registerScreenClasses() {
  auto& classes = SceneClasses::shared();
  classes.add<LoadingView>(LoadingView::CLASS_NAME);
  classes.add<MainIsland>(MainIsland::CLASS_NAME);
  classes.add<OwnIsland>(OwnIsland::CLASS_NAME);
  classes.add<ShopScene>(ShopScene::CLASS_NAME);
  classes.add<PackageScene>(PackageScene::CLASS_NAME);
  classes.add<MapScene>(MapScene::CLASS_NAME);
  classes.add<AnalyseScene>(AnalyseScene::CLASS_NAME);
  classes.add<MainScene>(MainScene::CLASS_NAME);
}

}  // namespace mirelux
