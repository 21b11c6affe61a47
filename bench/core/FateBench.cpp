// The regeneration that runs when the player puts food into the box.
#include <benchmark/benchmark.h>

#include "app/Data/Capture.h"
#include "app/Data/DataManager.h"
#include "SimBenchSupport.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

// resetFate with the longest food, halfway through an earlier timeline of the same
// food: the cut, five new chains, the event and the save (into memory storage).
void BM_ResetFateLongestFood(benchmark::State& state) {
  test::TestWorld world;
  Registry& r = world.registry();
  bench::NullConsole quiet;
  r.services.console = &quiet;
  r.dataManager->initGameState();  // opens the state file: the save is written
  const std::int64_t food = bench::longestFoodOf(r);
  const std::int64_t t0 = world.clock.now();
  r.capture->resetFate(food, t0);
  const Fate earlier = *r.GM.fate;
  const std::int64_t t = t0 + r.tables.ThingsTable.at(food).duration / 2;
  world.clock.set(t);
  for (auto _ : state) {
    state.PauseTiming();
    r.GM.fate = std::make_shared<Fate>(earlier);
    state.ResumeTiming();
    r.capture->resetFate(food, t);
    benchmark::DoNotOptimize(r.GM.fate->catbox.size());
  }
}
BENCHMARK(BM_ResetFateLongestFood)->Iterations(3000)->Unit(benchmark::kMicrosecond);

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
