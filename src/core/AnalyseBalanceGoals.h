#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/AnalyseBalance.h"

namespace mirelux {

// The designers' goals for the economy, as numbers.
struct BalanceGoalBands {
  // Median days to complete the pet book.
  double steadyLeast = 10, steadyMost = 21;
  double collectorLeast = 7;
  double casualMost = 30;
  // The rarest pets come in under this share of the units of their best food.
  int rarePets = 3;
  double rareShareBelow = 0.10;
  // A food that lasts the night lasts at least this long.
  std::int64_t nightSeconds = 10 * 3600;
};

// One goal checked against a report: what it is, the figure measured, the band it must
// lie in, and whether it does.
struct BalanceGoal {
  std::string name;
  std::string figure;
  std::string band;
  bool met = false;
};

// Which food serves each purpose in the report: the cheap everyday food (the lowest
// price), the food that lasts the night (the longest), the food of the rare cats (the
// food in whose units the cats among the `rarePets` rarest pets come most, their shares
// added; the rarest cat alone when none of them is a cat) and the food of the dogs (the
// best food of most dogs). 0 where no food serves it.
struct FoodPurposes {
  std::int64_t everyday = 0, night = 0, rareCats = 0, dogs = 0;
};
FoodPurposes foodPurposes(const BalanceReport& report, int rarePets = BalanceGoalBands{}.rarePets);

// The pets whose best share is smallest, the rarest first (at most `count`).
std::vector<std::int64_t> rarestPets(const BalanceReport& report, int count);

// Checks every goal: the median days of each profile played, the rare pets' shares, a
// purpose for each food, and a profit per unit that grows with the food's duration and
// stays below its price.
std::vector<BalanceGoal> checkBalanceGoals(const BalanceReport& report, const BalanceGoalBands& bands = {});

}  // namespace mirelux
