// The player's actions: each is one path through the core that changes the state,
// saves it once and then appends its event, whatever screen calls it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/PlayerActions.h"
#include "core/StateFile.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

// Remembers which file each write or append went to, in order.
class RecordingStorage : public MemoryStorage {
 public:
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override {
    order.push_back(name);
    return MemoryStorage::writeAtomic(name, bytes);
  }
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override {
    order.push_back(name);
    return MemoryStorage::append(name, bytes);
  }
  std::vector<std::string> order;
};

bool isStateFile(const std::string& name) { return name.rfind("UserFile", 0) == 0; }
bool isLogFile(const std::string& name) { return name.rfind("syncdata", 0) == 0; }

struct Actions : ::testing::Test {
  RecordingStorage disk;
  test::TestWorld world{[this] {
    test::TestWorld::Options o;
    o.storage = &disk;
    return o;
  }()};
  Registry& r = world.registry();
  DataManager& store = *r.dataManager;
  PlayerActions& actions = *r.actions;

  void SetUp() override {
    store.initGameState();
    r.GM.GoldCount = 500;
    r.GM.FoodData = {{1, 2}, {2, 1}};
    r.GM.GiftsData = {{3, 4}};
    disk.order.clear();
  }
};

TEST_F(Actions, EachActionSavesOnceThenAppendsItsOneEvent) {
  struct Case {
    const char* event;
    std::function<bool(PlayerActions&)> act;
  };
  const std::vector<Case> cases = {
      {"buy_food", [](PlayerActions& a) { return a.buyFood(1, 2, 120).has_value(); }},
      {"sell_gift", [](PlayerActions& a) { return a.sellGift(3, 0, 2, 10).has_value(); }},
      {"sell_gift", [](PlayerActions& a) { return a.sellGift(3, 5, std::nullopt, 10).has_value(); }},
      {"place_food", [](PlayerActions& a) { return a.putFood(1, 0).has_value(); }},
      {"change_food", [](PlayerActions& a) { return a.putFood(2, 1).has_value(); }},
      {"signin", [](PlayerActions& a) { return a.signin(300); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    const int saves = store.saveCount();
    const std::size_t events = store.SyncData().size();
    disk.order.clear();
    ASSERT_TRUE(c.act(actions));
    EXPECT_EQ(store.saveCount(), saves + 1);
    ASSERT_EQ(store.SyncData().size(), events + 1);
    EXPECT_EQ(store.SyncData().back().fields["name"], c.event);
    // The state reaches the disk before the event does.
    auto firstState = std::find_if(disk.order.begin(), disk.order.end(), isStateFile);
    auto firstLog = std::find_if(disk.order.begin(), disk.order.end(), isLogFile);
    ASSERT_NE(firstState, disk.order.end());
    ASSERT_NE(firstLog, disk.order.end());
    EXPECT_LT(firstState, firstLog);
  }
  EXPECT_EQ(r.GM.GoldCount, 500 - 120 + 20 + 20 + 300);
  EXPECT_TRUE(r.GM.GiftsData.empty()) << "selling all sold the rest of the entry";
  EXPECT_EQ(r.GM.FoodData, (std::vector<FoodEntry>{{1, 3}})) << "two bought, one used; the other food used up";
}

TEST_F(Actions, RefusedActionsChangeSaveAndLogNothing) {
  struct Case {
    const char* what;
    std::function<bool(PlayerActions&)> act;
  };
  const std::vector<Case> cases = {
      {"gold short of the total", [](PlayerActions& a) { return a.buyFood(1, 1, 501).has_value(); }},
      {"a gift not owned", [](PlayerActions& a) { return a.sellGift(9, 0, 1, 10).has_value(); }},
      {"a food not owned", [](PlayerActions& a) { return a.putFood(7, 0).has_value(); }},
      {"a negative reward", [](PlayerActions& a) { return a.signin(-5); }},
  };
  const GameState before = r.GM;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.act(actions));
  }
  r.GM.FoodData.push_back({99, 1});  // a food the things table does not know
  EXPECT_FALSE(actions.putFood(99, 2).has_value());
  EXPECT_EQ(r.GM.FoodData.back(), (FoodEntry{99, 1})) << "the unit is kept";
  r.GM.FoodData.pop_back();
  EXPECT_EQ(r.GM.GoldCount, before.GoldCount);
  EXPECT_EQ(r.GM.FoodData, before.FoodData);
  EXPECT_EQ(r.GM.GiftsData, before.GiftsData);
  EXPECT_TRUE(r.GM.fate->catbox.empty());
  EXPECT_TRUE(store.SyncData().empty());
  EXPECT_TRUE(disk.order.empty());
}

}  // namespace
}  // namespace mirelux
