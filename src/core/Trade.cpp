/*
 * Each operation edits the GameState it is given and reports the amounts from before and after, so
 * the caller need not read the state again. The find functions give the index that sellGift and
 * takeOneFood take. Both may erase an entry, which shifts the later ones down, so an index kept
 * across such a call has to be looked up again, with the old one as the hint.
 */
#include "core/Trade.h"

#include <algorithm>

namespace mirelux {

std::optional<Trade::Purchase> Trade::buyFood(GameState& gm, std::int64_t foodId, std::int64_t count,
                                              std::int64_t total) {
  // The gold is checked before anything is written, so a refused purchase leaves gm untouched. A
  // total equal to the gold passes and leaves 0.
  if (gm.GoldCount < total) return std::nullopt;
  Purchase p;
  p.goldBefore = gm.GoldCount;
  gm.GoldCount -= total;
  p.goldAfter = gm.GoldCount;
  auto it =
      std::find_if(gm.FoodData.begin(), gm.FoodData.end(), [&](const FoodEntry& f) { return f.foodId == foodId; });
  if (it != gm.FoodData.end()) {
    p.foodBefore = it->foodNum;
    it->foodNum += count;
    p.foodAfter = it->foodNum;
  } else {
    gm.FoodData.push_back({foodId, count});
    p.foodBefore = 0;
    p.foodAfter = count;
  }
  return p;
}

Trade::Sale Trade::sellGift(GameState& gm, size_t index, std::int64_t count, std::int64_t unitPrice) {
  // An index past the end makes at() throw before the gold is changed.
  GiftEntry& entry = gm.GiftsData.at(index);
  Sale s;
  s.giftId = entry.giftId;
  s.goldBefore = gm.GoldCount;
  gm.GoldCount += count * unitPrice;
  s.goldAfter = gm.GoldCount;
  s.giftBefore = entry.giftNum;
  entry.giftNum -= count;
  // The count is copied out before the erase below, which invalidates the reference `entry`.
  // Selling 3 of 3 gives giftAfter 0 and removes the entry.
  s.giftAfter = entry.giftNum;
  if (s.giftAfter < 1) {
    gm.GiftsData.erase(gm.GiftsData.begin() + static_cast<std::ptrdiff_t>(index));
    s.removed = true;
  }
  return s;
}

Trade::Use Trade::takeOneFood(GameState& gm, size_t index) {
  FoodEntry& entry = gm.FoodData.at(index);
  Use u;
  u.foodId = entry.foodId;
  u.foodBefore = entry.foodNum;
  entry.foodNum -= 1;
  // An entry that already stood at 0 falls to -1 here; the report says 0, and the entry is
  // removed.
  u.foodAfter = std::max<std::int64_t>(0, entry.foodNum);
  if (entry.foodNum < 1) {
    gm.FoodData.erase(gm.FoodData.begin() + static_cast<std::ptrdiff_t>(index));
    u.removed = true;
  }
  return u;
}

namespace {
template <class Entries, class IdOf>
std::optional<size_t> findEntry(const Entries& entries, std::int64_t id, size_t hint, IdOf idOf) {
  // A hint past the end, or one that now points at another id, falls through to the scan from the
  // front.
  if (hint < entries.size() && idOf(entries[hint]) == id) return hint;
  for (size_t i = 0; i < entries.size(); ++i)
    if (idOf(entries[i]) == id) return i;
  return std::nullopt;
}
}  // namespace

std::optional<size_t> Trade::findGift(const GameState& gm, std::int64_t giftId, size_t hint) {
  return findEntry(gm.GiftsData, giftId, hint, [](const GiftEntry& g) { return g.giftId; });
}

std::optional<size_t> Trade::findFood(const GameState& gm, std::int64_t foodId, size_t hint) {
  return findEntry(gm.FoodData, foodId, hint, [](const FoodEntry& f) { return f.foodId; });
}

void Trade::dropSpentEntries(GameState& gm) {
  std::erase_if(gm.GiftsData, [](const GiftEntry& g) { return g.giftNum < 1; });
  std::erase_if(gm.FoodData, [](const FoodEntry& f) { return f.foodNum < 1; });
}

void Trade::sortFoodData(GameState& gm) {
  std::stable_sort(gm.FoodData.begin(), gm.FoodData.end(),
                   [](const FoodEntry& a, const FoodEntry& b) { return a.foodId < b.foodId; });
}

void Trade::sortGiftsData(GameState& gm) {
  std::stable_sort(gm.GiftsData.begin(), gm.GiftsData.end(),
                   [](const GiftEntry& a, const GiftEntry& b) { return a.giftId < b.giftId; });
}

}  // namespace mirelux
