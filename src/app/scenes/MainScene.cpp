/*
 * Does all its work once, in the constructor, through the context's services, and keeps no
 * reference to the context.
 */
#include "app/scenes/MainScene.h"

#include "app/kit/ScreenContext.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "core/Capture.h"
#include "core/SyncManager.h"

namespace mirelux {

MainScene::MainScene(ScreenContext& context) : Scene(context.visibleSize()) {
  context.console.line("MainScene>>>>>ctor()");
  // Comes before syncOnStart, so the start-up replay runs with this timeline already drawn.
  context.capture.createFate(FOOD, context.clock.now());
  context.syncManager.syncOnStart();
}

}  // namespace mirelux
