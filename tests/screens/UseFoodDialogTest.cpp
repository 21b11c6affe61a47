#include <gtest/gtest.h>

#include "app/layer/UseTipLayer.h"
#include "app/scenes/ItemCell.h"
#include "app/scenes/PackageScene.h"
#include "core/Capture.h"
#include "core/DataManager.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Sprite.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

// The warehouse entered with these foods and the use dialog opened for the cell at `row`.
struct UseFood {
  explicit UseFood(std::vector<FoodEntry> food, size_t row = 0) : run(freshOptions(returning())) {
    playerWith(run, 0, std::move(food));
    w = enter<PackageScene>(run, "PackageScene");
    saves = store().saveCount();
    events = store().SyncData().size();
    tapInRow(run, run.node<ListView>("item_list"), row, w->itemCells().at(row)->useButton());
  }
  DataManager& store() { return *run.registry().dataManager; }
  Node& tip() { return w->openDialog()->content(); }
  void press(const std::string& button) { tapOn(run, tip().require<Button>(button)); }
  bool ownIslandEntered() {
    auto entry = run.registry().myGM.get("OwnIsland");
    return entry && entry.get() == dynamic_cast<RegisteredScreen*>(run.running());
  }

  GameRun run;
  PackageScene* w = nullptr;
  int saves = 0;
  size_t events = 0;
};

TEST(UseFoodDialog, OpensWithTheFoodsPicturesAndItsCount) {
  UseFood u({{1, 2}, {3, 7}}, 1);
  ASSERT_NE(dynamic_cast<UseTipLayer*>(u.w->openDialog()), nullptr);
  const ThingRecord& thing = u.run.registry().tables.ThingsTable.at(3);
  EXPECT_EQ(u.tip().require<ImageView>("itembg_tip").pictureName(), thing.thingsTip);
  EXPECT_EQ(u.tip().require<ImageView>("item_icon").pictureName(), thing.thingsIcon);
  EXPECT_EQ(textOf(u.tip(), "num_text"), "7");
  EXPECT_EQ(textOf(u.tip(), "setfood_text"), "Put one into the cat box now?") << "the layout's own text";
  EXPECT_EQ(u.tip().find("count_text"), nullptr) << "one unit at a time: no quantity";
  EXPECT_EQ(u.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
}

// Confirming takes one unit, draws the timeline anew from now (a put-food event for an
// empty box), saves, and leads to the own island.
TEST(UseFoodDialog, ConfirmUsesOneUnitResetsTheTimelineAndGoesToTheOwnIsland) {
  struct Case {
    const char* what;
    std::vector<FoodEntry> food;
    std::vector<FoodEntry> after;
    std::int64_t before, left;
    bool nothingLeft;
  };
  for (const Case& c :
       {Case{"three owned", {{2, 3}}, {{2, 2}}, 3, 2, false}, Case{"the last unit", {{2, 1}}, {}, 1, 0, true},
        Case{"the last unit of one of two", {{1, 4}, {2, 1}}, {{1, 4}}, 1, 0, false}}) {
    SCOPED_TRACE(c.what);
    UseFood u(c.food, c.food.size() - 1);
    const std::int64_t now = u.run.clock.now();
    u.run.audio().clearRecord();
    u.press("btn_confirm");
    EXPECT_EQ(u.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
    const GameState& gm = u.run.registry().GM;
    EXPECT_EQ(gm.FoodData, c.after);
    ASSERT_EQ(gm.fate->catbox.size(), 1u);
    EXPECT_EQ(gm.fate->catbox[0].foodId, 2);
    EXPECT_EQ(gm.fate->catbox[0].begin, now);

    ASSERT_EQ(u.store().SyncData().size(), u.events + 1);
    const auto& event = u.store().SyncData().back().fields;
    EXPECT_EQ(event["name"], "place_food");
    EXPECT_EQ(event["foodId"], 2);
    EXPECT_EQ(event["before"], (nlohmann::json{{"foodNum", c.before}}));
    EXPECT_EQ(event["after"], (nlohmann::json{{"foodNum", c.left}}));
    EXPECT_EQ(u.store().saveCount(), u.saves + 1) << "one action, one save";

    // The dialog is gone and the things tab was rebuilt before the fade to the own island.
    EXPECT_EQ(u.w->openDialog(), nullptr);
    EXPECT_TRUE(u.ownIslandEntered());
    EXPECT_EQ(u.w->itemCells().size(), c.after.size());
    auto& tip = u.w->require<Sprite>("sp_tip");
    EXPECT_EQ(tip.isVisible(), c.nothingLeft);
    if (c.nothingLeft) {
      EXPECT_EQ(tip.pictureName(), "warehouse-nothing.png");
    }
  }
}

// With food in the box already, the new food takes over at once: a change-food event,
// and the earlier food's period ends now.
TEST(UseFoodDialog, ConfirmOverAFoodInTheBoxChangesTheFood) {
  UseFood u({{3, 2}});
  const std::int64_t earlier = u.run.clock.now() - 600;
  ASSERT_TRUE(u.run.registry().capture->resetFate(1, earlier));
  const std::int64_t now = u.run.clock.now();
  u.press("btn_confirm");
  const Fate& fate = *u.run.registry().GM.fate;
  ASSERT_EQ(fate.catbox.size(), 2u);
  EXPECT_EQ(fate.catbox[0].foodId, 1);
  EXPECT_EQ(fate.catbox[0].over, now);
  EXPECT_EQ(fate.catbox[1].foodId, 3);
  EXPECT_EQ(fate.catbox[1].begin, now);
  // The own island's first pass may credit pets of the earlier food after the event.
  const auto& log = u.store().SyncData();
  auto change =
      std::find_if(log.begin(), log.end(), [](const EventRecord& e) { return e.fields["name"] == "change_food"; });
  ASSERT_NE(change, log.end());
  const auto& event = change->fields;
  EXPECT_EQ(event["before"], (nlohmann::json{{"foodNum", 2}}));
  EXPECT_EQ(event["after"], (nlohmann::json{{"foodNum", 1}}));
  EXPECT_TRUE(u.ownIslandEntered());
}

TEST(UseFoodDialog, CancelLeavesCountTimelineAndSaveAsTheyWere) {
  UseFood u({{2, 3}});
  u.run.audio().clearRecord();
  u.press("btn_cancel");
  EXPECT_EQ(u.run.sounds(Call::PlayEffect, "btn.wav"), 1u);
  EXPECT_EQ(u.w->openDialog(), nullptr);
  EXPECT_EQ(u.run.running(), u.w);
  EXPECT_EQ(u.run.registry().GM.FoodData, (std::vector<FoodEntry>{{2, 3}}));
  EXPECT_TRUE(u.run.registry().GM.fate->catbox.empty());
  EXPECT_EQ(u.store().SyncData().size(), u.events);
  EXPECT_EQ(u.store().saveCount(), u.saves);
  EXPECT_TRUE(u.run.node<ListView>("item_list").isEnabled());
  EXPECT_TRUE(u.run.node<Button>("btn_close").isEnabled());
}

// A dialog opened, then the tabs switched back and forth (the list rebuilt): the dialog
// still uses the food it was opened for.
TEST(UseFoodDialog, ActsOnItsFoodAfterTheListWasRebuilt) {
  UseFood u({{1, 2}, {4, 5}}, 1);
  u.run.script("tap btn_present\ntap btn_thing");
  u.press("btn_confirm");
  EXPECT_EQ(u.run.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 2}, {4, 4}}));
  EXPECT_EQ(u.run.registry().GM.fate->catbox.at(0).foodId, 4);
}

}  // namespace
}  // namespace mirelux::test
