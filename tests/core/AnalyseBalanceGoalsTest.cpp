// The designers' goals checked against a report: a report that meets every goal, and
// one case per way a table edit can break one, each naming the figure at fault.
#include <gtest/gtest.h>

#include <functional>

#include "core/AnalyseBalanceGoals.h"

namespace mirelux {
namespace {

// An empty median means that the middle player had not met every pet within the days played, so no
// number of days can be given.
ProfileFigures profileWith(PlayerProfile p, std::optional<double> median) {
  ProfileFigures f;
  f.profile = p;
  f.players = 10;
  f.daysToComplete.median = median;
  return f;
}

// Foods 1 to 4 as shipped in spirit: the cheap everyday food, the rare cats' food, the
// night food and the dogs' food; cats come for food 1, Cloud (15) and Goldie (16) are
// rare and best in food 2, the dogs best in food 4, Woolly (22) rare and best in food 4.
BalanceReport goodReport() {
  // This report is the baseline that the other tests edit, so its figures must meet every goal
  // with none at fault; a change here can alter the expected texts of many cases.
  BalanceReport r;
  r.setup.days = 40;
  r.profiles = {profileWith(PlayerProfile::Steady, 14), profileWith(PlayerProfile::Collector, 9),
                profileWith(PlayerProfile::Casual, 25)};
  struct Food {
    std::int64_t id, price, hours;
    double profit;
  };
  // Profit rises with duration: 5 h gives 20, 7 h gives 30, 10 h gives 40 and 12 h gives 60. It
  // also stays below the price of each food. Both relations are goals, so a new number must keep
  // them.
  for (const Food& f : {Food{1, 80, 5, 20}, Food{2, 200, 10, 40}, Food{3, 190, 12, 60}, Food{4, 108, 7, 30}}) {
    FoodFigures x;
    x.foodId = f.id;
    x.price = f.price;
    // The report holds seconds, while the goal texts show hours.
    x.duration = f.hours * 3600;
    x.units = 100;
    x.meanProfit = f.profit;
    x.meanIncome = f.profit + static_cast<double>(f.price);
    // Every pet starts with the same low share in every food. The higher shares set further down
    // then decide which food is best for which pet.
    for (std::int64_t pet = 1; pet <= 22; ++pet) x.petShare[pet] = 0.05;
    r.foods.push_back(x);
  }
  for (std::int64_t pet = 1; pet <= 22; ++pet) r.petNames[pet] = "pet" + std::to_string(pet);
  r.petNames[15] = "Cloud";
  r.petNames[16] = "Goldie";
  r.petNames[22] = "Woolly";
  for (std::int64_t cat = 1; cat <= 14; ++cat) r.foods[0].petShare[cat] = 0.9;
  // The rare pets get more than the common 0.05, so that one food is clearly their best, but stay
  // under the 10% limit for a rare pet.
  r.foods[1].petShare[15] = 0.08;
  r.foods[1].petShare[16] = 0.07;
  for (std::int64_t dog = 17; dog <= 21; ++dog) r.foods[3].petShare[dog] = 0.8;
  r.foods[3].petShare[22] = 0.06;
  return r;
}

// Gives one line for each goal that is not met, with name, measured figure and allowed band, so a
// failed comparison shows at once what is wrong. An empty list means that all goals are met.
std::vector<std::string> broken(const BalanceReport& r) {
  std::vector<std::string> out;
  for (const BalanceGoal& g : checkBalanceGoals(r))
    if (!g.met) out.push_back(g.name + ": " + g.figure + " (goal: " + g.band + ")");
  return out;
}

TEST(BalanceGoals, AReportOnTargetMeetsEveryGoal) {
  const BalanceReport r = goodReport();
  EXPECT_EQ(broken(r), std::vector<std::string>{});
  const FoodPurposes p = foodPurposes(r);
  EXPECT_EQ(p.everyday, 1);
  EXPECT_EQ(p.rareCats, 2);
  EXPECT_EQ(p.night, 3);
  EXPECT_EQ(p.dogs, 4);
  // Rarity goes by a pet's share in its best food, rarest first: Woolly has 0.06, Goldie 0.07,
  // Cloud 0.08.
  EXPECT_EQ(rarestPets(r, 3), (std::vector<std::int64_t>{22, 16, 15}));
}

// Each expected list is complete, so an edit must also name the goals it breaks on the side. Food
// 2 at 13 h outlasts food 3 and takes over the night, and its profit of 40 must then beat food 3's
// 60. Food 1 with a profit of 80 reaches its price and also raises the bar for the three longer
// foods.
TEST(BalanceGoals, EachWayOfMissingAGoalIsNamedWithItsFigure) {
  struct Case {
    const char* what;
    std::function<void(BalanceReport&)> edit;
    std::vector<std::string> broken;
  };
  // A missing median is read as more than the 40 days played: too slow for the steady player, yet
  // enough for the collector, whose goal has only a lower bound. A food with no units breaks its
  // price goal although 30 is under 108, because nothing was measured.
  const std::vector<Case> cases = {
      {"steady too quick",
       [](BalanceReport& r) { r.profiles[0].daysToComplete.median = 9.5; },
       {"steady: median days to meet every pet: 9.5 (goal: 10 to 21)"}},
      {"steady too slow",
       [](BalanceReport& r) { r.profiles[0].daysToComplete.median = 21.5; },
       {"steady: median days to meet every pet: 21.5 (goal: 10 to 21)"}},
      {"steady beyond the days played",
       [](BalanceReport& r) { r.profiles[0].daysToComplete.median.reset(); },
       {"steady: median days to meet every pet: more than 40 (goal: 10 to 21)"}},
      {"collector too quick",
       [](BalanceReport& r) { r.profiles[1].daysToComplete.median = 6.9; },
       {"collector: median days to meet every pet: 6.9 (goal: at least 7)"}},
      {"collector beyond the days played is slow enough",
       [](BalanceReport& r) { r.profiles[1].daysToComplete.median.reset(); },
       {}},
      {"casual too slow",
       [](BalanceReport& r) { r.profiles[2].daysToComplete.median = 30.5; },
       {"casual: median days to meet every pet: 30.5 (goal: at most 30)"}},
      {"a rare pet made common",
       [](BalanceReport& r) { r.foods[1].petShare[16] = 0.10; },
       {"rare Goldie (pet 16): share of the units of its best food (food 2): 10.0% (goal: under 10.0%)"}},
      {"night and rare cats on one food",
       [](BalanceReport& r) { r.foods[1].duration = 13 * 3600; },
       {"each food has a purpose: everyday food 1, night food 2, rare cats' food 2, dogs' food 4 (goal: four "
        "different foods, one purpose each)",
        "food 2 (13.0 h): profit per unit above every food that lasts less: 40.0 (goal: above 60.0 (food 3, 12.0 h))"}},
      {"no food lasts the night",
       [](BalanceReport& r) {
         // At 8 and 9 hours the foods keep their order of 5, 7, 8 and 9 hours with profits of 20,
         // 30, 40 and 60. Only the goal of 10 hours for the night breaks, and food 3 remains the
         // night food.
         r.foods[1].duration = 8 * 3600;
         r.foods[2].duration = 9 * 3600;
       },
       {"the night food (food 3) lasts the night: 9.0 h (goal: at least 10.0 h)"}},
      {"a profit as large as the price",
       [](BalanceReport& r) { r.foods[0].meanProfit = 80; },
       {"food 1: profit per unit below its price: 80.0 (goal: under 80)",
        "food 2 (10.0 h): profit per unit above every food that lasts less: 40.0 (goal: above 80.0 (food 1, 5.0 h))",
        "food 3 (12.0 h): profit per unit above every food that lasts less: 60.0 (goal: above 80.0 (food 1, 5.0 h))",
        "food 4 (7.0 h): profit per unit above every food that lasts less: 30.0 (goal: above 80.0 (food 1, 5.0 h))"}},
      {"a longer food that yields less",
       [](BalanceReport& r) { r.foods[2].meanProfit = 35; },
       {"food 3 (12.0 h): profit per unit above every food that lasts less: 35.0 (goal: above 40.0 (food 2, 10.0 h))"}},
      {"a food nobody put: no profit measured, and the dogs have no food of their own",
       [](BalanceReport& r) { r.foods[3].units = 0; },
       {"each food has a purpose: everyday food 1, night food 3, rare cats' food 2, dogs' food 1 (goal: four "
        "different foods, one purpose each)",
        "food 4: profit per unit below its price: 30.0 (goal: under 108)"}},
  };
  for (const Case& c : cases) {
    // A new report for each case keeps the edits from adding up.
    BalanceReport r = goodReport();
    c.edit(r);
    EXPECT_EQ(broken(r), c.broken) << c.what;
  }
}

TEST(BalanceGoals, ProfilesNotPlayedAreNotJudged) {
  BalanceReport r = goodReport();
  r.profiles.erase(r.profiles.begin());     // no steady players
  // After the erase the collector has moved to index 0. Its broken goal proves that the profiles
  // still present are judged, while the absent steady player adds no line.
  r.profiles[0].daysToComplete.median = 1;  // a collector this quick would break its goal
  const auto b = broken(r);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].rfind("collector: ", 0), 0u);
}

}  // namespace
}  // namespace mirelux
