#include "app/scenes/MainScene.h"

#include "app/Data/Capture.h"
#include "app/Data/Clock.h"
#include "app/Data/Console.h"
#include "app/Data/Registry.h"
#include "app/Data/SyncManager.h"

namespace mirelux {

MainScene::MainScene() {
  Registry& r = reg();
  r.console().line("MainScene>>>>>ctor()");
  r.capture->createFate(FOOD, r.clock().now());
  r.syncManager->syncOnStart();
}

}  // namespace mirelux
