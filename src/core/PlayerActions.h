#pragma once
#include <cstdint>
#include <optional>

#include "core/Trade.h"

namespace mirelux {

class Registry;

// The player's actions, each one path through the core: the rule of Trade changes GM,
// then the state is saved and the action's event appended to the log, in the one order
// of DataManager::Change. The screens call these and only show the result.
class PlayerActions {
 public:
  explicit PlayerActions(Registry& registry);

  // Buys `count` units of food `foodId` for `total` gold ("buy_food"). None, and nothing
  // changed, saved or logged, when the gold does not cover the total.
  std::optional<Trade::Purchase> buyFood(std::int64_t foodId, std::int64_t count, std::int64_t total);

  // Sells presents of gift `giftId` (the entry at `hint` of GiftsData when it is of that
  // gift, else the first one) at `unitPrice` each: `count` of them, or all the entry holds
  // at this moment when `count` is none ("sell_gift"). None when the gift is not owned.
  std::optional<Trade::Sale> sellGift(std::int64_t giftId, std::size_t hint, std::optional<std::int64_t> count,
                                      std::int64_t unitPrice);

  // Puts one unit of food `foodId` (the FoodData entry at `hint`, else the first of that
  // food) into the cat box from now: the unit leaves the warehouse and the timeline is
  // drawn anew ("place_food" into an empty box, else "change_food"). None, with a console
  // line and the unit kept, when the food is not owned or the things table lacks it.
  std::optional<Trade::Use> putFood(std::int64_t foodId, std::size_t hint);

  // The host's sign-in reward of `gold` ("signin"). False, with a console line, for an
  // amount the gold count cannot take.
  bool signin(long long gold);

  // The daily reward of `gold` for `day` (days since the epoch): paid like a sign-in
  // reward unless that day is among the days already paid, which are kept (the last
  // DAYS_KEPT of them) in the same state write as the gold. A day older than every day
  // kept is refused too, so a clock set back never pays a day twice.
  bool dailyReward(long long gold, std::int64_t day);
  static constexpr std::size_t DAYS_KEPT = 60;

 private:
  Registry& reg_;
};

}  // namespace mirelux
