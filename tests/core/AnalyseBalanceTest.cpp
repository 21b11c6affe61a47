// The balance simulation: one simulated player (its visits, its gold, the units it puts
// and what they yield, each through the game's own rules), the spread of a figure over
// the players, and the sums of a whole simulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/AnalyseBalance.h"
#include "core/ConfigTables.h"
#include "support/TableCopy.h"

namespace mirelux {
namespace {

using nlohmann::json;

// The fixed seeds, one for the game and one for the habits, make a run repeatable. Pass another
// root to play on edited tables instead of those in the source tree.
PlayerSetup setupFor(PlayerProfile profile, int days, const std::filesystem::path& root = MIRELUX_SOURCE_DIR) {
  PlayerSetup s;
  s.resourceRoot = root;
  s.profile = profile;
  s.days = days;
  s.start = BALANCE_START;
  s.dailyReward = 100;
  s.gameSeed = 11;
  s.habitSeed = 12;
  return s;
}

// Takes BALANCE_START as hour 0 of the first day, so the moment must not lie before it. A moment
// 90000 seconds after the start is 25 hours in and gives 1.0.
double hourOfDay(std::int64_t moment) { return static_cast<double>((moment - BALANCE_START) % (24 * 3600)) / 3600.0; }

// The values are sorted with the missing ones last, and the one at rank q times n, rounded up, is
// taken. For 1, 2, 3, 4 a q of 0.5 gives rank 2, and 0.9 gives 3.6, so rank 4. For 1, 2, none a q
// of 0.5 gives rank 2, while 0.9 gives rank 3, which is the missing value. No values at all give
// no result.
TEST(BalanceSpread, NearestRankOverPlayersWithNoneLast) {
  using V = std::vector<std::optional<double>>;
  struct Case {
    V values;
    double q;
    std::optional<double> expected;
  };
  const std::vector<Case> cases = {
      {{}, 0.5, std::nullopt},
      {{3}, 0.1, 3},
      {{4, 1, 3, 2}, 0.5, 2},
      {{4, 1, 3, 2}, 0.1, 1},
      {{4, 1, 3, 2}, 0.9, 4},
      {{1, std::nullopt, 2}, 0.5, 2},
      {{1, std::nullopt, 2}, 0.9, std::nullopt},  // a player who never completed is beyond every day
      {{std::nullopt, std::nullopt}, 0.1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(nearestRank(c.values, c.q), c.expected) << "q " << c.q;
}

// What every simulated player keeps, whatever its profile: the same seeds play the same
// game; the gold adds up; the book only grows; each unit goes into an empty box at a visit
// of the profile; the pets credited to a unit are pets its food attracts.
TEST(BalancePlayer, EveryProfilePlaysByTheGamesRules) {
  // Loaded separately from the simulation, so that prices, durations and weights in the checks
  // come from the tables and not from the run's own report.
  const ConfigTables tables = ConfigTables::load(MIRELUX_SOURCE_DIR);
  for (PlayerProfile profile : ALL_PROFILES) {
    SCOPED_TRACE(profileName(profile));
    const int days = 12;
    const PlayerRun run = AnalysePlayer(setupFor(profile, days)).play();
    // A second player from an equal setup; gold, pets and the moments of all puts must match the
    // first.
    const PlayerRun again = AnalysePlayer(setupFor(profile, days)).play();
    EXPECT_EQ(run.goldByDay, again.goldByDay);
    EXPECT_EQ(run.petsByDay, again.petsByDay);
    ASSERT_EQ(run.units.size(), again.units.size());
    for (std::size_t k = 0; k < run.units.size(); ++k) EXPECT_EQ(run.units[k].put, again.units[k].put);

    const VisitHabit& habit = visitHabit(profile);
    EXPECT_EQ(run.visits, days * static_cast<int>(habit.hours.size()));
    EXPECT_EQ(run.rewardGold, 100 * days) << "the reward at the first visit of each day";
    ASSERT_EQ(run.goldByDay.size(), static_cast<std::size_t>(days));
    // The account closes without an opening balance, so a player starts with no gold.
    EXPECT_EQ(run.goldByDay.back(), run.rewardGold + run.giftGold - run.spentGold);
    for (std::size_t d = 1; d < run.petsByDay.size(); ++d) EXPECT_GE(run.petsByDay[d], run.petsByDay[d - 1]);
    if (run.daysToComplete) {
      // The time to completion is a fraction of days, and its whole part is the index of the day.
      // With 7.4 the book is full at the end of day 7 and was not yet full at the end of day 6. On
      // day 0 there is no earlier day to compare.
      const auto day = static_cast<std::size_t>(std::floor(*run.daysToComplete));
      EXPECT_EQ(run.petsByDay.at(day), static_cast<int>(tables.PetsTable.size()));
      if (day > 0) {
        EXPECT_LT(run.petsByDay.at(day - 1), static_cast<int>(tables.PetsTable.size()));
      }
    }

    ASSERT_FALSE(run.units.empty());
    // Added up from the table price of each unit put, then compared with what the player says it
    // spent; a unit bought but not put would make the two differ.
    std::int64_t spent = 0;
    for (std::size_t k = 0; k < run.units.size(); ++k) {
      const UnitYield& u = run.units[k];
      const ThingRecord& food = tables.ThingsTable.at(u.foodId);
      spent += food.thingsPrice;
      const double hour = hourOfDay(u.put);
      // A put is in order if it lies within the jitter of one of the profile's visiting hours. The
      // minutes are turned into hours, so 15 would allow 0.25, and the tiny extra term absorbs
      // rounding.
      const bool atAVisit = std::any_of(habit.hours.begin(), habit.hours.end(), [&](double h) {
        return std::abs(hour - h) <= habit.jitterMinutes / 60.0 + 1e-9;
      });
      EXPECT_TRUE(atAVisit) << "unit " << k << " put at hour " << hour;
      if (k > 0) {
        const UnitYield& before = run.units[k - 1];
        // The earlier unit must have lasted its full duration before the next is put; equality is
        // allowed, so a refill at the very moment it runs out is valid.
        EXPECT_GE(u.put, before.put + tables.ThingsTable.at(before.foodId).duration) << "refilled only when empty";
      }
      for (std::int64_t pet : u.pets) EXPECT_GT(tables.weight(u.foodId, pet), 0) << "food " << u.foodId;
      // A credited pet needs a stay, so there can be fewer pets than stays but not more.
      EXPECT_LE(static_cast<std::int64_t>(u.pets.size()), u.stays);
    }
    EXPECT_EQ(spent, run.spentGold) << "one unit bought for each unit put";
  }
}

// With no reward there is no gold for a first unit, and without a unit no pet comes to leave any.
// The lists still hold one zero for each of the five days.
TEST(BalancePlayer, WithoutGoldNothingIsPutAndNoPetComes) {
  PlayerSetup s = setupFor(PlayerProfile::Steady, 5);
  s.dailyReward = 0;
  const PlayerRun run = AnalysePlayer(s).play();
  EXPECT_TRUE(run.units.empty());
  EXPECT_EQ(run.goldByDay, std::vector<std::int64_t>(5, 0));
  EXPECT_EQ(run.petsByDay, std::vector<int>(5, 0));
  EXPECT_FALSE(run.daysToComplete);
}

// Two foods and two pets: the cheap food brings only pet 1, the dear one pet 2 as well.
// The collector starts on the cheap food, turns to the dear one for the pet it lacks, and
// goes back to the cheap food once the book is full.
TEST(BalancePlayer, CollectorPutsTheFoodThatPromisesTheMissingPet) {
  test::TableCopy copy;
  copy.edit("ThingsTable.json", [](json& j) {
    // Only the first two foods remain, and they get the same duration, so price and the pets they
    // attract are what sets them apart.
    j["ThingsTable"] = json::array({j["ThingsTable"][0], j["ThingsTable"][1]});
    j["ThingsTable"][0]["thingsPrice"] = 40;
    j["ThingsTable"][0]["duration"] = 3 * 3600;
    j["ThingsTable"][1]["thingsPrice"] = 90;
    j["ThingsTable"][1]["duration"] = 3 * 3600;
  });
  // With two pets left in the table, the book is full as soon as both have come.
  copy.edit("PetsTable.json", [](json& j) { j["PetsTable"] = json::array({j["PetsTable"][0], j["PetsTable"][1]}); });
  // Food 1 has weight 0 for pet 2 and so cannot bring it. Food 2 can, but with weight 1 against 10
  // for pet 1, which leaves room for units put after pet 1 is met and before the book is full.
  copy.write("FoodAttractionTable.json",
             R"({"FoodAttractionTable": {"1": {"1": 10, "2": 0}, "2": {"1": 10, "2": 1}}})");
  PlayerSetup s = setupFor(PlayerProfile::Collector, 20, copy.root());
  s.dailyReward = 200;
  const PlayerRun run = AnalysePlayer(s).play();
  ASSERT_TRUE(run.daysToComplete) << "pet 2 comes for food 2 in the end";
  ASSERT_GE(run.units.size(), 2u);
  EXPECT_EQ(run.units.front().foodId, 1) << "both foods promise both pets at first: the cheaper one";
  // Turns the fraction of days back into a moment: 2.5 days are 216000 seconds after the start. It
  // is rounded, because a product a hair under a whole second would otherwise be cut to the second
  // before.
  const std::int64_t done = BALANCE_START + static_cast<std::int64_t>(std::llround(*run.daysToComplete * 24 * 3600));
  EXPECT_TRUE(std::any_of(run.units.begin(), run.units.end(), [](const UnitYield& u) { return u.foodId == 2; }));
  bool metOne = false;
  for (const UnitYield& u : run.units) {
    if (u.put > done) {
      EXPECT_EQ(u.foodId, 1) << "the book is full: the cheapest food";
    } else if (metOne) {
      EXPECT_EQ(u.foodId, 2) << "only food 2 can bring pet 2";
    }
    // Updated after the checks, so the unit that first brings pet 1 is not itself held to food 2;
    // the rule starts with the next unit.
    metOne = metOne || u.pets.count(1);
  }
}

// Both simulations share every setting but the thread count, and their figures are compared
// exactly. Each player's result and the order of summing must therefore not depend on which thread
// finishes first.
TEST(BalanceSimulation, SumsThePlayersTheSameWayOnAnyNumberOfThreads) {
  BalanceSetup s;
  s.resourceRoot = MIRELUX_SOURCE_DIR;
  s.players = 4;
  s.days = 6;
  s.seed = 5;
  s.dailyReward = 100;
  s.threads = 1;
  const BalanceReport one = AnalyseBalance(s).run();
  s.threads = 3;
  const BalanceReport three = AnalyseBalance(s).run();

  ASSERT_EQ(one.profiles.size(), 3u);
  std::int64_t units = 0;
  for (std::size_t k = 0; k < one.profiles.size(); ++k) {
    const ProfileFigures& a = one.profiles[k];
    const ProfileFigures& b = three.profiles[k];
    EXPECT_EQ(a.profile, ALL_PROFILES[k]);
    EXPECT_EQ(a.players, 4);
    EXPECT_EQ(a.units, b.units);
    EXPECT_EQ(a.giftGold, b.giftGold);
    // 4 players for 6 days at 100 gold a day make 2400 for each profile.
    EXPECT_EQ(a.rewardGold, 4 * 6 * 100);
    ASSERT_EQ(a.byDay.size(), 6u);
    for (std::size_t d = 0; d < a.byDay.size(); ++d) {
      EXPECT_EQ(a.byDay[d].gold.median, b.byDay[d].gold.median);
      EXPECT_EQ(a.byDay[d].pets.p90, b.byDay[d].pets.p90);
      // The spreads are optional values; they are set here because every player has a pet count
      // for each day, unlike the days to completion, which may be missing.
      EXPECT_LE(*a.byDay[d].pets.p10, *a.byDay[d].pets.median);
      EXPECT_LE(*a.byDay[d].pets.median, *a.byDay[d].pets.p90);
    }
    units += a.units;
  }
  // The same units are added up once by profile and once by food, and the two sums must agree.
  std::int64_t foodUnits = 0;
  for (std::size_t k = 0; k < one.foods.size(); ++k) {
    const FoodFigures& f = one.foods[k];
    foodUnits += f.units;
    EXPECT_EQ(f.petShare, three.foods[k].petShare);
    EXPECT_DOUBLE_EQ(f.meanProfit, f.meanIncome - static_cast<double>(f.price));
    // Every pet has an entry for every food, also one that never came, whose share is then 0.
    ASSERT_EQ(f.petShare.size(), one.petNames.size());
    for (const auto& [pet, share] : f.petShare) {
      EXPECT_GE(share, 0.0);
      EXPECT_LE(share, 1.0);
    }
  }
  EXPECT_EQ(foodUnits, units) << "every unit put is one unit of some food";
}

TEST(BalanceSimulation, UnreadableTablesThrowNamingTheFile) {
  BalanceSetup s;
  s.resourceRoot = "/nonexistent/mirelux";
  s.players = 1;
  s.days = 1;
  try {
    AnalyseBalance(s).run();
    // Reached only if nothing was thrown. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "no tables, no simulation";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("res/SystemData/ThingsTable.json"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace mirelux
