/*
 * Checks the text writer against gameStateToJson by parsing its output and comparing the two as
 * JSON, so spacing and key order do not matter but each value does. Each test reuses one writer
 * for several writes, so text wrongly carried over from an earlier write shows up as a difference.
 */
#include <gtest/gtest.h>

#include "core/GameStateJson.h"
#include "core/GameStateText.h"

namespace mirelux {
namespace {

using nlohmann::json;

GameState sample() {
  GameState gm;
  gm.GoldCount = 42;
  gm.FoodData = {{1, 3}};
  gm.GiftsData = {{2, 1}, {3, 9}};
  gm.PetsData = {{5, 2}};
  gm.Sync = {{RECORD_FOOD_BEGAN, 10, 10, 90, 2, 0, 0, 0, 0},
             {RECORD_STAY_ENDED, 20, 12, 20, 0, 4, 5, 2, 1},
             {7, 30, 1, 2, 3, 4, 5, 6, 7}};  // a kind the game does not make keeps every field
  gm.fate->place(2) = {{100, 110, false}, {110, 150, true, 5, 2, 1, true}};
  gm.fate->catbox = {{100, 900, true, 2, true}};
  return gm;
}

TEST(GameStateText, WritesTheSameDocumentAsTheStoredForm) {
  GameStateText writer;
  GameState gm = sample();
  EXPECT_EQ(json::parse(writer.write(gm)), gameStateToJson(gm));
  EXPECT_EQ(json::parse(writer.write(GameState{})), gameStateToJson(GameState{}));
  // The two ends of the 64-bit range; INT64_MIN has no positive counterpart, so negating it before
  // printing would overflow.
  gm.GoldCount = INT64_MAX;
  gm.FoodData[0].foodNum = INT64_MIN;
  EXPECT_EQ(json::parse(writer.write(gm)), gameStateToJson(gm));
}

TEST(GameStateText, ReusedRecordTextFollowsEveryChangeOfSync) {
  GameStateText writer;
  GameState gm = sample();
  // The result is ignored: this write only gives the writer earlier record text to reuse.
  writer.write(gm);
  gm.Sync.push_back({RECORD_FOOD_ENDED, 90, 10, 90, 2, 0, 0, 0, 0});  // appended
  EXPECT_EQ(json::parse(writer.write(gm)), gameStateToJson(gm));
  // The list keeps its length here, so comparing sizes alone would miss the change.
  gm.Sync[1].giftNum = 8;  // changed in place
  EXPECT_EQ(json::parse(writer.write(gm)), gameStateToJson(gm));
  gm.Sync.erase(gm.Sync.begin());  // replaced (a login brings another Sync)
  EXPECT_EQ(json::parse(writer.write(gm)), gameStateToJson(gm));
  gm.Sync.clear();
  EXPECT_EQ(json::parse(writer.write(gm)), gameStateToJson(gm));
}

}  // namespace
}  // namespace mirelux
