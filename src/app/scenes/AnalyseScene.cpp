/*
 * Runs its whole job in the constructor: a console line first, then the series for the fixed food.
 */
#include "app/scenes/AnalyseScene.h"

#include "app/kit/ScreenContext.h"
#include "base/Console.h"
#include "core/Analyse.h"

namespace mirelux {

AnalyseScene::AnalyseScene(ScreenContext& context) : Scene(context.visibleSize()) {
  context.console.line("AnalyseScene>>>>>ctor()");
  context.analyse.create100Fate(FOOD);
}

}  // namespace mirelux
