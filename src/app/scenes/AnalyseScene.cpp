#include "app/scenes/AnalyseScene.h"

#include "app/Data/Analyse.h"
#include "app/Data/Console.h"
#include "app/Data/Registry.h"

namespace mirelux {

AnalyseScene::AnalyseScene() {
  reg().console().line("AnalyseScene>>>>>ctor()");
  reg().analyse->create100Fate(FOOD);
}

}  // namespace mirelux
