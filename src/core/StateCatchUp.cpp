/*
 * Replays logged events onto a restored game state by copying the values each record gives for the
 * moment after it, rather than redoing the arithmetic. bringForward finds where the state's own
 * last event sits in the log and hands the later records to takeIn, in log order. takeIn chooses
 * its changes by the record's name, and several branches can apply to one record. A missing key
 * throws out of at(), so the work is done on a copy that replaces the caller's state only once the
 * last record has been read.
 */
#include "core/StateCatchUp.h"

#include <algorithm>
#include <string>

#include "core/FateJson.h"
#include "core/JsonShape.h"

namespace mirelux {

using nlohmann::json;

namespace {

std::int64_t valueAt(const json& record, const char* side, const char* key) {
  return wholeNumber(record.at(side).at(key), std::string(side) + "." + key);
}

// Counts below 1 are not stored. Setting id 7 to 3 updates its entry or appends one; setting it to
// 0 then erases that entry, and doing so again changes nothing.
template <class Entries, class Entry>
void setCount(Entries& entries, std::int64_t id, std::int64_t count, std::int64_t Entry::*idOf,
              std::int64_t Entry::*countOf) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.*idOf == id; });
  if (count < 1) {
    if (it != entries.end()) entries.erase(it);
    return;
  }
  if (it != entries.end()) {
    (*it).*countOf = count;
  } else {
    Entry e{};
    e.*idOf = id;
    e.*countOf = count;
    entries.push_back(e);
  }
}

Fate fateOf(const json& v) {
  Fate fate;
  for (int p = 1; p <= PLACE_COUNT; ++p)
    if (v.contains(std::to_string(p))) fate.place(p) = placeIntervalsFromJson(v.at(std::to_string(p)), "fate");
  if (v.contains("catbox")) fate.catbox = foodIntervalsFromJson(v.at("catbox"), "fate.catbox");
  return fate;
}

void takeIn(GameState& gm, const json& r) {
  const std::string name = r.at("name").get<std::string>();
  const std::int64_t time = wholeNumber(r.at("synctime"), "synctime");
  Fate& fate = *gm.fate;
  if (name == "buy_food" || name == "sell_gift" || name == "signin") gm.GoldCount = valueAt(r, "after", "gold");
  if (name == "buy_food" || name == "place_food" || name == "change_food")
    setCount(gm.FoodData, wholeNumber(r.at("foodId"), "foodId"), valueAt(r, "after", "foodNum"), &FoodEntry::foodId,
             &FoodEntry::foodNum);
  if (name == "sell_gift" || name == "pet_leave")
    setCount(gm.GiftsData, wholeNumber(r.at("giftId"), "giftId"), valueAt(r, "after", "giftNum"), &GiftEntry::giftId,
             &GiftEntry::giftNum);
  // Assigns into the existing Fate instead of replacing the pointer, so the reference `fate` taken
  // above still names the live timeline.
  if ((name == "place_food" || name == "change_food") && r.contains("fate")) *gm.fate = fateOf(r.at("fate"));
  if (name == "pet_come" || name == "pet_leave") {
    const std::int64_t pet = wholeNumber(r.at("petId"), "petId");
    if (std::none_of(gm.PetsData.begin(), gm.PetsData.end(), [&](const PetBookEntry& e) { return e.petId == pet; }))
      gm.PetsData.push_back({pet, 2});
    for (int p = 1; p <= PLACE_COUNT; ++p) {
      auto& list = fate.place(p);
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it->state || it->petId != pet) continue;
        if (name == "pet_come" && it->begin == time) it->syncing = true;
        if (name == "pet_leave" && it->over == time) {
          gm.Sync.push_back(
              {RECORD_STAY_ENDED, it->over, it->begin, it->over, 0, p, it->petId, it->giftId, it->giftNum});
          // The settlement record is copied out before the erase, which invalidates `it`; the
          // break leaves this place's list, and the remaining places are still searched.
          list.erase(it);
          break;
        }
      }
    }
  }
  if (name == "food_empty") {
    auto& box = fate.catbox;
    for (auto it = box.begin(); it != box.end();) {
      if (it->state && it->over == time) {
        // A food not yet marked as syncing gets its beginning recorded first, so Sync holds the
        // beginning before the end.
        if (!it->syncing)
          gm.Sync.push_back({RECORD_FOOD_BEGAN, it->begin, it->begin, it->over, it->foodId, 0, 0, 0, 0});
        gm.Sync.push_back({RECORD_FOOD_ENDED, it->over, it->begin, it->over, it->foodId, 0, 0, 0, 0});
        it = box.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace

std::size_t bringForward(GameState& gm, const std::deque<EventRecord>& log) {
  if (gm.LastEvents.empty()) return 0;
  // After the last of the state's own events; when the server has taken them all, every
  // record left in the log came after them.
  const json last = gm.LastEvents.back().toJson();
  std::size_t from = 0;
  for (std::size_t k = log.size(); k-- > 0;)
    if (log[k].toJson() == last) {
      // Searching from the back picks the newest of equal records. In a log of 5 with the match at
      // index 2, `from` is 3 and two records are taken in.
      from = k + 1;
      break;
    }
  if (from == log.size()) return 0;
  // On a copy, so that a record it cannot read leaves the restored state as it was.
  GameState forward = gm;
  // Copying GameState copies only the pointer to its Fate. Without a Fate of its own, the copy
  // would let takeIn change the caller's timeline.
  forward.fate = std::make_shared<Fate>(*gm.fate);
  forward.LastEvents.clear();
  for (std::size_t k = from; k < log.size(); ++k) {
    takeIn(forward, log[k].toJson());
    forward.LastEvents.push_back(log[k]);
  }
  gm = std::move(forward);
  return log.size() - from;
}

}  // namespace mirelux
