/*
 * Loads the game's tables and checks them from two sides. The shipped files are loaded once for a
 * group of tests that verify ids, references between tables and the balance of the economy. The
 * other tests work on a copy of the files, so they can damage or rearrange it without touching the
 * source tree. A damaged copy must make loading stop with a TableError that names the file and the
 * fault, while a rearranged one shows which record wins and where reading ends.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/ConfigTables.h"
#include "support/TableCopy.h"

namespace mirelux {
namespace {

using nlohmann::json;

class ShippedTables : public ::testing::Test {
 protected:
  // Runs once before the first test of the group, so the tests share one set of tables and must
  // only read it.
  static void SetUpTestSuite() { tables = new ConfigTables(ConfigTables::load(MIRELUX_SOURCE_DIR)); }
  static void TearDownTestSuite() { delete tables; }
  static ConfigTables* tables;
};
ConfigTables* ShippedTables::tables = nullptr;

TEST_F(ShippedTables, IdsRunFromOneWithoutGaps) {
  // Counts up along with the table, which works only if the table is walked in ascending order of
  // id. With the ids 1, 2, 4 the third step compares 4 with 3 and fails. An empty table passes, so
  // the sizes of the food and pet tables are checked below.
  auto noGaps = [](const auto& table) {
    std::int64_t expect = 1;
    for (const auto& [id, r] : table)
      if (id != expect++) return false;
    return true;
  };
  EXPECT_TRUE(noGaps(tables->ThingsTable));
  EXPECT_TRUE(noGaps(tables->PetsTable));
  EXPECT_TRUE(noGaps(tables->GiftsTable));
  EXPECT_GE(tables->ThingsTable.size(), 4u) << "the cat box has pictures for the foods 1 to 4";
  EXPECT_EQ(tables->PetsTable.size(), 22u) << "16 cats, 5 dogs and the sheep";
}

TEST_F(ShippedTables, EveryFoodWeighsEveryPetAndEveryPetNamesARealGift) {
  for (const auto& [food, thing] : tables->ThingsTable) {
    // Stops the test here if the row is missing, because the at() on the next line would throw.
    ASSERT_TRUE(tables->FoodAttraction.count(food)) << "food " << food;
    // Only the presence of each pet in the row is tested, so a weight of 0 is allowed; it has to
    // be written down, though.
    const auto& row = tables->FoodAttraction.at(food);
    for (const auto& [pet, record] : tables->PetsTable)
      EXPECT_TRUE(row.count(pet)) << "food " << food << " pet " << pet;
    EXPECT_GT(thing.duration, 0) << "food " << food;
    EXPECT_GT(thing.thingsPrice, 0) << "food " << food;
  }
  for (const auto& [pet, record] : tables->PetsTable) {
    EXPECT_TRUE(tables->GiftsTable.count(record.giftId)) << "pet " << pet;
    // A pet may leave nothing, so a minimum of 0 is valid, but it needs at least one frame and a
    // %d in its frame name.
    EXPECT_GE(record.min, 0) << "pet " << pet;
    EXPECT_GT(record.petFrames, 0) << "pet " << pet;
    EXPECT_NE(record.framesName.find("%d"), std::string::npos) << "pet " << pet;
  }
}

TEST_F(ShippedTables, EconomyPlaysWell) {
  // Every food draws some pet, and every pet can be met with some food.
  for (const auto& [food, row] : tables->FoodAttraction) {
    std::int64_t total = 0;
    for (const auto& [pet, w] : row) total += w;
    EXPECT_GT(total, 0) << "food " << food << " draws no pet";
  }
  for (const auto& [pet, record] : tables->PetsTable) {
    bool met = false;
    for (const auto& [food, row] : tables->FoodAttraction) met = met || tables->weight(food, pet) > 0;
    EXPECT_TRUE(met) << "pet " << pet << " (" << record.petName << ") comes for no food";
  }
  // The dearest food brings the rarer pets: the golden cat's chance over a whole unit of
  // it (its share of the ballots times how long the food lasts, since a longer food holds
  // more votes) is largest for it. (mirelux balance measures the shares themselves.)
  auto share = [&](std::int64_t food, std::int64_t pet) {
    // For example, a weight of 5 out of 100 on a food lasting 7200 s gives 0.05 * 7200 = 360,
    // while 10 out of 100 on one lasting 1800 s gives 180. The conversion to double matters:
    // dividing whole numbers would cut such a share down to 0. The total must be above 0, which
    // the first loop checks.
    double total = 0;
    for (const auto& [p, w] : tables->FoodAttraction.at(food)) total += static_cast<double>(w);
    return static_cast<double>(tables->weight(food, pet)) / total *
           static_cast<double>(tables->ThingsTable.at(food).duration);
  };
  // The price starts below zero so that even a free food would be taken first. Of two equally dear
  // foods the one met first stays.
  std::int64_t dearest = 0, price = -1;
  for (const auto& [food, thing] : tables->ThingsTable)
    if (thing.thingsPrice > price) price = thing.thingsPrice, dearest = food;
  for (const auto& [food, thing] : tables->ThingsTable)
    if (food != dearest) {
      // The comparison is strict: another food that merely equals the dearest one fails the test.
      EXPECT_GT(share(dearest, 16), share(food, 16)) << "food " << food;
    }
}

TEST_F(ShippedTables, PetRecordsKeepEveryField) {
  const auto& mango = tables->PetsTable.at(1);
  EXPECT_EQ(mango.raw.at("petName"), "Mango");
  EXPECT_TRUE(mango.raw.contains("petCharacter")) << "fields beyond the known ones are carried through";
}

// Each case breaks one file of a copy of the shipped tables; loading must fail with a
// message that names the file and the fault.
struct Breakage {
  const char* name;
  const char* file;
  std::function<void(json&)> edit;  // null: the file is replaced by `text`
  const char* text;
  const char* expected;  // part of the message
};

// GoogleTest finds this function through the namespace of Breakage and uses it to print the
// parameter; otherwise it would dump the bytes of the struct.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

class BrokenTables : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenTables, StopWithAMessageNamingTheFile) {
  const Breakage& b = GetParam();
  test::TableCopy copy;
  // A case damages its file in one of three ways: an edit changes the parsed JSON, a text replaces
  // the whole file, and with neither the file is removed, as in MissingFile.
  if (b.edit)
    copy.edit(b.file, b.edit);
  else if (b.text)
    copy.write(b.file, b.text);
  else
    copy.remove(b.file);
  try {
    ConfigTables::load(copy.root());
    FAIL() << "loading succeeded";
  } catch (const TableError& e) {
    // Both parts are needed in the message: the path with its res/SystemData/ prefix and the words
    // for the fault. An exception of another type is not caught here and fails the test.
    const std::string msg = e.what();
    EXPECT_NE(msg.find(std::string("res/SystemData/") + b.file), std::string::npos) << msg;
    EXPECT_NE(msg.find(b.expected), std::string::npos) << msg;
  }
}

// The name of each case becomes the end of its test name, so names must be unique and made of
// letters, digits or underscores. In NumberTooLarge the text is well formed, but 7E12518 is beyond
// the range of a double and is reported as invalid JSON too.
INSTANTIATE_TEST_SUITE_P(
    EachFault, BrokenTables,
    ::testing::Values(
        Breakage{"MissingFile", "PetsTable.json", nullptr, nullptr, "cannot be read"},
        Breakage{"InvalidJson", "ThingsTable.json", nullptr, "{\"ThingsTable\": [", "not valid JSON"},
        Breakage{"NumberTooLarge", "GiftsTable.json", nullptr, "{\"GiftsTable\": [7E12518]}", "not valid JSON"},
        Breakage{"MissingTopLevelKey", "GiftsTable.json", nullptr, "{\"Gifts\": []}", "missing top-level key"},
        Breakage{"RecordWithoutId", "ThingsTable.json", [](json& j) { j["ThingsTable"][1].erase("thingsId"); }, nullptr,
                 "thingsId is missing"},
        Breakage{"IdAsText", "PetsTable.json", [](json& j) { j["PetsTable"][0]["petId"] = "1"; }, nullptr,
                 "petId is not a whole number"},
        Breakage{"FractionalId", "GiftsTable.json", [](json& j) { j["GiftsTable"][0]["giftId"] = 1.5; }, nullptr,
                 "giftId is not a whole number"},
        Breakage{"FoodKeyNotDecimal", "FoodAttractionTable.json",
                 [](json& j) { j["FoodAttractionTable"]["one"] = j["FoodAttractionTable"]["1"]; }, nullptr,
                 "\"one\" is not a whole number"},
        Breakage{"PetKeyNotDecimal", "FoodAttractionTable.json",
                 [](json& j) { j["FoodAttractionTable"]["1"]["x2"] = 1; }, nullptr, "\"x2\" is not a whole number"},
        Breakage{"NegativeWeight", "FoodAttractionTable.json", [](json& j) { j["FoodAttractionTable"]["2"]["3"] = -1; },
                 nullptr, "is negative"},
        Breakage{"PetNamesUnknownGift", "PetsTable.json", [](json& j) { j["PetsTable"][4]["giftId"] = 999; }, nullptr,
                 "gift 999"},
        Breakage{"FoodWithoutAttractionRow", "FoodAttractionTable.json",
                 [](json& j) { j["FoodAttractionTable"].erase("3"); }, nullptr, "food 3"},
        Breakage{"PriceAsText", "ThingsTable.json", [](json& j) { j["ThingsTable"][0]["thingsPrice"] = "60"; }, nullptr,
                 "thingsPrice is not a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableLoading, LaterRecordsReplaceEarlierOnesAndThingsStopAtTheFirstHole) {
  test::TableCopy copy;
  copy.edit("ThingsTable.json", [](json& j) {
    // A copy of the first food with another price. It is added at the end under the same id, so
    // finding 999 later proves that the last record won.
    json dup = j["ThingsTable"][0];
    dup["thingsPrice"] = 999;
    j["ThingsTable"].push_back(dup);                  // a second record with id 1
    j["ThingsTable"].push_back(nullptr);              // a hole…
    j["ThingsTable"].push_back(j["ThingsTable"][1]);  // …hides what follows
    // The record behind the hole gets an id of its own. Left with its old id it would merge with
    // the record it was copied from, and nobody could tell whether it had been read.
    j["ThingsTable"].back()["thingsId"] = 77;
  });
  copy.edit("GiftsTable.json", [](json& j) {
    json asObject = json::object();
    // The keys have a letter in front, so they could not serve as ids; the loader has to take the
    // id from inside each record to end up with the 13 gifts.
    for (auto& g : j["GiftsTable"]) asObject["k" + std::to_string(g["giftId"].get<int>())] = g;
    j["GiftsTable"] = asObject;  // an object: its own keys are ignored
  });
  auto t = ConfigTables::load(copy.root());
  EXPECT_EQ(t.ThingsTable.at(1).thingsPrice, 999);
  EXPECT_FALSE(t.ThingsTable.count(77));
  EXPECT_EQ(t.GiftsTable.size(), 13u);
  EXPECT_EQ(t.weight(1, 1), ConfigTables::load(MIRELUX_SOURCE_DIR).weight(1, 1)) << "the attraction file as shipped";
  EXPECT_EQ(t.weight(99, 1), 0) << "a food without a row weighs nothing";
}

}  // namespace
}  // namespace mirelux
