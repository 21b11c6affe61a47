#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/AnalysePlayer.h"

namespace mirelux {

// Midnight (UTC) of the first simulated day, unless the caller says otherwise.
inline constexpr std::int64_t BALANCE_START = 1'767'225'600;  // 2026-01-01 00:00:00 UTC

// What the balance simulation is asked to play.
struct BalanceSetup {
  std::filesystem::path resourceRoot;  // the folder that holds res/SystemData
  std::vector<PlayerProfile> profiles{std::begin(ALL_PROFILES), std::end(ALL_PROFILES)};
  int players = 100;             // players of each profile
  int days = 40;                 // days each player plays
  std::uint64_t seed = 1;        // every player's random sources are derived from it
  std::int64_t dailyReward = 0;  // gold of the host's sign-in reward
  std::int64_t start = BALANCE_START;
  // Players played at once, each in a game of its own; the report does not depend on it.
  int threads = 1;
};

// A spread over players, by the nearest rank. A figure is none where it lies beyond what
// was simulated (more players than that share had not completed the pet book).
struct Spread {
  std::optional<double> median, p10, p90;
};

struct DayFigures {
  Spread gold;  // gold after the day's last visit
  Spread pets;  // pets in the book after the day's last visit
};

struct ProfileFigures {
  PlayerProfile profile = PlayerProfile::Steady;
  int players = 0;
  int completed = 0;  // players whose book was full within the days played
  Spread daysToComplete;
  std::vector<DayFigures> byDay;
  std::int64_t rewardGold = 0;  // summed over the players
  std::int64_t giftGold = 0;
  std::int64_t spentGold = 0;
  std::int64_t units = 0;  // food units put
  // The reward's share of the gold gained (the reward plus the gifts sold less the food
  // bought); 1 when the pets gained nothing.
  double rewardShare() const;
};

struct FoodFigures {
  std::int64_t foodId = 0;
  std::int64_t price = 0;
  std::int64_t duration = 0;
  std::int64_t units = 0;                   // units put, over every player
  double meanIncome = 0;                    // gold of a unit's gifts
  double meanProfit = 0;                    // that less the price
  std::map<std::int64_t, double> petShare;  // by pet: share of the units it came in
};

struct BalanceReport {
  BalanceSetup setup;
  std::vector<ProfileFigures> profiles;
  std::vector<FoodFigures> foods;                // by food id
  std::map<std::int64_t, std::string> petNames;  // by pet id, every pet of the table
  std::map<std::int64_t, std::string> giftNames;

  const ProfileFigures* profile(PlayerProfile p) const;
  const FoodFigures* food(std::int64_t foodId) const;
  // The food in whose units the pet comes most often (the lower id of a tie), and that
  // share; none when no unit was put.
  std::optional<std::pair<std::int64_t, double>> bestFood(std::int64_t petId) const;
};

// The balance simulation: plays `players` players of each profile for `days` days on the
// tables under the resource root, each through the game's own code (AnalysePlayer), and
// sums up what a designer needs: days to complete the pet book, gold over time, each
// pet's share of the units of each food, and the profit of a unit of each food.
class AnalyseBalance {
 public:
  explicit AnalyseBalance(BalanceSetup setup);

  // Throws TableError when the tables cannot be read.
  BalanceReport run();

  // The seeds of player `index` of a profile: fixed by the setup's seed alone.
  static std::uint64_t gameSeed(std::uint64_t seed, PlayerProfile profile, int index);
  static std::uint64_t habitSeed(std::uint64_t seed, PlayerProfile profile, int index);

 private:
  BalanceSetup setup_;
};

// The value at rank ceil(q * n) of the sorted values (q in (0, 1]); none for an empty list.
// A value of none sorts after every number.
std::optional<double> nearestRank(std::vector<std::optional<double>> values, double q);

}  // namespace mirelux
