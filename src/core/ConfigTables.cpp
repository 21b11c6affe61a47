/*
 * Fills four maps keyed by id from JSON tables under the resource root, and stops with a
 * TableError at the first fault. The loaders go the same way: parse the file, find its top-level
 * key, convert one record at a time, check its numbers and store it. The parsed document ends with
 * its loader, so what is kept is copied out of it. Only when the four maps are filled are they
 * compared with one another, so code using the loaded tables finds a gift for each pet and an
 * attraction row for each food.
 */
#include "core/ConfigTables.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "core/BoundedJson.h"
#include "core/JsonShape.h"

namespace mirelux {

using nlohmann::json;

// Binary mode hands the parser the bytes as they are on disk. An absolute `path` would replace the
// root, as `/` does for filesystem paths, so callers pass a relative one.
json getTableFormJsonFile(const std::filesystem::path& resourceRoot, const std::string& path) {
  std::ifstream in(resourceRoot / path, std::ios::binary);
  if (!in) throw TableError(path + ": cannot be read (missing file?)");
  std::ostringstream ss;
  ss << in.rdbuf();
  // A table is part of the install: one that cannot be read stops the game, naming it.
  std::string fault;
  auto table = parseBoundedJson(ss.str(), LARGE_FILE_LIMITS, &fault);
  // rfind with position 0 asks whether the fault starts with these words, so they are not said
  // twice: "not valid JSON at 5" is kept as it is, while "too deep" becomes "not valid JSON: too
  // deep".
  if (!table) throw TableError(path + (fault.rfind("not valid JSON", 0) == 0 ? ": " : ": not valid JSON: ") + fault);
  return std::move(*table);
}

namespace {

// The result refers into `doc`, so the loaders keep the document in a local variable while they
// use it. The test for the key has to come before doc[key], which on a const document must not be
// asked for an absent key.
const json& topLevel(const json& doc, const char* file, const char* key) {
  if (!doc.is_object() || !doc.contains(key))
    throw TableError(std::string(file) + ": missing top-level key \"" + key + "\"");
  return doc[key];
}

// Records of an array, in order, stopping at the first missing (null) element.
std::vector<const json*> arrayRecords(const json& v, const char* file, const char* key) {
  if (!v.is_array()) throw TableError(std::string(file) + ": \"" + key + "\" is not a list");
  std::vector<const json*> out;
  for (const auto& r : v) {
    if (r.is_null()) break;
    // Addresses into the document, not copies; they hold only while the document lives unchanged.
    out.push_back(&r);
  }
  return out;
}

// Runs one reading step and turns its JsonShapeError into a TableError with the file name in
// front, so a wrongly shaped value reaches the caller of load as the same type as other table
// faults. Other exceptions pass through.
template <class F>
auto field(const char* file, F&& read) {
  try {
    return read();
  } catch (const JsonShapeError& e) {
    throw TableError(std::string(file) + ": " + e.what());
  }
}

// JSON object keys are text, so ids used as keys are parsed here. The whole text must be used up:
// "12a" stops at the "a" and is refused, as are an empty key, a leading space or plus sign, and a
// number too large for 64 bits. "07" and "7" both give 7.
std::int64_t decimalKey(const std::string& text, const char* file, const std::string& where) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size())
    throw TableError(std::string(file) + ": " + where + " key \"" + text + "\" is not a whole number");
  return v;
}

ThingsTableT loadThings(const std::filesystem::path& root) {
  const json doc = getTableFormJsonFile(root, THINGS_TABLE_FILE);
  ThingsTableT table;
  int n = 0;
  for (const json* r :
       arrayRecords(topLevel(doc, THINGS_TABLE_FILE, "ThingsTable"), THINGS_TABLE_FILE, "ThingsTable")) {
    // Counts from 0, so a fault in the third record is reported at ThingsTable[2].
    const std::string at = "ThingsTable[" + std::to_string(n++) + "]";
    ThingRecord t = field(THINGS_TABLE_FILE, [&] {
      objectAt(*r, at);
      ThingRecord x;
      x.thingsId = wholeNumberAt(*r, "thingsId", at);
      x.thingsName = textAt(*r, "thingsName", at);
      x.thingsIcon = textAt(*r, "thingsIcon", at);
      x.thingsDesc = textAt(*r, "thingsDesc", at);
      x.thingsTip = textAt(*r, "thingsTip", at);
      x.thingsPrice = wholeNumberAt(*r, "thingsPrice", at);
      x.duration = wholeNumberAt(*r, "duration", at);
      return x;
    });
    // Zero passes both checks; only values below it are refused.
    if (t.thingsPrice < 0) throw TableError(std::string(THINGS_TABLE_FILE) + ": " + at + ".thingsPrice is negative");
    if (t.duration < 0) throw TableError(std::string(THINGS_TABLE_FILE) + ": " + at + ".duration is negative");
    // When two records share an id, the later one replaces the earlier.
    table[t.thingsId] = std::move(t);
  }
  return table;
}

// Whether a pet's giftId exists cannot be told here, since the gifts are read later; load checks
// it at the end.
PetsTableT loadPets(const std::filesystem::path& root) {
  const json doc = getTableFormJsonFile(root, PETS_TABLE_FILE);
  PetsTableT table;
  int n = 0;
  for (const json* r : arrayRecords(topLevel(doc, PETS_TABLE_FILE, "PetsTable"), PETS_TABLE_FILE, "PetsTable")) {
    const std::string at = "PetsTable[" + std::to_string(n++) + "]";
    PetRecord p = field(PETS_TABLE_FILE, [&] {
      objectAt(*r, at);
      PetRecord x;
      x.petId = wholeNumberAt(*r, "petId", at);
      x.petName = textAt(*r, "petName", at);
      x.giftId = wholeNumberAt(*r, "giftId", at);
      x.min = wholeNumberAt(*r, "min", at);
      x.max = wholeNumberAt(*r, "max", at);
      x.petDesc = textAt(*r, "petDesc", at);
      x.Plist = textAt(*r, "Plist", at);
      x.Png = textAt(*r, "Png", at);
      x.petFrames = wholeNumberAt(*r, "petFrames", at);
      x.framesName = textAt(*r, "framesName", at);
      x.petImage = textAt(*r, "petImage", at);
      x.petText = textAt(*r, "petText", at);
      // A deep copy, because the document it comes from is gone when this function returns.
      x.raw = *r;
      return x;
    });
    table[p.petId] = std::move(p);
  }
  return table;
}

FoodAttractionT loadAttraction(const std::filesystem::path& root) {
  const json doc = getTableFormJsonFile(root, ATTRACTION_TABLE_FILE);
  const json& top = topLevel(doc, ATTRACTION_TABLE_FILE, "FoodAttractionTable");
  if (!top.is_object())
    throw TableError(std::string(ATTRACTION_TABLE_FILE) + ": \"FoodAttractionTable\" is not an object");
  FoodAttractionT table;
  for (const auto& [foodKey, row] : top.items()) {
    const std::int64_t food = decimalKey(foodKey, ATTRACTION_TABLE_FILE, "food id");
    if (!row.is_object())
      throw TableError(std::string(ATTRACTION_TABLE_FILE) + ": the row of food " + foodKey + " is not an object");
    // The row is made before its weights are read, so a food with an empty object still has a row
    // and passes the check in load; its weights then all read as 0.
    auto& weights = table[food];
    for (const auto& [petKey, w] : row.items()) {
      const std::int64_t pet = decimalKey(petKey, ATTRACTION_TABLE_FILE, "food " + foodKey + ": pet id");
      // Named copies: clang 14 (the fuzz build) cannot capture structured bindings.
      const json& value = w;
      const std::string where = "FoodAttractionTable." + foodKey + "." + petKey;
      const std::int64_t weight = field(ATTRACTION_TABLE_FILE, [&] { return wholeNumber(value, where); });
      if (weight < 0)
        throw TableError(std::string(ATTRACTION_TABLE_FILE) + ": FoodAttractionTable." + foodKey + "." + petKey +
                         " is negative");
      weights[pet] = weight;
    }
  }
  return table;
}

// Accepts a list or an object. For an object the keys are ignored and the id comes from each
// record's giftId, while the number in fault messages is the position in the walk. A null entry
// does not end the walk here, as it does in arrayRecords.
GiftsTableT loadGifts(const std::filesystem::path& root) {
  const json doc = getTableFormJsonFile(root, GIFTS_TABLE_FILE);
  const json& top = topLevel(doc, GIFTS_TABLE_FILE, "GiftsTable");
  if (!top.is_array() && !top.is_object())
    throw TableError(std::string(GIFTS_TABLE_FILE) + ": \"GiftsTable\" is neither a list nor an object");
  GiftsTableT table;
  int n = 0;
  for (const auto& r : top) {
    const std::string at = "GiftsTable[" + std::to_string(n++) + "]";
    GiftRecord g = field(GIFTS_TABLE_FILE, [&] {
      objectAt(r, at);
      GiftRecord x;
      x.giftId = wholeNumberAt(r, "giftId", at);
      x.giftName = textAt(r, "giftName", at);
      x.giftNameText = textAt(r, "giftNameText", at);
      x.giftIcon = textAt(r, "giftIcon", at);
      x.giftDesc = textAt(r, "giftDesc", at);
      x.giftTip = textAt(r, "giftTip", at);
      x.giftPrice = wholeNumberAt(r, "giftPrice", at);
      return x;
    });
    if (g.giftPrice < 0) throw TableError(std::string(GIFTS_TABLE_FILE) + ": " + at + ".giftPrice is negative");
    table[g.giftId] = std::move(g);
  }
  return table;
}

}  // namespace

ConfigTables ConfigTables::load(const std::filesystem::path& resourceRoot) {
  ConfigTables t;
  t.ThingsTable = loadThings(resourceRoot);
  t.PetsTable = loadPets(resourceRoot);
  t.FoodAttraction = loadAttraction(resourceRoot);
  t.GiftsTable = loadGifts(resourceRoot);

  // These checks need all four tables. A pet with giftId 9 stops the load when no gift 9 exists,
  // and the message names both ids.
  for (const auto& [id, pet] : t.PetsTable)
    if (!t.GiftsTable.count(pet.giftId))
      throw TableError(std::string(PETS_TABLE_FILE) + ": pet " + std::to_string(id) + " names gift " +
                       std::to_string(pet.giftId) + ", which " + GIFTS_TABLE_FILE + " does not have");
  // Checked in one direction only: an attraction row for a food outside the things table is
  // accepted, and so is a pet id that the pets table lacks.
  for (const auto& [id, thing] : t.ThingsTable)
    if (!t.FoodAttraction.count(id))
      throw TableError(std::string(ATTRACTION_TABLE_FILE) + ": food " + std::to_string(id) + " of " +
                       THINGS_TABLE_FILE + " has no attraction row");
  return t;
}

// Uses find because [] would insert missing ids and cannot be called on a const map. An unknown
// food, a pet absent from the row and a stored 0 give the same answer.
std::int64_t ConfigTables::weight(std::int64_t foodId, std::int64_t petId) const {
  auto row = FoodAttraction.find(foodId);
  if (row == FoodAttraction.end()) return 0;
  auto w = row->second.find(petId);
  return w == row->second.end() ? 0 : w->second;
}

}  // namespace mirelux
