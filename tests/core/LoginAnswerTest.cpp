/*
 * Checks the text a host hands back after a login, first through the parser alone and then through
 * the whole store. The parser sorts an answer into a new state, no change, or a rejection that
 * names the faulty field. The fixture plays the host: it records what the login passes out and
 * keeps the callback, so a test can move the clock or note counters before it answers. An accepted
 * answer replaces the player's state and is saved once, while a rejected or empty one must leave
 * both state and save count as they were.
 */
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameStateJson.h"
#include "core/SyncManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using Kind = LoginAnswer::Kind;

// A stay in its short form, without pet or gift fields. The parser accepts it with those left out.
constexpr const char* PLACE = R"([{"begin":1800000000,"over":1800000050,"state":false}])";

// A stay with all its fields filled in. Only the pet varies, so a test can use it as a marker for
// the place the stay ended up in.
std::string placeList(int petId) {
  return R"([{"begin":1800000000,"over":1800000050,"state":true,"petId":)" + std::to_string(petId) +
         R"(,"giftId":2,"giftNum":3,"syncing":false}])";
}

// The fate comes here as a table keyed by place number, with the box under its own key. Place 2 is
// left out and must read as empty, and the unknown key nickname must not cause a rejection.
TEST(LoginAnswer, AcceptedFormsBuildTheWholeState) {
  auto a = parseLoginAnswer(R"({"gold":40,"gifts":[{"giftId":2,"giftNum":3}],"foods":[{"foodId":1,"foodNum":2}],
      "pets":[{"petId":4,"petState":7}],"Sync":[{"type":2,"syncTime":9,"begin":1,"over":9,"foodId":1}],
      "fate":{"1":)" + placeList(4) +
                            R"(,"5":)" + PLACE +
                            R"(,"catbox":[{"begin":1800000000,"over":1800000600,"state":true,"foodId":1}]},
      "nickname":"dropped"})");
  ASSERT_EQ(a.kind, Kind::State) << a.problem;
  EXPECT_EQ(a.state.GoldCount, 40);
  EXPECT_EQ(a.state.GiftsData, (std::vector<GiftEntry>{{2, 3}}));
  EXPECT_EQ(a.state.FoodData, (std::vector<FoodEntry>{{1, 2}}));
  EXPECT_EQ(a.state.PetsData, (std::vector<PetBookEntry>{{4, 7}}));  // other pet states are kept
  ASSERT_EQ(a.state.Sync.size(), 1u);
  EXPECT_EQ(a.state.Sync[0].type, RECORD_FOOD_ENDED);
  EXPECT_EQ(a.state.fate->place(1).at(0).petId, 4);
  EXPECT_EQ(a.state.fate->place(5).size(), 1u);
  EXPECT_TRUE(a.state.fate->place(2).empty());
  ASSERT_EQ(a.state.fate->catbox.size(), 1u);
  EXPECT_EQ(a.state.fate->catbox[0].over, 1800000600);
}

// In this form the position gives the place: the first list belongs to place 1, the fifth to place
// 5. Each list carries its own place number as pet, so a shift by one would show up in the loop
// below.
TEST(LoginAnswer, FateAsAListOfPlaceListsHasAnEmptyBox) {
  std::string lists = "[";
  for (int p = 1; p <= 5; ++p) lists += (p > 1 ? "," : "") + placeList(p);
  lists += "]";
  auto a = parseLoginAnswer(R"({"gold":1,"fate":)" + lists + "}");
  ASSERT_EQ(a.kind, Kind::State) << a.problem;
  for (int p = 1; p <= 5; ++p) {
    ASSERT_EQ(a.state.fate->place(p).size(), 1u);
    EXPECT_EQ(a.state.fate->place(p)[0].petId, p);
  }
  EXPECT_TRUE(a.state.fate->catbox.empty());
}

TEST(LoginAnswer, MissingFieldsAreEmptyAndZeroCountsAreDropped) {
  struct Case {
    const char* text;
    std::int64_t gold;
    std::size_t foods, gifts;
  };
  // An unknown key alone is enough for a state, while a table with no keys at all is rejected in
  // the next test. A null gold counts as 0 and 2.0 counts as the whole number 2. In the fourth row
  // the food with count 0 is dropped and the one with count 1 stays, which leaves one entry.
  const Case cases[] = {
      {R"({"gold":3})", 3, 0, 0},
      {R"({"foods":[]})", 0, 0, 0},
      {R"({"somethingElse":1})", 0, 0, 0},
      {R"({"gold":null,"foods":[{"foodId":1,"foodNum":0},{"foodId":2,"foodNum":1}]})", 0, 1, 0},
      {R"({"gold":2.0,"gifts":[{"giftId":1,"giftNum":0}]})", 2, 0, 0},
      {R"({"fate":{"3":[]}})", 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto a = parseLoginAnswer(c.text);
    ASSERT_EQ(a.kind, Kind::State) << c.text << ": " << a.problem;
    EXPECT_EQ(a.state.GoldCount, c.gold) << c.text;
    EXPECT_EQ(a.state.FoodData.size(), c.foods) << c.text;
    EXPECT_EQ(a.state.GiftsData.size(), c.gifts) << c.text;
    // Compares the contents, so an empty list for place 3 must give the same result as having no
    // fate in the answer.
    EXPECT_EQ(*a.state.fate, Fate{}) << c.text;
  }
}

TEST(LoginAnswer, AnythingMalformedIsRejectedNamingTheFault) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // The message gives the path to the fault. List entries are counted from 0 but places from 1,
  // even when the fate is a list: in [[],[{"over":2}]] the fault lies in the second list and is
  // reported as fate.2[0].
  const Case cases[] = {
      {"not json", "not JSON"},
      {R"({"gold":1)", "not JSON"},
      {"[1,2]", "not a table"},
      {"42", "not a table"},
      {"{}", "empty table"},
      {R"({"gold":"100"})", "gold is not a whole number"},
      {R"({"gold":-1})", "gold is negative"},
      {R"({"gold":1.5})", "gold is not a whole number"},
      {R"({"gold":1e300})", "gold is not a whole number"},
      {R"({"gold":18446744073709551615})", "gold is too large"},  // not wrapped round to -1
      {R"({"foods":[{"foodId":1,"foodNum":-2}]})", "foods[0].foodNum is negative"},
      {R"({"foods":[{"foodId":"1","foodNum":2}]})", "foods[0].foodId is not a whole number"},
      {R"({"foods":{"foodId":1}})", "foods is not a list"},
      {R"({"gifts":[{"giftId":1,"giftNum":-1}]})", "gifts[0].giftNum is negative"},
      {R"({"gifts":[5]})", "gifts[0] is not an object"},
      {R"({"pets":[{"petId":true}]})", "pets[0].petId is not a whole number"},
      {R"({"Sync":[{"syncTime":1}]})", "Sync[0].type is missing"},
      {R"({"fate":"soon"})", "fate is neither a table nor a list"},
      {R"({"fate":{"2":[{"begin":"x","over":2}]}})", "fate.2[0].begin is not a whole number"},
      {R"({"fate":[[],[{"over":2}]]})", "fate.2[0].begin is missing"},
      {R"({"fate":{"catbox":[{"begin":1,"over":2,"state":"yes"}]}})", "fate.catbox[0].state is not a boolean"},
  };
  for (const auto& c : cases) {
    auto a = parseLoginAnswer(c.text);
    EXPECT_EQ(a.kind, Kind::Rejected) << c.text;
    EXPECT_NE(a.problem.find(c.problem), std::string::npos) << c.text << " -> " << a.problem;
  }
  // An empty text is not a fault: it has its own kind, apart from the rejected ones above.
  EXPECT_EQ(parseLoginAnswer("").kind, Kind::NoChange);
}

class LoginTest : public ::testing::Test {
 protected:
  // The options hold a lambda that captures this and writes to the members below. Members are
  // built in declaration order and destroyed in reverse, so world has to stay the last one: the
  // fields the lambda fills then exist before it and outlive it.
  LoginTest() : world(options()) {}
  test::TestWorld::Options options() {
    test::TestWorld::Options o;
    // Only stores the callback and does not answer, so each test decides when the answer arrives
    // and what it says.
    o.host.openMine = [this](int autoLogin, const std::string& petList, long long gold,
                             HostFunctions::TextCallback cb) {
      seenAutoLogin = autoLogin;
      seenPetList = petList;
      seenGold = gold;
      callback = std::move(cb);
    };
    return o;
  }
  DataManager& store() { return *world.registry().dataManager; }
  GameState& gm() { return world.registry().GM; }

  // Starts at -1 because 0 is a valid value to pass, so a host that was not called cannot be
  // mistaken for a login with 0.
  int seenAutoLogin = -1;
  std::string seenPetList;
  long long seenGold = -1;
  HostFunctions::TextCallback callback;
  test::TestWorld world;
};

TEST_F(LoginTest, HandsThePetListAndGoldToTheHostAndTakesTheAnswer) {
  store().initGameState();
  gm().GoldCount = 12;
  gm().PetsData = {{3, 2}};
  store().login(2);
  EXPECT_EQ(seenAutoLogin, 2);
  EXPECT_EQ(seenGold, 12);
  const json pets = json::parse(seenPetList);
  // The host gets one entry for each pet in the table, not just those the player has. With only
  // pet 3 in the book at state 2, the loop expects 2 for that pet and 0 for the others.
  ASSERT_EQ(pets.size(), world.registry().tables.PetsTable.size());
  for (const auto& p : pets) {
    // Every field of the pet's record passes through, those the game does not read too.
    EXPECT_TRUE(p.contains("petName") && p.contains("petCharacter") && p.contains("framesName")) << p.dump();
    EXPECT_EQ(p["petState"], p["petId"] == 3 ? 2 : 0);
  }
  ASSERT_TRUE(callback);
  // Read after the login call and before the answer, so the difference checked below counts only
  // saves caused by the answer.
  const int saves = store().saveCount();
  const auto oldFate = gm().fate;
  callback(R"({"gold":500,"foods":[{"foodId":1,"foodNum":4}]})");
  EXPECT_EQ(gm().GoldCount, 500);
  EXPECT_EQ(gm().FoodData, (std::vector<FoodEntry>{{1, 4}}));
  EXPECT_TRUE(gm().PetsData.empty());  // replaced whole
  // The answer has no fate key, yet the old fate must not be carried over.
  EXPECT_NE(gm().fate, oldFate);
  EXPECT_EQ(store().saveCount(), saves + 1);
  EXPECT_TRUE(world.storage.exists("UserFile.txt"));
}

TEST_F(LoginTest, RejectedOrEmptyAnswersLeaveTheStateAlone) {
  store().initGameState();
  gm().GoldCount = 12;
  gm().FoodData = {{2, 1}};
  store().login(0);
  ASSERT_TRUE(callback);
  EXPECT_EQ(seenAutoLogin, 0);
  const int saves = store().saveCount();
  // The last text holds a valid gold of 5 ahead of the faulty gift. Gold must stay 12 all the
  // same, because an answer is taken whole or not at all.
  for (const char* text : {"", "oops", R"({"gold":"lots"})", R"({"gold":5,"gifts":[{"giftId":1,"giftNum":-4}]})"}) {
    const auto linesBefore = world.console.lines.size();
    callback(text);
    EXPECT_EQ(gm().GoldCount, 12) << text;
    EXPECT_EQ(gm().FoodData, (std::vector<FoodEntry>{{2, 1}})) << text;
    // The answer itself, plus one line saying it was not used (none for "no change").
    EXPECT_EQ(world.console.lines.size() - linesBefore, std::string(text).empty() ? 1u : 2u) << text;
  }
  EXPECT_EQ(store().saveCount(), saves);
  EXPECT_TRUE(world.console.contains("giftNum is negative"));
}

// A login that replaces the player: the old player's island is settled first, its gifts
// and events stay the old player's and are queued before anything of the new one; the
// new player starts from the host's state, and no tick credits the old snapshot to it.
TEST_F(LoginTest, ALoginThatReplacesThePlayerSettlesTheOldPlayerFirst) {
  store().initGameState();
  const std::int64_t now = world.clock.now();
  // The end of this stay falls between the start and the jump to now + 10 below, so the departure
  // is overdue when the answer arrives.
  gm().fate->place(1) = {{now - 100, now + 5, true, 7, 3, 2, true}};  // pet 7 leaves in 5 s
  gm().SigninDays = {19'000};
  world.registry().syncManager->syncOnStart();
  // Moves the clock without advancing the scheduler, so the departure has to be settled by the
  // login path itself.
  world.clock.set(now + 10);
  store().login(2);
  ASSERT_TRUE(callback);
  callback(R"({"gold":40,"gifts":[{"giftId":5,"giftNum":1}]})");
  const auto& log = store().SyncData();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().fields["name"], "pet_leave") << "the old player's departure, logged before the replacement";
  // The event carries the moment the stay ended, not the later time at which it was settled.
  EXPECT_EQ(log.back().fields["synctime"], now + 5);
  EXPECT_EQ(gm().GiftsData, (std::vector<GiftEntry>{{5, 1}})) << "the host's gifts, nothing of the old player's";
  EXPECT_EQ(gm().SigninDays, (std::vector<std::int64_t>{19'000})) << "a day paid stays paid";
  // Counted after the replacement, so that an event added by a later tick stands out.
  const auto events = log.size();
  world.clock.set(now + 12);
  // Lets the scheduled work run for two seconds. Work still holding the old player's island would
  // add an event or a gift here, which is why both are compared afterwards.
  world.scheduler.advance(2.0);
  EXPECT_EQ(store().SyncData().size(), events);
  EXPECT_EQ(gm().GiftsData, (std::vector<GiftEntry>{{5, 1}}));
}

// The default options supply no function to open the login, so the call must return with the state
// untouched and no user logged in.
TEST(Login, WithoutAHostNothingHappens) {
  test::TestWorld world;
  world.registry().dataManager->initGameState();
  world.registry().GM.GoldCount = 3;
  world.registry().dataManager->login(0);
  EXPECT_EQ(world.registry().GM.GoldCount, 3);
  EXPECT_EQ(world.registry().dataManager->isUserLogin(), 0);
}

}  // namespace
}  // namespace mirelux
