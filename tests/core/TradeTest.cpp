/*
 * Checks the arithmetic of the shop on a bare GameState, with no store, disk or world behind it.
 * QuantityChoice settles how many units a dialog asks for; the Trade functions then change the
 * gold and the entry lists in place and return the figures from before and after. Entries are
 * addressed by their position in the list, and removing or sorting entries shifts those positions,
 * which is why the find functions check a remembered position against the id.
 */
#include <gtest/gtest.h>

#include "core/QuantityChoice.h"
#include "core/Trade.h"

namespace mirelux {
namespace {

TEST(QuantityChoice, StaysBetweenOneAndItsBoundAndTotalsAtTheUnitPrice) {
  struct Case {
    std::int64_t most;
    int adds, reduces;
    std::int64_t count;
  } cases[] = {
      {99, 0, 0, 1}, {99, 0, 1, 1}, {99, 98, 0, 99}, {99, 99, 0, 99}, {99, 120, 3, 96}, {1, 1, 0, 1},
      {5, 4, 0, 5},  {5, 5, 0, 5},  {5, 2, 9, 1},    {0, 3, 0, 1},  // a bound below one still allows the one unit the
                                                                    // dialog opens with
  };
  // Presses beyond an end are lost, not remembered: with a bound of 99, 120 adds stop at 99 and 3
  // reduces then give 96. With a bound of 5, 2 adds and 9 reduces end at 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.most) + ": +" + std::to_string(c.adds) + " -" + std::to_string(c.reduces));
    QuantityChoice q(7, c.most);
    for (int i = 0; i < c.adds; ++i) q.add();
    for (int i = 0; i < c.reduces; ++i) q.reduce();
    EXPECT_EQ(q.count(), c.count);
    EXPECT_EQ(q.total(), 7 * c.count);
  }
}

// What the max button asks for: the units the gold pays for in full, within the bound.
TEST(QuantityChoice, TheMaxButtonsCountStaysWithinTheEnds) {
  struct Case {
    std::int64_t price, most, gold;
    std::int64_t affordable, count;
  } cases[] = {
      {7, 99, 70, 10, 10},     {7, 99, 76, 10, 10},  // the part of a unit left over buys nothing
      {7, 99, 6, 0, 1},                              // not even one: the dialog keeps the one it opened with
      {7, 99, 7000, 1000, 99},                       // more than the bound
      {0, 99, 0, 99, 99},                            // free
      {7, 5, -3, 0, 1},                              // a negative purse affords nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " gold at " + std::to_string(c.price));
    QuantityChoice q(c.price, c.most);
    // The affordable count ignores the bound when there is a price: 7000 gold at 7 gives 1000. A
    // price of 0 cannot be divided by, so it gives the bound itself.
    EXPECT_EQ(q.affordable(c.gold), c.affordable);
    // setCount brings the number into range, turning 1000 into 99 and 0 into 1. A count of 1
    // therefore does not prove that the gold covers it.
    q.setCount(q.affordable(c.gold));
    EXPECT_EQ(q.count(), c.count);
    EXPECT_EQ(q.total(), c.price * c.count);
  }
}

TEST(TradeBuyFood, GoldMustCoverTheTotal) {
  struct Case {
    std::int64_t gold, total;
    bool bought;
  } cases[] = {{100, 100, true}, {99, 100, false}, {0, 0, true}, {500, 60, true}, {0, 60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " for " + std::to_string(c.total));
    GameState gm;
    gm.GoldCount = c.gold;
    gm.FoodData = {{2, 1}};
    // The total comes from the caller and is not worked out from the 3 units. Gold equal to the
    // total is enough, and a refusal leaves both gold and food untouched.
    auto p = Trade::buyFood(gm, 1, 3, c.total);
    ASSERT_EQ(p.has_value(), c.bought);
    if (c.bought) {
      EXPECT_EQ(p->goldBefore, c.gold);
      EXPECT_EQ(p->goldAfter, c.gold - c.total);
      EXPECT_EQ(gm.GoldCount, c.gold - c.total);
      EXPECT_EQ(gm.FoodData, (std::vector<FoodEntry>{{2, 1}, {1, 3}}));
    } else {
      EXPECT_EQ(gm.GoldCount, c.gold);
      EXPECT_EQ(gm.FoodData, (std::vector<FoodEntry>{{2, 1}}));
    }
  }
}

// When a food has two entries, only the first is raised and reported: {4, 2} and {4, 9} become 5
// and 9, and the figures returned are 2 and 5, not the sums.
TEST(TradeBuyFood, RaisesTheFirstEntryOfTheFoodOrAppendsOne) {
  struct Case {
    std::vector<FoodEntry> owned, after;
    std::int64_t before, afterCount;
  } cases[] = {
      {{}, {{4, 3}}, 0, 3},
      {{{1, 1}, {4, 2}}, {{1, 1}, {4, 5}}, 2, 5},
      {{{4, 2}, {4, 9}}, {{4, 5}, {4, 9}}, 2, 5},
      {{{4, 0}}, {{4, 3}}, 0, 3},  // an entry with no units left is still the food's entry
  };
  for (const auto& c : cases) {
    GameState gm;
    gm.GoldCount = 1000;
    gm.FoodData = c.owned;
    auto p = Trade::buyFood(gm, 4, 3, 30);
    ASSERT_TRUE(p);
    EXPECT_EQ(gm.FoodData, c.after);
    EXPECT_EQ(p->foodBefore, c.before);
    EXPECT_EQ(p->foodAfter, c.afterCount);
  }
}

TEST(TradeSellGift, PaysTheUnitPriceAndKeepsOrRemovesTheEntry) {
  struct Case {
    std::int64_t count;
    std::vector<GiftEntry> after;
    std::int64_t rest;
    bool removed;
  } cases[] = {
      {2, {{1, 1}, {5, 3}, {9, 4}}, 3, false},
      {5, {{1, 1}, {9, 4}}, 0, true},
      {1, {{1, 1}, {5, 4}, {9, 4}}, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    GameState gm;
    gm.GoldCount = 100;
    gm.GiftsData = {{1, 1}, {5, 5}, {9, 4}};
    // The 1 is a position, not an id: it picks the entry {5, 5}, although a gift with id 1 exists
    // at position 0. Selling 2 at 10 each takes the gold from 100 to 120.
    const auto s = Trade::sellGift(gm, 1, c.count, 10);
    EXPECT_EQ(s.giftId, 5);
    EXPECT_EQ(s.goldBefore, 100);
    EXPECT_EQ(s.goldAfter, 100 + 10 * c.count);
    EXPECT_EQ(gm.GoldCount, s.goldAfter);
    EXPECT_EQ(s.giftBefore, 5);
    EXPECT_EQ(s.giftAfter, c.rest);
    // When removed is true, the later entries have moved up, so the position now belongs to
    // another gift: here gift 9.
    EXPECT_EQ(s.removed, c.removed);
    EXPECT_EQ(gm.GiftsData, c.after);
  }
}

TEST(TradeTakeOneFood, LowersByOneAndRemovesTheLastUnit) {
  GameState gm;
  gm.FoodData = {{1, 3}, {2, 1}, {4, 2}};
  auto u = Trade::takeOneFood(gm, 0);
  EXPECT_EQ(u.foodId, 1);
  EXPECT_EQ(u.foodBefore, 3);
  EXPECT_EQ(u.foodAfter, 2);
  EXPECT_FALSE(u.removed);
  // The first call left its entry in place, so position 1 is still food 2. Taking its last unit
  // erases it and moves food 4 to position 1.
  u = Trade::takeOneFood(gm, 1);
  EXPECT_EQ(u.foodId, 2);
  EXPECT_EQ(u.foodBefore, 1);
  EXPECT_EQ(u.foodAfter, 0);
  EXPECT_TRUE(u.removed);
  EXPECT_EQ(gm.FoodData, (std::vector<FoodEntry>{{1, 2}, {4, 2}}));
  // Two entries remain, so position 2 is past the end and throws instead of touching the list.
  EXPECT_THROW(Trade::takeOneFood(gm, 2), std::out_of_range);
}

TEST(TradeFind, PrefersTheRememberedPositionThenTheFirstEntryOfTheId) {
  GameState gm;
  gm.GiftsData = {{3, 1}, {5, 2}, {3, 4}};
  // Gift 3 appears twice; the remembered position 2 holds that id, so it wins over the earlier
  // entry at 0.
  EXPECT_EQ(Trade::findGift(gm, 3, 2), 2u);
  EXPECT_EQ(Trade::findGift(gm, 3, 1), 0u) << "moved by a sort: the first entry of the id";
  EXPECT_EQ(Trade::findGift(gm, 5, 9), 1u) << "a position past the end";
  EXPECT_EQ(Trade::findGift(gm, 7, 0), std::nullopt);
  gm.FoodData = {{2, 1}};
  EXPECT_EQ(Trade::findFood(gm, 2, 0), 0u);
  EXPECT_EQ(Trade::findFood(gm, 1, 0), std::nullopt);
}

TEST(TradeTidy, DropsSpentEntriesKeepingTheOrderAndSortsByIdStably) {
  GameState gm;
  gm.FoodData = {{4, 1}, {1, 0}, {3, 2}, {1, 5}, {2, -1}};
  gm.GiftsData = {{9, 0}, {2, 3}, {7, 1}, {2, -4}};
  // Entries with a count of 0 or below are dropped, so the negative ones go too.
  Trade::dropSpentEntries(gm);
  EXPECT_EQ(gm.FoodData, (std::vector<FoodEntry>{{4, 1}, {3, 2}, {1, 5}}));
  EXPECT_EQ(gm.GiftsData, (std::vector<GiftEntry>{{2, 3}, {7, 1}}));

  gm.FoodData = {{4, 1}, {1, 7}, {3, 2}, {1, 5}};
  Trade::sortFoodData(gm);
  // The two entries of food 1 keep their order, 7 before 5. That matters because buying and
  // finding use the first entry of an id.
  EXPECT_EQ(gm.FoodData, (std::vector<FoodEntry>{{1, 7}, {1, 5}, {3, 2}, {4, 1}}));
  gm.GiftsData = {{7, 1}, {2, 3}, {5, 2}};
  Trade::sortGiftsData(gm);
  EXPECT_EQ(gm.GiftsData, (std::vector<GiftEntry>{{2, 3}, {5, 2}, {7, 1}}));
}

}  // namespace
}  // namespace mirelux
