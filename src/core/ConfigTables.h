#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace mirelux {

// A food of the things table (every thing is a food; thingsId is the foodId).
struct ThingRecord {
  std::int64_t thingsId = 0;
  std::string thingsName, thingsIcon, thingsDesc, thingsTip;  // picture file names
  std::int64_t thingsPrice = 0;                               // gold per unit
  std::int64_t duration = 0;                                  // seconds one unit lasts
};

// A pet. `raw` is the whole record as the file gives it, passed on to the host in the
// pet list with every field it carries, known or not.
struct PetRecord {
  std::int64_t petId = 0;
  std::string petName;
  std::int64_t giftId = 0;
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::string petDesc, Plist, Png, framesName, petImage, petText;
  std::int64_t petFrames = 0;
  nlohmann::json raw;
};

struct GiftRecord {
  std::int64_t giftId = 0;
  std::string giftName, giftNameText, giftIcon, giftDesc, giftTip;
  std::int64_t giftPrice = 0;
};

using ThingsTableT = std::map<std::int64_t, ThingRecord>;
using PetsTableT = std::map<std::int64_t, PetRecord>;
using GiftsTableT = std::map<std::int64_t, GiftRecord>;
// Food id, then pet id, to the pet's number of ballots for that food.
using FoodAttractionT = std::map<std::int64_t, std::map<std::int64_t, std::int64_t>>;

// A configuration file that cannot be used; the message names the file and the fault.
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a file relative to the resource root and decodes its JSON. Throws TableError.
nlohmann::json getTableFormJsonFile(const std::filesystem::path& resourceRoot, const std::string& path);

struct ConfigTables {
  ThingsTableT ThingsTable;
  PetsTableT PetsTable;
  FoodAttractionT FoodAttraction;
  GiftsTableT GiftsTable;

  // Loads the four tables in the order things, pets, attraction, gifts, and checks
  // what the game relies on across them. Throws TableError.
  static ConfigTables load(const std::filesystem::path& resourceRoot);

  // The weight of pet p for food f; 0 when the table has none.
  std::int64_t weight(std::int64_t foodId, std::int64_t petId) const;
};

inline constexpr const char* THINGS_TABLE_FILE = "res/SystemData/ThingsTable.json";
inline constexpr const char* PETS_TABLE_FILE = "res/SystemData/PetsTable.json";
inline constexpr const char* ATTRACTION_TABLE_FILE = "res/SystemData/FoodAttractionTable.json";
inline constexpr const char* GIFTS_TABLE_FILE = "res/SystemData/GiftsTable.json";

}  // namespace mirelux
