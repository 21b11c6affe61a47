// The economy end to end, through the buttons: food bought in the shop reaches the
// warehouse and the cat box, presents sold there pay for it, and all of it is in the
// saved game after a restart.
#include <gtest/gtest.h>

#include "app/scenes/ItemCell.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/PresentCell.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "core/DataManager.h"
#include "engine/Button.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

TEST(ShopRoundTrip, PresentsSoldBuyFoodThatIsUsedAndEverythingSurvivesARestart) {
  auto o = freshOptions(returning());
  o.signinGold = 0;  // the restart's daily reward would blur the gold
  std::int64_t goldLeft = 0;
  {
    GameRun run(o);
    // Two gold coins (30 each) make up the price of the fish biscuits with the gold held.
    const std::int64_t price = run.registry().tables.ThingsTable.at(1).thingsPrice;
    const std::int64_t coins = 2 * run.registry().tables.GiftsTable.at(9).giftPrice;
    ASSERT_GE(price, coins);
    playerWith(run, price - coins, {}, {{9, 2}});
    run.registry().dataManager->saveGameState();
    run.script("tap btn_Warehouse\nwait 1.1\ntap btn_present");
    auto* w = run.screen<PackageScene>();
    ASSERT_NE(w, nullptr);
    tapOn(run, w->presentCells()[0]->sellButton());
    run.script("tap btn_sellout\ntap btn_close\nwait 1.1\ntap btn_Shop\nwait 1.1");
    auto* shop = run.screen<ShopScene>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(textOf(*shop, "goldnum_text"), std::to_string(price));
    tapOn(run, shop->cells().at(1)->buyButton());  // fish biscuits
    tapOn(run, shop->openDialog()->content().require<Button>("btn_buy"));
    run.script("tap btn_gock\nwait 1.1");
    w = run.screen<PackageScene>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->itemCells().size(), 1u);
    EXPECT_EQ(textOf(*w->itemCells()[0], "num_text"), "1");
    run.script("tap btn_use\ntap btn_confirm\nwait 1.1");
    EXPECT_NE(run.registry().myGM.get("OwnIsland"), nullptr);
    EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), dynamic_cast<RegisteredScreen*>(run.running()));

    std::vector<std::string> names;
    for (const auto& e : run.registry().dataManager->SyncData()) names.push_back(e.fields["name"]);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"sell_gift", "buy_food", "place_food"}));
    goldLeft = run.registry().GM.GoldCount;
    EXPECT_EQ(goldLeft, 0);
  }
  GameRun again(o);
  toMainIsland(again);
  const GameState& gm = again.registry().GM;
  EXPECT_EQ(gm.GoldCount, goldLeft);
  EXPECT_TRUE(gm.FoodData.empty());
  EXPECT_TRUE(gm.GiftsData.empty());
  ASSERT_FALSE(gm.fate->catbox.empty());
  EXPECT_EQ(gm.fate->catbox.back().foodId, 1);
}

}  // namespace
}  // namespace mirelux::test
