// The mark on the ways to the warehouse while presents wait that its presents list has not
// shown: on the main island's warehouse and on the warehouse's presents tab. It follows the
// settlement while the game runs and across a restart, and clears when the player looks.
#include <gtest/gtest.h>

#include "app/kit/PresentsSeen.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "core/DataManager.h"
#include "core/FateTestSupport.h"
#include "engine/Button.h"
#include "engine/Sprite.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

constexpr std::int64_t T = 1'700'000'000;
constexpr const char* MARK = "sp_newpresent";

bool marked(GameRun& run) { return run.node<Sprite>(MARK).isVisible(); }

TEST(NewPresentsMark, APetsGoingMarksTheWarehouseUntilThePresentsListShowsIt) {
  auto o = freshOptions(returning());
  o.clock = T;
  GameRun run(o);
  playerWith(run, 0);
  EXPECT_FALSE(marked(run)) << "nothing came yet";
  run.registry().GM.fate->place(3) = {stayAt(T + 2, T + 20, 5, 4, 2)};
  run.script("wait 10");
  EXPECT_FALSE(marked(run)) << "the pet stays: no present yet";
  run.script("wait 15");
  ASSERT_EQ(run.registry().GM.GiftsData, (std::vector<GiftEntry>{{4, 2}}));
  EXPECT_TRUE(marked(run)) << "the main island follows the settlement";
  const Node& house = run.node<Button>("btn_Warehouse");
  const Rect box = house.nodeToWorldTransform().bounds({0, 0, house.contentSize().width, house.contentSize().height});
  EXPECT_TRUE(box.contains(run.node<Node>(MARK).worldCentre())) << "the mark sits on the warehouse";
  expectLooksLike(run, "main-new-present.png");

  // The warehouse opens on its things tab: its presents tab carries the mark too.
  run.script("tap btn_Warehouse\nwait 1.1");
  ASSERT_NE(run.screen<PackageScene>(), nullptr);
  EXPECT_TRUE(marked(run));
  // A look at the things alone changes nothing.
  run.script("tap btn_present\ntap btn_thing");
  EXPECT_FALSE(marked(run)) << "the presents list was shown";
  EXPECT_TRUE(run.storage().exists(PresentsSeen::FILE));
  run.script("tap btn_close\nwait 1.1");
  ASSERT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_FALSE(marked(run));

  // A second going marks it again, though the kind is one the list already shows.
  const std::int64_t now = run.registry().clock().now();
  run.registry().GM.fate->place(1) = {stayAt(now + 1, now + 5, 8, 4, 1)};
  run.script("wait 8");
  EXPECT_EQ(run.registry().GM.GiftsData, (std::vector<GiftEntry>{{4, 3}}));
  EXPECT_TRUE(marked(run));
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
}

// A stay that ends while the game is closed is credited by the start-up replay: the next
// start marks the warehouse; once looked at, a further start does not.
TEST(NewPresentsMark, TheStartUpReplayMarksWhatCameWhileTheGameWasClosed) {
  auto o = freshOptions(returning());
  o.clock = T;
  {
    GameRun run(o);
    playerWith(run, 0);
    run.registry().GM.fate->place(2) = {freeAt(T, T + 60), stayAt(T + 60, T + 300, 16, 9, 1)};
    run.registry().dataManager->saveGameState();
    EXPECT_FALSE(marked(run));
    run.script("quit");
  }
  // Back within ten minutes, so no diary of the absence covers the island.
  o.clock = T + 9 * 60;
  {
    GameRun run(o);
    toMainIsland(run);
    ASSERT_NE(run.screen<MainIsland>(), nullptr);
    ASSERT_EQ(run.registry().GM.GiftsData, (std::vector<GiftEntry>{{9, 1}}));
    EXPECT_TRUE(marked(run)) << "the replay at start-up credited a present";
    run.script("login on");
    ASSERT_NE(enter<PackageScene>(run, "PackageScene"), nullptr);
    run.script("tap btn_present");
    EXPECT_FALSE(marked(run));
    EXPECT_EQ(run.storage().read(PresentsSeen::FILE).value_or(""),
              std::to_string(run.registry().GM.SettledUntil) + "\n");
    run.script("quit");
  }
  o.clock = T + 18 * 60;
  GameRun run(o);
  toMainIsland(run);
  EXPECT_FALSE(marked(run)) << "seen before the restart";
}

// The shop's two notices lead to the warehouse (to its things, and to its presents to
// sell): each carries the mark while presents wait unseen, and only then.
TEST(NewPresentsMark, TheShopsNoticesCarryTheMarkWhilePresentsWaitUnseen) {
  struct Case {
    std::int64_t gold;  // enough for the fish biscuits or not
    bool newPresents;
  };
  for (const Case& c : {Case{1000, true}, Case{1000, false}, Case{0, true}, Case{0, false}}) {
    SCOPED_TRACE(std::to_string(c.gold) + (c.newPresents ? " gold, new presents" : " gold, nothing new"));
    GameRun run(freshOptions(returning()));
    playerWith(run, c.gold);
    GameState& gm = run.registry().GM;
    if (c.newPresents)
      gm.Sync.push_back({RECORD_STAY_ENDED, gm.SettledUntil, gm.SettledUntil - 60, gm.SettledUntil, 0, 2, 7, 4, 1});
    auto* shop = enter<ShopScene>(run, "ShopScene");
    ASSERT_NE(shop, nullptr);
    tapOn(run, shop->cells().at(1)->buyButton());
    tapOn(run, shop->openDialog()->content().require<Button>("btn_buy"));
    ASSERT_NE(shop->openDialog(), nullptr);
    Node& notice = shop->openDialog()->content();
    EXPECT_NE(notice.find(c.gold > 0 ? "btn_gock" : "btn_gosell"), nullptr) << "the notice that follows";
    EXPECT_EQ(notice.require<Sprite>(MARK).isVisible(), c.newPresents);
    if (c.gold > 0 && c.newPresents) expectLooksLike(run, "shop-bought-marked.png");
  }
}

// The main island shows the gold as the other screens do, and catches up when the day's
// reward or a sale elsewhere changes it.
TEST(MainIslandGold, TheGoldShowsInItsPillAndFollowsTheStore) {
  GameRun run(freshOptions(returning()));
  playerWith(run, 321);
  run.script("wait 0.3");
  auto& gold = run.node<Text>("goldnum_text");
  EXPECT_EQ(gold.getString(), "321");
  struct Case {
    std::int64_t gold;
    const char* shown;
  };
  const Node& pill = run.node<Node>("gold");
  const double coinRight = pill.contentSize().height;  // the coin is as wide as the pill is high
  for (const Case& c : {Case{0, "0"}, Case{9'999'999, "9999999"}, Case{12'345'678, "12.3M"}}) {
    SCOPED_TRACE(c.shown);
    run.registry().GM.GoldCount = c.gold;
    run.script("wait 0.3");
    EXPECT_EQ(gold.getString(), c.shown);
    // Inside its pill and clear of the coin, as the other screens' numbers are.
    const double width = run.director().resources().measureText(gold.getString(), gold.fontSize()).width;
    EXPECT_GT(gold.position().x - width / 2, coinRight);
    EXPECT_LT(gold.position().x + width / 2, pill.contentSize().width);
  }
}

}  // namespace
}  // namespace mirelux::test
