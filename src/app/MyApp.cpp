#include "app/MyApp.h"

#include "app/ScreenClasses.h"
#include "app/layer/AwayDiaryPanel.h"
#include "app/layer/StateChoicePanel.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "base/RandomSource.h"
#include "base/SearchPaths.h"
#include "core/AwayWatch.h"
#include "core/DataManager.h"
#include "core/OverlayStorage.h"
#include "core/Registry.h"
#include "core/SyncManager.h"
#include "engine/Resources.h"

namespace mirelux {

MyApp::MyApp(Director& director, Registry& registry, std::optional<std::uint64_t> seed)
    : Application(director), reg_(registry), screens_(registry, director, screenClasses()) {
  reg_.random().seed(seed ? *seed : static_cast<std::uint64_t>(reg_.clock().now()));
  registerScreenClasses(screenClasses(), screens_);
}

void MyApp::run(const std::string& firstScene) {
  auto& paths = director().resources().searchPaths();
  paths.setRoot(reg_.services.resourceRoot);
  for (const auto& dir : SearchPaths::gameDirs()) paths.add(dir);
  // Every first screen starts from the player's state and event log as the loading
  // screen opens them (it opens them itself); a developer scene plays on them through a
  // layer in memory and posts nothing, so choosing one never changes what is stored.
  if (firstScene != "LoadingView") {
    scratch_ = std::make_unique<OverlayStorage>(reg_.storage());
    reg_.services.storage = scratch_.get();
    reg_.dataManager->stopPosting();
    reg_.dataManager->initGameState();
  }
  // Two states of the player that went apart (this device's, the one saved online): the
  // player chooses which to keep. (A developer scene posts nothing, so never meets one.)
  reg_.dataManager->onStatesApart([this] {
    if (auto* online = reg_.dataManager->onlineState()) StateChoicePanel::show(screens_, *online);
  });
  enterScene(firstScene);
  // The player is here while the game runs: the away diary counts from the last minute.
  // (Not in a developer scene, which keeps its hands off what is stored.)
  watchAway_ = firstScene == "LoadingView";
  if (auto* timers = reg_.services.scheduler; timers && watchAway_)
    timers->scheduleRepeating(AwayWatch::PRESENT_EVERY_SECONDS, [this] {
      if (!inBackground_) reg_.awayWatch->present();
    });
}

void MyApp::onEnterBackground() {
  reg_.console().line("MyApp>>>>>onEnterBackground()");
  reg_.dataManager->saveSyncData();
  if (watchAway_) reg_.awayWatch->present();
  inBackground_ = true;
}

void MyApp::onEnterForeground() {
  reg_.console().line("MyApp>>>>>onEnterForeground()");
  inBackground_ = false;
  // Settle what passed in the background before telling the player about it.
  reg_.syncManager->syncBySchedule();
  if (watchAway_) AwayDiaryPanel::showIfAway(screens_);
}

}  // namespace mirelux
