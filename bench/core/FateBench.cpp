// The regeneration that runs when the player puts food into the box.
#include <benchmark/benchmark.h>

#include "SimBenchSupport.h"
#include "core/Capture.h"
#include "core/DataManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

// resetFate with the longest food, halfway through an earlier timeline of the same
// food: the cut, five new chains, the event and the save (into memory storage). The
// world is made afresh now and then so that the event log, which only grows while no
// player is logged in, stays the size it has in play.
void BM_ResetFateLongestFood(benchmark::State& state) {
  std::unique_ptr<test::TestWorld> world;
  bench::NullConsole quiet;
  Fate earlier;
  std::int64_t food = 0, t = 0;
  auto fresh = [&] {
    world.reset();  // a world reinstalls the registry before it when it goes
    world = std::make_unique<test::TestWorld>();
    Registry& r = world->registry();
    r.services.console = &quiet;
    r.dataManager->initGameState();  // opens the state file: the save is written
    food = bench::longestFoodOf(r);
    const std::int64_t t0 = world->clock.now();
    r.capture->resetFate(food, t0);
    earlier = *r.GM.fate;
    t = t0 + r.tables.ThingsTable.at(food).duration / 2;
    world->clock.set(t);
  };
  fresh();
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (++made % 20 == 0) fresh();
    Registry& r = world->registry();
    r.GM.fate = std::make_shared<Fate>(earlier);
    state.ResumeTiming();
    r.capture->resetFate(food, t);
    benchmark::DoNotOptimize(r.GM.fate->catbox.size());
  }
}
BENCHMARK(BM_ResetFateLongestFood)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The draws alone: a fresh timeline of the longest food without logging or saving.
void BM_CreateTimelineLongestFood(benchmark::State& state) {
  test::TestWorld world;
  Registry& r = world.registry();
  bench::NullConsole quiet;
  r.services.console = &quiet;
  const std::int64_t food = bench::longestFoodOf(r);
  for (auto _ : state) {
    r.GM.fate = std::make_shared<Fate>();
    r.capture->createFate(food, world.clock.now());
    benchmark::DoNotOptimize(r.GM.fate->places[0].size());
  }
}
BENCHMARK(BM_CreateTimelineLongestFood)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirelux
