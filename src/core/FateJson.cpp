/*
 * Turns a timeline into JSON and reads its interval lists back, one list per call. The readers
 * pass a path into every field check, the caller's name plus an index such as catbox[2], so that
 * an error can name its place. Pet, gift and syncing values of a free interval are not written,
 * and the reader leaves them at the struct's defaults even when the input has them.
 */
#include "core/FateJson.h"

#include "core/JsonShape.h"

namespace mirelux {

using nlohmann::json;

json foodIntervalToJson(const FoodInterval& i) {
  return json{{"begin", i.begin}, {"over", i.over}, {"state", i.state}, {"foodId", i.foodId}, {"syncing", i.syncing}};
}

json placeIntervalToJson(const PlaceInterval& i) {
  if (!i.state) return json{{"begin", i.begin}, {"over", i.over}, {"state", false}};
  return json{{"begin", i.begin},   {"over", i.over},       {"state", true},       {"petId", i.petId},
              {"giftId", i.giftId}, {"giftNum", i.giftNum}, {"syncing", i.syncing}};
}

json fateToJson(const Fate& fate) {
  json out = json::object();
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    // Starting as an array makes an empty list come out as [] instead of null.
    json list = json::array();
    for (const auto& i : fate.place(p)) list.push_back(placeIntervalToJson(i));
    out[std::to_string(p)] = std::move(list);
  }
  json box = json::array();
  for (const auto& i : fate.catbox) box.push_back(foodIntervalToJson(i));
  out["catbox"] = std::move(box);
  return out;
}

std::vector<FoodInterval> foodIntervalsFromJson(const json& list, const std::string& where) {
  std::vector<FoodInterval> out;
  // A null list counts as empty, so arrayAt checks only other values.
  if (list.is_null()) return out;
  arrayAt(list, where);
  for (std::size_t k = 0; k < list.size(); ++k) {
    const std::string at = where + "[" + std::to_string(k) + "]";
    const json& o = objectAt(list[k], at);
    FoodInterval i;
    i.begin = wholeNumberAt(o, "begin", at);
    i.over = wholeNumberAt(o, "over", at);
    // Without a stored state the interval reads as false, although a new FoodInterval starts with
    // true.
    i.state = booleanOr(o, "state", false, at);
    i.foodId = wholeNumberOr(o, "foodId", 0, at);
    i.syncing = booleanOr(o, "syncing", false, at);
    out.push_back(i);
  }
  return out;
}

std::vector<PlaceInterval> placeIntervalsFromJson(const json& list, const std::string& where) {
  std::vector<PlaceInterval> out;
  if (list.is_null()) return out;
  arrayAt(list, where);
  for (std::size_t k = 0; k < list.size(); ++k) {
    const std::string at = where + "[" + std::to_string(k) + "]";
    const json& o = objectAt(list[k], at);
    PlaceInterval i;
    i.begin = wholeNumberAt(o, "begin", at);
    i.over = wholeNumberAt(o, "over", at);
    i.state = booleanOr(o, "state", false, at);
    if (i.state) {
      i.petId = wholeNumberOr(o, "petId", 0, at);
      i.giftId = wholeNumberOr(o, "giftId", 0, at);
      i.giftNum = wholeNumberOr(o, "giftNum", 0, at);
      i.syncing = booleanOr(o, "syncing", false, at);
    }
    out.push_back(i);
  }
  return out;
}

}  // namespace mirelux
