// The settlement: a quiet tick, and the start-up replay of a whole timeline with its
// save, into memory and onto disk (with the raw write of the same state beside it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SimBenchSupport.h"
#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/FileStorage.h"
#include "core/SyncManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

// A tick with nothing to settle: a pass over a running timeline, the comparison of two
// equal snapshots and the (idle) upload call; no event, no save.
void BM_QuietTick(benchmark::State& state) {
  test::TestWorld world;
  Registry& r = world.registry();
  bench::NullConsole quiet;
  r.services.console = &quiet;
  r.dataManager->initGameState();
  const std::int64_t food = bench::longestFoodOf(r);
  r.capture->resetFate(food, world.clock.now());
  world.clock.set(world.clock.now() + 1);
  r.syncManager->syncOnStart();
  const int saves = r.dataManager->saveCount();
  for (auto _ : state) {
    r.syncManager->syncBySchedule();
    benchmark::DoNotOptimize(r.CurrentState);
  }
  if (r.dataManager->saveCount() != saves) state.SkipWithError("a quiet tick saved");
}
BENCHMARK(BM_QuietTick)->Unit(benchmark::kMicrosecond);

struct ReplayWorld {
  explicit ReplayWorld(Storage* storage)
      : world([storage] {
          test::TestWorld::Options o;
          o.storage = storage;
          return o;
        }()) {
    r.services.console = &quiet;
    r.dataManager->initGameState();  // opens the state file: saves are written from here on
    food = bench::longestFoodOf(r);
    start = world.clock.now();
    r.capture->resetFate(food, start);
    timeline = *r.GM.fate;
    for (const auto& list : timeline.places)
      for (const auto& i : list) stays += i.state;
  }
  test::TestWorld world;
  Registry& r = world.registry();
  bench::NullConsole quiet;
  std::int64_t food = 0, start = 0;
  Fate timeline;
  int stays = 0;
};

// Start-up after the whole timeline of the longest food is over: every stay replayed
// (arrival, departure, gifts, events, records), then one save of the state and one of
// the event log. Each replay starts from a fresh world with an empty event log.
void replay(benchmark::State& state, Storage* storage) {
  std::unique_ptr<ReplayWorld> w;
  int stays = 0;
  double saves = 0;
  std::int64_t iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.reset();
    if (storage)
      for (const auto& name : storage->list()) storage->remove(name);  // a first start each time
    w = std::make_unique<ReplayWorld>(storage);
    Registry& r = w->r;
    stays = w->stays;
    r.GM = GameState{};
    r.GM.fate = std::make_shared<Fate>(w->timeline);
    w->world.clock.set(w->start + r.tables.ThingsTable.at(w->food).duration + 7300);
    const int savesBefore = r.dataManager->saveCount();
    state.ResumeTiming();
    r.syncManager->syncOnStart();
    state.PauseTiming();
    saves += r.dataManager->saveCount() - savesBefore;
    ++iterations;
    state.ResumeTiming();
  }
  state.counters["stays"] = stays;
  state.counters["saves_per_replay"] = saves / static_cast<double>(iterations);
}

void BM_StartUpReplayLongestFoodInMemory(benchmark::State& state) { replay(state, nullptr); }
BENCHMARK(BM_StartUpReplayLongestFoodInMemory)->Iterations(100)->Unit(benchmark::kMillisecond);

// A scratch folder in the build tree (on the disk the game's files would use).
std::filesystem::path benchDir(const char* name) {
  auto dir = std::filesystem::path(MIRELUX_BUILD_DIR) / ("mirelux-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_StartUpReplayLongestFoodOnDisk(benchmark::State& state) {
  const auto dir = benchDir("replay");
  {
    FileStorage files(dir);
    replay(state, &files);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpReplayLongestFoodOnDisk)->Iterations(100)->Unit(benchmark::kMillisecond);

// The physical limit beside the replay: the bytes of the state file that replay wrote,
// written raw to a file and fsynced, once per iteration.
void BM_RawWriteOfTheReplayedState(benchmark::State& state) {
  const auto dir = benchDir("raw");
  {
    FileStorage files(dir);
    ReplayWorld w(&files);
    w.r.GM = GameState{};
    w.r.GM.fate = std::make_shared<Fate>(w.timeline);
    w.world.clock.set(w.start + w.r.tables.ThingsTable.at(w.food).duration + 7300);
    w.r.syncManager->syncOnStart();
  }
  std::ifstream in(dir / "UserFile.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) state.SkipWithError("the replay wrote no state file");
  const auto raw = (dir / "raw.bin").string();
  for (auto _ : state) {
    const int fd = ::open(raw.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("raw write failed");
    if (fd >= 0) ::close(fd);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RawWriteOfTheReplayedState)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirelux
