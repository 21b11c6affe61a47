// What a save costs: saveGameState for a typical state and for one whose Sync holds
// 10,000 records (Sync only grows), each beside the raw write and fsync of the same
// bytes, and beside the durable replace of the same bytes (temp, fsync, backup link,
// rename, directory fsync) measured in the same run, on the real file storage in a
// directory of the build tree.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/DataManager.h"
#include "core/DurableReplace.h"
#include "core/FileStorage.h"
#include "core/PosixFileSystem.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

GameState stateWith(int syncRecords) {
  GameState gm;
  gm.GoldCount = 48'210;
  for (int f = 1; f <= 6; ++f) gm.FoodData.push_back({f, f * 2});
  for (int g = 1; g <= 12; ++g) gm.GiftsData.push_back({g, g * 3});
  for (int p = 1; p <= 22; ++p) gm.PetsData.push_back({p, 2});
  const std::int64_t t0 = 1'700'000'000;
  for (int i = 0; i < syncRecords; ++i) {
    const std::int64_t t = t0 + 60 * i;
    if (i % 5 == 0)
      gm.Sync.push_back({RECORD_FOOD_BEGAN, t, t, t + 3600, 1 + i % 6, 0, 0, 0, 0});
    else
      gm.Sync.push_back({RECORD_STAY_ENDED, t, t - 300, t, 0, 1 + i % 5, 1 + i % 22, 1 + i % 12, 1 + i % 4});
  }
  // A day of timeline ahead: free intervals and stays on every place, two foods.
  const std::int64_t later = 1'900'000'000;
  for (int p = 1; p <= PLACE_COUNT; ++p)
    for (int k = 0; k < 24; ++k) {
      const std::int64_t b = later + 3600 * k;
      gm.fate->place(p).push_back({b, b + 1800, false});
      gm.fate->place(p).push_back({b + 1800, b + 3600, true, 1 + k % 22, 1 + k % 12, 1 + k % 3, false});
    }
  gm.fate->catbox = {{later, later + 43'200, true, 2, true}, {later + 43'200, later + 86'400, true, 3, false}};
  return gm;
}

class SaveFixture {
 public:
  explicit SaveFixture(int syncRecords)
      : dir_(std::filesystem::path(MIRELUX_BUILD_DIR) / ("mirelux-save-bench-" + std::to_string(::getpid()))),
        storage_(dir_),
        world_(options()) {
    world_.registry().dataManager->initGameState();
    world_.registry().GM = stateWith(syncRecords);
    world_.registry().dataManager->saveGameState();
  }
  ~SaveFixture() { std::filesystem::remove_all(dir_); }

  void save() { world_.registry().dataManager->saveGameState(); }
  std::string savedBytes() const { return storage_.read("UserFile.txt").value_or(""); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  test::TestWorld::Options options() {
    test::TestWorld::Options o;
    o.storage = &storage_;
    return o;
  }
  std::filesystem::path dir_;
  FileStorage storage_;
  test::TestWorld world_;
};

void BM_SaveGameState(benchmark::State& state) {
  SaveFixture fixture(static_cast<int>(state.range(0)));
  const auto bytes = fixture.savedBytes().size();
  for (auto _ : state) fixture.save();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The physical floor: the same bytes written to one file and fsynced, nothing else.
void BM_RawWriteFsync(benchmark::State& state) {
  SaveFixture fixture(static_cast<int>(state.range(0)));
  const std::string bytes = fixture.savedBytes();
  const auto path = fixture.dir() / "raw.bin";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      state.SkipWithError("cannot create the raw file");
      break;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// The save and, in the same run, durableReplace of the bytes it wrote, iteration by
// iteration. The limit: a save costs no more than the durable replace of its bytes and
// its encoding (JSON, cipher, signature), at most LIMIT_FACTOR times that replace.
constexpr double LIMIT_FACTOR = 4.0;

void BM_SaveBesideDurableReplace(benchmark::State& state) {
  SaveFixture fixture(static_cast<int>(state.range(0)));
  const std::string bytes = fixture.savedBytes();
  const auto other = fixture.dir() / "replace";
  std::filesystem::create_directories(other);
  const std::string backup = "UserFile.txt.bak";
  using Clock = std::chrono::steady_clock;
  double saveSeconds = 0;
  double replaceSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fixture.save();
    const auto t1 = Clock::now();
    if (durableReplace(PosixFileSystem::instance(), other, "UserFile.txt", bytes, &backup))
      state.SkipWithError("durable replace failed");
    const auto t2 = Clock::now();
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    replaceSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_ms"] = 1000 * saveSeconds / n;
  state.counters["replace_ms"] = 1000 * replaceSeconds / n;
  state.counters["limit_ms"] = LIMIT_FACTOR * 1000 * replaceSeconds / n;
  state.counters["within_limit"] = saveSeconds <= LIMIT_FACTOR * replaceSeconds ? 1 : 0;
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// Typical: a few hundred settlement records. Grown: 10,000.
BENCHMARK(BM_SaveBesideDurableReplace)->Arg(300)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGameState)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteFsync)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirelux
