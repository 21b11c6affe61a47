/*
 * Runs the shop screen inside a whole game: a test starts a new GameRun, gives the player gold
 * with playerWith, enters the shop and then taps its buttons or presses back. Results are read
 * from three places: the nodes on screen, the registry with its game state and screens, and the
 * record of sounds. Order matters, since gold and table changes are made before the shop is
 * entered, and the sound record is cleared after entry so that the counts cover only the taps that
 * follow.
 */
#include <gtest/gtest.h>

#include "app/kit/ScreenParams.h"
#include "app/layer/DialogLayer.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "core/Preferences.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

TEST(ShopScene, ListsTheThingsFromId1UpToTheFirstGap) {
  struct Case {
    const char* what;
    // Dropping 3 must hide 4 as well: the table still holds 1, 2 and 4, but the walk stops at the
    // missing id, so only 1 and 2 are listed. Dropping 1 therefore leaves the shop empty.
    std::vector<std::int64_t> drop;  // ids taken out of the shipped table (1 to 4)
    std::vector<std::int64_t> listed;
  };
  for (const Case& c :
       {Case{"the whole table", {}, {1, 2, 3, 4}}, Case{"a gap after 2", {3}, {1, 2}}, Case{"no thing 1", {1}, {}}}) {
    SCOPED_TRACE(c.what);
    GameRun run(freshOptions(returning()));
    playerWith(run, 500);
    // The table is changed before the shop is entered, because the rows are checked as entry built
    // them.
    for (auto id : c.drop) run.registry().tables.ThingsTable.erase(id);
    auto* shop = enter<ShopScene>(run, "ShopScene");
    ASSERT_NE(shop, nullptr);
    auto& list = run.node<ListView>("shop_list");
    std::vector<std::int64_t> listed;
    for (const auto& item : list.items()) {
      // The cast checks the row's type; the assertion after it has to stop the test, as the next
      // lines go through the pointer.
      auto* cell = dynamic_cast<ShopCell*>(item.get());
      ASSERT_NE(cell, nullptr);
      listed.push_back(cell->id);
      EXPECT_EQ(cell->contentSize(), (Size{620, 350}));
    }
    EXPECT_EQ(listed, c.listed);
    // The list and cells() must agree, since the other tests reach a row by its id through
    // cells().
    EXPECT_EQ(shop->cells().size(), c.listed.size());
  }
}

TEST(ShopScene, CellsShowTheirThingsPicturesAndPriceAndTheGoldIsShown) {
  GameRun run(freshOptions(returning()));
  // Seven units of food 2 are owned, so the check below that no cell has a num_text is made with a
  // count that could have been shown.
  playerWith(run, 1234, {{2, 7}});
  auto* shop = enter<ShopScene>(run, "ShopScene");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(textOf(*shop, "goldnum_text"), "1234");
  for (const auto& [id, cell] : shop->cells()) {
    SCOPED_TRACE(id);
    const ThingRecord& thing = run.registry().tables.ThingsTable.at(id);
    EXPECT_EQ(cell->require<ImageView>("name_desc").pictureName(), thing.thingsName);
    EXPECT_EQ(cell->require<ImageView>("item_icon").pictureName(), thing.thingsIcon);
    EXPECT_EQ(cell->require<ImageView>("food_desc").pictureName(), thing.thingsDesc);
    EXPECT_EQ(textOf(*cell, "price_text"), std::to_string(thing.thingsPrice));
    EXPECT_EQ(cell->find("num_text"), nullptr) << "the shop shows no owned count";
  }
  // The cast turns the shop into the base pointer the registry is compared by, so the test is that
  // both name the same object.
  EXPECT_EQ(run.registry().myGM.get("ShopScene").get(), static_cast<RegisteredScreen*>(shop));
  expectLooksLike(run, "shop.png");
}

TEST(ShopScene, MainIslandsShopButtonEntersWithoutAReturnAction) {
  GameRun run(freshOptions(returning()));
  playerWith(run, 10);
  // The tap takes the place of the switchTo call in enter; the wait is the same and lets the fade
  // end.
  run.script("tap btn_Shop\nwait 1.1");
  auto* shop = run.screen<ShopScene>();
  ASSERT_NE(shop, nullptr);
  // With no return action the close button leads to the main island, as the next test shows.
  EXPECT_FALSE(shop->hasCallBack());
  EXPECT_EQ(textOf(*shop, "goldnum_text"), "10");
}

TEST(ShopScene, CloseButtonRunsTheReturnActionOrGoesToTheMainIsland) {
  for (bool withReturn : {false, true}) {
    SCOPED_TRACE(withReturn ? "entered from the own island" : "entered from the main island");
    GameRun run(freshOptions(returning()));
    playerWith(run, 0);
    int returns = 0;
    // The two cases differ only in the arguments: a single callable that counts its calls, or an
    // empty list.
    auto* shop = enter<ShopScene>(
        run, "ShopScene", withReturn ? ScreenParams{[&returns] { ++returns; }}.toArgs() : std::vector<std::any>{});
    ASSERT_NE(shop, nullptr);
    run.audio().clearRecord();
    run.script("tap btn_close");
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u);
    if (withReturn) {
      EXPECT_EQ(returns, 1);
      EXPECT_EQ(run.running(), shop) << "the return action alone decides where to go";
    } else {
      ASSERT_NE(run.screen<MainIsland>(), nullptr);
      // Being on a MainIsland is not enough: the one the registry knows must be the one running.
      EXPECT_EQ(run.registry().myGM.get("MainIsland").get(), dynamic_cast<RegisteredScreen*>(run.running()));
    }
  }
}

// Unlike the close button, this key ignores a return action, so returns stays 0 in both cases.
TEST(ShopScene, AndroidBackKeyAlwaysGoesToTheMainIslandSilently) {
  for (bool withReturn : {false, true}) {
    SCOPED_TRACE(withReturn ? "with a return action" : "without");
    auto o = freshOptions(returning());
    o.android = true;
    GameRun run(o);
    playerWith(run, 0);
    int returns = 0;
    auto* shop = enter<ShopScene>(
        run, "ShopScene", withReturn ? ScreenParams{[&returns] { ++returns; }}.toArgs() : std::vector<std::any>{});
    ASSERT_NE(shop, nullptr);
    run.audio().clearRecord();
    run.script("back");
    EXPECT_NE(run.screen<MainIsland>(), nullptr);
    EXPECT_EQ(returns, 0);
    // No file name is given here, so an effect of another name would fail the test too.
    EXPECT_EQ(run.sounds(Call::PlayEffect), 0u);
  }
}

// On a desktop, Escape closes the open dialog first, then the shop as its close button does.
TEST(ShopScene, EscapeOnADesktopClosesTheDialogThenTheShop) {
  // The android option is left as freshOptions sets it; the same "back" command then acts as
  // Escape.
  GameRun run(freshOptions(returning()));
  playerWith(run, 0);
  int returns = 0;
  auto* shop = enter<ShopScene>(run, "ShopScene", ScreenParams{[&returns] { ++returns; }}.toArgs());
  ASSERT_NE(shop, nullptr);
  tapOn(run, shop->cells().at(1)->buyButton());
  ASSERT_NE(shop->openDialog(), nullptr);
  run.script("back");
  EXPECT_EQ(shop->openDialog(), nullptr);
  EXPECT_TRUE(shop->cells().at(1)->buyButton().isEnabledOnStage()) << "the shop is usable again";
  // The first press is used up by the dialog. If it also reached the shop, returns would already
  // be 1 here.
  EXPECT_EQ(returns, 0);
  run.script("back");
  EXPECT_EQ(returns, 1) << "then back along the return action, as the close button";
}

// Closing towards the main island rewinds the music only when the preference store
// holds "music" as true; no part of the game writes that key.
TEST(ShopScene, ClosingRewindsTheMusicOnlyWhenThePreferenceSaysSo) {
  struct Case {
    const char* what;
    // nullopt leaves the key unwritten, which keeps "absent" apart from a stored false.
    std::optional<bool> music;
    size_t rewinds;
  };
  for (const Case& c : {Case{"absent", std::nullopt, 0}, Case{"false", false, 0}, Case{"true", true, 1}}) {
    SCOPED_TRACE(c.what);
    GameRun run(freshOptions(returning()));
    playerWith(run, 0);
    if (c.music) run.registry().d->setBool("music", *c.music);
    enter<ShopScene>(run, "ShopScene");
    // Cleared after entry, so a rewind made on the way in is not counted as one made by closing.
    run.audio().clearRecord();
    run.script("tap btn_close");
    EXPECT_EQ(run.sounds(Call::RewindMusic), c.rewinds);
  }
}

// Buy, buy, keep shopping, close: four button sounds with the sound on, none with it off.
TEST(ShopScene, ButtonsSoundOnlyWhileTheSoundIsOn) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    auto s = returning();
    s.sound = sound;
    GameRun run(freshOptions(s));
    playerWith(run, 1000);
    auto* shop = enter<ShopScene>(run, "ShopScene");
    ASSERT_NE(shop, nullptr);
    run.audio().clearRecord();
    tapOn(run, shop->cells().at(1)->buyButton());
    ASSERT_NE(shop->openDialog(), nullptr);
    // openDialog() is asked again before each tap, so the test does not depend on the purchase
    // keeping the same dialog object.
    tapOn(run, shop->openDialog()->content().require<Button>("btn_buy"));
    tapOn(run, shop->openDialog()->content().require<Button>("btn_stillbuy"));
    EXPECT_EQ(shop->openDialog(), nullptr);
    run.script("tap btn_close");
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), sound ? 4u : 0u);
    // The total must equal the btn.wav count, which rules out a second effect, such as one for the
    // purchase itself.
    EXPECT_EQ(run.sounds(Call::PlayEffect), run.sounds(Call::PlayEffect, "btn.wav"));
    EXPECT_NE(run.screen<MainIsland>(), nullptr);
  }
}

}  // namespace
}  // namespace mirelux::test
