// What the game's own screens hold in memory once the player has been on every one of
// them and come back, beside what the first visit held.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../RoundTripMemory.h"
#include "app/MyApp.h"
#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl/SdlCanvas.h"
#include "base/Console.h"
#include "base/ManualClock.h"
#include "base/SeededRandom.h"
#include "core/MemoryStorage.h"
#include "core/Registry.h"
#include "core/StoragePreferences.h"
#include "engine/Director.h"
#include "engine/ErrorHandler.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostPanels.h"

namespace mirelux::bench {
namespace {

// The game as the launcher wires it for a headless run, with its world in memory: the
// built resources, the desktop host and its panels, the real screens.
struct Game {
  ManualClock clock{1'700'000'000};
  SeededRandom random;
  CapturingConsole console;
  MemoryStorage storage;
  StoragePreferences prefs{storage, console, clock};
  Director director{Size{450, 800}};
  DesktopHost host{clock, storage, console, 300};
  DesktopHostPanels panels{director};
  std::unique_ptr<Registry> registry;
  std::unique_ptr<HeadlessBackend> backend;
  std::unique_ptr<MyApp> app;
  std::vector<std::string> errors;

  Game() {
    Services s;
    s.clock = &clock;
    s.random = &random;
    s.storage = &storage;
    s.console = &console;
    s.scheduler = &director.scheduler();
    s.prefs = &prefs;
    s.resourceRoot = MIRELUX_BUILD_DIR;
    host.setUi(&panels);
    s.host = host.functions();
    registry = std::make_unique<Registry>(std::move(s));
    registry->fill();
    director.errors().setHandler(
        [this](const std::string& m, const std::string& where) { errors.push_back(m + " in " + where); });
    backend = std::make_unique<HeadlessBackend>(director);
    app = std::make_unique<MyApp>(director, *registry, 1);
    app->run("MainIsland");
    settle();
  }
  ~Game() {
    app.reset();
    backend.reset();
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Two seconds of frames, drawn as the window draws them: the switch's fade is over and
  // the screen's pictures are loaded.
  void settle() {
    for (int i = 0; i < 120; ++i) {
      if (i % 60 == 59) clock.advance(1);
      director.frame(1.0 / 60);
      if (director.needsDraw()) backend->drawChanges();
    }
  }
  void visit(const std::string& screen) {
    app->screens().switchTo(screen);
    settle();
  }
};

// The main island, then the map, the own island, the shop and the warehouse, and the
// main island again. Figure: the resident memory after the first visit and after the
// round, beside the goal of 110 % of the first visit measured in the same run; the
// pictures' texture bytes held at both times beside the canvas's cache bound.
void BM_GameScreensRoundTripMemory(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    RoundTripMemory memory(game.backend->canvas());
    memory.firstVisitDone();
    for (const char* screen : {"MapScene", "OwnIsland", "ShopScene", "PackageScene", "MainIsland"}) game.visit(screen);
    memory.roundDone();
    if (!game.errors.empty()) state.SkipWithError(game.errors.front().c_str());
    memory.report(state);
  }
}
BENCHMARK(BM_GameScreensRoundTripMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace mirelux::bench
