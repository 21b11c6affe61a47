/*
 * Plays through the food dialog of the own island: opening it from the cat box, paging, cancelling
 * and confirming, and what the island does beneath it and afterwards. islandWithFoods fills the
 * warehouse list GM.FoodData and enters the island; scripted taps then drive the dialog. The tests
 * compare the pictures shown with the warehouse list, the selection and the box's timeline in
 * GM.fate. The selection is kept by the island, counts from 1 and outlives a single dialog, so a
 * second opening depends on where the first one left it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/layer/FeedingLayer.h"
#include "app/scenes/MainIsland.h"
#include "core/Registry.h"
#include "engine/Button.h"
#include "engine/DialogStack.h"
#include "engine/Sprite.h"
#include "screens/OwnIslandTestSupport.h"
#include "screens/ScreenshotCompare.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;
using Foods = std::vector<FoodEntry>;

// An own island over a warehouse holding these foods.
OwnIsland* islandWithFoods(GameRun& run, const Foods& foods) {
  toMainIsland(run);
  // Set before the island is entered, so that the island finds the foods from its start.
  run.registry().GM.FoodData = foods;
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  // Lets the change of scene finish; the island is looked up only after it. Callers check the
  // result for null before they use it.
  run.script("wait 1.1");
  run.audio().clearRecord();  // the loading screen's sound
  return run.screen<OwnIsland>();
}

// Tells which picture the node holds. Whether the node can be seen at all is a separate question,
// asked with run.visible.
std::string shownFood(GameRun& run) { return run.node<Sprite>("food_icon").pictureName(); }
std::string shownName(GameRun& run) { return run.node<Sprite>("des_icon").pictureName(); }
// Built from the food's id and not from its place in the list: icon(3) gives "food_icon_3.png".
std::string icon(int food) { return "food_icon_" + std::to_string(food) + ".png"; }

TEST(FeedingLayer, OpensOverADimmedIslandWithTheCatBoxDisabled) {
  GameRun run(freshOptions(returning()));
  auto* island = islandWithFoods(run, {{2, 3}});
  ASSERT_NE(island, nullptr);
  run.audio().clearRecord();
  run.script("tap btn_catbox");
  FeedingLayer* dialog = island->feedingLayer();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(run.running(), island);
  EXPECT_FALSE(run.node<Button>("btn_catbox").isEnabled());
  // On the island's dialog stack, over its backdrop: "gray_bg.png" at twice its size,
  // centred over the island's layout, on the dimmer that takes the touches around it.
  auto* stack = dynamic_cast<DialogStack*>(dialog->parent());
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->top(), dialog);
  EXPECT_EQ(stack->parent(), run.node<Button>("btn_catbox").parent()) << "in the island layout's points";
  Node* dimmer = stack->child("dialog_dimmer");
  ASSERT_NE(dimmer, nullptr);
  Sprite* backdrop = nullptr;
  // The backdrop is recognised by its picture; the cast passes over children that are not sprites.
  for (const auto& child : dimmer->children())
    if (auto* s = dynamic_cast<Sprite*>(child.get()); s && s->pictureName() == "gray_bg.png") backdrop = s;
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->position(), (Vec2{375, 667}));
  EXPECT_EQ(backdrop->scaleX(), 2);
  EXPECT_LT(dimmer->localZOrder(), dialog->localZOrder()) << "the dialog lies above its backdrop";
  EXPECT_EQ(dialog->position(), (Vec2{375, 667}));
  EXPECT_EQ(dialog->scaleX(), 1.7);
  EXPECT_EQ(dialog->scaleY(), 1.7);
  // The position above is in the layout's points, this one in world points. That both give 375,
  // 667 shows the layout itself is not shifted.
  const Vec2 centre = dialog->worldCentre();
  EXPECT_NEAR(centre.x, 375, 1e-6);
  EXPECT_NEAR(centre.y, 667, 1e-6);
  // One food: its pictures, and no arrows.
  EXPECT_EQ(shownFood(run), "food_icon_2.png");
  EXPECT_EQ(shownName(run), "food_name_2.png");
  EXPECT_EQ(run.visible("btn_left"), nullptr);
  EXPECT_EQ(run.visible("btn_right"), nullptr);
  EXPECT_NE(run.visible("confirm_tip"), nullptr);
  EXPECT_EQ(run.sounds(Call::PlayEffect), 0u);

  const auto shot = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / "feeding.png";
  run.script("screenshot " + shot.string());
  EXPECT_EQ(compareWithReference(shot, "own-feeding.png"), "");
}

TEST(FeedingLayer, ArrowsPageThroughTheFoodsAndWrapBothWays) {
  GameRun run(freshOptions(returning()));
  // The ids are not in rising order, so paging by list order can be told from paging by id:
  // selection 2 shows food 1 and selection 3 shows food 4.
  auto* island = islandWithFoods(run, {{3, 1}, {1, 4}, {4, 2}});
  ASSERT_NE(island, nullptr);
  run.script("tap btn_catbox");
  ASSERT_NE(run.visible("btn_left"), nullptr);
  ASSERT_NE(run.visible("btn_right"), nullptr);
  struct Step {
    const char* tap;
    int food;
    int sel;
  };
  for (Step s : {Step{"btn_right", 1, 2},
                 {"btn_right", 4, 3},
                 {"btn_right", 3, 1},  // round to the first
                 {"btn_left", 4, 3},   // the first back to the last
                 {"btn_left", 1, 2},
                 {"btn_left", 3, 1}}) {
    SCOPED_TRACE(testing::Message() << s.tap << " to " << s.sel);
    run.script(std::string("tap ") + s.tap);
    EXPECT_EQ(island->curSelection(), s.sel);
    EXPECT_EQ(shownFood(run), icon(s.food));
    EXPECT_EQ(shownName(run), "food_name_" + std::to_string(s.food) + ".png");
  }
  EXPECT_EQ(run.sounds(Call::PlayEffect), 0u) << "the arrows are silent";
  EXPECT_EQ(run.registry().GM.FoodData, (Foods{{3, 1}, {1, 4}, {4, 2}})) << "paging takes nothing";
}

TEST(FeedingLayer, CancelChangesNothingAndTheNextOpeningShowsTheSameFood) {
  GameRun run(freshOptions(returning()));
  auto* island = islandWithFoods(run, {{1, 1}, {2, 1}, {3, 1}});
  ASSERT_NE(island, nullptr);
  // Taken before the dialog opens; cancelling must add neither a save nor an event to these
  // counts.
  const int saves = run.registry().dataManager->saveCount();
  const size_t events = run.registry().dataManager->SyncData().size();
  run.script("tap btn_catbox\ntap btn_right\ntap btn_right\ntap btn_cancel");
  EXPECT_EQ(island->feedingLayer(), nullptr);
  EXPECT_EQ(run.visible("food_icon"), nullptr);
  EXPECT_EQ(run.visible("dialog_dimmer"), nullptr) << "backdrop left";
  // A backdrop left directly in the island's layout would not be found under the dimmer's name, so
  // the cat box's siblings are searched too.
  for (const auto& child : run.node<Button>("btn_catbox").parent()->children())
    if (auto* s = dynamic_cast<Sprite*>(child.get())) {
      EXPECT_NE(s->pictureName(), "gray_bg.png") << "backdrop left";
    }
  EXPECT_TRUE(run.node<Button>("btn_catbox").isEnabled());
  EXPECT_EQ(boxPicture(run), "CatBox_empty.png");
  EXPECT_EQ(run.registry().GM.FoodData, (Foods{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_TRUE(run.registry().GM.fate->catbox.empty());
  EXPECT_EQ(run.registry().dataManager->saveCount(), saves);
  EXPECT_EQ(run.registry().dataManager->SyncData().size(), events);
  run.script("tap btn_catbox");
  // Two steps to the right led from selection 1 to 3, and cancelling does not set it back.
  EXPECT_EQ(shownFood(run), icon(3)) << "the selection is carried over";
  EXPECT_EQ(run.sounds(Call::PlayEffect), 0u);
}

// Confirming takes one unit of the food shown, shows it in the box at once and draws
// the timeline anew from this second; an entry whose last unit went leaves the list.
TEST(FeedingLayer, ConfirmPutsOneUnitIntoTheBox) {
  struct Case {
    const char* what;
    Foods before;
    int rightTaps;
    std::int64_t food;
    Foods after;
    int selAfter;
  };
  // When an entry leaves the list, the next one moves into its place and the selection's number
  // stays: with foods 1, 2 and 3, using up food 2 leaves selection 2, which now means food 3. If
  // the last entry goes, 3 would lie past a list of two, so the selection returns to 1. An empty
  // list gives 0.
  for (const Case& c : {Case{"units remain", {{1, 2}}, 0, 1, {{1, 1}}, 1},
                        Case{"the middle food's last unit", {{1, 1}, {2, 1}, {3, 5}}, 1, 2, {{1, 1}, {3, 5}}, 2},
                        Case{"the last food's last unit", {{1, 1}, {2, 1}, {3, 1}}, 2, 3, {{1, 1}, {2, 1}}, 1},
                        Case{"the very last unit", {{4, 1}}, 0, 4, {}, 0}}) {
    SCOPED_TRACE(c.what);
    GameRun run(freshOptions(returning()));
    auto* island = islandWithFoods(run, c.before);
    ASSERT_NE(island, nullptr);
    // Needed by the case that uses up the very last unit: its final tap on the box leads to the
    // shop, which is then recognised as a ProbeScreen.
    standInShop(run);
    // The new food must begin at exactly this second, so no wait may come between here and the
    // confirm.
    const std::int64_t now = run.clock.now();
    const int saves = run.registry().dataManager->saveCount();
    run.script("tap btn_catbox");
    for (int i = 0; i < c.rightTaps; ++i) run.script("tap btn_right");
    run.audio().clearRecord();
    run.script("tap btn_confirm");
    EXPECT_EQ(island->feedingLayer(), nullptr);
    EXPECT_TRUE(run.node<Button>("btn_catbox").isEnabled());
    // Indexed by food id. Ids start at 1, so entry 0 only fills the gap.
    const char* boxes[] = {"", "CatBox_normal.png", "CatBox_high.png", "CatBox_catfood.png", "CatBox_dogfood.png"};
    EXPECT_EQ(boxPicture(run), boxes[c.food]) << "shown at once, before any tick";
    EXPECT_EQ(run.registry().GM.FoodData, c.after);
    EXPECT_EQ(island->curSelection(), c.selAfter);
    // The generator's work: the box holds the food from now on, the event is logged
    // with the counts before and after, and the game is saved.
    const auto& box = run.registry().GM.fate->catbox;
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].foodId, c.food);
    EXPECT_EQ(box[0].begin, now);
    const auto put = eventsNamed(run, "place_food");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0]["foodId"], c.food);
    // Stays 0 when the food has left the list. Two units give 2 before and 1 after; a last unit
    // gives 1 before and 0 after.
    std::int64_t left = 0;
    for (const auto& f : c.after)
      if (f.foodId == c.food) left = f.foodNum;
    EXPECT_EQ(put[0]["before"]["foodNum"], left + 1);
    EXPECT_EQ(put[0]["after"]["foodNum"], left);
    // Only growth is asked for, so the number of saves that one confirm makes is left open.
    EXPECT_GT(run.registry().dataManager->saveCount(), saves);
    EXPECT_EQ(run.sounds(Call::PlayEffect), 0u) << "confirm is silent";

    // The next tap on the box: the dialog with the food at the new selection, or the shop.
    run.script("tap btn_catbox");
    if (c.after.empty()) {
      EXPECT_NE(dynamic_cast<ProbeScreen*>(run.running()), nullptr) << "no food left: the shop";
    } else {
      ASSERT_NE(island->feedingLayer(), nullptr);
      // The selection counts from 1 and the list from 0. In the second case selection 2 reads
      // entry 1, which is food 3.
      EXPECT_EQ(shownFood(run), icon(static_cast<int>(c.after[static_cast<size_t>(c.selAfter - 1)].foodId)));
    }
  }
}

// A food the things table does not know (a damaged warehouse): no pictures of another
// food, and confirming keeps the unit and the box as they were, with a message.
TEST(FeedingLayer, AFoodTheTableDoesNotKnowIsShownEmptyAndKept) {
  GameRun run(freshOptions(returning()));
  auto* island = islandWithFoods(run, {{1, 1}, {99, 2}});
  ASSERT_NE(island, nullptr);
  run.script("tap btn_catbox");
  EXPECT_NE(run.visible("food_icon"), nullptr);
  run.script("tap btn_right");
  EXPECT_EQ(run.visible("food_icon"), nullptr);
  EXPECT_EQ(run.visible("des_icon"), nullptr);
  // Asserted first, because back() on an empty list is undefined.
  ASSERT_FALSE(run.console.diags.empty());
  EXPECT_NE(run.console.diags.back().find("food 99"), std::string::npos) << run.console.diags.back();
  run.script("tap btn_confirm");
  EXPECT_EQ(island->feedingLayer(), nullptr) << "the dialog closes";
  EXPECT_EQ(run.registry().GM.FoodData, (Foods{{1, 1}, {99, 2}}));
  EXPECT_TRUE(run.registry().GM.fate->catbox.empty());
  EXPECT_EQ(boxPicture(run), "CatBox_empty.png");
  EXPECT_NE(run.console.diags.back().find("cannot go into the cat box"), std::string::npos);
  // The refused confirm leaves the selection at 2, so a single step to the left shows food 1
  // again.
  run.script("tap btn_catbox\ntap btn_left");
  EXPECT_NE(run.visible("food_icon"), nullptr) << "a known food shows again";
  EXPECT_EQ(shownFood(run), icon(1));
  // An unknown food is reported as a diagnostic and must not count as an error of the run.
  EXPECT_TRUE(run.errors.empty());
}

TEST(FeedingLayer, ChangingTheFoodRebuildsTheTimelineAndThePlacesFollowWithinATick) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  const std::int64_t now = run.clock.now();
  run.registry().GM.FoodData = {{2, 1}};
  // Food 1 has been in the box for 100 s and has far to go, so the confirm replaces food instead
  // of filling an empty box.
  run.registry().GM.fate->catbox = {foodOf(now - 100, now + 100000, 1)};
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.script("wait 1.1");
  auto* island = run.screen<OwnIsland>();
  ASSERT_NE(island, nullptr);
  EXPECT_EQ(boxPicture(run), "CatBox_normal.png");
  run.script("tap btn_catbox\ntap btn_confirm");
  EXPECT_EQ(boxPicture(run), "CatBox_high.png");
  EXPECT_EQ(eventsNamed(run, "change_food").size(), 1u) << "the box held food: a change";
  EXPECT_TRUE(eventsNamed(run, "place_food").empty());
  // Two seconds leave room for a tick. The picture has changed already, but the state shown
  // follows only when the timeline is read again.
  run.script("wait 2");
  ASSERT_TRUE(island->shownState().has_value());
  EXPECT_EQ(island->shownState()->catbox, (BoxSnapshot{true, 2})) << "the next tick shows the new timeline";
  EXPECT_EQ(boxPicture(run), "CatBox_high.png");
}

// Food put into the box of an island nobody visits yet is followed by a word that pets
// take a while; with a pet in view there is no need for it.
TEST(FeedingLayer, FoodOnAnEmptyIslandSaysThatPetsTakeAWhile) {
  for (const bool petShown : {false, true}) {
    SCOPED_TRACE(petShown ? "a pet in view" : "an empty island");
    GameRun run(freshOptions(returning()));
    toMainIsland(run);
    const std::int64_t now = run.clock.now();
    // The stay runs from 10 s ago to 600 s ahead, so the pet is still there after the wait, when
    // the food is confirmed.
    if (petShown) run.registry().GM.fate->place(2) = {stayOf(now - 10, now + 600, 7)};
    run.registry().GM.FoodData = {{2, 3}};
    run.screens().switchTo(OwnIsland::CLASS_NAME);
    run.script("wait 1.1");
    ASSERT_NE(run.screen<OwnIsland>(), nullptr);
    run.script("tap btn_catbox\ntap btn_confirm");
    const std::string toast = std::string("toast: ") + OwnIsland::PETS_COME_LATER;
    const auto& said = run.console.diags;
    // Counted rather than merely searched for, so a message said twice fails as well.
    EXPECT_EQ(std::count(said.begin(), said.end(), toast), petShown ? 0 : 1);
  }
}

// While the dialog shows, the island beneath takes no touch: not the places, the map and
// book buttons, nor the swipe.
TEST(FeedingLayer, TheIslandBeneathTakesNoTouchWhileTheDialogShows) {
  GameRun run(freshOptions(returning()));
  auto* island = islandWithFoods(run, {{1, 1}});
  ASSERT_NE(island, nullptr);
  island->refreshUI(snapshotOf({3, 0, 0, 0, 0}, 0));
  run.script("tap btn_catbox");
  // Cleared after the dialog has opened, so that any sound found below comes from the touches
  // beneath it.
  run.audio().clearRecord();
  run.script("tap 100 1234\ntap 650 1234\ntap 165 900\nswipe 100 300 400 300");
  EXPECT_EQ(run.running(), island);
  EXPECT_TRUE(island->petInfoLayers().empty());
  EXPECT_TRUE(run.panels().openScreens().empty());
  EXPECT_EQ(run.sounds(Call::PlayEffect), 0u);
  // The same swipe that did nothing before now leads to the main island, so only the dialog had
  // held it back.
  run.script("tap btn_cancel\nswipe 100 300 400 300");
  EXPECT_NE(run.screen<MainIsland>(), nullptr) << "closed, the island answers again";
}

TEST(FeedingLayer, ANewIslandStartsAgainAtTheFirstFood) {
  GameRun run(freshOptions(returning()));
  auto* island = islandWithFoods(run, {{1, 1}, {2, 1}});
  ASSERT_NE(island, nullptr);
  // Leaves the selection at food 2, goes away over the map and comes back. Each change of scene
  // needs its wait before the next button can be tapped.
  run.script("login on\ntap btn_catbox\ntap btn_right\ntap btn_cancel\ntap btn_map\nwait 1.1\ntap btn_own\nwait 1.1");
  // Looked up again because coming back makes a new island; the earlier pointer is not used any
  // more. The selection belonged to the old one and is not carried over.
  auto* next = run.screen<OwnIsland>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->curSelection(), 1);
  run.script("tap btn_catbox");
  EXPECT_EQ(shownFood(run), icon(1));
}

}  // namespace
}  // namespace mirelux::test
