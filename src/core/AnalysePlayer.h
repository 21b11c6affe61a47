#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mirelux {

// The kinds of player the balance simulation plays.
//  - steady: three visits a day (morning, noon, evening); refills an empty box with a
//    food chosen at random among those it can pay for.
//  - collector: six visits a day, from early morning to late evening; refills an empty
//    box with the food that promises most pets it has not met yet (the share of the
//    food's ballots they hold, times how long the food lasts; the cheaper food of a tie),
//    and once the book is full with the cheapest food.
//  - casual: one visit a day, in the evening; a random food it can pay for.
// Every player starts with no gold, takes the daily reward at the first visit of each day,
// sells every gift it holds at every visit, and buys one unit at a time with its own gold.
enum class PlayerProfile { Steady, Collector, Casual };

inline constexpr PlayerProfile ALL_PROFILES[] = {PlayerProfile::Steady, PlayerProfile::Collector,
                                                 PlayerProfile::Casual};

const char* profileName(PlayerProfile profile);
std::optional<PlayerProfile> profileByName(std::string_view name);

// When a profile visits: hours after midnight, each moved by up to `jitterMinutes` either
// way (drawn for every visit).
struct VisitHabit {
  std::vector<double> hours;
  double jitterMinutes = 0;
};
const VisitHabit& visitHabit(PlayerProfile profile);

// What one player is told to do.
struct PlayerSetup {
  std::filesystem::path resourceRoot;  // the folder that holds res/SystemData
  PlayerProfile profile = PlayerProfile::Steady;
  int days = 1;
  std::int64_t start = 0;        // midnight of the first day, seconds since the epoch
  std::int64_t dailyReward = 0;  // gold of the host's sign-in reward
  std::uint64_t gameSeed = 0;    // the game's random source (the timelines)
  std::uint64_t habitSeed = 0;   // the player's own draws (visit times, random foods)
};

// One unit of food the player put into the cat box, and what the settlement credited
// for the stays it drew.
struct UnitYield {
  std::int64_t foodId = 0;
  std::int64_t put = 0;         // the moment it was put
  std::set<std::int64_t> pets;  // pets that came during it (at least one stay)
  std::int64_t stays = 0;
  std::int64_t income = 0;  // gold its gifts sell for
};

// What one simulated player went through.
struct PlayerRun {
  PlayerProfile profile = PlayerProfile::Steady;
  // Days from the first midnight to the visit at which the pet book held every pet of the
  // pets table; none when it did not within the days played.
  std::optional<double> daysToComplete;
  std::vector<std::int64_t> goldByDay;  // gold after the day's last visit
  std::vector<int> petsByDay;           // pets in the book after the day's last visit
  std::int64_t rewardGold = 0;          // taken in from the daily reward
  std::int64_t giftGold = 0;            // taken in by selling gifts
  std::int64_t spentGold = 0;           // paid for food
  int visits = 0;
  std::vector<UnitYield> units;
};

// One simulated player: a game of its own (registry, state, timeline, settlement) on a
// virtual clock and seeded random sources, played through the game's own code: the
// settlement's start-up replay each time the player opens the game, and the player's
// actions (the sign-in reward, selling, buying, putting food, which draws the timeline)
// as the screens call them. The state is kept in memory: nothing is written to disk.
class AnalysePlayer {
 public:
  explicit AnalysePlayer(PlayerSetup setup);
  ~AnalysePlayer();
  AnalysePlayer(const AnalysePlayer&) = delete;
  AnalysePlayer& operator=(const AnalysePlayer&) = delete;

  // Plays every day. Throws TableError when the tables cannot be read.
  PlayerRun play();

 private:
  struct Game;
  void visit(std::int64_t moment, bool firstOfDay);
  void sellEveryGift();
  std::optional<std::int64_t> chooseFood();
  bool canPay(std::int64_t foodId) const;
  void putFood(std::int64_t foodId, std::int64_t moment);
  int petsMet() const;
  void creditUnits();

  PlayerSetup setup_;
  std::unique_ptr<Game> game_;
  PlayerRun run_;
};

}  // namespace mirelux
