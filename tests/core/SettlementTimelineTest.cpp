// The same island whether the game runs or restarts: any pattern of ticks, trips to the
// background, restarts and clock steps over a timeline ends with the same pet book,
// warehouse, settlement records and event log as one start after everything is over.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/FateTestSupport.h"
#include "core/SyncManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::freeAt;
using test::stayAt;

// What a player ends the day with.
struct Outcome {
  std::vector<PetBookEntry> pets;
  std::vector<GiftEntry> gifts;
  std::vector<SettlementRecord> sync;
  std::vector<json> log;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << o.pets.size() << " pets, " << o.gifts.size() << " gift entries, " << o.sync.size() << " records, "
      << o.log.size() << " events:";
  for (const auto& e : o.log) *os << "\n  " << e.dump();
}

// The game over one writable directory: started, ticked, sent to the background and
// restarted at chosen wall-clock moments. No player is logged in, so the log keeps
// every event.
class Island {
 public:
  explicit Island(MemoryStorage disk) : disk_(std::move(disk)) {}

  void start(std::int64_t t) {
    world_.reset();
    test::TestWorld::Options o;
    o.storage = &disk_;
    o.clock = t;
    world_ = std::make_unique<test::TestWorld>(o);
    world_->registry().dataManager->initGameState();  // ends with the start-up replay
  }
  void tick(std::int64_t t) {
    world_->clock.set(t);
    world_->registry().syncManager->syncBySchedule();
  }
  void background() { world_->registry().dataManager->saveSyncData(); }
  Registry& registry() { return world_->registry(); }

  Outcome outcome() {
    Registry& r = registry();
    Outcome o{r.GM.PetsData, r.GM.GiftsData, r.GM.Sync, {}};
    for (const auto& e : r.dataManager->SyncData()) o.log.push_back(e.toJson());
    return o;
  }

 private:
  MemoryStorage disk_;
  std::unique_ptr<test::TestWorld> world_;
};

// The directory of a game that has just put `food` at t0 (its timeline drawn from `seed`).
MemoryStorage afterPuttingFood(std::uint64_t seed, std::int64_t food, std::int64_t t0, std::int64_t* duration) {
  MemoryStorage disk;
  test::TestWorld::Options o;
  o.storage = &disk;
  o.clock = t0;
  o.seed = seed;
  test::TestWorld world(o);
  Registry& r = world.registry();
  r.dataManager->initGameState();
  EXPECT_TRUE(r.capture->resetFate(food, t0));
  *duration = r.tables.ThingsTable.at(food).duration;
  return disk;
}

// The directory of a game whose state holds `fate` as it was handed over.
MemoryStorage withTimeline(const Fate& fate, std::int64_t t0) {
  MemoryStorage disk;
  test::TestWorld::Options o;
  o.storage = &disk;
  o.clock = t0;
  test::TestWorld world(o);
  Registry& r = world.registry();
  r.dataManager->initGameState();
  *r.GM.fate = fate;
  r.dataManager->saveGameState();
  return disk;
}

Outcome offline(const MemoryStorage& disk, std::int64_t end) {
  Island island(disk);
  island.start(end);
  return island.outcome();
}

// 75 stays of one second, 15 on each place, each after a free second: 90 gifts in all.
Fate oneSecondStays(std::int64_t t0) {
  Fate fate;
  int k = 0;
  for (int p = 1; p <= PLACE_COUNT; ++p)
    for (int s = 0; s < 15; ++s, ++k) {
      const std::int64_t at = t0 + 1 + 2 * s;
      fate.place(p).push_back(freeAt(at - 1, at));
      fate.place(p).push_back(stayAt(at, at + 1, 1 + k % 9, 1 + p, k % 5 == 0 ? 2 : 1));
    }
  fate.catbox = {test::foodAt(t0, t0 + 40, 1)};
  return fate;
}

std::int64_t giftsOf(const Outcome& o) {
  std::int64_t n = 0;
  for (const auto& g : o.gifts) n += g.giftNum;
  return n;
}

TEST(SettlementTimeline, OneSecondStaysAreAllCreditedWhateverTheTickPattern) {
  const std::int64_t t0 = 1'700'000'000, end = t0 + 60;
  const MemoryStorage disk = withTimeline(oneSecondStays(t0), t0);
  const Outcome expected = offline(disk, end);
  ASSERT_EQ(giftsOf(expected), 90);
  ASSERT_EQ(expected.pets.size(), 9u);

  struct Pattern {
    const char* what;
    std::vector<std::int64_t> ticks;     // seconds after t0 at which a tick runs
    std::vector<std::int64_t> restarts;  // seconds after t0 at which the game starts again
  };
  auto every = [](std::int64_t step) {
    std::vector<std::int64_t> t;
    for (std::int64_t s = step; s <= 60; s += step) t.push_back(s);
    return t;
  };
  const std::vector<Pattern> patterns = {
      {"a tick every 2 s", every(2), {}},
      {"a tick every second (a fast frame rate)", every(1), {}},
      {"a tick every 3 s (a slow frame rate)", every(3), {}},
      {"a tick every 7 s", every(7), {}},
      {"one tick after a long sleep", {60}, {}},
      {"a restart one second after each departure the tick saw", every(2), {4, 10, 16, 30}},
      {"a restart at every departure second", every(1), {2, 4, 6, 8, 20, 31}},
      {"restarts only", {}, {1, 2, 3, 5, 8, 13, 21, 34, 55}},
  };
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(p.what);
    Island island(disk);
    island.start(t0);
    std::size_t r = 0;
    for (std::int64_t s = 1; s <= 60; ++s) {
      if (r < p.restarts.size() && p.restarts[r] == s) {
        island.background();
        island.start(t0 + s);
        ++r;
      } else if (std::find(p.ticks.begin(), p.ticks.end(), s) != p.ticks.end()) {
        island.tick(t0 + s);
      }
    }
    island.tick(end);
    const Outcome got = island.outcome();
    EXPECT_EQ(giftsOf(got), 90);
    EXPECT_EQ(got, expected);
  }
}

// A restart one second after a departure that a tick credited credits nothing again.
TEST(SettlementTimeline, RestartJustAfterADepartureCreditsItOnce) {
  const std::int64_t t0 = 1'700'000'000;
  Fate fate;
  fate.place(1) = {freeAt(t0 - 10, t0 + 3), stayAt(t0 + 3, t0 + 9, 4, 2, 5), freeAt(t0 + 9, t0 + 100)};
  Island island(withTimeline(fate, t0));
  island.start(t0);
  for (std::int64_t s = 2; s <= 10; s += 2) island.tick(t0 + s);
  ASSERT_EQ(island.registry().GM.GiftsData, (std::vector<GiftEntry>{{2, 5}}));
  island.start(t0 + 11);
  island.tick(t0 + 13);
  EXPECT_EQ(island.registry().GM.GiftsData, (std::vector<GiftEntry>{{2, 5}}));
  std::size_t leaves = 0;
  for (const auto& e : island.registry().dataManager->SyncData()) leaves += e.fields["name"] == "pet_leave";
  EXPECT_EQ(leaves, 1u);
}

// A clock set back (a day, or a few seconds by an NTP step) and forward again neither
// credits nor logs anything twice: the settlement waits at the last settled instant.
TEST(SettlementTimeline, AClockSetBackAndForwardAgainCreditsNothingTwice) {
  const std::int64_t t0 = 1'700'000'000, end = t0 + 60;
  const MemoryStorage disk = withTimeline(oneSecondStays(t0), t0);
  const Outcome expected = offline(disk, end);
  for (std::int64_t back : {5, 86'400}) {
    SCOPED_TRACE(back);
    Island island(disk);
    island.start(t0);
    for (std::int64_t s = 2; s <= 30; s += 2) island.tick(t0 + s);
    const std::size_t logged = island.registry().dataManager->SyncData().size();
    island.tick(t0 + 30 - back);  // the clock goes back
    EXPECT_EQ(island.registry().dataManager->SyncData().size(), logged);
    island.start(t0 + 31 - back);  // and the game starts again while it is back
    EXPECT_EQ(island.registry().dataManager->SyncData().size(), logged);
    EXPECT_EQ(island.registry().syncManager->now(), t0 + 30) << "game time waits at the last settled instant";
    for (std::int64_t s = 32; s <= 60; s += 2) island.tick(t0 + s);  // forward again
    EXPECT_EQ(island.outcome(), expected);
  }
}

// Drawn timelines of every food over fixed seeds, played with random patterns of ticks
// (1 to 3 s apart, as frame rates vary), sleeps in the background and restarts.
TEST(SettlementTimeline, AnyPatternOverAFoodsWholeDurationEndsLikeOneOfflineReplay) {
  const std::int64_t t0 = 1'700'000'000;
  for (std::uint64_t seed : {1u, 7u, 19u}) {
    for (std::int64_t food : {1, 2, 3, 4}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " food " + std::to_string(food));
      std::int64_t duration = 0;
      const MemoryStorage disk = afterPuttingFood(seed, food, t0, &duration);
      const std::int64_t end = t0 + duration + 7300;  // every stay is over
      const Outcome expected = offline(disk, end);
      ASSERT_FALSE(expected.log.empty());

      std::mt19937_64 rng(seed * 100 + static_cast<std::uint64_t>(food));
      Island island(disk);
      island.start(t0);
      std::int64_t t = t0;
      while (t < end) {
        const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
        if (kind < 80) {
          t += std::uniform_int_distribution<std::int64_t>(1, 3)(rng);
          island.tick(std::min(t, end));
        } else if (kind < 95) {
          island.background();
          t += std::uniform_int_distribution<std::int64_t>(60, 1800)(rng);
          island.tick(std::min(t, end));  // back in the foreground
        } else {
          island.background();
          t += std::uniform_int_distribution<std::int64_t>(1, 900)(rng);
          island.start(std::min(t, end));
        }
      }
      island.tick(end);
      EXPECT_EQ(island.outcome(), expected);
    }
  }
}

}  // namespace
}  // namespace mirelux
