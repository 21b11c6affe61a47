#include "core/AnalysePlayer.h"

#include <algorithm>
#include <cmath>

#include "base/Console.h"
#include "base/ManualClock.h"
#include "base/Scheduler.h"
#include "base/SeededRandom.h"
#include "core/Capture.h"
#include "core/MemoryStorage.h"
#include "core/PlayerActions.h"
#include "core/Registry.h"
#include "core/SyncManager.h"
#include "core/Trade.h"

namespace mirelux {

namespace {

constexpr std::int64_t DAY = 24 * 3600;

// The game's console lines of a simulated player are not shown.
class SilentConsole : public Console {
 public:
  void line(std::string_view) override {}
  void diag(std::string_view) override {}
};

// A simulated player opens the game, acts and leaves again: the settlement's start-up
// replay settles each visit, and the 2-second timer never has to run.
class IdleScheduler : public Scheduler {
 public:
  TimerId scheduleRepeating(double, std::function<void()>) override { return ++last_; }
  void cancel(TimerId) override {}

 private:
  TimerId last_ = 0;
};

}  // namespace

const char* profileName(PlayerProfile profile) {
  switch (profile) {
    case PlayerProfile::Steady:
      return "steady";
    case PlayerProfile::Collector:
      return "collector";
    case PlayerProfile::Casual:
      return "casual";
  }
  return "?";
}

std::optional<PlayerProfile> profileByName(std::string_view name) {
  for (PlayerProfile p : ALL_PROFILES)
    if (name == profileName(p)) return p;
  return std::nullopt;
}

const VisitHabit& visitHabit(PlayerProfile profile) {
  static const VisitHabit steady{{8.0, 12.5, 19.0}, 45};
  static const VisitHabit collector{{7.0, 10.0, 13.0, 16.0, 19.0, 22.0}, 20};
  static const VisitHabit casual{{20.0}, 90};
  switch (profile) {
    case PlayerProfile::Steady:
      return steady;
    case PlayerProfile::Collector:
      return collector;
    case PlayerProfile::Casual:
      return casual;
  }
  return steady;
}

struct AnalysePlayer::Game {
  explicit Game(const PlayerSetup& s) : clock(s.start), random(s.gameSeed), habits(s.habitSeed) {
    Services services;
    services.clock = &clock;
    services.random = &random;
    services.storage = &storage;
    services.console = &console;
    services.scheduler = &scheduler;
    services.resourceRoot = s.resourceRoot;
    registry = std::make_unique<Registry>(std::move(services));
    registry->fill();
  }

  ManualClock clock;
  SeededRandom random;  // the game's: every timeline is drawn from it
  SeededRandom habits;  // the player's: visit times and choices, so they never shift a timeline
  MemoryStorage storage;
  SilentConsole console;
  IdleScheduler scheduler;
  std::unique_ptr<Registry> registry;
};

AnalysePlayer::AnalysePlayer(PlayerSetup setup) : setup_(std::move(setup)) { run_.profile = setup_.profile; }

AnalysePlayer::~AnalysePlayer() = default;

PlayerRun AnalysePlayer::play() {
  game_ = std::make_unique<Game>(setup_);
  const VisitHabit& habit = visitHabit(setup_.profile);
  for (int d = 0; d < setup_.days; ++d) {
    for (std::size_t k = 0; k < habit.hours.size(); ++k) {
      const double jitter = (2.0 * game_->habits.unit() - 1.0) * habit.jitterMinutes * 60.0;
      const std::int64_t moment =
          setup_.start + d * DAY + static_cast<std::int64_t>(std::llround(habit.hours[k] * 3600.0 + jitter));
      visit(moment, k == 0);
    }
    run_.goldByDay.push_back(game_->registry->GM.GoldCount);
    run_.petsByDay.push_back(petsMet());
  }
  // A last look a day after the end settles every stay the units drew, so that each
  // unit's yield is whole.
  game_->clock.set(setup_.start + (setup_.days + 1) * DAY);
  game_->registry->syncManager->syncOnStart();
  creditUnits();
  return run_;
}

void AnalysePlayer::visit(std::int64_t moment, bool firstOfDay) {
  Registry& r = *game_->registry;
  game_->clock.set(moment);
  ++run_.visits;
  r.syncManager->syncOnStart();
  if (firstOfDay) {
    const std::int64_t before = r.GM.GoldCount;
    r.actions->signin(setup_.dailyReward);
    run_.rewardGold += r.GM.GoldCount - before;
  }
  sellEveryGift();
  if (!r.capture->getCatboxStateByTime(moment))
    if (auto food = chooseFood()) putFood(*food, moment);
  if (!run_.daysToComplete && petsMet() == static_cast<int>(r.tables.PetsTable.size()))
    run_.daysToComplete = static_cast<double>(moment - setup_.start) / DAY;
}

void AnalysePlayer::sellEveryGift() {
  Registry& r = *game_->registry;
  GameState& gm = r.GM;
  while (!gm.GiftsData.empty()) {
    const GiftEntry entry = gm.GiftsData.front();
    auto gift = r.tables.GiftsTable.find(entry.giftId);
    const std::int64_t price = gift != r.tables.GiftsTable.end() ? gift->second.giftPrice : 0;
    const auto sale = r.actions->sellGift(entry.giftId, 0, std::nullopt, price);
    if (!sale || !sale->removed) break;  // nothing the sale could spend: keep it rather than loop
    run_.giftGold += sale->goldAfter - sale->goldBefore;
  }
}

bool AnalysePlayer::canPay(std::int64_t foodId) const {
  const Registry& r = *game_->registry;
  if (auto at = Trade::findFood(r.GM, foodId, 0); at && r.GM.FoodData[*at].foodNum >= 1) return true;
  return r.GM.GoldCount >= r.tables.ThingsTable.at(foodId).thingsPrice;
}

std::optional<std::int64_t> AnalysePlayer::chooseFood() {
  const Registry& r = *game_->registry;
  std::vector<std::int64_t> options;
  for (const auto& [id, thing] : r.tables.ThingsTable)
    if (canPay(id)) options.push_back(id);
  if (options.empty()) return std::nullopt;
  const auto price = [&](std::int64_t f) { return r.tables.ThingsTable.at(f).thingsPrice; };

  if (setup_.profile != PlayerProfile::Collector)
    return options[static_cast<std::size_t>(game_->habits.between(0, static_cast<std::int64_t>(options.size()) - 1))];

  // The collector: the food that promises most new pets in a unit, by the share of its
  // ballots held by pets not met yet times how long it lasts; the cheaper food of a tie.
  // The cheapest food when no food can bring a new pet.
  std::set<std::int64_t> met;
  for (const PetBookEntry& e : r.GM.PetsData) met.insert(e.petId);
  std::optional<std::int64_t> best;
  double bestChance = 0;
  for (std::int64_t f : options) {
    double total = 0, missing = 0;
    for (const auto& [pet, record] : r.tables.PetsTable) {
      const auto w = static_cast<double>(r.tables.weight(f, pet));
      total += w;
      if (!met.count(pet)) missing += w;
    }
    const double chance = total > 0 ? missing / total * static_cast<double>(r.tables.ThingsTable.at(f).duration) : 0.0;
    if (chance > bestChance || (best && chance == bestChance && chance > 0 && price(f) < price(*best))) {
      best = f;
      bestChance = chance;
    }
  }
  if (best) return best;
  return *std::min_element(options.begin(), options.end(),
                           [&](std::int64_t a, std::int64_t b) { return price(a) < price(b); });
}

void AnalysePlayer::putFood(std::int64_t foodId, std::int64_t moment) {
  Registry& r = *game_->registry;
  GameState& gm = r.GM;
  if (!Trade::findFood(gm, foodId, 0)) {
    const std::int64_t price = r.tables.ThingsTable.at(foodId).thingsPrice;
    if (!r.actions->buyFood(foodId, 1, price)) return;
    run_.spentGold += price;
  }
  if (r.actions->putFood(foodId, 0)) run_.units.push_back(UnitYield{foodId, moment, {}, 0, 0});
}

int AnalysePlayer::petsMet() const {
  const Registry& r = *game_->registry;
  std::set<std::int64_t> met;
  for (const PetBookEntry& e : r.GM.PetsData)
    if (r.tables.PetsTable.count(e.petId)) met.insert(e.petId);
  return static_cast<int>(met.size());
}

// Each stay the settlement recorded as ended belongs to the last unit put before it
// began (a stay running when a unit is put was drawn by the unit before).
void AnalysePlayer::creditUnits() {
  const Registry& r = *game_->registry;
  auto& units = run_.units;
  for (const SettlementRecord& rec : r.GM.Sync) {
    if (rec.type != RECORD_STAY_ENDED) continue;
    auto after =
        std::partition_point(units.begin(), units.end(), [&](const UnitYield& u) { return u.put < rec.begin; });
    if (after == units.begin()) continue;
    UnitYield& unit = *std::prev(after);
    unit.pets.insert(rec.petId);
    ++unit.stays;
    if (auto gift = r.tables.GiftsTable.find(rec.giftId); gift != r.tables.GiftsTable.end())
      unit.income += rec.giftNum * gift->second.giftPrice;
  }
}

}  // namespace mirelux
