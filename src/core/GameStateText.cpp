#include "core/GameStateText.h"

#include <algorithm>

#include "core/FateText.h"
#include "core/JsonText.h"

namespace mirelux {

namespace {

using jsontext::appendField;
using jsontext::appendList;

}  // namespace

void GameStateText::appendRecord(std::string& out, const SettlementRecord& r) {
  const bool food = r.type == RECORD_FOOD_BEGAN || r.type == RECORD_FOOD_ENDED;
  const bool stay = r.type == RECORD_STAY_ENDED;
  out += '{';
  appendField(out, "type", r.type);
  out += ',';
  appendField(out, "syncTime", r.syncTime);
  out += ',';
  appendField(out, "begin", r.begin);
  out += ',';
  appendField(out, "over", r.over);
  if (!stay) {
    out += ',';
    appendField(out, "foodId", r.foodId);
  }
  if (!food) {
    out += ',';
    appendField(out, "positionId", r.positionId);
    out += ',';
    appendField(out, "petId", r.petId);
    out += ',';
    appendField(out, "giftId", r.giftId);
    out += ',';
    appendField(out, "giftNum", r.giftNum);
  }
  out += '}';
}

std::string GameStateText::write(const GameState& gm) {
  // Reuse the text of the records written before when Sync still starts with them.
  const bool prefixHolds = cachedRecords_.size() <= gm.Sync.size() &&
                           std::equal(cachedRecords_.begin(), cachedRecords_.end(), gm.Sync.begin());
  if (!prefixHolds) {
    cachedRecords_.clear();
    cachedText_.clear();
  }
  for (std::size_t k = cachedRecords_.size(); k < gm.Sync.size(); ++k) {
    appendRecord(cachedText_, gm.Sync[k]);
    cachedText_ += ',';
    cachedRecords_.push_back(gm.Sync[k]);
  }

  std::string out;
  out.reserve(cachedText_.size() + 4096 + 64 * (gm.fate->catbox.size() + gm.FoodData.size() + gm.GiftsData.size()));
  out += '{';
  appendField(out, "GoldCount", gm.GoldCount);
  out += ",\"FoodData\":";
  appendList(out, gm.FoodData, [](std::string& o, const FoodEntry& f) {
    o += '{';
    appendField(o, "foodId", f.foodId);
    o += ',';
    appendField(o, "foodNum", f.foodNum);
    o += '}';
  });
  out += ",\"GiftsData\":";
  appendList(out, gm.GiftsData, [](std::string& o, const GiftEntry& g) {
    o += '{';
    appendField(o, "giftId", g.giftId);
    o += ',';
    appendField(o, "giftNum", g.giftNum);
    o += '}';
  });
  out += ",\"PetsData\":";
  appendList(out, gm.PetsData, [](std::string& o, const PetBookEntry& p) {
    o += '{';
    appendField(o, "petId", p.petId);
    o += ',';
    appendField(o, "petState", p.petState);
    o += '}';
  });
  out += ",\"Sync\":[";
  if (!cachedText_.empty()) out.append(cachedText_, 0, cachedText_.size() - 1);  // without the last comma
  out += "],\"Fate\":";
  appendFateText(out, *gm.fate);
  out += '}';
  return out;
}

}  // namespace mirelux
