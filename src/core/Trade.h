#pragma once
#include <cstdint>
#include <optional>

#include "core/GameState.h"

namespace mirelux {

// The rules by which the shop and the warehouse change the game state: buying food for
// gold, selling presents for gold, taking one unit of a food for the cat box, dropping
// spent entries and keeping the owned lists in id order. They change GM only; the player's
// actions (PlayerActions) apply them, save and log.
class Trade {
 public:
  // What a purchase changed: the gold and the owned count of the food, before and after.
  struct Purchase {
    std::int64_t goldBefore = 0, goldAfter = 0;
    std::int64_t foodBefore = 0, foodAfter = 0;
  };
  // Buys `count` units of food `foodId` for `total` gold. Nothing happens (and nothing is
  // given) when the gold does not cover the total. The first entry of that food gets the
  // units; without one a new entry is appended at the end of FoodData.
  static std::optional<Purchase> buyFood(GameState& gm, std::int64_t foodId, std::int64_t count, std::int64_t total);

  // What a sale changed: the gold and the present's count, before and after.
  struct Sale {
    std::int64_t giftId = 0;
    std::int64_t goldBefore = 0, goldAfter = 0;
    std::int64_t giftBefore = 0, giftAfter = 0;
    bool removed = false;  // the entry was spent and left GiftsData
  };
  // Sells `count` presents of the entry at `index` of GiftsData at `unitPrice` each. The
  // entry keeps the rest in place, or leaves GiftsData when less than 1 is left.
  static Sale sellGift(GameState& gm, size_t index, std::int64_t count, std::int64_t unitPrice);

  // What taking one unit of a food changed.
  struct Use {
    std::int64_t foodId = 0;
    std::int64_t foodBefore = 0, foodAfter = 0;
    bool removed = false;
  };
  // Takes one unit of the food entry at `index` of FoodData; an entry left with less than
  // 1 leaves FoodData.
  static Use takeOneFood(GameState& gm, size_t index);

  // The position of the entry of that gift (food) in GiftsData (FoodData): `hint` when
  // the entry there is of that id, else the first entry of that id; none when there is none.
  static std::optional<size_t> findGift(const GameState& gm, std::int64_t giftId, size_t hint);
  static std::optional<size_t> findFood(const GameState& gm, std::int64_t foodId, size_t hint);

  // Removes every gift entry, then every food entry, whose count is below 1; the others
  // keep their order.
  static void dropSpentEntries(GameState& gm);

  // Sorts FoodData by ascending foodId (GiftsData by ascending giftId); entries of equal
  // id keep their order.
  static void sortFoodData(GameState& gm);
  static void sortGiftsData(GameState& gm);
};

}  // namespace mirelux
