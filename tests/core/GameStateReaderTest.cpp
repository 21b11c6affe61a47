#include <gtest/gtest.h>

#include "base/Console.h"
#include "core/GameStateJson.h"
#include "core/GameStateReader.h"
#include "core/GameStateText.h"
#include "core/MemoryStorage.h"
#include "core/StateFileHook.h"

namespace mirelux {
namespace {

using nlohmann::json;

constexpr const char* KEY = "m1rx";
constexpr const char* SECRET = "lux55";

GameState everyField() {
  GameState gm;
  gm.GoldCount = 48'210;
  gm.FoodData = {{1, 3}, {6, 0}};
  gm.GiftsData = {{2, 1}, {3, 9}};
  gm.PetsData = {{5, 2}, {7, 0}};
  gm.Sync = {{RECORD_FOOD_BEGAN, 10, 10, 90, 2, 0, 0, 0, 0},
             {RECORD_FOOD_ENDED, 90, 10, 90, 2, 0, 0, 0, 0},
             {RECORD_STAY_ENDED, 20, 12, 20, 0, 4, 5, 2, 1},
             {7, 30, -1, 2, 3, 4, 5, 6, 7}};  // a kind the game does not make keeps every field
  gm.fate->place(2) = {{100, 110, false}, {110, 150, true, 5, 2, 1, true}};
  gm.fate->place(5) = {{100, 150, true, 6, 3, 2, false}};
  gm.fate->catbox = {{100, 900, true, 2, true}, {900, 950, false, 0, false}};
  gm.SettledUntil = 1'700'000'000;
  gm.SigninDays = {19'700, 19'701};
  gm.Changes = 12;
  gm.Owner = "p-0a1b2c3d";
  EventRecord put;
  put.fields = {{"type", "place_food"}, {"time", 1'700'000'000}, {"fate", {{"1", json::array()}}}};
  EventRecord sale;
  sale.fields = {{"type", "sell_gift"}, {"giftId", 3}, {"num", 2}, {"note", nullptr}, {"ok", true}};
  gm.LastEvents = {put, sale};
  return gm;
}

// The same GameState, field by field (through the stored form, which writes them all).
void expectSameState(const GameState& got, const GameState& wanted, const std::string& what) {
  EXPECT_EQ(gameStateToJson(got), gameStateToJson(wanted)) << what;
}

TEST(GameStateReader, ReadsWhatTheGameWritesInEveryLayout) {
  for (const GameState& gm : {GameState{}, everyField()}) {
    GameStateText writer;
    for (const std::string& text : {gameStateToJson(gm).dump(), gameStateToJson(gm).dump(2), writer.write(gm)}) {
      auto got = readStoredGameState(text);
      ASSERT_TRUE(got) << text;
      expectSameState(*got, gm, text);
    }
  }
}

// Documents the game does not write but the DOM reader takes: the streaming reader takes
// them too, and gives the same state.
TEST(GameStateReader, TakesWhatTheDomReaderTakesTheSameWay) {
  const char* cases[] = {
      R"({})",
      R"({"Fate":{}})",
      R"( { "GoldCount" : -0 , "Changes":0 } )",
      // fields the game does not know, at every level, with values of every kind
      R"({"x":[1,{"y":[[]]},"z",true,false,null],"GoldCount":7,"y":{}})",
      R"({"Sync":[{"syncTime":5,"extra":{"a":[1]},"type":1}],"Fate":{"6":[1],"catbox":[],"x":null}})",
      // optional fields left out: a stretch without "state" is free, a box interval too
      R"({"Fate":{"1":[{"over":2,"begin":1}],"catbox":[{"begin":1,"over":2}]},"PetsData":[{"petId":3}]})",
      // a free stretch drops what only a taken one carries
      R"({"Fate":{"3":[{"begin":1,"over":2,"state":false,"petId":4,"giftId":5,"giftNum":6,"syncing":true}]}})",
      // a kind beyond an int is cut as the DOM reader cuts it
      R"({"Sync":[{"type":4294967297,"syncTime":-123456789012345678}]})",
      R"({"LastEvents":[{},{"type":"x","a":{"b":[1,2,{"c":"d"}]}}]})",
      R"({"Owner":"player-1.a_b","GoldCount":3})",
      R"({"Owner":""})",
  };
  for (const char* text : cases) {
    auto got = readStoredGameState(text);
    ASSERT_TRUE(got) << text;
    expectSameState(*got, gameStateFromJson(json::parse(text)), text);
  }
}

// One state file holding `plain` as its values' text.
MemoryStorage fileWith(const std::string& plain) {
  CapturingConsole quiet;
  MemoryStorage disk;
  disk.files[STATE_FILE_NAME] = StateFile::frame(makeStateFileHook(KEY, quiet).save(plain)->dump(), SECRET);
  return disk;
}

// What the streaming reader is not sure of it declines, and the DOM reader then decides:
// the file reads or fails exactly as it does without the streaming reader.
TEST(GameStateReader, DeclinesWhatItIsNotSureOfAndTheFaultIsNamedAsBefore) {
  struct Case {
    std::string text;
    const char* reason;  // nullptr: the file reads
  };
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  const std::string tooDeep = std::string(70, '[') + std::string(70, ']');
  const Case cases[] = {
      {R"({"GoldCount":1.0})", nullptr},
      {R"({"GoldCount":null,"Sync":null})", nullptr},
      {R"({"GoldCount":1,"GoldCount":2})", nullptr},
      {R"({"Fate":[[],[{"begin":1,"over":2}]]})", nullptr},
      {R"({"PetsData":[{"petId":1,"note":"caf\u00e9 \"x\""}]})", nullptr},
      {"{\"PetsData\":[{\"petId\":1,\"note\":\"caf\xc3\xa9\"}]}", nullptr},
      {"{\"x\":" + deep + "}", nullptr},
      {R"({"GoldCount":1234567890123456789})", nullptr},
      {R"({"GoldCount":"5"})", "does not hold a usable game state: GM.GoldCount is not a whole number"},
      {R"({"Sync":[{"type":1}]})", "does not hold a usable game state: Sync[0].syncTime is missing"},
      {R"({"Sync":[{"type":1,"syncTime":2,"petId":"x"}]})",
       "does not hold a usable game state: Sync[0].petId is not a whole number"},
      {R"({"Sync":[{"type":1,"syncTime":12345678901234567890}]})",
       "does not hold a usable game state: Sync[0].syncTime is too large"},
      {R"({"Fate":{"2":[{"begin":"x","over":2}]}})",
       "does not hold a usable game state: Fate.2[0].begin is not a whole number"},
      {R"({"Fate":{"catbox":[{"begin":1,"over":2,"state":1}]}})",
       "does not hold a usable game state: Fate.catbox[0].state is not a boolean"},
      {R"({"FoodData":{"foodId":1}})", "does not hold a usable game state: FoodData is not a list"},
      {R"({"GiftsData":[null]})", "does not hold a usable game state: GiftsData[0] is not an object"},
      {R"({"SettledUntil":-1})", "does not hold a usable game state: SettledUntil is negative"},
      {R"({"LastEvents":[5]})", "does not hold a usable game state: LastEvents[0] is not an object"},
      {R"({"Owner":"caf\u00e9"})", nullptr},
      {R"({"Owner":5})", "does not hold a usable game state: GM.Owner is not a text"},
      {R"([])", "does not hold a usable game state: the game state is not an object"},
      {R"({"GoldCount":1} x)", "cannot be decrypted and decoded"},
      {R"({"GoldCount":01})", "cannot be decrypted and decoded"},
      {R"({"GoldCount":1,})", "cannot be decrypted and decoded"},
      {"{\"x\":\"\xff\"}", "cannot be decrypted and decoded"},
      {"{\"x\":" + tooDeep + "}", "cannot be decrypted and decoded"},
      {"", "cannot be decrypted and decoded"},
  };
  CapturingConsole quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(readStoredGameState(c.text));
    MemoryStorage disk = fileWith(c.text);
    StateFile file = openGameStateFile(disk, KEY, SECRET, quiet);
    const auto dom = file.read(STATE_FILE_NAME, gameStateProblem);
    std::optional<GameState> read;
    const auto streamed = file.read(STATE_FILE_NAME, gameStateReader(read));
    if (!c.reason) {
      ASSERT_TRUE(std::holds_alternative<json>(dom));
      ASSERT_FALSE(streamed) << streamed->reason;
      ASSERT_TRUE(read);
      expectSameState(*read, gameStateFromJson(std::get<json>(dom)), c.text);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<StateFile::Failure>(dom));
    ASSERT_TRUE(streamed);
    EXPECT_EQ(std::get<StateFile::Failure>(dom).reason, c.reason);
    EXPECT_EQ(streamed->reason, c.reason);
    EXPECT_EQ(streamed->error, std::get<StateFile::Failure>(dom).error);
    EXPECT_FALSE(read);
  }
}

// The game's own file is read by the streaming reader alone: a DOM reader that refuses
// everything is never asked.
TEST(GameStateReader, TheGamesOwnFileNeedsNoDom) {
  const GameState gm = everyField();
  MemoryStorage disk = fileWith(GameStateText().write(gm));
  CapturingConsole quiet;
  StateFile file = openGameStateFile(disk, KEY, SECRET, quiet);
  std::optional<GameState> read;
  StateFile::Reader reader = gameStateReader(read);
  reader.check = [](const json&) -> std::optional<std::string> { return "the DOM was asked"; };
  const auto loaded = file.load(100, reader);
  ASSERT_TRUE(loaded.found);
  EXPECT_TRUE(loaded.failures.empty());
  EXPECT_FALSE(loaded.values);
  ASSERT_TRUE(read);
  expectSameState(*read, gm, "the game's file");
}

}  // namespace
}  // namespace mirelux
