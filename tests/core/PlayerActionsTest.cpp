// The player's actions: each is one path through the core that changes the state,
// saves it once and then appends its event, whatever screen calls it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/GameStateJson.h"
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

namespace mirelux {
namespace {

using nlohmann::json;

// A directory whose process is killed after `allowed` more changes reach it: from then
// on nothing more is written (the game runs on in memory, as if already gone).
class KillableStorage : public MemoryStorage {
 public:
  int allowed = 1 << 30;
  int done = 0;
  std::optional<std::string> writeAtomic(const std::string& name, const std::string& bytes) override {
    if (!step()) return std::nullopt;
    return MemoryStorage::writeAtomic(name, bytes);
  }
  std::optional<std::string> append(const std::string& name, const std::string& bytes) override {
    if (!step()) return std::nullopt;
    return MemoryStorage::append(name, bytes);
  }
  bool rename(const std::string& from, const std::string& to) override {
    if (!step()) return true;
    return MemoryStorage::rename(from, to);
  }

 private:
  bool step() {
    if (done >= allowed) return false;
    ++done;
    return true;
  }
};

// What must agree: the state (without its bookkeeping) and the event log.
struct Saved {
  json state;
  std::vector<json> log;
  bool operator==(const Saved&) const = default;
};

Saved savedOf(Registry& r) {
  json state = gameStateToJson(r.GM);
  state.erase("LastEvents");
  state.erase("SettledUntil");
  Saved s{state, {}};
  for (const auto& e : r.dataManager->SyncData()) s.log.push_back(e.toJson());
  return s;
}

void playTheDay(Registry& r, const std::function<void()>& checkpoint) {
  PlayerActions& a = *r.actions;
  checkpoint();
  a.buyFood(1, 2, 120);
  checkpoint();
  a.sellGift(3, 0, 2, 10);
  checkpoint();
  a.putFood(1, 0);
  checkpoint();
  a.dailyReward(300, 19'675);
  checkpoint();
  a.sellGift(3, 0, std::nullopt, 10);
  checkpoint();
  a.putFood(2, 0);
  checkpoint();
  a.signin(40);
  checkpoint();
}

test::TestWorld::Options on(Storage& disk) {
  test::TestWorld::Options o;
  o.storage = &disk;
  return o;
}

// The game killed at every write of a day of actions: the next start finds the state
// and the event log agreeing on one of the moments between two actions.
TEST(ActionKills, AfterAKillAtAnyWriteTheStateAndTheLogAgree) {
  KillableStorage seed;
  {
    test::TestWorld world(on(seed));
    Registry& r = world.registry();
    r.dataManager->initGameState();
    r.GM.GoldCount = 500;
    r.GM.FoodData = {{1, 2}, {2, 1}};
    r.GM.GiftsData = {{3, 4}};
    r.dataManager->saveGameState();
  }
  std::vector<Saved> moments;
  int writes = 0;
  {
    KillableStorage disk = seed;
    test::TestWorld world(on(disk));
    Registry& r = world.registry();
    r.dataManager->initGameState();
    disk.done = 0;
    playTheDay(r, [&] { moments.push_back(savedOf(r)); });
    writes = disk.done;
  }
  ASSERT_GT(writes, 10);
  for (int k = 0; k <= writes; ++k) {
    SCOPED_TRACE("killed after " + std::to_string(k) + " writes");
    KillableStorage disk = seed;
    {
      test::TestWorld world(on(disk));
      Registry& r = world.registry();
      r.dataManager->initGameState();
      disk.done = 0;
      disk.allowed = k;
      playTheDay(r, [] {});
    }
    disk.allowed = 1 << 30;
    test::TestWorld again(on(disk));
    again.registry().dataManager->initGameState();
    const Saved found = savedOf(again.registry());
    EXPECT_NE(std::find(moments.begin(), moments.end(), found), moments.end())
        << "state " << found.state.dump() << "\nwith " << found.log.size() << " events";
  }
}

// The day's reward pays once per day, also when the clock goes back or the game is
// killed and started again, and a day older than every day kept never pays.
TEST(ActionKills, TheDailyRewardPaysEachDayOnce) {
  MemoryStorage disk;
  {
    test::TestWorld world(on(disk));
    Registry& r = world.registry();
    r.dataManager->initGameState();
    EXPECT_TRUE(r.actions->dailyReward(300, 100));
    EXPECT_FALSE(r.actions->dailyReward(300, 100));
    EXPECT_TRUE(r.actions->dailyReward(300, 101));
    EXPECT_FALSE(r.actions->dailyReward(300, 100)) << "a clock set back a day";
  }
  test::TestWorld world(on(disk));
  Registry& r = world.registry();
  r.dataManager->initGameState();
  EXPECT_FALSE(r.actions->dailyReward(300, 101)) << "kept across a restart, in the state";
  EXPECT_EQ(r.GM.GoldCount, 600);
  for (std::int64_t day = 102; day < 102 + 70; ++day) ASSERT_TRUE(r.actions->dailyReward(1, day));
  EXPECT_EQ(r.GM.SigninDays.size(), PlayerActions::DAYS_KEPT);
  EXPECT_FALSE(r.actions->dailyReward(1, 105)) << "older than every day kept";
  std::size_t signins = 0;
  for (const auto& e : r.dataManager->SyncData()) signins += e.fields["name"] == "signin";
  EXPECT_EQ(signins, 72u);
}

}  // namespace
}  // namespace mirelux

#include "core/SyncManager.h"

namespace mirelux {
namespace {

// The main state file damaged: the game falls back on the backup, one change older than
// the newest events of the log, and brings it forward by them, so what the server may
// already have is not lost and no gift is credited twice.
TEST(ActionKills, ARestoredBackupIsBroughtForwardByTheLog) {
  const std::int64_t t0 = 1'700'000'000;
  MemoryStorage disk;
  test::TestWorld::Options o = on(disk);
  o.clock = t0;
  Saved before;
  std::int64_t after = 0;
  {
    test::TestWorld world(o);
    Registry& r = world.registry();
    r.dataManager->initGameState();
    r.GM.GoldCount = 500;
    r.GM.FoodData = {{1, 2}};
    r.GM.GiftsData = {{3, 4}};
    r.dataManager->saveGameState();
    ASSERT_TRUE(r.actions->putFood(1, 0));
    ASSERT_TRUE(r.actions->sellGift(3, 0, 1, 10));
    // The first stay that ends, and a tick just after it: the last change credits it.
    std::int64_t firstEnd = 0;
    for (const auto& list : r.GM.fate->places)
      for (const auto& i : list)
        if (i.state && (firstEnd == 0 || i.over < firstEnd)) firstEnd = i.over;
    ASSERT_GT(firstEnd, 0);
    after = firstEnd + 1;
    world.clock.set(after);
    r.syncManager->syncFromFate(after);
    before = savedOf(r);
  }
  disk.files["UserFile.txt"] = "damaged";
  o.clock = after;
  test::TestWorld again(o);
  again.registry().dataManager->initGameState();
  EXPECT_TRUE(again.console.contains("brought forward by"));
  Saved found = savedOf(again.registry());
  // The settlement records are the device's own bookkeeping: after a restore the start-up
  // pass may add a record the lost change had made before the one taken in.
  // The change counter counts this device's saves, and bringing the backup forward is one.
  EXPECT_GE(found.state.value("Changes", 0), before.state.value("Changes", 0));
  for (Saved* s : {&found, &before}) {
    s->state.erase("Changes");
    std::stable_sort(s->state["Sync"].begin(), s->state["Sync"].end(),
                     [](const json& a, const json& b) { return a["syncTime"] < b["syncTime"]; });
  }
  EXPECT_EQ(found.state, before.state);
  EXPECT_EQ(found.log, before.log) << "nothing logged twice";
}

}  // namespace
}  // namespace mirelux
