/*
 * Turns the game state into compact JSON by appending to a single string. The text of Sync records
 * is kept between calls, so a list that has only grown costs just its new records. write first
 * brings that cache up to date through appendRecord, then joins the sections in a fixed order. The
 * helpers escape nothing, so keys must be plain literals.
 */
#include "app/Data/GameStateText.h"

#include <algorithm>
#include <charconv>

namespace mirelux {

namespace {

void number(std::string& out, std::int64_t v) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters. to_chars adds no
  // terminator, so the append goes by the end pointer.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void field(std::string& out, const char* key, std::int64_t v) {
  out += '"';
  out += key;
  out += "\":";
  number(out, v);
}

void flag(std::string& out, const char* key, bool v) {
  out += '"';
  out += key;
  out += v ? "\":true" : "\":false";
}

void placeInterval(std::string& out, const PlaceInterval& i) {
  out += '{';
  field(out, "begin", i.begin);
  out += ',';
  field(out, "over", i.over);
  out += ',';
  flag(out, "state", i.state);
  // An interval whose state is false has no pet or gift fields at all; foodInterval, by contrast,
  // always writes its foodId.
  if (i.state) {
    out += ',';
    field(out, "petId", i.petId);
    out += ',';
    field(out, "giftId", i.giftId);
    out += ',';
    field(out, "giftNum", i.giftNum);
    out += ',';
    flag(out, "syncing", i.syncing);
  }
  out += '}';
}

void foodInterval(std::string& out, const FoodInterval& i) {
  out += '{';
  field(out, "begin", i.begin);
  out += ',';
  field(out, "over", i.over);
  out += ',';
  flag(out, "state", i.state);
  out += ',';
  field(out, "foodId", i.foodId);
  out += ',';
  flag(out, "syncing", i.syncing);
  out += '}';
}

template <typename T, typename Write>
void list(std::string& out, const std::vector<T>& items, Write write) {
  out += '[';
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k) out += ',';
    write(out, items[k]);
  }
  out += ']';
}

}  // namespace

// The type decides which fields appear: food records have foodId but no place, pet or gift; a
// stay's end has those but no foodId; other types have both groups.
void GameStateText::appendRecord(std::string& out, const SettlementRecord& r) {
  const bool food = r.type == RECORD_FOOD_BEGAN || r.type == RECORD_FOOD_ENDED;
  const bool stay = r.type == RECORD_STAY_ENDED;
  out += '{';
  field(out, "type", r.type);
  out += ',';
  field(out, "syncTime", r.syncTime);
  out += ',';
  field(out, "begin", r.begin);
  out += ',';
  field(out, "over", r.over);
  if (!stay) {
    out += ',';
    field(out, "foodId", r.foodId);
  }
  if (!food) {
    out += ',';
    field(out, "positionId", r.positionId);
    out += ',';
    field(out, "petId", r.petId);
    out += ',';
    field(out, "giftId", r.giftId);
    out += ',';
    field(out, "giftNum", r.giftNum);
  }
  out += '}';
}

// gm.fate must not be null. The call updates the cache, so the object carries state from one call
// to the next.
std::string GameStateText::write(const GameState& gm) {
  // Reuse the text of the records written before when Sync still starts with them.
  const bool prefixHolds = cachedRecords_.size() <= gm.Sync.size() &&
                           std::equal(cachedRecords_.begin(), cachedRecords_.end(), gm.Sync.begin());
  // A list that was shortened or changed in its earlier part no longer matches, and its text is
  // built anew from the first record.
  if (!prefixHolds) {
    cachedRecords_.clear();
    cachedText_.clear();
  }
  // With 3 records cached and 5 in Sync, only indexes 3 and 4 are written. Text and records must
  // grow together, since the next call judges the text by the records.
  for (std::size_t k = cachedRecords_.size(); k < gm.Sync.size(); ++k) {
    appendRecord(cachedText_, gm.Sync[k]);
    cachedText_ += ',';
    cachedRecords_.push_back(gm.Sync[k]);
  }

  std::string out;
  // Only an estimate to save reallocations; the string still grows if it falls short.
  out.reserve(cachedText_.size() + 4096 + 64 * (gm.fate->catbox.size() + gm.FoodData.size() + gm.GiftsData.size()));
  out += '{';
  field(out, "GoldCount", gm.GoldCount);
  out += ",\"FoodData\":";
  list(out, gm.FoodData, [](std::string& o, const FoodEntry& f) {
    o += '{';
    field(o, "foodId", f.foodId);
    o += ',';
    field(o, "foodNum", f.foodNum);
    o += '}';
  });
  out += ",\"GiftsData\":";
  list(out, gm.GiftsData, [](std::string& o, const GiftEntry& g) {
    o += '{';
    field(o, "giftId", g.giftId);
    o += ',';
    field(o, "giftNum", g.giftNum);
    o += '}';
  });
  out += ",\"PetsData\":";
  list(out, gm.PetsData, [](std::string& o, const PetBookEntry& p) {
    o += '{';
    field(o, "petId", p.petId);
    o += ',';
    field(o, "petState", p.petState);
    o += '}';
  });
  out += ",\"Sync\":[";
  // The test for empty matters: size() - 1 would wrap around on an empty string.
  if (!cachedText_.empty()) out.append(cachedText_, 0, cachedText_.size() - 1);  // without the last comma
  out += "],\"Fate\":{";
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    out += '"';
    number(out, p);
    out += "\":";
    list(out, gm.fate->place(p), placeInterval);
    // No special case for the last place, because "catbox" always follows.
    out += ',';
  }
  out += "\"catbox\":";
  list(out, gm.fate->catbox, foodInterval);
  out += "}}";
  return out;
}

}  // namespace mirelux
