/*
 * Drives the shop's purchase dialog by simulated taps and checks the quantity, the total, the
 * gold, the owned food, the saves and the event log. The fixture starts a game, enters the shop
 * and opens the dialog for one thing, so a test begins at one unit with the shop disabled. Buying
 * or lacking gold replaces that dialog with a notice, which the fixture's helpers reach by asking
 * the shop for its open dialog at the time of the call. The last test builds its own run instead,
 * because it needs the Android option.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/layer/BuyGoldTipLayer.h"
#include "app/layer/BuySuccessLayer.h"
#include "app/layer/BuyTipLayer.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "core/ConfigTables.h"
#include "core/DataManager.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TouchDispatcher.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

// The shop entered with this gold and these foods, the purchase dialog opened for a thing.
struct Purchase {
  // The order matters: gold and food are set before the shop is entered, and the save count is
  // read after entering but before the buy tap. The tap takes row thing - 1, so the helper relies
  // on thing 1 being in row 0, thing 2 in row 1 and so on, while the cells are looked up by the
  // thing's id.
  explicit Purchase(std::int64_t gold, std::vector<FoodEntry> food = {}, std::int64_t thing = 1,
                    const SavedSettings& s = returning())
      : run(freshOptions(s)) {
    playerWith(run, gold, std::move(food));
    shop = enter<ShopScene>(run, "ShopScene");
    price = run.registry().tables.ThingsTable.at(thing).thingsPrice;
    savesBefore = store().saveCount();
    auto& list = run.node<ListView>("shop_list");
    tapInRow(run, list, static_cast<size_t>(thing - 1), shop->cells().at(thing)->buyButton());
  }
  DataManager& store() { return *run.registry().dataManager; }
  // Looks the open dialog up afresh, so the same call reaches the purchase dialog before a buy and
  // the notice after it. A dialog must be open, and a reference kept from here should not be used
  // across a press that closes or replaces the dialog.
  Node& tip() { return shop->openDialog()->content(); }
  // Taps the button in whichever dialog is open, finding it again for each tap. With times 0 it
  // taps nothing, which the case tables use for "no adds" or "no reduces".
  void press(const std::string& button, int times = 1) {
    for (int i = 0; i < times; ++i) tapOn(run, tip().require<Button>(button));
  }
  // The backdrop sprite, wherever the shop keeps it (on its dialog stack's dimmer).
  Sprite* backdrop() { return findBackdrop(*shop); }
  // Searches depth first, the node itself before its children, and returns the first sprite with
  // the backdrop's picture. A null result means that none is in the tree, which is how the tests
  // see that a closed dialog took its backdrop along.
  static Sprite* findBackdrop(Node& n) {
    if (auto* s = dynamic_cast<Sprite*>(&n); s && s->pictureName() == "gray_bg.png") return s;
    for (const auto& c : n.children())
      if (Sprite* s = findBackdrop(*c)) return s;
    return nullptr;
  }
  // True only if both the list and the close button answer; one disabled control is enough for
  // false.
  bool shopEnabled() {
    return run.node<ListView>("shop_list").isEnabled() && run.node<Button>("btn_close").isEnabled();
  }

  GameRun run;
  ShopScene* shop = nullptr;
  // The price of one unit of the thing, from the tables the run itself loaded.
  std::int64_t price = 0;
  // The baseline for save checks: entering the shop is already counted in it, while opening the
  // dialog and whatever follows is not.
  int savesBefore = 0;
};

// Held down, + steps again after 0.4 s and then every 0.08 s, until it is lifted; the lift
// after a repeat adds no step, and a tap still adds one. − does the same downwards.
TEST(PurchaseDialog, HoldingAQuantityButtonStepsAgainUntilLifted) {
  Purchase p(1000000);
  auto count = [&] { return std::stoi(textOf(p.tip(), "count_text")); };
  // Holds the button for the given time and returns the count read just before the lift. The 0.2 s
  // after the lift is longer than two repeat steps of 0.08 s, so a repeat that went on, or a tap
  // added by the lift, would change the count.
  auto hold = [&](const char* button, double seconds) {
    const Vec2 at = p.tip().require<Button>(button).worldCentre();
    p.run.director().postTouch(Director::TouchPhase::Began, at);
    p.run.script("wait " + std::to_string(seconds));
    const int held = count();
    p.run.director().postTouch(Director::TouchPhase::Ended, at);
    p.run.script("wait 0.2");
    EXPECT_EQ(count(), held) << "the lift after a repeat adds nothing";
    return held;
  };
  p.run.audio().clearRecord();
  // A press lifted before the repeat is a tap.
  const Vec2 add = p.tip().require<Button>("btn_add").worldCentre();
  p.run.director().postTouch(Director::TouchPhase::Began, add);
  p.run.script("wait 0.3");
  // 0.3 s is short of the 0.4 s delay, and a tap counts at the lift, so the count is still 1 here
  // and becomes 2 below.
  EXPECT_EQ(count(), 1) << "not yet a repeat";
  p.run.director().postTouch(Director::TouchPhase::Ended, add);
  p.run.script("wait 0.2");
  EXPECT_EQ(count(), 2);
  // Held 0.8 s: a step at 0.4 s and five more by 0.8 s.
  const int afterHold = hold("btn_add", 0.8);
  // The count was 2: one step at 0.4 s and five more at 0.48 to 0.80 s make 8. One step either way
  // is allowed, because the last one falls right at the end of the wait.
  EXPECT_GE(afterHold, 7);
  EXPECT_LE(afterHold, 9);
  EXPECT_TRUE(p.run.errors.empty());
  EXPECT_EQ(textOf(p.tip(), "allprice_text"), std::to_string(p.price * afterHold));
  p.press("btn_add");
  EXPECT_EQ(count(), afterHold + 1);
  // The count is at most 10 here, and 3 s leave time for about 33 steps, so the hold runs well
  // past the point where it reaches 1.
  EXPECT_EQ(hold("btn_reduce", 3), 1) << "down to one, and no further";
  EXPECT_EQ(p.run.sounds(Call::PlayEffect), 0u) << "the quantity buttons are silent";
}

// A held button stops as soon as the finger slides off it, even within the tap's slop,
// and goes on again after the hold's delay when the finger comes back.
TEST(PurchaseDialog, AHeldButtonStopsWhenTheFingerSlidesOffIt) {
  Purchase p(1000000);
  auto count = [&] { return std::stoi(textOf(p.tip(), "count_text")); };
  Button& add = p.tip().require<Button>("btn_add");
  const Vec2 centre = add.worldCentre();
  const double half = add.contentSize().width / 2;
  const Vec2 nearEdge{centre.x + half - 6, centre.y}, off{centre.x + half + 8, centre.y};  // 14 points apart
  // The slide has to stay below the slop; otherwise the stop could come from the touch no longer
  // being a tap instead of from the finger leaving the button.
  ASSERT_LT(off.x - nearEdge.x, TouchDispatcher::TAP_SLOP);
  p.run.director().postTouch(Director::TouchPhase::Began, nearEdge);
  p.run.script("wait 0.6");
  const int held = count();
  // Steps are due at 0.4, 0.48 and 0.56 s, which makes 4; the check leaves room for one step less.
  EXPECT_GE(held, 3);
  p.run.director().postTouch(Director::TouchPhase::Moved, off);
  p.run.script("wait 1");
  // A repeat still running would have added about twelve steps in this second.
  EXPECT_EQ(count(), held) << "off the button: no more steps";
  EXPECT_FALSE(add.isHighlighted());
  p.run.director().postTouch(Director::TouchPhase::Moved, nearEdge);
  p.run.script("wait 0.3");
  // 0.3 s after the return is still within the 0.4 s delay. The next wait brings it to 0.6 s, so
  // steps must have come by then.
  EXPECT_EQ(count(), held) << "back on: the hold starts again from its delay";
  p.run.script("wait 0.3");
  EXPECT_GT(count(), held);
  p.run.director().postTouch(Director::TouchPhase::Ended, nearEdge);
  const int lifted = count();
  // Longer than the 0.4 s delay, so a hold that wrongly began anew at the lift would show as well.
  p.run.script("wait 0.5");
  EXPECT_EQ(count(), lifted);
}

// Max takes as many as the gold pays for in full, within 1 … 99; the purchase then goes
// through. Without gold for one unit it keeps one, and buying shows the notice.
TEST(PurchaseDialog, MaxTakesAsManyAsTheGoldPaysFor) {
  struct Case {
    std::int64_t units;  // the gold, in unit prices
    std::int64_t extra;  // and this much gold more
    std::int64_t count;
  };
  // With unit price p, 5p - 1 gold pays for 4 units; 0 units less 1 is raised to 0 gold and keeps
  // one unit; 150p would pay for 150 but stops at 99, leaving 51p after the purchase.
  for (const Case& c : {Case{5, 0, 5}, Case{5, -1, 4}, Case{0, -1, 1}, Case{150, 0, 99}, Case{1, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.units) + " units " + std::to_string(c.extra));
    // The gold depends on the price, so a first run is built just to read it and is gone again
    // before the run under test starts.
    const std::int64_t price = Purchase(0).price;
    const std::int64_t gold = std::max<std::int64_t>(0, c.units * price + c.extra);
    Purchase p(gold);
    p.run.audio().clearRecord();
    // Brings the count to 3 first, so the cases that expect 1 show that max also lowers the
    // quantity.
    p.press("btn_add", 2);
    p.press("btn_max");
    EXPECT_EQ(p.shop->quantity()->count(), c.count);
    EXPECT_EQ(textOf(p.tip(), "count_text"), std::to_string(c.count));
    EXPECT_EQ(textOf(p.tip(), "allprice_text"), std::to_string(c.count * price));
    EXPECT_EQ(p.run.sounds(Call::PlayEffect), 0u) << "silent as the other quantity buttons";
    p.press("btn_buy");
    const bool affordable = gold >= price;
    // The success notice must appear exactly when the gold covers one unit; in the case without
    // gold, the purchase fails although the count is 1.
    EXPECT_EQ(dynamic_cast<BuySuccessLayer*>(p.shop->openDialog()) != nullptr, affordable);
    EXPECT_EQ(p.run.registry().GM.GoldCount, affordable ? gold - c.count * price : gold);
  }
}

TEST(PurchaseDialog, OpensOverABackdropWithOneUnitAndDisablesTheShop) {
  Purchase p(100, {}, 2);
  ASSERT_NE(dynamic_cast<BuyTipLayer*>(p.shop->openDialog()), nullptr);
  const ThingRecord& thing = p.run.registry().tables.ThingsTable.at(2);
  EXPECT_EQ(p.tip().require<ImageView>("itembg_tip").pictureName(), thing.thingsTip);
  EXPECT_EQ(p.tip().require<ImageView>("item_icon").pictureName(), thing.thingsIcon);
  EXPECT_EQ(textOf(p.tip(), "count_text"), "1");
  EXPECT_EQ(textOf(p.tip(), "allprice_text"), std::to_string(p.price));
  expectLooksLike(p.run, "shop-purchase.png");

  Sprite* backdrop = p.backdrop();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->scaleX(), 2);
  EXPECT_EQ(backdrop->scaleY(), 2);
  // The middle of a 750 x 1334 screen.
  EXPECT_EQ(backdrop->worldCentre(), (Vec2{375, 667}));
  EXPECT_LT(backdrop->localZOrder(), p.shop->openDialog()->localZOrder());
  EXPECT_FALSE(p.shopEnabled());
  EXPECT_EQ(p.run.sounds(Call::PlayEffect, "btn.wav"), 1u);

  // The disabled shop takes no taps: neither another cell's buy button nor the close button.
  p.run.script("tap btn_close");
  EXPECT_EQ(p.run.running(), p.shop);
  EXPECT_NE(dynamic_cast<BuyTipLayer*>(p.shop->openDialog()), nullptr);
}

TEST(PurchaseDialog, QuantityStaysWithin1And99AndTheButtonsAreSilent) {
  struct Case {
    int adds, reduces;
    std::int64_t count;
  };
  // Presses beyond a limit are dropped, not remembered: 99 adds from 1 stop at 99, so one reduce
  // gives 98; 3 adds and 5 reduces go up to 4 and then stop at 1.
  for (const Case& c : {Case{0, 1, 1}, Case{98, 0, 99}, Case{99, 0, 99}, Case{99, 1, 98}, Case{3, 5, 1}}) {
    SCOPED_TRACE(std::to_string(c.adds) + " adds, " + std::to_string(c.reduces) + " reduces");
    // No gold at all, yet the count still climbs to 99: the + button does not look at the gold,
    // which matters for max and for buying.
    Purchase p(0);
    p.run.audio().clearRecord();
    p.press("btn_add", c.adds);
    p.press("btn_reduce", c.reduces);
    EXPECT_EQ(p.shop->quantity()->count(), c.count);
    EXPECT_EQ(textOf(p.tip(), "count_text"), std::to_string(c.count));
    EXPECT_EQ(textOf(p.tip(), "allprice_text"), std::to_string(c.count * p.price));
    EXPECT_EQ(p.run.sounds(Call::PlayEffect), 0u);
  }
}

TEST(PurchaseDialog, BuyingAppliesShowsSavesThenLogs) {
  struct Case {
    const char* what;
    std::vector<FoodEntry> owned;
    int adds;
    std::vector<FoodEntry> after;
    std::int64_t foodBefore, foodAfter;
  };
  // Thing 1 bought; gold is exactly the total, so it ends at 0.
  for (const Case& c : {Case{"not owned: appended at the end", {{3, 1}}, 2, {{3, 1}, {1, 3}}, 0, 3},
                        Case{"owned twice: the first entry raised in place",
                             {{3, 1}, {1, 2}, {1, 4}},
                             2,
                             {{3, 1}, {1, 5}, {1, 4}},
                             2,
                             5},
                        Case{"one unit", {}, 0, {{1, 1}}, 0, 1}}) {
    SCOPED_TRACE(c.what);
    const std::int64_t units = c.adds + 1;
    // Read straight from the tables because the gold must be known before the run is built; the
    // assertion after it makes sure that the run uses the same price.
    const std::int64_t price = ConfigTables::load(MIRELUX_SOURCE_DIR).ThingsTable.at(1).thingsPrice;  // as shipped
    Purchase p(units * price, c.owned);
    ASSERT_EQ(p.price, price);
    p.run.registry().debugSwitch = 1;  // the store names each save on the console
    p.press("btn_add", c.adds);
    // Drops the lines of earlier saves, since the search below takes the first match and must find
    // the save made by this purchase.
    p.run.console.lines.clear();
    p.press("btn_buy");

    const GameState& gm = p.run.registry().GM;
    EXPECT_EQ(gm.GoldCount, 0);
    EXPECT_EQ(gm.FoodData, c.after);
    EXPECT_EQ(textOf(*p.shop, "goldnum_text"), "0");
    // Exactly one save for the purchase; changing the quantity saves nothing.
    EXPECT_EQ(p.store().saveCount(), p.savesBefore + 1);
    ASSERT_FALSE(p.store().SyncData().empty());
    const auto& event = p.store().SyncData().back().fields;
    EXPECT_EQ(event["name"], "buy_food");
    EXPECT_EQ(event["type"], 1);
    EXPECT_EQ(event["foodId"], 1);
    EXPECT_EQ(event["before"], (nlohmann::json{{"gold", units * price}, {"foodNum", c.foodBefore}}));
    EXPECT_EQ(event["after"], (nlohmann::json{{"gold", 0}, {"foodNum", c.foodAfter}}));
    EXPECT_EQ(event["synctime"], p.run.clock.now());

    // Saved before logged.
    const auto& lines = p.run.console.lines;
    auto saved = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("saving the game state") != std::string::npos;
    });
    auto logged = std::find(lines.begin(), lines.end(), "buyFood_toServer");
    // Both lines must exist before their places are compared: a missing line gives the end
    // position, and the order would then say nothing.
    ASSERT_NE(saved, lines.end());
    ASSERT_NE(logged, lines.end());
    EXPECT_LT(saved, logged);

    // The success notice over the same backdrop; the shop stays disabled.
    EXPECT_NE(dynamic_cast<BuySuccessLayer*>(p.shop->openDialog()), nullptr);
    EXPECT_NE(p.backdrop(), nullptr);
    EXPECT_FALSE(p.shopEnabled());
    EXPECT_EQ(p.shop->find("BuyTipLayer"), nullptr) << "the purchase dialog is gone";
  }
}

TEST(PurchaseDialog, GoldOneShortShowsTheNoticeAndChangesNothing) {
  // Three units at 60 cost 180 and the player has 179. The 60 is written out, so the test needs
  // thing 1 to cost at least that.
  const std::int64_t total = 3 * 60;
  Purchase p(total - 1, {{1, 2}});
  p.press("btn_add", 2);
  // Counted after the quantity was chosen, so the comparison below covers the refused purchase
  // alone.
  const size_t events = p.store().SyncData().size();
  p.press("btn_buy");
  EXPECT_NE(dynamic_cast<BuyGoldTipLayer*>(p.shop->openDialog()), nullptr);
  EXPECT_NE(p.backdrop(), nullptr);
  EXPECT_EQ(p.run.registry().GM.GoldCount, total - 1);
  EXPECT_EQ(p.run.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 2}}));
  EXPECT_EQ(p.store().SyncData().size(), events);
  EXPECT_EQ(p.store().saveCount(), p.savesBefore);
  EXPECT_FALSE(p.shopEnabled());

  p.run.audio().clearRecord();
  p.press("btn_ok");
  EXPECT_EQ(p.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
  EXPECT_EQ(p.shop->openDialog(), nullptr);
  EXPECT_EQ(p.backdrop(), nullptr);
  EXPECT_TRUE(p.shopEnabled());
  EXPECT_EQ(textOf(*p.shop, "goldnum_text"), std::to_string(total - 1));
}

// The notice says what to do and leads there: the warehouse's presents, ready to sell.
TEST(PurchaseDialog, TheNoticeOfTooLittleGoldLeadsToThePresentsToSell) {
  Purchase p(10, {}, 1);
  // Set while the shop is already open; the warehouse is entered later and shows them. The single
  // entry makes the single present cell expected at the end.
  p.run.registry().GM.GiftsData = {{3, 2}};
  p.press("btn_buy");
  ASSERT_NE(dynamic_cast<BuyGoldTipLayer*>(p.shop->openDialog()), nullptr);
  expectLooksLike(p.run, "shop-not-enough-gold.png");
  p.run.audio().clearRecord();
  p.press("btn_gosell");
  EXPECT_EQ(p.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
  p.run.script("wait 1.1");
  auto* warehouse = p.run.screen<PackageScene>();
  ASSERT_NE(warehouse, nullptr);
  EXPECT_EQ(warehouse->tab(), PackageScene::Tab::Presents);
  EXPECT_EQ(warehouse->presentCells().size(), 1u);
}

// A 7-digit total stays inside its pill, clear of the coin.
TEST(PurchaseDialog, ASevenDigitTotalFitsItsPill) {
  Purchase p(0);
  // The total and the pill are looked up after this call, so both belong to the dialog that is
  // open then.
  p.shop->Buying(1);
  auto& total = p.tip().require<Text>("allprice_text");
  total.setString("9999999");
  auto& pill = p.tip().require<ImageView>("total_bg");
  const Rect box = pill.boundingBox();
  const double coinRight = box.x + box.height;  // the coin is as wide as the pill is high
  const Vec2 centre = total.position();
  const double width = total.getString().empty() ? 0 : p.run.director().resources().measureText("9999999", 34).width;
  // The total is taken as centred on its position, with half the measured width on either side;
  // the left half must clear the coin and the right half must end inside the pill.
  EXPECT_GT(centre.x - width / 2, coinRight);
  EXPECT_LT(centre.x + width / 2, box.x + box.width);
}

TEST(PurchaseDialog, CancelLeavesTheGameAsItWas) {
  Purchase p(500, {{2, 1}});
  p.press("btn_add", 4);
  p.run.audio().clearRecord();
  const size_t events = p.store().SyncData().size();
  p.press("btn_nobuy");
  EXPECT_EQ(p.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
  EXPECT_EQ(p.shop->openDialog(), nullptr);
  EXPECT_EQ(p.backdrop(), nullptr);
  EXPECT_TRUE(p.shopEnabled());
  EXPECT_EQ(p.run.registry().GM.GoldCount, 500);
  EXPECT_EQ(p.run.registry().GM.FoodData, (std::vector<FoodEntry>{{2, 1}}));
  EXPECT_EQ(p.store().SyncData().size(), events);
  // The baseline dates from before the dialog opened, so opening it, the four adds and the cancel
  // together must not have saved.
  EXPECT_EQ(p.store().saveCount(), p.savesBefore);
}

// After "keep shopping" the shop shows the lowered gold and every cell sells again; a new
// opening starts afresh at one unit.
TEST(PurchaseDialog, KeepShoppingReturnsToAWorkingShop) {
  Purchase p(1000);
  p.press("btn_add", 2);
  p.press("btn_buy");
  p.run.audio().clearRecord();
  p.press("btn_stillbuy");
  EXPECT_EQ(p.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
  EXPECT_EQ(p.shop->openDialog(), nullptr);
  EXPECT_EQ(p.backdrop(), nullptr);
  EXPECT_TRUE(p.shopEnabled());
  EXPECT_EQ(textOf(*p.shop, "goldnum_text"), std::to_string(1000 - 3 * p.price));

  auto& list = p.run.node<ListView>("shop_list");
  // Thing 4 is in row 3, counted from 0.
  tapInRow(p.run, list, 3, p.shop->cells().at(4)->buyButton());
  ASSERT_NE(dynamic_cast<BuyTipLayer*>(p.shop->openDialog()), nullptr);
  EXPECT_EQ(textOf(p.tip(), "count_text"), "1");
  EXPECT_EQ(textOf(p.tip(), "allprice_text"), std::to_string(p.run.registry().tables.ThingsTable.at(4).thingsPrice));
  p.press("btn_buy");
  // The second purchase is appended behind the first, with one unit: the three units chosen
  // earlier do not carry over.
  EXPECT_EQ(p.run.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 3}, {4, 1}}));
}

TEST(PurchaseDialog, ToTheWarehouseSilentlyAfterAPurchase) {
  Purchase p(1000);
  p.press("btn_buy");
  p.run.audio().clearRecord();
  p.press("btn_gock");
  auto* warehouse = p.run.screen<PackageScene>();
  ASSERT_NE(warehouse, nullptr);
  // The registry must hold this very screen, not merely one of the same name; the cast compares
  // both as the base type.
  EXPECT_EQ(p.run.registry().myGM.get("PackageScene").get(), static_cast<RegisteredScreen*>(warehouse));
  EXPECT_EQ(p.run.sounds(Call::PlayEffect), 0u);
  EXPECT_EQ(warehouse->itemCells().size(), 1u) << "the food just bought is in the warehouse";
}

// The back key leaves for the main island whatever the dialog shows; a confirmed purchase stays.
TEST(PurchaseDialog, AndroidBackKeyLeavesInEveryState) {
  struct Case {
    const char* what;
    std::vector<const char*> presses;
    std::int64_t gold, goldAfter;
  };
  const std::int64_t price = ConfigTables::load(MIRELUX_SOURCE_DIR).ThingsTable.at(1).thingsPrice;  // one unit
  // A chosen quantity costs nothing until it is bought, so leaving while choosing keeps 1000. In
  // the second case 10 gold is too little, and back is pressed with the notice open.
  for (const Case& c : {Case{"choosing", {"btn_add"}, 1000, 1000}, Case{"short of gold", {"btn_buy"}, 10, 10},
                        Case{"bought", {"btn_buy"}, 1000, 1000 - price}}) {
    SCOPED_TRACE(c.what);
    GameRun::Options o = freshOptions(returning());
    o.android = true;
    GameRun run(o);
    playerWith(run, c.gold);
    auto* shop = enter<ShopScene>(run, "ShopScene");
    tapOn(run, shop->cells().at(1)->buyButton());
    // The open dialog is asked for again before each press, since a press on buy replaces it.
    for (const char* b : c.presses) tapOn(run, shop->openDialog()->content().require<Button>(b));
    run.script("back");
    EXPECT_NE(run.screen<MainIsland>(), nullptr);
    EXPECT_EQ(run.registry().GM.GoldCount, c.goldAfter);
  }
}

}  // namespace
}  // namespace mirelux::test
