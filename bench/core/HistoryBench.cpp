// A player with a long history: 100,000 settlement records in the state. A quiet tick
// must not grow with them (goal: under 20 us), and the start-up (open the state file,
// read the event log, print the state, the start-up replay) must stay under 150 ms and
// 40 MB of heap at its peak. Each figure is printed beside its limit and beside the same
// work on a state without history, measured in the same run. The reading of the state
// file alone is measured beside reading the same file's values as a DOM.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "SimBenchSupport.h"
#include "core/DataManager.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/StateFileHook.h"
#include "core/SyncManager.h"
#include "support/TestWorld.h"

namespace {
std::atomic<long long> heapNow{0};
std::atomic<long long> heapPeak{0};
}  // namespace

// The replacements are kept out of line: inlined into a call site, the compiler sees the
// malloc() of one paired with the free() of the other and warns of a mismatch
// (-Wmismatched-new-delete) that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const long long now =
      heapNow.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {}
  return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p) heapNow.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace mirelux {
namespace {

constexpr std::int64_t T0 = 1'700'000'000;
constexpr int HISTORY = 100'000;

// A state with `records` entries of Sync behind it and a day of timeline ahead.
GameState longHistory(int records) {
  GameState gm;
  gm.GoldCount = 48'210;
  for (int f = 1; f <= 6; ++f) gm.FoodData.push_back({f, f * 2});
  for (int g = 1; g <= 12; ++g) gm.GiftsData.push_back({g, g * 3});
  for (int p = 1; p <= 22; ++p) gm.PetsData.push_back({p, 2});
  for (int i = 0; i < records; ++i) {
    const std::int64_t t = T0 - 60LL * (records - i);
    if (i % 5 == 0)
      gm.Sync.push_back({RECORD_FOOD_BEGAN, t, t, t + 3600, 1 + i % 6, 0, 0, 0, 0});
    else
      gm.Sync.push_back({RECORD_STAY_ENDED, t, t - 300, t, 0, 1 + i % 5, 1 + i % 22, 1 + i % 12, 1 + i % 4});
  }
  for (int p = 1; p <= PLACE_COUNT; ++p)
    for (int k = 0; k < 24; ++k) {
      const std::int64_t b = T0 + 10 + 3600 * k;
      gm.fate->place(p).push_back({b, b + 1800, false});
      gm.fate->place(p).push_back({b + 1800, b + 3600, true, 1 + k % 22, 1 + k % 12, 1 + k % 3, false});
    }
  gm.fate->catbox = {{T0 - 100, T0 + 86'400, true, 2, true}};
  gm.SettledUntil = T0;
  return gm;
}

// A data directory holding that state, written by the game.
MemoryStorage directoryWith(int records) {
  MemoryStorage disk;
  test::TestWorld::Options o;
  o.storage = &disk;
  o.clock = T0;
  test::TestWorld world(o);
  bench::NullConsole quiet;
  world.registry().services.console = &quiet;
  world.registry().dataManager->initGameState();
  world.registry().GM = longHistory(records);
  world.registry().dataManager->saveGameState();
  return disk;
}

void quietTick(benchmark::State& state, int records) {
  test::TestWorld::Options o;
  o.clock = T0;
  test::TestWorld world(o);
  bench::NullConsole quiet;
  Registry& r = world.registry();
  r.services.console = &quiet;
  r.dataManager->initGameState();
  r.GM = longHistory(records);
  r.syncManager->syncOnStart();
  const int saves = r.dataManager->saveCount();
  for (auto _ : state) {
    r.syncManager->syncBySchedule();
    benchmark::DoNotOptimize(r.CurrentState);
  }
  if (r.dataManager->saveCount() != saves) state.SkipWithError("a quiet tick saved");
  state.counters["records"] = records;
  state.counters["limit_us"] = 20;
}

void BM_QuietTickWith100kRecords(benchmark::State& state) { quietTick(state, HISTORY); }
BENCHMARK(BM_QuietTickWith100kRecords)->Unit(benchmark::kMicrosecond);
void BM_QuietTickWithoutHistory(benchmark::State& state) { quietTick(state, 0); }
BENCHMARK(BM_QuietTickWithoutHistory)->Unit(benchmark::kMicrosecond);

void startUp(benchmark::State& state, int records) {
  const MemoryStorage disk = directoryWith(records);
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<MemoryStorage>(disk);
    test::TestWorld::Options o;
    o.storage = copy.get();
    o.clock = T0 + 1;
    auto world = std::make_unique<test::TestWorld>(o);
    bench::NullConsole quiet;
    world->registry().services.console = &quiet;
    const long long base = heapNow.load();
    heapPeak.store(base);
    state.ResumeTiming();
    world->registry().dataManager->initGameState();
    state.PauseTiming();
    peak = std::max(peak, heapPeak.load() - base);
    if (world->registry().GM.Sync.size() != static_cast<std::size_t>(records)) state.SkipWithError("history lost");
    world.reset();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["records"] = records;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["limit_ms"] = 150;
  state.counters["limit_MB"] = 40;
}

void BM_StartUpWith100kRecords(benchmark::State& state) { startUp(state, HISTORY); }
BENCHMARK(BM_StartUpWith100kRecords)->Iterations(5)->Unit(benchmark::kMillisecond);
void BM_StartUpWithoutHistory(benchmark::State& state) { startUp(state, 0); }
BENCHMARK(BM_StartUpWithoutHistory)->Iterations(5)->Unit(benchmark::kMillisecond);

// The state file alone: read into GM straight from the decoded text, beside reading the
// values as a DOM and GM from it (the way of a reader that only has a Check).
void readStateFile(benchmark::State& state, bool streamed) {
  const MemoryStorage disk = directoryWith(HISTORY);
  bench::NullConsole quiet;
  const Settings settings;
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryStorage copy = disk;
    const StateFile file = openGameStateFile(copy, settings.stateKey, settings.stateSecret, quiet);
    std::optional<GameState> read;
    const long long base = heapNow.load();
    heapPeak.store(base);
    state.ResumeTiming();
    if (streamed) {
      if (file.read(STATE_FILE_NAME, gameStateReader(read))) state.SkipWithError("the state file did not read");
    } else {
      auto values = file.read(STATE_FILE_NAME);
      if (auto* v = std::get_if<nlohmann::json>(&values)) read = gameStateFromJson(*v);
    }
    state.PauseTiming();
    peak = std::max(peak, heapPeak.load() - base);
    if (!read || read->Sync.size() != static_cast<std::size_t>(HISTORY)) state.SkipWithError("history lost");
    state.ResumeTiming();
  }
  state.counters["records"] = HISTORY;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void BM_ReadStateFileWith100kRecords(benchmark::State& state) { readStateFile(state, true); }
BENCHMARK(BM_ReadStateFileWith100kRecords)->Iterations(5)->Unit(benchmark::kMillisecond);
void BM_ReadStateFileAsDomWith100kRecords(benchmark::State& state) { readStateFile(state, false); }
BENCHMARK(BM_ReadStateFileAsDomWith100kRecords)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirelux
