#include "core/FateQuery.h"

#include <algorithm>
#include <vector>

namespace mirelux {

namespace {

// Shared by the box and the place lists: the first interval holding the moment, else
// the bounds of the time before the first, after the last, or between the "full"
// intervals (food in the box, a pet on the place).
template <typename Interval, typename Item>
Item itemAt(const std::vector<Interval>& list, std::int64_t time) {
  if (list.empty()) return Item{0, time, false, nullptr};
  for (const Interval& i : list)
    if (i.begin <= time && time < i.over) return Item{i.begin, i.over, i.state, &i};
  bool any = false;
  std::int64_t first = 0;
  std::int64_t last = 0;
  for (const Interval& i : list) {
    if (!i.state) continue;
    first = any ? std::min(first, i.begin) : i.begin;
    last = any ? std::max(last, i.over) : i.over;
    any = true;
  }
  if (time < first) return Item{time, first, false, nullptr};
  if (time >= last) return Item{last, time, false, nullptr};
  return Item{first, last, false, nullptr};
}

}  // namespace

CatboxItem catboxItemAt(const Fate& fate, std::int64_t time) {
  return itemAt<FoodInterval, CatboxItem>(fate.catbox, time);
}

bool catboxStateAt(const Fate& fate, std::int64_t time) {
  return std::any_of(fate.catbox.begin(), fate.catbox.end(),
                     [time](const FoodInterval& i) { return i.state && i.begin <= time && time < i.over; });
}

PositionItem positionItemAt(const Fate& fate, int positionId, std::int64_t time) {
  return itemAt<PlaceInterval, PositionItem>(fate.place(positionId), time);
}

std::set<std::int64_t> busyPetsBetween(const Fate& fate, std::int64_t from, std::int64_t to) {
  std::set<std::int64_t> busy;
  for (const auto& list : fate.places)
    for (const PlaceInterval& i : list)
      if (i.state && i.over >= from && i.begin <= to) busy.insert(i.petId);
  return busy;
}

}  // namespace mirelux
