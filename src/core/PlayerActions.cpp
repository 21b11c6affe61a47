/*
 * Turns a purchase, sale, feeding or reward into an edit of the game state in memory, a save and a
 * logged event. A sale or feeding settles its refusals before it opens a DataManager::Change,
 * while a purchase is refused inside one, before any save. Feeding leaves the save and the event
 * to Capture, and the daily reward is paid through signin.
 */
#include "core/PlayerActions.h"

#include <algorithm>
#include <string>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/Registry.h"
#include "core/SyncManager.h"

namespace mirelux {

PlayerActions::PlayerActions(Registry& registry) : reg_(registry) {}

std::optional<Trade::Purchase> PlayerActions::buyFood(std::int64_t foodId, std::int64_t count, std::int64_t total) {
  DataManager& store = *reg_.dataManager;
  DataManager::Change change(store);
  auto bought = Trade::buyFood(reg_.GM, foodId, count, total);
  if (!bought) return std::nullopt;
  store.saveGameState();
  store.buyFood_toServer(foodId, bought->goldBefore, bought->goldAfter, bought->foodBefore, bought->foodAfter,
                         reg_.syncManager->now());
  return bought;
}

std::optional<Trade::Sale> PlayerActions::sellGift(std::int64_t giftId, std::size_t hint,
                                                   std::optional<std::int64_t> count, std::int64_t unitPrice) {
  GameState& gm = reg_.GM;
  const auto at = Trade::findGift(gm, giftId, hint);
  if (!at) {
    reg_.console().diag("gift " + std::to_string(giftId) + " is no longer owned; nothing is sold");
    return std::nullopt;
  }
  DataManager& store = *reg_.dataManager;
  DataManager::Change change(store);
  // The count is read from the entry just found, so "all" means what it holds now, not what a
  // screen showed earlier.
  const Trade::Sale sold = Trade::sellGift(gm, *at, count.value_or(gm.GiftsData[*at].giftNum), unitPrice);
  store.saveGameState();
  store.sellGift_toServer(sold.giftId, sold.goldBefore, sold.goldAfter, sold.giftBefore, sold.giftAfter,
                          reg_.syncManager->now());
  return sold;
}

std::optional<Trade::Use> PlayerActions::putFood(std::int64_t foodId, std::size_t hint) {
  GameState& gm = reg_.GM;
  const auto at = Trade::findFood(gm, foodId, hint);
  if (!at) {
    reg_.console().diag("food " + std::to_string(foodId) + " is no longer owned; nothing goes into the cat box");
    return std::nullopt;
  }
  // The generator refuses a food the things table does not know; the unit is then kept
  // and the box left as it was, rather than taking a unit for nothing.
  if (!reg_.tables.ThingsTable.count(foodId)) {
    // This check must come before takeOneFood, which is where the unit leaves the warehouse.
    reg_.console().diag("the food " + std::to_string(foodId) +
                        " is not in the things table and cannot go into the cat box");
    return std::nullopt;
  }
  DataManager::Change change(*reg_.dataManager);
  const std::int64_t now = reg_.syncManager->now();
  const Trade::Use used = Trade::takeOneFood(gm, *at);
  reg_.capture->resetFate(used.foodId, now);  // logs the put or change and saves
  return used;
}

bool PlayerActions::dailyReward(long long gold, std::int64_t day) {
  auto& days = reg_.GM.SigninDays;
  const bool paid = std::find(days.begin(), days.end(), day) != days.end();
  // With days 100 to 159 kept, day 99 is refused because its own entry may already have been
  // dropped. With fewer than 60 days kept, nothing has been dropped and an older day can still be
  // paid.
  const bool tooOld = days.size() >= DAYS_KEPT && day < *std::min_element(days.begin(), days.end());
  if (paid || tooOld) {
    reg_.console().line("daily reward of day " + std::to_string(day) + " already paid");
    return false;
  }
  // This change stays open around signin's own one and the edit of the day list, so the gold and
  // its day belong together.
  DataManager::Change change(*reg_.dataManager);
  if (!signin(gold)) return false;
  days.push_back(day);
  std::sort(days.begin(), days.end());
  // The list is sorted, so the oldest days go first: adding day 160 to days 100 to 159 drops day
  // 100.
  if (days.size() > DAYS_KEPT) days.erase(days.begin(), days.end() - DAYS_KEPT);
  return true;
}

bool PlayerActions::signin(long long gold) {
  const auto before = reg_.GM.GoldCount;
  std::int64_t after = 0;
  // The sum is tested before GoldCount is touched: 5 below the 64-bit maximum, a reward of 5 is
  // paid and one of 10 is refused.
  if (gold < 0 || __builtin_add_overflow(before, static_cast<std::int64_t>(gold), &after)) {
    reg_.console().line("signin reward " + std::to_string(gold) + " ignored: not a reward the gold count can take");
    return false;
  }
  DataManager& store = *reg_.dataManager;
  DataManager::Change change(store);
  reg_.GM.GoldCount = after;
  reg_.console().line("signin reward: " + std::to_string(gold));
  store.saveGameState();
  store.signin_toServer(before, after, reg_.syncManager->now());
  return true;
}

}  // namespace mirelux
