/*
 * Runs the warehouse screen inside a whole game and checks its two tabs, foods and presents, which
 * share one list node, one picture for an empty tab and one dialog at a time. The tests put
 * entries into GM.FoodData and GM.GiftsData before entering, then read back both the cells and
 * those same vectors, because the screen itself drops and sorts entries in them. Cells exist only
 * for the tab being shown, so a test has to switch to the presents before it uses presentCells().
 * Sounds are counted from a record cleared after entry.
 */
#include <gtest/gtest.h>

#include "app/scenes/ItemCell.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/PresentCell.h"
#include "core/DataManager.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Sprite.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;
using Tab = PackageScene::Tab;

// Fills the state first and enters second, so the screen is built from these entries. Gold comes
// last here, though playerWith takes it before the food. The result comes from run.screen, which
// is why tests compare it with nullptr before relying on it.
PackageScene* toWarehouse(GameRun& run, std::vector<FoodEntry> food, std::vector<GiftEntry> gifts = {},
                          std::int64_t gold = 0) {
  playerWith(run, gold, std::move(food), std::move(gifts));
  return enter<PackageScene>(run, "PackageScene");
}

// The ids come in cell order, so one comparison checks both which foods are listed and how they
// are sorted. While the presents are shown the result is empty.
std::vector<std::int64_t> listedFoods(const PackageScene& w) {
  std::vector<std::int64_t> ids;
  for (const auto& c : w.itemCells()) ids.push_back(c->foodId());
  return ids;
}
std::vector<std::int64_t> listedGifts(const PackageScene& w) {
  std::vector<std::int64_t> ids;
  for (const auto& c : w.presentCells()) ids.push_back(c->giftId());
  return ids;
}

TEST(WarehouseScene, EntersFromTheMainIslandOnTheThingsTabWithTheGold) {
  GameRun run(freshOptions(returning()));
  playerWith(run, 321, {{2, 4}});
  // Goes through the island's own button instead of enter, with the same wait for the fade to end.
  run.script("tap btn_Warehouse\nwait 1.1");
  auto* w = run.screen<PackageScene>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(run.registry().myGM.get("PackageScene").get(), static_cast<RegisteredScreen*>(w));
  EXPECT_EQ(w->tab(), Tab::Things);
  EXPECT_EQ(textOf(*w, "goldnum_text"), "321");
  // The disabled tab button is the active one, so this pair states that the things tab is open.
  EXPECT_FALSE(run.node<Button>("btn_thing").isEnabled());
  EXPECT_TRUE(run.node<Button>("btn_present").isEnabled());
  EXPECT_FALSE(run.node<Sprite>("sp_tip").isVisible());

  ASSERT_EQ(w->itemCells().size(), 1u);
  ItemCell& cell = *w->itemCells()[0];
  const ThingRecord& thing = run.registry().tables.ThingsTable.at(2);
  EXPECT_EQ(cell.contentSize(), (Size{620, 350}));
  EXPECT_EQ(cell.require<ImageView>("name_desc").pictureName(), thing.thingsName);
  EXPECT_EQ(cell.require<ImageView>("item_icon").pictureName(), thing.thingsIcon);
  EXPECT_EQ(cell.require<ImageView>("food_desc").pictureName(), thing.thingsDesc);
  EXPECT_EQ(textOf(cell, "price_text"), std::to_string(thing.thingsPrice));
  // Here the owned count is shown, while price_text still holds the table's price for one thing.
  EXPECT_EQ(textOf(cell, "num_text"), "4");
  expectLooksLike(run, "warehouse-things.png");
}

// Spent entries leave both lists at entry, the others keep their order; the state file
// learns of it only with the next save.
TEST(WarehouseScene, DropsSpentEntriesAtEntryWithoutSavingByThemselves) {
  GameRun run(freshOptions(returning()));
  // A count of 0 and a negative one both mean spent: of the foods only {1, 2} stays, of the
  // presents only {7, 1}. The state is filled by hand because the save count has to be read
  // between this step and the entry.
  playerWith(run, 0, {{3, 0}, {1, 2}, {2, -1}}, {{5, 0}, {7, 1}});
  const int saves = run.registry().dataManager->saveCount();
  auto* w = enter<PackageScene>(run, "PackageScene");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(run.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 2}}));
  // The presents are cleared out at entry too, although their tab has not been opened yet.
  EXPECT_EQ(run.registry().GM.GiftsData, (std::vector<GiftEntry>{{7, 1}}));
  EXPECT_EQ(listedFoods(*w), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(run.registry().dataManager->saveCount(), saves);
}

TEST(WarehouseScene, ListsSortedByIdAndKeepsTheStateInThatOrder) {
  GameRun run(freshOptions(returning()));
  // Both lists are given out of order and with differing counts, so a sort that moved ids without
  // their counts would show: {4, 1} goes from first to last and must still hold 1.
  auto* w = toWarehouse(run, {{4, 1}, {1, 2}, {3, 5}}, {{9, 1}, {2, 3}, {13, 2}, {5, 1}});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(listedFoods(*w), (std::vector<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(run.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 2}, {3, 5}, {4, 1}}));
  // The index must be the row after sorting, not the place in the state as it was: food 4 was
  // given first and has to end with index 2.
  for (size_t i = 0; i < w->itemCells().size(); ++i) EXPECT_EQ(w->itemCells()[i]->index, i);
  EXPECT_EQ(run.registry().GM.GiftsData[0].giftId, 9) << "the presents are sorted when their tab is shown";

  run.script("tap btn_present");
  EXPECT_EQ(listedGifts(*w), (std::vector<std::int64_t>{2, 5, 9, 13}));
  EXPECT_EQ(run.registry().GM.GiftsData, (std::vector<GiftEntry>{{2, 3}, {5, 1}, {9, 1}, {13, 2}}));
  // Row 3 is the last of the sorted ids 2, 5, 9 and 13, so this cell is gift 13, of which two are
  // owned.
  PresentCell& c = *w->presentCells()[3];
  const GiftRecord& gift = run.registry().tables.GiftsTable.at(13);
  EXPECT_EQ(c.require<ImageView>("name_desc").pictureName(), gift.giftName);
  EXPECT_EQ(c.require<ImageView>("item_icon").pictureName(), gift.giftIcon);
  EXPECT_EQ(c.require<ImageView>("food_desc").pictureName(), gift.giftDesc);
  EXPECT_EQ(textOf(c, "price_text"), std::to_string(gift.giftPrice));
  EXPECT_EQ(textOf(c, "num_text"), "2");
}

TEST(WarehouseScene, EmptyTabsShowTheirPicture) {
  struct Case {
    const char* what;
    std::vector<FoodEntry> food;
    std::vector<GiftEntry> gifts;
    bool thingsEmpty, presentsEmpty;
  };
  for (const Case& c : {Case{"nothing at all", {}, {}, true, true}, Case{"food only", {{1, 1}}, {}, false, true},
                        Case{"presents only", {}, {{3, 2}}, true, false}}) {
    SCOPED_TRACE(c.what);
    GameRun run(freshOptions(returning()));
    auto* w = toWarehouse(run, c.food, c.gifts);
    // Both tabs use this one sprite, so the reference taken here also serves after the switch;
    // only its picture and visibility change.
    auto& tip = run.node<Sprite>("sp_tip");
    EXPECT_EQ(tip.isVisible(), c.thingsEmpty);
    // The picture is compared only when it is shown, as a hidden sprite may keep an earlier one.
    if (c.thingsEmpty) {
      EXPECT_EQ(tip.pictureName(), "warehouse-nothing.png");
    }
    EXPECT_EQ(w->itemCells().empty(), c.thingsEmpty);
    run.script("tap btn_present");
    EXPECT_EQ(tip.isVisible(), c.presentsEmpty);
    if (c.presentsEmpty) {
      EXPECT_EQ(tip.pictureName(), "warehouse-nogift.png");
    }
    EXPECT_EQ(w->presentCells().empty(), c.presentsEmpty);
    // Rows count entries, not units: the present {3, 2} is owned twice and still makes one row.
    EXPECT_EQ(run.node<ListView>("item_list").itemCount(), c.presentsEmpty ? 0u : 1u);
  }
}

// The active tab is the disabled one; its height marks it too. Each switch rebuilds the
// list from the game state as it is then.
TEST(WarehouseScene, TabsSwitchTheirStateAndHeightAndRebuildTheList) {
  GameRun run(freshOptions(returning()));
  auto* w = toWarehouse(run, {{1, 1}}, {{2, 1}, {4, 2}});
  auto& thing = run.node<Button>("btn_thing");
  auto& present = run.node<Button>("btn_present");
  auto& list = run.node<ListView>("item_list");
  EXPECT_EQ(thing.scaleY(), 1);

  run.script("tap btn_present");
  EXPECT_EQ(w->tab(), Tab::Presents);
  EXPECT_TRUE(thing.isEnabled());
  EXPECT_FALSE(present.isEnabled());
  // Only the height changes. The things button is 1 when active and the presents button 1.14,
  // while either one is 0.875 when inactive, so the active heights differ between the two.
  EXPECT_DOUBLE_EQ(thing.scaleY(), 0.875);
  EXPECT_DOUBLE_EQ(present.scaleY(), 1.14);
  EXPECT_EQ(thing.scaleX(), 1);
  EXPECT_EQ(list.itemCount(), 2u);
  EXPECT_TRUE(w->itemCells().empty());

  // A pressed active tab does nothing: it is disabled.
  run.script("tap btn_present");
  EXPECT_EQ(w->tab(), Tab::Presents);

  // The entry goes straight into the state with nothing told to the screen, so food 3 can appear
  // below only if the switch reads the state again.
  run.registry().GM.FoodData.push_back({3, 6});  // changed meanwhile
  run.script("tap btn_thing");
  EXPECT_EQ(w->tab(), Tab::Things);
  EXPECT_FALSE(thing.isEnabled());
  EXPECT_TRUE(present.isEnabled());
  EXPECT_DOUBLE_EQ(thing.scaleY(), 1);
  EXPECT_DOUBLE_EQ(present.scaleY(), 0.875);
  EXPECT_EQ(listedFoods(*w), (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(list.itemCount(), 2u);
  // The cells of the tab left behind must be gone, or a test or the screen could reach rows that
  // are no longer listed.
  EXPECT_TRUE(w->presentCells().empty());
}

TEST(WarehouseScene, CloseGoesToTheMainIslandAndRewindsTheMusicWhileItIsOn) {
  for (bool music : {true, false}) {
    SCOPED_TRACE(music ? "music on" : "music off");
    auto s = returning();
    // This is the music setting of the player's own settings; the shop's test for the same rewind
    // writes the "music" preference instead.
    s.music = music;
    GameRun run(freshOptions(s));
    toWarehouse(run, {});
    run.audio().clearRecord();
    run.script("tap btn_close");
    ASSERT_NE(run.screen<MainIsland>(), nullptr);
    EXPECT_EQ(run.registry().myGM.get("MainIsland").get(), dynamic_cast<RegisteredScreen*>(run.running()));
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u);
    // The rewind must happen exactly once when music is on, even though the tap also changes the
    // screen.
    EXPECT_EQ(run.sounds(Call::RewindMusic), music ? 1u : 0u);
  }
}

TEST(WarehouseScene, AndroidBackKeyGoesToTheMainIslandSilentlyEvenUnderADialog) {
  for (bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "sale dialog open" : "no dialog");
    auto o = freshOptions(returning());
    // With this option on, back leaves the warehouse at once even over an open dialog; without it,
    // as in the next test, the dialog is closed first.
    o.android = true;
    GameRun run(o);
    auto* w = toWarehouse(run, {}, {{3, 2}});
    run.script("tap btn_present");
    if (dialog) tapOn(run, w->presentCells()[0]->sellButton());
    // Checks the setup in both directions: a dialog that failed to open would turn the second case
    // into a copy of the first.
    ASSERT_EQ(w->openDialog() != nullptr, dialog);
    run.audio().clearRecord();
    run.script("back");
    EXPECT_NE(run.screen<MainIsland>(), nullptr);
    EXPECT_EQ(run.sounds(Call::PlayEffect), 0u);
    EXPECT_EQ(run.registry().GM.GiftsData, (std::vector<GiftEntry>{{3, 2}})) << "nothing sold";
  }
}

// On a desktop, Escape closes the sale dialog without selling, then the warehouse.
TEST(WarehouseScene, EscapeOnADesktopClosesTheDialogThenTheWarehouse) {
  GameRun run(freshOptions(returning()));
  auto* w = toWarehouse(run, {}, {{3, 2}});
  run.script("tap btn_present");
  tapOn(run, w->presentCells()[0]->sellButton());
  ASSERT_NE(w->openDialog(), nullptr);
  run.script("back");
  EXPECT_EQ(w->openDialog(), nullptr);
  // The first press must stop at the dialog and leave the warehouse running.
  EXPECT_EQ(run.running(), w);
  EXPECT_EQ(run.registry().GM.GiftsData, (std::vector<GiftEntry>{{3, 2}})) << "nothing sold";
  // The wait gives the change of screen time to finish before the running screen is looked up.
  run.script("back\nwait 2");
  EXPECT_NE(run.screen<MainIsland>(), nullptr);
}

// Tabs, a dialog opened and closed, the close button: every sound follows the switch.
TEST(WarehouseScene, ButtonsSoundOnlyWhileTheSoundIsOn) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    auto s = returning();
    s.sound = sound;
    GameRun run(freshOptions(s));
    auto* w = toWarehouse(run, {{1, 2}}, {{3, 2}});
    run.audio().clearRecord();
    tapOn(run, w->itemCells()[0]->useButton());
    tapOn(run, w->openDialog()->content().require<Button>("btn_cancel"));
    run.script("tap btn_present");
    tapOn(run, w->presentCells()[0]->sellButton());
    // This button lies in the sale dialog and adds to the quantity; its tap is made so that the
    // total below would betray a sound.
    tapOn(run, w->openDialog()->content().require<Button>("btn_add"));  // silent in any case
    tapOn(run, w->openDialog()->content().require<Button>("btn_closetip"));
    run.script("tap btn_thing\ntap btn_close");
    EXPECT_NE(run.screen<MainIsland>(), nullptr);
    // Eight taps make seven sounds: use, cancel, presents tab, sell, close of the sale dialog,
    // things tab and close button. The add button is the one left out.
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), sound ? 7u : 0u);
    EXPECT_EQ(run.sounds(Call::PlayEffect), run.sounds(Call::PlayEffect, "btn.wav"));
  }
}

// A dialog dims the warehouse and disables the list and the close button; the tabs stay.
TEST(WarehouseScene, ADialogDisablesTheListAndTheCloseButtonButNotTheTabs) {
  GameRun run(freshOptions(returning()));
  auto* w = toWarehouse(run, {{1, 2}}, {{3, 2}});
  tapOn(run, w->itemCells()[0]->useButton());
  ASSERT_NE(w->openDialog(), nullptr);
  EXPECT_FALSE(run.node<ListView>("item_list").isEnabled());
  EXPECT_FALSE(run.node<Button>("btn_close").isEnabled());
  // A tap on the disabled close button must be without effect, so the warehouse is still running
  // afterwards.
  run.script("tap btn_close");
  EXPECT_EQ(run.running(), w);
  run.script("tap btn_present");
  EXPECT_EQ(w->tab(), Tab::Presents);
  EXPECT_NE(w->openDialog(), nullptr) << "the dialog stays over the other tab";
  // The switch fills the list anew while the dialog is open; if that enabled it again, the rows
  // under the dialog could be tapped.
  EXPECT_FALSE(run.node<ListView>("item_list").isEnabled()) << "the rebuilt list stays disabled";
  tapOn(run, w->openDialog()->content().require<Button>("btn_cancel"));
  EXPECT_EQ(w->openDialog(), nullptr);
  // Closing has to undo the disabling although the list was rebuilt since the dialog opened, and
  // the player stays on the tab chosen meanwhile.
  EXPECT_TRUE(run.node<ListView>("item_list").isEnabled());
  EXPECT_TRUE(run.node<Button>("btn_close").isEnabled());
  EXPECT_EQ(w->tab(), Tab::Presents);
}

// The dialog lies on the screen's dialog stack over the dimming backdrop; real taps on
// the tab buttons still reach them through it, and the back key closes the dialog before
// it leaves the warehouse, on whichever tab the player left it.
TEST(WarehouseScene, TheTabsAnswerThroughTheDialogsBackdropAndBackClosesTheDialogFirst) {
  GameRun run(freshOptions(returning()));
  auto* w = toWarehouse(run, {{1, 2}}, {{3, 2}});
  tapOn(run, w->itemCells()[0]->useButton());
  ASSERT_NE(w->openDialog(), nullptr);
  Node* dimmer = w->find("dialog_dimmer");
  ASSERT_NE(dimmer, nullptr) << "the dialog is on the stack";
  // The backdrop must be the dimmer's only child, which also makes children()[0] in the next step
  // a valid access.
  ASSERT_EQ(dimmer->children().size(), 1u);
  auto* backdrop = dynamic_cast<Sprite*>(dimmer->children()[0].get());
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->pictureName(), "gray_bg.png") << "over the gray backdrop";
  // Starting from the things tab, the three taps each change the tab and end on the presents, so
  // back is then pressed on a different tab from the one the dialog was opened on.
  for (const char* tab : {"btn_present", "btn_thing", "btn_present"}) {
    // tapOn sends the button's coordinates through the touch dispatch, so a backdrop that
    // swallowed touches would make this fail.
    tapOn(run, run.node<Button>(tab));
    EXPECT_EQ(w->tab(), std::string(tab) == "btn_present" ? Tab::Presents : Tab::Things) << tab;
    EXPECT_NE(w->openDialog(), nullptr) << tab;
  }
  run.script("back");
  EXPECT_EQ(w->openDialog(), nullptr);
  EXPECT_EQ(w->tab(), Tab::Presents);
  EXPECT_TRUE(run.node<ListView>("item_list").isEnabled());
  EXPECT_EQ(run.running(), w);
  EXPECT_EQ(run.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 2}})) << "nothing used";
  // With the dialog gone, the second press is the one that leaves the warehouse.
  run.script("back\nwait 2");
  EXPECT_NE(run.screen<MainIsland>(), nullptr);
}

TEST(WarehouseScene, EntriesTheTablesDoNotKnowAreNamedAndNotListed) {
  GameRun run(freshOptions(returning()));
  // Ids 77 and 88 have no record in the tables, so there is no picture or price to build a cell
  // from. Food 1 beside them shows that one unknown entry does not stop the rest from being
  // listed.
  auto* w = toWarehouse(run, {{1, 1}, {77, 2}}, {{88, 1}});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(listedFoods(*w), (std::vector<std::int64_t>{1}));
  run.script("tap btn_present");
  EXPECT_TRUE(w->presentCells().empty());
  const auto& diags = run.console.diags;
  // Looks for the text anywhere inside a message, so the wording around "food 77" may change
  // without breaking the test.
  auto names = [&](const std::string& what) {
    return std::any_of(diags.begin(), diags.end(),
                       [&](const std::string& d) { return d.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(names("food 77")) << "no message names the unknown food";
  EXPECT_TRUE(names("gift 88")) << "no message names the unknown gift";
  // An unknown entry is treated differently from a spent one: it is left out of the list but stays
  // in the state, so the player's count of it is not lost.
  EXPECT_EQ(run.registry().GM.FoodData.size(), 2u) << "the entry is kept";
  // The unknown ids are reported as diagnostics only and must not count as errors of the run.
  EXPECT_TRUE(run.errors.empty());
}

}  // namespace
}  // namespace mirelux::test
