// Properties of the generator over thousands of seeded timelines with the shipped
// tables: regenerations at random moments (the same second included) and settlement
// passes in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/FateQuery.h"
#include "core/SyncManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

std::string dump(const Fate& f) {
  std::ostringstream o;
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    o << "p" << p << ":";
    for (const auto& i : f.place(p))
      o << " [" << i.begin << "," << i.over << (i.state ? " pet " : " free") << (i.state ? std::to_string(i.petId) : "")
        << ")";
    o << "\n";
  }
  o << "box:";
  for (const auto& i : f.catbox) o << " [" << i.begin << "," << i.over << " food " << i.foodId << ")";
  return o.str();
}

// What every timeline keeps, whatever was done to it.
void expectTimelineInvariants(const Fate& f, const std::string& where) {
  std::vector<PlaceInterval> stays;
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    const auto& list = f.place(p);
    for (std::size_t k = 0; k < list.size(); ++k) {
      const PlaceInterval& i = list[k];
      ASSERT_LE(i.begin, i.over) << where << "\n" << dump(f);
      if (i.state) stays.push_back(i);
      if (k == 0) continue;
      const PlaceInterval& prev = list[k - 1];
      ASSERT_EQ(i.begin, prev.over) << where << ": place " << p << " is not one run of intervals\n" << dump(f);
      ASSERT_FALSE(i.state && prev.state) << where << ": two stays next to each other on place " << p << "\n"
                                          << dump(f);
    }
  }
  // Per pet, in order of arrival: each stay must end before the next begins.
  std::map<std::int64_t, std::vector<const PlaceInterval*>> byPet;
  for (const PlaceInterval& i : stays) byPet[i.petId].push_back(&i);
  for (auto& [petId, list] : byPet) {
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->begin < b->begin; });
    for (std::size_t k = 1; k < list.size(); ++k)
      if (!(list[k - 1]->over < list[k]->begin)) {
        FAIL() << where << ": pet " << petId << " has two stays that meet\n" << dump(f);
      }
  }
  for (std::size_t k = 1; k < f.catbox.size(); ++k) {
    const FoodInterval& prev = f.catbox[k - 1];
    const FoodInterval& i = f.catbox[k];
    ASSERT_TRUE(i.begin >= prev.over || i.begin == prev.begin) << where << ": food intervals overlap\n" << dump(f);
  }
}

// What the chains drawn by a regeneration at t with food `food` look like.
void expectChainsFrom(const Fate& f, const ConfigTables& tables, std::int64_t food, std::int64_t t,
                      const std::string& where) {
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    const auto& list = f.place(p);
    for (const PlaceInterval& i : list) {
      if (i.begin < t) continue;  // kept from before the regeneration
      if (!i.state) {
        ASSERT_TRUE(catboxStateAt(f, i.over)) << where << ": a wait that ends without food\n" << dump(f);
      } else {
        ASSERT_TRUE(catboxStateAt(f, i.begin)) << where << ": a stay that begins without food\n" << dump(f);
        ASSERT_GT(tables.weight(food, i.petId), 0)
            << where << ": pet " << i.petId << " has no weight for food " << food;
      }
    }
    if (list.empty() || list.back().state || list.back().begin < t) continue;
    // A chain that ends on a wait: the vote after it found no ballot, so every pet that
    // the food attracts is busy somewhere in the longest stay that could follow.
    const std::int64_t b = list.back().over;
    const auto busy = busyPetsBetween(f, b, b + 7200);
    for (const auto& [petId, pet] : tables.PetsTable)
      if (tables.weight(food, petId) > 0) {
        ASSERT_TRUE(busy.count(petId)) << where << ": chain on place " << p << " ends on a wait while pet " << petId
                                       << " was free\n"
                                       << dump(f);
      }
  }
}

void expectHalfOpenLookups(const Fate& f, std::mt19937_64& rng, std::int64_t lo, std::int64_t hi,
                           const std::string& where) {
  std::uniform_int_distribution<std::int64_t> moment(lo, hi);
  for (int k = 0; k < 20; ++k) {
    const std::int64_t t = moment(rng);
    for (int p = 1; p <= PLACE_COUNT; ++p) {
      const PositionItem it = positionItemAt(f, p, t);
      if (it.item) {
        ASSERT_LE(it.item->begin, t) << where;
        ASSERT_LT(t, it.item->over) << where;
      } else {
        for (const PlaceInterval& i : f.place(p)) ASSERT_FALSE(i.begin <= t && t < i.over) << where;
      }
    }
    bool held = false;
    for (const FoodInterval& i : f.catbox) held = held || (i.state && i.begin <= t && t < i.over);
    ASSERT_EQ(catboxStateAt(f, t), held) << where;
  }
}

std::int64_t longestFood(const ConfigTables& tables) {
  std::int64_t longest = 0;
  for (const auto& [id, thing] : tables.ThingsTable) longest = std::max(longest, thing.duration);
  return longest;
}

// One world serves every seed (the tables are read once): each seed starts from a fresh
// game state and a freshly seeded random source.
void startSeed(test::TestWorld& world, std::uint64_t seed, std::int64_t clock) {
  Registry& r = world.registry();
  r.GM = GameState{};
  r.CurrentState.reset();
  world.random.seed(seed);
  world.clock.set(clock);
  world.console.lines.clear();
}

TEST(FateProperties, RegenerationsAtRandomMomentsKeepTheTimelineSound) {
  test::TestWorld world;
  Registry& r = world.registry();
  test::TestWorld::Options o;
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    startSeed(world, seed, o.clock);
    std::mt19937_64 rng(seed * 7919);
    std::uniform_int_distribution<std::int64_t> foodPick(1, static_cast<std::int64_t>(r.tables.ThingsTable.size()));
    std::uniform_int_distribution<int> gapKind(0, 5);
    std::int64_t t = o.clock;
    for (int step = 0; step < 6; ++step) {
      // Next moment: the same second, soon, within the food, or long after it ran out.
      switch (gapKind(rng)) {
        case 0:
          break;
        case 1:
          t += std::uniform_int_distribution<std::int64_t>(1, 60)(rng);
          break;
        case 2:
        case 3:
          t += std::uniform_int_distribution<std::int64_t>(60, 20000)(rng);
          break;
        default:
          t += std::uniform_int_distribution<std::int64_t>(20000, 60000)(rng);
          break;
      }
      if (step > 0 && gapKind(rng) < 3) {
        // The settlement removes what is over by now, at a moment up to t.
        world.clock.set(t);
        r.syncManager->syncFromFate(t - std::uniform_int_distribution<std::int64_t>(0, 3)(rng));
      }
      const std::int64_t food = foodPick(rng);
      world.clock.set(t);
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      ASSERT_TRUE(r.capture->resetFate(food, t)) << where;
      const Fate& f = *r.GM.fate;
      expectTimelineInvariants(f, where);
      expectChainsFrom(f, r.tables, food, t, where);
      expectHalfOpenLookups(f, rng, t - 30000, t + 40000, where);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// A start-up replay after every stay is over settles each of them exactly once.
TEST(FateProperties, ReplayAfterTheWholeTimelineCreditsEveryStayOnce) {
  test::TestWorld world;
  Registry& r = world.registry();
  test::TestWorld::Options o;
  for (std::uint64_t seed = 1; seed <= 500; ++seed) {
    startSeed(world, seed, o.clock);
    const std::int64_t food = static_cast<std::int64_t>(seed % r.tables.ThingsTable.size()) + 1;
    ASSERT_TRUE(r.capture->resetFate(food, o.clock));
    std::map<std::int64_t, std::int64_t> giftsDrawn;
    std::size_t stays = 0;
    for (const auto& list : r.GM.fate->places)
      for (const auto& i : list)
        if (i.state) {
          giftsDrawn[i.giftId] += i.giftNum;
          ++stays;
        }
    const auto eventsBefore = r.dataManager->SyncData().size();
    // After the longest food and the longest stay that can follow it.
    world.clock.set(o.clock + longestFood(r.tables) + 7300);
    r.syncManager->syncOnStart();

    std::map<std::int64_t, std::int64_t> giftsCredited;
    for (const auto& g : r.GM.GiftsData) giftsCredited[g.giftId] += g.giftNum;
    EXPECT_EQ(giftsCredited, giftsDrawn) << "seed " << seed;
    std::size_t stayRecords = 0;
    for (const auto& rec : r.GM.Sync) stayRecords += rec.type == RECORD_STAY_ENDED;
    EXPECT_EQ(stayRecords, stays) << "seed " << seed;
    // An arrival and a departure per stay, and the box running empty once.
    EXPECT_EQ(r.dataManager->SyncData().size() - eventsBefore, 2 * stays + 1) << "seed " << seed;
    for (const auto& list : r.GM.fate->places) EXPECT_TRUE(list.empty()) << "seed " << seed;
    EXPECT_TRUE(r.GM.fate->catbox.empty()) << "seed " << seed;
    for (std::size_t k = 1; k < r.GM.Sync.size(); ++k) ASSERT_LE(r.GM.Sync[k - 1].syncTime, r.GM.Sync[k].syncTime);
    if (testing::Test::HasFailure()) return;
  }
}

// Ticks every 2 s: every stay that some tick sees is credited once, at its end; every
// arrival is the pet the timeline has there.
TEST(FateProperties, TicksEveryTwoSecondsCreditTheStaysTheySee) {
  test::TestWorld world;
  Registry& r = world.registry();
  test::TestWorld::Options o;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    startSeed(world, seed, o.clock);
    r.syncManager->syncOnStart();
    ASSERT_TRUE(r.capture->resetFate(1, o.clock));
    std::map<std::int64_t, std::int64_t> expected;
    std::size_t seenStays = 0;
    for (const auto& list : r.GM.fate->places)
      for (const auto& i : list) {
        if (!i.state) continue;
        // A tick at o.clock + 2k sees the stay when some such moment lies in [begin, over).
        const std::int64_t firstTick = o.clock + 2 * ((i.begin - o.clock + 1) / 2);
        if (firstTick < i.over && firstTick > o.clock) {
          expected[i.giftId] += i.giftNum;
          ++seenStays;
        }
      }
    const auto eventsBefore = r.dataManager->SyncData().size();
    for (std::int64_t now = o.clock + 2; now <= o.clock + r.tables.ThingsTable.at(1).duration + 7300; now += 2) {
      world.clock.set(now);
      world.scheduler.advance(2.0);
    }
    std::map<std::int64_t, std::int64_t> credited;
    for (const auto& g : r.GM.GiftsData) credited[g.giftId] += g.giftNum;
    EXPECT_EQ(credited, expected) << "seed " << seed;
    std::size_t comes = 0, leaves = 0, empties = 0;
    const auto& log = r.dataManager->SyncData();
    for (std::size_t k = eventsBefore; k < log.size(); ++k) {
      const int type = log[k].fields["type"].template get<int>();
      comes += type == PET_COME;
      leaves += type == PET_LEAVE;
      empties += type == BOX_EMPTY;
    }
    EXPECT_EQ(comes, seenStays) << "seed " << seed;
    EXPECT_EQ(leaves, seenStays) << "seed " << seed;
    EXPECT_EQ(empties, 1u) << "seed " << seed;
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace mirelux
