/*
 * Turns the game state into its stored JSON and back, and reads the host's login answer into the
 * same structure. Lists go through `listOf`, which applies one small reader to each element and
 * builds a path such as "Sync[2]" for messages. A value of the wrong shape raises JsonShapeError
 * and ends the whole reading; gameStateProblem and parseLoginAnswer catch it and hand back its
 * text, while gameStateFromJson lets it through.
 */
#include "core/GameStateJson.h"

#include "core/BoundedJson.h"
#include "core/FateJson.h"
#include "core/JsonShape.h"

namespace mirelux {

using nlohmann::json;

namespace {

// Null counts as missing, so callers test one pointer for both. The pointer leads into `obj` and
// is good only while that lives unchanged.
const json* field(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

// A list of the game's entries; null or missing is the empty list.
template <typename Entry, typename Read>
std::vector<Entry> listOf(const json& obj, const char* key, const std::string& where, Read read) {
  std::vector<Entry> out;
  const json* list = field(obj, key);
  if (!list) return out;
  // With an empty `where` the second gift is named "GiftsData[1]"; otherwise the outer name goes
  // in front with a dot.
  const std::string at = where.empty() ? std::string(key) : where + "." + key;
  arrayAt(*list, at);
  out.reserve(list->size());
  for (std::size_t k = 0; k < list->size(); ++k) {
    const std::string item = at + "[" + std::to_string(k) + "]";
    out.push_back(read(objectAt((*list)[k], item), item));
  }
  return out;
}

FoodEntry foodFrom(const json& o, const std::string& at) {
  return FoodEntry{wholeNumberAt(o, "foodId", at), wholeNumberAt(o, "foodNum", at)};
}
GiftEntry giftFrom(const json& o, const std::string& at) {
  return GiftEntry{wholeNumberAt(o, "giftId", at), wholeNumberAt(o, "giftNum", at)};
}
// Unlike the counts of foods and gifts, petState may be missing and is then 0.
PetBookEntry petFrom(const json& o, const std::string& at) {
  return PetBookEntry{wholeNumberAt(o, "petId", at), wholeNumberOr(o, "petState", 0, at)};
}

// Fate from a table keyed "1".."5" and "catbox", or from a list of place lists.
std::shared_ptr<Fate> fateFrom(const json* v, const std::string& at) {
  auto fate = std::make_shared<Fate>();
  // Even without a value the result is a timeline and not a null pointer; gameStateToJson
  // dereferences `fate` without a check.
  if (!v) return fate;
  if (!v->is_object() && !v->is_array()) throw JsonShapeError(at + " is neither a table nor a list");
  for (int p = 1; p <= PLACE_COUNT; ++p) {
    const std::string key = std::to_string(p);
    const json* list = nullptr;
    if (v->is_object()) {
      list = field(*v, key.c_str());
    } else if (static_cast<std::size_t>(p) <= v->size() && !(*v)[p - 1].is_null()) {
      // Places count from 1 and list elements from 0, so place 3 is element 2. A shorter list
      // leaves the remaining places as they were made, and elements past PLACE_COUNT are not
      // looked at.
      list = &(*v)[p - 1];
    }
    if (list) fate->place(p) = placeIntervalsFromJson(*list, at + "." + key);
  }
  if (v->is_object()) {
    if (const json* box = field(*v, "catbox")) fate->catbox = foodIntervalsFromJson(*box, at + ".catbox");
  }
  return fate;
}

// Zero passes, -1 throws. The value is returned so that the check can wrap a reading in place.
std::int64_t notNegative(std::int64_t v, const std::string& where) {
  if (v < 0) throw JsonShapeError(where + " is negative");
  return v;
}

}  // namespace

json settlementRecordToJson(const SettlementRecord& r) {
  json out{{"type", r.type}, {"syncTime", r.syncTime}, {"begin", r.begin}, {"over", r.over}};
  const bool food = r.type == RECORD_FOOD_BEGAN || r.type == RECORD_FOOD_ENDED;
  const bool stay = r.type == RECORD_STAY_ENDED;
  // Both tests are exclusions, so a record of an unknown kind loses nothing: kind 1 gets foodId,
  // kind 4 the four stay fields, kind 7 all five.
  if (!stay) out["foodId"] = r.foodId;
  if (!food) {
    out["positionId"] = r.positionId;
    out["petId"] = r.petId;
    out["giftId"] = r.giftId;
    out["giftNum"] = r.giftNum;
  }
  return out;
}

// Only type and syncTime must be present; the fields settlementRecordToJson leaves out for a kind
// come back as 0.
SettlementRecord settlementRecordFromJson(const json& v, const std::string& where) {
  const json& o = objectAt(v, where);
  SettlementRecord r;
  r.type = static_cast<int>(wholeNumberAt(o, "type", where));
  r.syncTime = wholeNumberAt(o, "syncTime", where);
  r.begin = wholeNumberOr(o, "begin", 0, where);
  r.over = wholeNumberOr(o, "over", 0, where);
  r.foodId = wholeNumberOr(o, "foodId", 0, where);
  r.positionId = wholeNumberOr(o, "positionId", 0, where);
  r.petId = wholeNumberOr(o, "petId", 0, where);
  r.giftId = wholeNumberOr(o, "giftId", 0, where);
  r.giftNum = wholeNumberOr(o, "giftNum", 0, where);
  return r;
}

json gameStateToJson(const GameState& gm) {
  json sync = json::array();
  for (const auto& r : gm.Sync) sync.push_back(settlementRecordToJson(r));
  return gameStateToJson(gm, std::move(sync));
}

// `sync` is taken by value so that a caller with a long list can move it in instead of copying it.
json gameStateToJson(const GameState& gm, json sync) {
  json foods = json::array();
  for (const auto& f : gm.FoodData) foods.push_back({{"foodId", f.foodId}, {"foodNum", f.foodNum}});
  json gifts = json::array();
  for (const auto& g : gm.GiftsData) gifts.push_back({{"giftId", g.giftId}, {"giftNum", g.giftNum}});
  json pets = json::array();
  for (const auto& p : gm.PetsData) pets.push_back({{"petId", p.petId}, {"petState", p.petState}});
  json out{{"GoldCount", gm.GoldCount},   {"FoodData", std::move(foods)}, {"GiftsData", std::move(gifts)},
           {"PetsData", std::move(pets)}, {"Sync", std::move(sync)},      {"Fate", fateToJson(*gm.fate)}};
  // From here on a field is written only when it differs from its default; gameStateFromJson gives
  // the same default for a missing key, so nothing is lost.
  if (gm.SettledUntil != 0) out["SettledUntil"] = gm.SettledUntil;
  if (!gm.SigninDays.empty()) out["SigninDays"] = gm.SigninDays;
  if (gm.Changes != 0) out["Changes"] = gm.Changes;
  if (!gm.Owner.empty()) out["Owner"] = gm.Owner;
  if (!gm.LastEvents.empty()) {
    json events = json::array();
    for (const auto& e : gm.LastEvents) events.push_back(e.toJson());
    out["LastEvents"] = std::move(events);
  }
  return out;
}

GameState gameStateFromJson(const json& stored) {
  const json& o = objectAt(stored, "the game state");
  GameState gm;
  gm.GoldCount = wholeNumberOr(o, "GoldCount", 0, "GM");
  gm.GiftsData = listOf<GiftEntry>(o, "GiftsData", "", giftFrom);
  gm.FoodData = listOf<FoodEntry>(o, "FoodData", "", foodFrom);
  gm.PetsData = listOf<PetBookEntry>(o, "PetsData", "", petFrom);
  gm.Sync = listOf<SettlementRecord>(o, "Sync", "", settlementRecordFromJson);
  gm.fate = fateFrom(field(o, "Fate"), "Fate");
  gm.SettledUntil = notNegative(wholeNumberOr(o, "SettledUntil", 0, "GM"), "SettledUntil");
  gm.Changes = notNegative(wholeNumberOr(o, "Changes", 0, "GM"), "Changes");
  if (field(o, "Owner")) gm.Owner = textAt(o, "Owner", "GM");
  if (const json* days = field(o, "SigninDays")) {
    arrayAt(*days, "SigninDays");
    for (std::size_t k = 0; k < days->size(); ++k)
      gm.SigninDays.push_back(wholeNumber((*days)[k], "SigninDays[" + std::to_string(k) + "]"));
  }
  gm.LastEvents = listOf<EventRecord>(o, "LastEvents", "", [](const json& v, const std::string&) {
    EventRecord r;
    r.fields = v;  // a put-food event keeps its timeline among its fields
    return r;
  });
  return gm;
}

// Does the full reading and drops the result, so the verdict cannot differ from what
// gameStateFromJson accepts.
std::optional<std::string> gameStateProblem(const json& stored) {
  try {
    gameStateFromJson(stored);
    return std::nullopt;
  } catch (const JsonShapeError& e) {
    return std::string(e.what());
  }
}

LoginAnswer parseLoginAnswer(const std::string& text) {
  LoginAnswer out;
  if (text.empty()) return out;
  // Set before the checks, so each early return below and the catch leave the answer rejected;
  // only a complete reading turns it into State.
  out.kind = LoginAnswer::Kind::Rejected;
  std::string fault;
  std::optional<json> parsed = parseBoundedJson(text, LARGE_FILE_LIMITS, &fault);
  if (!parsed) {
    out.problem = "the answer is not JSON the game takes: " + fault;
    return out;
  }
  json& answer = *parsed;
  if (!answer.is_object()) {
    out.problem = std::string("the answer is a ") + answer.type_name() + ", not a table";
    return out;
  }
  // The fields read below are all optional, so an empty table would otherwise pass as a state with
  // no gold and empty lists.
  if (answer.empty()) {
    out.problem = "the answer is an empty table";
    return out;
  }
  try {
    // Built apart from `out`, so a fault halfway leaves no partly read state in the answer. Owner,
    // Changes, SettledUntil, SigninDays and LastEvents are not read and keep their defaults.
    GameState gm;
    gm.GoldCount = notNegative(wholeNumberOr(answer, "gold", 0, "gold"), "gold");
    gm.GiftsData = listOf<GiftEntry>(answer, "gifts", "", [](const json& o, const std::string& at) {
      return GiftEntry{wholeNumberAt(o, "giftId", at), notNegative(wholeNumberAt(o, "giftNum", at), at + ".giftNum")};
    });
    gm.FoodData = listOf<FoodEntry>(answer, "foods", "", [](const json& o, const std::string& at) {
      return FoodEntry{wholeNumberAt(o, "foodId", at), notNegative(wholeNumberAt(o, "foodNum", at), at + ".foodNum")};
    });
    gm.PetsData = listOf<PetBookEntry>(answer, "pets", "", petFrom);
    gm.Sync = listOf<SettlementRecord>(answer, "Sync", "", settlementRecordFromJson);
    gm.fate = fateFrom(field(answer, "fate"), "fate");
    // Dropped only after the reading, so an entry with count 0 must still be well formed: giftNum
    // 0 goes, 2 stays, and -1 has already thrown.
    std::erase_if(gm.GiftsData, [](const GiftEntry& g) { return g.giftNum == 0; });
    std::erase_if(gm.FoodData, [](const FoodEntry& f) { return f.foodNum == 0; });
    out.kind = LoginAnswer::Kind::State;
    out.state = std::move(gm);
  } catch (const JsonShapeError& e) {
    out.problem = e.what();
  }
  return out;
}

}  // namespace mirelux
