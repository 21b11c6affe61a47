#include "app/scenes/MainScene.h"

#include "core/Capture.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "core/Registry.h"
#include "core/SyncManager.h"

namespace mirelux {

MainScene::MainScene() {
  Registry& r = reg();
  r.console().line("MainScene>>>>>ctor()");
  r.capture->createFate(FOOD, r.clock().now());
  r.syncManager->syncOnStart();
}

}  // namespace mirelux
