#include "app/scenes/AnalyseScene.h"

#include "core/Analyse.h"
#include "base/Console.h"
#include "core/Registry.h"

namespace mirelux {

AnalyseScene::AnalyseScene() {
  reg().console().line("AnalyseScene>>>>>ctor()");
  reg().analyse->create100Fate(FOOD);
}

}  // namespace mirelux
