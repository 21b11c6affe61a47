// What the screens draw, told by the recording canvas: which pictures and texts can be
// seen, and what lies over what.
#include <gtest/gtest.h>

#include "app/scenes/OwnIsland.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "engine/ListView.h"
#include "engine/RecordingCanvas.h"
#include "screens/OwnIslandTestSupport.h"
#include "screens/ShopTestSupport.h"

namespace mirelux::test {
namespace {

using Kind = RecordingCanvas::Kind;

// Draws the present frame into a new canvas of the screen's size. The result is a record of that
// moment and does not follow later changes, so tests call this again after each step.
RecordingCanvas drawn(GameRun& run) {
  RecordingCanvas canvas(run.director().visibleSize());
  run.director().draw(canvas);
  return canvas;
}

// The unseen pictures include those of the other variant, so a screen that drew both variants on
// top of each other would fail as well.
TEST(DrawnScreens, TheMainIslandDrawsItsVariantAndItsCornerAsTheSettingsSay) {
  struct Case {
    const char* what;
    bool android;
    SavedSettings settings;
    std::vector<const char*> seen, unseen;
  };
  SavedSettings closedCorner = returning();
  SavedSettings openCornerMusicOff = returning();
  // Flag 1 opens the corner. Only the music is turned off, so the second case expects musicOff.png
  // beside soundOn.png.
  openCornerMusicOff.flag = 1;
  openCornerMusicOff.music = false;
  const Case cases[] = {
      {"desktop, corner closed",
       false,
       closedCorner,
       {"background.png", "community_normal.png", "visitor_normal.png", "mail_normal.png", "catfoot_normal.png"},
       {"background1.png", "switch_bg.png", "musicOn.png", "soundOn.png"}},
      {"android, corner open, music off",
       true,
       openCornerMusicOff,
       {"background1.png", "community1_normal.png", "switch_bg.png", "musicOff.png", "soundOn.png"},
       {"background.png", "community_normal.png", "visitor_normal.png", "mail_normal.png", "musicOn.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The platform's name and the android flag are both taken from the case, so that they agree.
    auto o = freshOptions(c.settings, c.android ? "android" : "desktop");
    o.android = c.android;
    GameRun run(o);
    toMainIsland(run);
    const RecordingCanvas canvas = drawn(run);
    for (const char* p : c.seen) EXPECT_TRUE(canvas.showsPicture(p)) << p << "\n" << canvas;
    for (const char* p : c.unseen) EXPECT_FALSE(canvas.showsPicture(p)) << p << "\n" << canvas;
  }
}

TEST(DrawnScreens, TheFoodChoiceLiesOverADimmedIslandThatStillShowsItsPetAndBox) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  run.script("login on");
  const std::int64_t now = run.clock.now();
  Fate& fate = *run.registry().GM.fate;
  // Both spans contain the present second: the food began 100 s ago and the pet came 10 s ago.
  // They are set before the island is entered, so that it finds them there.
  fate.catbox = {foodOf(now - 100, now + 5000, 3)};
  fate.place(2) = {stayOf(now - 10, now + 600, 7)};
  // The warehouse holds food 2 while the box holds food 3, so food_icon_2.png can come only from
  // the dialog and not from the box.
  run.registry().GM.FoodData = {{2, 3}};
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.script("wait 1.1");
  // By now a tick of the settlement has refreshed the island: the pet moves, its
  // pictures come from its sheet.
  const std::string petSheet = run.registry().tables.PetsTable.at(7).Png;

  RecordingCanvas before = drawn(run);
  EXPECT_TRUE(before.showsPicture(petSheet)) << before;
  EXPECT_TRUE(before.showsPicture("CatBox_catfood.png")) << before;
  EXPECT_FALSE(before.showsPicture(OwnIsland::BACKDROP));
  EXPECT_FALSE(before.showsPicture("food_icon_2.png"));

  run.script("tap btn_catbox");
  RecordingCanvas open = drawn(run);
  // Gives the place in the drawing order: what is drawn earlier lies beneath, so box and pet must
  // have lower numbers than the backdrop. Any of the four may be absent, so they are asserted
  // before they are dereferenced.
  const auto box = open.firstSeen(Kind::Picture, "CatBox_catfood.png");
  const auto pet = open.firstSeen(Kind::Picture, petSheet);
  const auto dim = open.firstSeen(Kind::Picture, OwnIsland::BACKDROP);
  const auto food = open.firstSeen(Kind::Picture, "food_icon_2.png");
  ASSERT_TRUE(box && pet && dim && food) << open;
  EXPECT_LT(*box, *dim);
  EXPECT_LT(*pet, *dim);
  EXPECT_LT(*dim, *food) << "the dialog over the backdrop";
  // The dialog's board lies about the middle of the screen.
  ASSERT_FALSE(open.pictures("feeding_bg.png").empty()) << open;
  const Rect board = open.pictures("feeding_bg.png")[0]->bounds;
  EXPECT_NEAR(board.x + board.width / 2, run.director().visibleSize().width / 2, 1);
  EXPECT_NEAR(board.y + board.height / 2, run.director().visibleSize().height / 2, 1);
}

TEST(DrawnScreens, TheShopListShowsOnlyTheRowsScrolledIntoItsBox) {
  GameRun run(freshOptions(returning()));
  playerWith(run, 4321);
  auto* shop = enter<ShopScene>(run, "ShopScene");
  ASSERT_NE(shop, nullptr);
  const auto& things = run.registry().tables.ThingsTable;
  // Things 1 and 4 stand for the first and the fourth row, one at each end of the scroll.
  const std::string first = things.at(1).thingsIcon, last = things.at(4).thingsIcon;

  RecordingCanvas top = drawn(run);
  EXPECT_TRUE(top.showsText("4321"));
  EXPECT_TRUE(top.showsPicture(first)) << top;
  EXPECT_FALSE(top.showsPicture(last)) << "the fourth row lies below the list's box\n" << top;

  auto& list = run.node<ListView>("shop_list");
  list.setScrollOffset(1e9);  // as far as it goes
  // The earlier canvas still holds the unscrolled list, so the scrolled one needs a recording of
  // its own.
  RecordingCanvas bottom = drawn(run);
  EXPECT_TRUE(bottom.showsPicture(last)) << bottom;
  EXPECT_FALSE(bottom.showsPicture(first)) << bottom;
  EXPECT_TRUE(bottom.showsText("4321")) << "the gold stays where it is";
}

}  // namespace
}  // namespace mirelux::test
