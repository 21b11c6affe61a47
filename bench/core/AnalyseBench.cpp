// A yield series of 100 runs, as the analysis screen and `mirelux yield` run it.
#include <benchmark/benchmark.h>

#include "SimBenchSupport.h"
#include "core/Analyse.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

void BM_SeriesOf100Runs(benchmark::State& state) {
  test::TestWorld world;
  Registry& r = world.registry();
  bench::NullConsole quiet;
  r.services.console = &quiet;
  const std::int64_t food = state.range(0) == 0 ? bench::longestFoodOf(r) : state.range(0);
  for (auto _ : state) {
    const SeriesYield s = r.analyse->create100Fate(food);
    benchmark::DoNotOptimize(s.average);
  }
}
// 0: the longest food; 4: the food of the analysis screen.
BENCHMARK(BM_SeriesOf100Runs)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirelux
