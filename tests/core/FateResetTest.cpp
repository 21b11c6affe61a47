// The live generator: the worked example of a change of food, the cut cases, the event
// and the save of a regeneration.
#include <gtest/gtest.h>

#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/FateJson.h"
#include "core/FateTestSupport.h"
#include "core/SyncManager.h"
#include "support/ScriptedRandom.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using test::foodAt;
using test::freeAt;
using test::stayAt;

// Food 1 (A) lasts 7200 s, food 2 (B) 3600 s. For B, pets 1, 2 and 7 cast 2, 3 and 1
// ballots; pet 3 casts none.
ConfigTables exampleTables() {
  return test::smallTables({{1, 7200, 50}, {2, 3600, 30}}, {{1, 1, 1, 1}, {2, 2, 1, 3}, {3, 1, 2, 2}, {7, 2, 1, 1}},
                           {{1, {{1, 1}, {2, 1}, {3, 1}, {7, 1}}}, {2, {{1, 2}, {2, 3}, {3, 0}, {7, 1}}}});
}

struct ScriptedWorld {
  test::ScriptedRandom random;
  test::TestWorld world{[this] {
    test::TestWorld::Options o;
    o.random = &random;
    return o;
  }()};
  Registry& r = world.registry();
  ScriptedWorld() { r.tables = exampleTables(); }
};

TEST(FateReset, WorkedExampleChangeOfFood) {
  ScriptedWorld w;
  Fate& fate = *w.r.GM.fate;
  fate.catbox = {foodAt(1000, 8200, 1, true)};
  fate.place(1) = {stayAt(4800, 6500, 7, 2, 1), freeAt(6500, 7000), stayAt(7000, 9000, 2)};
  fate.place(2) = {freeAt(4200, 5600), stayAt(5600, 7300, 3)};
  w.r.GM.FoodData = {{2, 4}};

  // Draws in the order of the chains: places 1 to 5, each a wait (real, whole), then a
  // stay (real), the ballot and the gift count when the pet's min is below its max.
  w.random.units = {0.0625, 0.25, 0.0, 0.5, 0.5, 0.03125, 0.0, 0.1875, 0.125, 0.875, 0.0078125, 0.375};
  w.random.ints = {2, 6, 1, 3, 3, 9, 1, 1, 3, 2, 5, 4};
  w.world.clock.set(5000);

  ASSERT_TRUE(w.r.capture->resetFate(2, 5000));

  EXPECT_TRUE(w.random.units.empty()) << "draws left over: the chain drew too little";
  EXPECT_TRUE(w.random.ints.empty());
  EXPECT_EQ(fate.catbox, (std::vector<FoodInterval>{foodAt(1000, 5000, 1, true), foodAt(5000, 8600, 2, false)}));
  // The running stay is kept whole; the chain goes on from its end.
  EXPECT_EQ(fate.place(1),
            (std::vector<PlaceInterval>{stayAt(4800, 6500, 7, 2, 1), freeAt(6500, 6960), stayAt(6960, 8760, 7, 2, 1)}));
  // Nothing kept: the filler from A's begin, then a chain from the change.
  EXPECT_EQ(fate.place(2),
            (std::vector<PlaceInterval>{freeAt(1000, 5000), freeAt(5000, 5005), stayAt(5005, 8605, 2, 2, 3)}));
  // The first wait reaches past B: only the filler.
  EXPECT_EQ(fate.place(3), (std::vector<PlaceInterval>{freeAt(1000, 5000)}));
  // A stay of 0 s, then pet 1 again once its first stay is over (pets 2 and 7 busy).
  EXPECT_EQ(fate.place(4),
            (std::vector<PlaceInterval>{freeAt(1000, 5000), freeAt(5000, 5230), stayAt(5230, 5230, 1, 1, 1),
                                        freeAt(5230, 6595), stayAt(6595, 7495, 1, 1, 1)}));
  // The wait is rounded up (56.25 + 20 -> 77); then every pet with ballots is busy, so the
  // chain ends after that wait.
  EXPECT_EQ(fate.place(5), (std::vector<PlaceInterval>{freeAt(1000, 5000), freeAt(5000, 5077)}));

  const auto& log = w.r.dataManager->SyncData();
  ASSERT_EQ(log.size(), 1u);
  const auto ev = log.back().toJson();
  EXPECT_EQ(ev["name"], "change_food");
  EXPECT_EQ(ev["type"], CHANG_FOOD);
  EXPECT_EQ(ev["foodId"], 2);
  EXPECT_EQ(ev["before"]["foodNum"], 5);
  EXPECT_EQ(ev["after"]["foodNum"], 4);
  EXPECT_EQ(ev["synctime"], 5000);
  ASSERT_NE(log.back().fate, nullptr);
  EXPECT_NE(log.back().fate.get(), w.r.GM.fate.get()) << "the event keeps a copy, not the live timeline";
  EXPECT_EQ(*log.back().fate, *w.r.GM.fate) << "taken when the event was made";
  EXPECT_EQ(w.r.dataManager->saveCount(), 1);
}

TEST(FateReset, BannerAndCallLine) {
  ScriptedWorld w;
  w.random.units = {0.99, 0.99, 0.99, 0.99, 0.99};
  w.random.ints = {9, 9, 9, 9, 9};
  w.r.capture->resetFate(2, 1234);
  const std::vector<std::string> expected = {std::string(25, '='), "     RESETING FATE", std::string(25, '='),
                                             "Capture>>>>>>>>>resetFate(\t2\t,\t1234\t)"};
  ASSERT_GE(w.world.console.lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(w.world.console.lines.begin(), w.world.console.lines.begin() + 4), expected);
}

TEST(FateReset, FirstFoodEverGivesFillerFromZeroAndPutFood) {
  ScriptedWorld w;
  // Every first wait reaches past the food: the places keep only the filler.
  w.random.units = {0.99, 0.99, 0.99, 0.99, 0.99};
  w.random.ints = {9, 9, 9, 9, 9};
  ASSERT_TRUE(w.r.capture->resetFate(2, 5000));
  const Fate& fate = *w.r.GM.fate;
  for (int p = 1; p <= PLACE_COUNT; ++p) EXPECT_EQ(fate.place(p), (std::vector<PlaceInterval>{freeAt(0, 5000)})) << p;
  EXPECT_EQ(fate.catbox, (std::vector<FoodInterval>{foodAt(5000, 8600, 2)}));
  const auto ev = w.r.dataManager->SyncData().back().toJson();
  EXPECT_EQ(ev["name"], "place_food");
  EXPECT_EQ(ev["type"], PUT_FOOD);
  EXPECT_EQ(ev["before"]["foodNum"], 1) << "no FoodData entry left: after 0, before 1";
  EXPECT_EQ(ev["after"]["foodNum"], 0);
}

// The cut of one place, case by case: what is kept and where the filler begins. Each
// case has the food A [1000, 8200) in the box and changes to B at t = 5000, with every
// new chain's first wait reaching past B so that only the cut shows.
struct CutCase {
  const char* name;
  std::vector<PlaceInterval> before;
  std::vector<PlaceInterval> after;
};

TEST(FateReset, CutCases) {
  const std::vector<CutCase> cases = {
      {"stay running at t is kept whole, no filler",
       {freeAt(4000, 4500), stayAt(4500, 9000, 3)},
       {freeAt(4000, 4500), stayAt(4500, 9000, 3)}},
      {"free interval running at t is dropped",
       {stayAt(3000, 4000, 3), freeAt(4000, 6000), stayAt(6000, 7000, 1)},
       {stayAt(3000, 4000, 3), freeAt(4000, 5000)}},
      {"a stay ending at t has happened: it is kept, no filler",
       {freeAt(3000, 4000), stayAt(4000, 5000, 3)},
       {freeAt(3000, 4000), stayAt(4000, 5000, 3)}},
      {"a free interval ending at t is kept, no filler",
       {stayAt(3000, 4000, 3), freeAt(4000, 5000)},
       {stayAt(3000, 4000, 3), freeAt(4000, 5000)}},
      {"a stay beginning at t is dropped", {freeAt(2000, 5000), stayAt(5000, 6000, 3)}, {freeAt(2000, 5000)}},
      {"nothing kept: filler from the old food's begin", {}, {freeAt(1000, 5000)}},
      {"past intervals ending before the old begin", {stayAt(200, 300, 3)}, {stayAt(200, 300, 3), freeAt(1000, 5000)}},
  };
  for (const CutCase& c : cases) {
    ScriptedWorld w;
    Fate& fate = *w.r.GM.fate;
    fate.catbox = {foodAt(1000, 8200, 1, true)};
    fate.place(3) = c.before;
    // Place 3's chain: a stay running past B's end adds nothing and draws nothing.
    const bool runningPastB = !c.after.empty() && c.after.back().state && c.after.back().over > 8600;
    const int waits = runningPastB ? 4 : 5;
    for (int i = 0; i < waits; ++i) {
      w.random.units.push_back(0.99);
      w.random.ints.push_back(9);
    }
    ASSERT_TRUE(w.r.capture->resetFate(2, 5000)) << c.name;
    EXPECT_EQ(fate.place(3), c.after) << c.name;
    EXPECT_TRUE(w.random.units.empty()) << c.name;
  }
}

// A stay that ends at the very second of a change, under a food that began after the
// stay did: it stays in the timeline, one run of intervals, and the next settlement
// credits its gifts.
TEST(FateReset, StayEndingAtTheChangeIsKeptAndCredited) {
  ScriptedWorld w;
  Fate& fate = *w.r.GM.fate;
  fate.catbox = {foodAt(1000, 4800, 1, true), foodAt(4800, 8200, 1, true)};
  fate.place(3) = {freeAt(3000, 4000), stayAt(4000, 5000, 3, 2, 4)};
  for (int i = 0; i < 5; ++i) {
    w.random.units.push_back(0.99);
    w.random.ints.push_back(9);
  }
  w.world.clock.set(5000);
  ASSERT_TRUE(w.r.capture->resetFate(2, 5000));
  EXPECT_EQ(fate.place(3), (std::vector<PlaceInterval>{freeAt(3000, 4000), stayAt(4000, 5000, 3, 2, 4)}));
  w.world.clock.set(5001);
  w.r.syncManager->syncOnStart();
  EXPECT_EQ(w.r.GM.GiftsData, (std::vector<GiftEntry>{{2, 4}}));
}

TEST(FateReset, StayRunningAtTGoesOnFromItsEndWhileNewFoodLasts) {
  ScriptedWorld w;
  Fate& fate = *w.r.GM.fate;
  fate.catbox = {foodAt(1000, 8200, 1, true)};
  fate.place(1) = {stayAt(4000, 6000, 3)};
  // Place 1 continues at 6000: its wait (0.99 -> 7173 s) reaches past 8600; places 2-5 likewise.
  w.random.units = {0.99, 0.99, 0.99, 0.99, 0.99};
  w.random.ints = {9, 9, 9, 9, 9};
  ASSERT_TRUE(w.r.capture->resetFate(2, 5000));
  EXPECT_TRUE(w.random.units.empty()) << "the place with a running stay draws its chain from the stay's end";
  EXPECT_EQ(fate.place(1), (std::vector<PlaceInterval>{stayAt(4000, 6000, 3)}));
}

TEST(FateReset, FoodRunOutAndRemovedGivesPutFoodButStillListedGivesChange) {
  for (bool stillListed : {false, true}) {
    ScriptedWorld w;
    Fate& fate = *w.r.GM.fate;
    if (stillListed) fate.catbox = {foodAt(1000, 2000, 1, true)};
    w.random.units = {0.99, 0.99, 0.99, 0.99, 0.99};
    w.random.ints = {9, 9, 9, 9, 9};
    ASSERT_TRUE(w.r.capture->resetFate(2, 5000));
    EXPECT_EQ(w.r.dataManager->SyncData().back().toJson()["name"], stillListed ? "change_food" : "place_food");
    // The ended food was not cut: no food interval held t, so the filler begins at 0.
    EXPECT_EQ(fate.place(2).front(), freeAt(0, 5000));
    if (stillListed) {
      EXPECT_EQ(fate.catbox.front(), foodAt(1000, 2000, 1, true));
    }
  }
}

TEST(FateReset, TwoPlacementsInTheSameSecondKeepBothFoodIntervals) {
  ScriptedWorld w;
  Fate& fate = *w.r.GM.fate;
  for (int i = 0; i < 10; ++i) {
    w.random.units.push_back(0.999);  // 7238 s: past both foods
    w.random.ints.push_back(9);
  }
  ASSERT_TRUE(w.r.capture->resetFate(1, 5000));
  ASSERT_TRUE(w.r.capture->resetFate(2, 5000));
  EXPECT_EQ(fate.catbox, (std::vector<FoodInterval>{foodAt(5000, 12200, 1), foodAt(5000, 8600, 2)}));
  EXPECT_EQ(w.r.dataManager->SyncData().back().toJson()["name"], "change_food");
  EXPECT_TRUE(w.r.capture->getCatboxStateByTime(12199)) << "food until the later of the two ends";
  for (int p = 1; p <= PLACE_COUNT; ++p) EXPECT_EQ(fate.place(p), (std::vector<PlaceInterval>{freeAt(0, 5000)}));
}

TEST(FateReset, UnknownFoodIsRefusedAndChangesNothing) {
  ScriptedWorld w;
  Fate& fate = *w.r.GM.fate;
  fate.catbox = {foodAt(1000, 8200, 1, true)};
  fate.place(1) = {freeAt(1000, 6000)};
  const Fate before = fate;
  EXPECT_FALSE(w.r.capture->resetFate(99, 5000));
  EXPECT_EQ(fate, before);
  EXPECT_TRUE(w.r.dataManager->SyncData().empty());
  EXPECT_EQ(w.r.dataManager->saveCount(), 0);
  EXPECT_TRUE(w.world.console.contains("food 99 is not in res/SystemData/ThingsTable.json"));
}

TEST(FateReset, MissingTimelineIsCreated) {
  ScriptedWorld w;
  w.r.GM.fate.reset();
  w.random.units = {0.99, 0.99, 0.99, 0.99, 0.99};
  w.random.ints = {9, 9, 9, 9, 9};
  ASSERT_TRUE(w.r.capture->resetFate(2, 5000));
  ASSERT_TRUE(w.r.GM.fate);
  EXPECT_EQ(w.r.GM.fate->catbox.size(), 1u);
}

TEST(FateReset, DebugPrintsTheNewTimelineBetweenMarkers) {
  for (int sw : {1, 2}) {
    ScriptedWorld w;
    w.r.debugSwitch = sw;
    w.random.units = {0.99, 0.99, 0.99, 0.99, 0.99};
    w.random.ints = {9, 9, 9, 9, 9};
    w.r.capture->resetFate(2, 5000);
    EXPECT_EQ(w.world.console.contains("catbox={"), sw == 1) << sw;
  }
}

TEST(FateCreate, AppendsWithoutCuttingLoggingOrSaving) {
  ScriptedWorld w;
  Fate& fate = *w.r.GM.fate;
  fate.catbox = {foodAt(1000, 8200, 1, true)};
  fate.place(1) = {freeAt(1000, 6000)};
  // Place 1: a free interval holds t, so its chain starts at t (createFate cuts nothing).
  w.random.units = {0.99, 0.99, 0.99, 0.99, 0.99};
  w.random.ints = {9, 9, 9, 9, 9};
  ASSERT_TRUE(w.r.capture->createFate(2, 5000));
  EXPECT_EQ(fate.catbox, (std::vector<FoodInterval>{foodAt(1000, 8200, 1, true), foodAt(5000, 8600, 2)}));
  EXPECT_EQ(fate.place(1), (std::vector<PlaceInterval>{freeAt(1000, 6000)}));
  EXPECT_TRUE(w.r.dataManager->SyncData().empty());
  EXPECT_EQ(w.r.dataManager->saveCount(), 0);
  EXPECT_TRUE(w.world.console.contains("     CREATING FATE"));
  EXPECT_TRUE(w.world.console.contains("Capture>>>>>>>>>createFate(\t2\t,\t5000\t)"));
}

}  // namespace
}  // namespace mirelux

namespace mirelux {
namespace {

// A box list from elsewhere that holds food for years (beginning after the reset, so
// the cut leaves it): the chains stop a day past the longest food instead of drawing on.
TEST(FateReset, DamagedBoxListReachingYearsAheadStopsTheChains) {
  test::TestWorld world;
  Registry& r = world.registry();
  const std::int64_t t = world.clock.now();
  r.GM.fate->catbox = {test::foodAt(t + 10, t + 10LL * 365 * 24 * 3600, 1)};
  ASSERT_TRUE(r.capture->resetFate(2, t));
  std::int64_t longest = 0;
  for (const auto& [id, thing] : r.tables.ThingsTable) longest = std::max(longest, thing.duration);
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    ASSERT_FALSE(r.GM.fate->place(p).empty());
    // The step under way when the limit is passed still ends: at most one more wait.
    EXPECT_LE(r.GM.fate->place(p).back().begin, t + longest + LAST_FACTOR + MAX_CHAIN_SLACK + 7245) << p;
  }
  EXPECT_TRUE(world.console.contains("FateGenerator: the chain of place 1 stops at "));
}

}  // namespace
}  // namespace mirelux
