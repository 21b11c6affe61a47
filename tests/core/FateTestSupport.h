/*
 * Builds timeline intervals and configuration tables in memory, so that a test spells out only the
 * values it depends on. The interval builders return plain values, while smallTables turns short
 * lists of foods, pets and weights into maps keyed by id. Nothing is kept between calls, so each
 * test can change its own copy.
 */
#pragma once
// Small tables and interval builders shared by the timeline, vote, settlement and
// analysis tests.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "core/ConfigTables.h"
#include "core/Fate.h"

namespace mirelux::test {

// Pet, gift and count are all zero, which matters where tests compare whole intervals.
inline PlaceInterval freeAt(std::int64_t begin, std::int64_t over) {
  return PlaceInterval{begin, over, false, 0, 0, 0, false};
}

// Example: stayAt(720, 1800, 7, 2, 3) is pet 7 staying for 1080 s with gift 2, three times.
inline PlaceInterval stayAt(std::int64_t begin, std::int64_t over, std::int64_t pet, std::int64_t gift = 1,
                            std::int64_t num = 1) {
  return PlaceInterval{begin, over, true, pet, gift, num, false};
}

inline FoodInterval foodAt(std::int64_t begin, std::int64_t over, std::int64_t food, bool syncing = false) {
  return FoodInterval{begin, over, true, food, syncing};
}

struct PetSpec {
  std::int64_t petId;
  std::int64_t giftId;
  std::int64_t min;
  std::int64_t max;
};

// Tables built in code: foods with (id, duration, price), pets, and weights per food.
inline ConfigTables smallTables(
    std::initializer_list<std::tuple<std::int64_t, std::int64_t, std::int64_t>> foods,
    std::initializer_list<PetSpec> pets,
    std::initializer_list<std::pair<std::int64_t, std::map<std::int64_t, std::int64_t>>> weights) {
  ConfigTables t;
  for (auto [id, duration, price] : foods) {
    ThingRecord r;
    r.thingsId = id;
    r.duration = duration;
    r.thingsPrice = price;
    t.ThingsTable[id] = r;
  }
  for (const PetSpec& p : pets) {
    PetRecord r;
    r.petId = p.petId;
    r.petName = "pet" + std::to_string(p.petId);
    r.giftId = p.giftId;
    r.min = p.min;
    r.max = p.max;
    t.PetsTable[p.petId] = r;
    // Pets may share a gift, so only the first one creates its record; its price equals its id.
    if (!t.GiftsTable.count(p.giftId)) {
      GiftRecord g;
      g.giftId = p.giftId;
      g.giftNameText = "gift" + std::to_string(p.giftId);
      g.giftPrice = p.giftId;
      t.GiftsTable[p.giftId] = g;
    }
  }
  for (const auto& [food, row] : weights) t.FoodAttraction[food] = row;
  return t;
}

}  // namespace mirelux::test
