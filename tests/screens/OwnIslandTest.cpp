#include <gtest/gtest.h>

#include <cmath>

#include "app/kit/ScreenParams.h"
#include "app/layer/FeedingLayer.h"
#include "app/layer/PetInfoLayer.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/MapScene.h"
#include "core/Capture.h"
#include "core/Registry.h"
#include "engine/Text.h"
#include "screens/OwnIslandTestSupport.h"
#include "screens/ScreenshotCompare.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

// The own island with one food owned, showing these pets at the five places and no
// longer refreshed by the settlement, so they stay.
OwnIsland* islandWithFoodShowing(GameRun& run, std::vector<std::int64_t> pets) {
  toMainIsland(run);
  run.registry().GM.FoodData = {{1, 2}};
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.script("wait 1.1");
  auto* island = run.screen<OwnIsland>();
  if (!island) return nullptr;
  run.registry().myGM.clear("OwnIsland");
  island->refreshUI(snapshotOf(std::move(pets), 0));
  return island;
}

// ---------------------------------------------------------------- what the island shows

TEST(OwnIslandState, FreshGameShowsTheEmptyBoxAndFiveEmptyPlaces) {
  GameRun run(freshOptions(returning()));
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  EXPECT_EQ(boxPicture(run), "CatBox_empty.png");
  for (int p = 1; p <= 5; ++p) EXPECT_FALSE(placeSprite(run, p).isVisible()) << p;
  ASSERT_TRUE(island->shownState().has_value());
  EXPECT_EQ(*island->shownState(), StateSnapshot{});
  EXPECT_EQ(island->curSelection(), 1);
  EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), static_cast<RegisteredScreen*>(island));
  run.script("wait 2.1");
  EXPECT_EQ(boxPicture(run), "CatBox_empty.png") << "the ticks show the same";
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
}

// The gold shows on the island too, and follows the store at each refresh.
TEST(OwnIslandState, TheGoldShowsInItsPillAndFollowsTheRefresh) {
  GameRun run(freshOptions(returning()));
  run.registry().GM.GoldCount = 321;
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  auto& gold = island->require<Text>("goldnum_text");
  EXPECT_EQ(gold.getString(), "321");
  run.registry().GM.GoldCount = 12'345'678;
  run.script("wait 2");
  EXPECT_EQ(gold.getString(), "12.3M");
}

TEST(OwnIslandState, ANewIslandShowsTheTimelineOfNowFromItsFirstFrame) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  const std::int64_t now = run.clock.now();
  Fate& fate = *run.registry().GM.fate;
  fate.catbox = {foodOf(now - 100, now + 5000, 3)};
  fate.place(2) = {freeOf(now - 100, now - 10), stayOf(now - 10, now + 600, 7)};
  fate.place(4) = {stayOf(now - 50, now + 600, 12)};
  fate.place(5) = {stayOf(now + 100, now + 600, 3)};  // not yet
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.director().frame(0);  // the switch is applied; no tick has run
  ASSERT_NE(run.screen<OwnIsland>(), nullptr);
  EXPECT_EQ(boxPicture(run), "CatBox_catfood.png");
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(placeSprite(run, p).isVisible(), p == 2 || p == 4) << p;
  EXPECT_EQ(placeSprite(run, 2).pictureName(), "pet_7.png");
  EXPECT_EQ(placeSprite(run, 4).pictureName(), "pet_12.png");
  // The creation's pass settles like any other: the two pets that have come are in the
  // pet book (in the order they came), the one still to come is not.
  EXPECT_EQ(run.registry().GM.PetsData, (std::vector<PetBookEntry>{{12, 2}, {7, 2}}));
}

TEST(OwnIslandState, PetsSitOnTheirCushionsAroundTheBox) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  const std::int64_t now = run.clock.now();
  Fate& fate = *run.registry().GM.fate;
  fate.catbox = {foodOf(now - 100, now + 5000, 2)};
  const std::int64_t pets[] = {1, 6, 15, 19, 22};
  for (int p = 1; p <= 5; ++p) fate.place(p) = {stayOf(now - 10, now + 600, pets[p - 1])};
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.script("wait 1.1");
  ASSERT_NE(run.screen<OwnIsland>(), nullptr);
  run.registry().myGM.clear("OwnIsland");  // the pets keep their still pictures for the picture
  const auto shot = std::filesystem::path(MIRELUX_BUILD_DIR) / "test-output" / "screens" / "own-island.png";
  run.script("screenshot " + shot.string());
  EXPECT_EQ(compareWithReference(shot, "own-island.png"), "");
}

// What refreshUI makes of a run of snapshots at one place: a pet new to its place shows
// its still picture, moves from the next refresh, and starts its loop afresh at every
// later refresh; another pet in its place moves at once; an empty place is hidden.
TEST(OwnIslandState, PetsShowStillThenMoveAndLeaveWithoutATrace) {
  GameRun run(freshOptions(returning()));
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  run.registry().myGM.clear("OwnIsland");  // the settlement's ticks stay out of this
  Sprite& place = placeSprite(run, 3);
  struct Step {
    std::int64_t pet;
    bool visible;
    bool moving;
    const char* picture;  // right after the refresh
    const char* later;    // 0.7 s later
  };
  const Step steps[] = {
      {5, true, false, "pet_5.png", "pet_5.png"},   // arrives: still
      {5, true, true, "pet5_1.png", "pet5_2.png"},  // next refresh: moves, 0.6 s a frame
      {5, true, true, "pet5_1.png", "pet5_2.png"},  // every refresh starts the loop again
      {9, true, true, "pet9_1.png", "pet9_2.png"},  // another pet in its place moves at once
      {0, false, false, nullptr, nullptr},          // gone: hidden, nothing plays
      {9, true, false, "pet_9.png", "pet_9.png"},   // back: still again
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++ << " pet " << s.pet);
    island->refreshUI(snapshotOf({0, 0, s.pet, 0, 0}, 0));
    run.director().frame(0);
    EXPECT_EQ(place.isVisible(), s.visible);
    EXPECT_EQ(place.numberOfRunningActions(), s.moving ? 1u : 0u);
    if (s.picture) {
      EXPECT_EQ(place.pictureName(), s.picture);
    }
    run.script("wait 0.7");
    if (s.later) {
      EXPECT_EQ(place.pictureName(), s.later);
    }
  }
  for (int p : {1, 2, 4, 5}) EXPECT_FALSE(placeSprite(run, p).isVisible()) << p;
}

TEST(OwnIslandState, BoxShowsEachFoodsPictureIndependentlyOfThePlaces) {
  GameRun run(freshOptions(returning()));
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  struct Case {
    std::int64_t food;
    const char* picture;
  };
  for (Case c : {Case{1, "CatBox_normal.png"},
                 {2, "CatBox_high.png"},
                 {3, "CatBox_catfood.png"},
                 {4, "CatBox_dogfood.png"},
                 {0, "CatBox_empty.png"},
                 {99, "CatBox_normal.png"}}) {
    SCOPED_TRACE(c.food);
    island->refreshUI(snapshotOf({4, 0, 0, 0, 8}, c.food));
    EXPECT_EQ(boxPicture(run), c.picture);
    EXPECT_TRUE(placeSprite(run, 1).isVisible()) << "an empty box keeps the pets that still stay";
    EXPECT_TRUE(placeSprite(run, 5).isVisible());
  }
  // A box whose state says empty shows the empty box whatever food id it carries.
  StateSnapshot s = snapshotOf({}, 0);
  s.catbox.foodId = 2;
  island->refreshUI(s);
  EXPECT_EQ(boxPicture(run), "CatBox_empty.png");
}

TEST(OwnIslandState, AMissingRecordChangesNothing) {
  GameRun run(freshOptions(returning()));
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  const StateSnapshot shown = snapshotOf({0, 6, 0, 0, 0}, 2);
  island->refreshUI(shown);
  island->refreshUI(std::nullopt);
  EXPECT_EQ(island->shownState(), shown);
  EXPECT_EQ(boxPicture(run), "CatBox_high.png");
  EXPECT_TRUE(placeSprite(run, 2).isVisible());
}

TEST(OwnIslandState, APetTheTableDoesNotKnowLeavesItsPlaceEmptyWithAMessage) {
  GameRun run(freshOptions(returning()));
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  island->refreshUI(snapshotOf({0, 0, 0, 77, 0}, 0));
  island->refreshUI(snapshotOf({0, 0, 0, 77, 0}, 0));
  EXPECT_FALSE(placeSprite(run, 4).isVisible());
  ASSERT_FALSE(run.console.diags.empty());
  EXPECT_NE(run.console.diags.back().find("pet 77"), std::string::npos) << run.console.diags.back();
  EXPECT_TRUE(run.errors.empty());
}

// The settlement's tick drives the island: a pet that arrives between two ticks shows
// still at the next one and moves from the one after; one that leaves is hidden at the
// next tick. Once the island has left the stage, no tick reaches it.
TEST(OwnIslandState, FollowsTheSettlementsTicksWhileRegistered) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  const std::int64_t now = run.clock.now();
  Fate& fate = *run.registry().GM.fate;
  fate.place(1) = {freeOf(now - 10, now + 3), stayOf(now + 3, now + 9, 2), freeOf(now + 9, now + 3600)};
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.director().frame(0);
  auto* island = run.screen<OwnIsland>();
  ASSERT_NE(island, nullptr);
  Sprite& place = placeSprite(run, 1);
  EXPECT_FALSE(place.isVisible());
  // What the place shows, each time it changes, over 14 s of ticks (whatever their phase;
  // a script's wait moves the wall clock in whole seconds, so the steps are whole seconds).
  struct Look {
    bool visible, moving;
    bool operator==(const Look&) const = default;
  };
  std::vector<Look> looks{{false, false}};
  std::vector<int> changedAt{0};
  for (int step = 1; step <= 14; ++step) {
    run.script("wait 1");
    const Look now{place.isVisible(), place.numberOfRunningActions() > 0};
    if (!(now == looks.back())) {
      looks.push_back(now);
      changedAt.push_back(step);
    }
  }
  ASSERT_EQ(looks, (std::vector<Look>{{false, false}, {true, false}, {true, true}, {false, false}}));
  EXPECT_TRUE(changedAt[1] == 3 || changedAt[1] == 4) << changedAt[1] << ": the first tick from its coming at +3";
  EXPECT_EQ(changedAt[2] - changedAt[1], 2) << "still for one tick";
  EXPECT_TRUE(changedAt[3] == 9 || changedAt[3] == 10) << changedAt[3] << ": the first tick from its leaving at +9";
  ASSERT_EQ(run.registry().GM.PetsData.size(), 1u) << "the tick recorded the visit";

  // Leaving: the entry stays through the fade and is cleared at its end.
  run.script("swipe 200 300 300 300");
  EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), static_cast<RegisteredScreen*>(island));
  run.script("wait 1.1");
  EXPECT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_EQ(run.registry().myGM.get("OwnIsland"), nullptr);
}

TEST(OwnIslandState, ALeavingIslandLeavesANewerOnesEntryAlone) {
  GameRun run(freshOptions(returning()));
  auto* first = toOwnIsland(run);
  ASSERT_NE(first, nullptr);
  // The shop's return action builds the next island while this one still shows.
  auto next = run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.script("wait 1.1");
  EXPECT_EQ(run.running(), next.get());
  EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), dynamic_cast<RegisteredScreen*>(next.get()));
}

// ---------------------------------------------------------------- the seagulls and the crab

TEST(OwnIslandMotion, GullsFlapWithoutEndAndTheCrabWalksOnce) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  run.screens().switchTo(OwnIsland::CLASS_NAME);
  run.director().frame(0);
  auto& crab = run.node<Sprite>("sp_crab");
  const double startX = crab.position().x;
  struct Gull {
    const char* node;
    const char* frame;  // pattern with one number
  };
  auto frameAt = [&](const Gull& g) {
    for (int i = 1; i <= 5; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, g.frame, i);
      if (run.node<Sprite>(g.node).pictureName() == name) return i;
    }
    return 0;
  };
  const Gull gulls[] = {{"sp_mew1", "mew%d.png"}, {"sp_mew2", "mew1_%d.png"}};
  run.script("wait 0.1");
  for (const Gull& g : gulls) EXPECT_EQ(frameAt(g), 1) << g.node;
  run.script("wait 0.2");
  for (const Gull& g : gulls) EXPECT_EQ(frameAt(g), 2) << g.node << ": 0.2 s a frame";
  run.script("wait 0.9");  // 1.2 s: the loop is round again
  for (const Gull& g : gulls) EXPECT_EQ(frameAt(g), 2) << g.node << ": 1 s a loop of five";
  EXPECT_NEAR(crab.position().x, startX - 80 * 1.2 / 1.5, 1.0);
  run.script("wait 0.3");
  EXPECT_NEAR(crab.position().x, startX - 80, 1.5) << "80 points to the left in 1.5 s";
  run.script("wait 1.5");
  EXPECT_NEAR(crab.position().x, startX, 1.5) << "and back in 1.5 s";
  run.script("wait 3");
  EXPECT_NEAR(crab.position().x, startX, 1e-6) << "once";
  EXPECT_EQ(crab.numberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------- the swipe and the back key

TEST(OwnIslandSwipe, MoreThanFifteenPointsRightLeadsToANewMainIsland) {
  struct Case {
    const char* swipe;
    bool switches;
  };
  for (Case c : {Case{"swipe 300 300 315 300", false},  // exactly 15: nothing
                 {"swipe 300 300 316 300", true},       // 16: to the main island
                 {"swipe 300 300 316 1000", true},      // vertical motion ignored
                 {"swipe 400 300 200 300", false},      // to the left: nothing here
                 {"swipe 100 1234 400 1234", true}}) {  // begins on the map button
    SCOPED_TRACE(c.swipe);
    GameRun run(freshOptions(returning()));
    auto* island = toOwnIsland(run);
    ASSERT_NE(island, nullptr);
    run.audio().clearRecord();
    run.script(c.swipe);
    if (c.switches) {
      auto* main = run.screen<MainIsland>();
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(run.registry().myGM.get("MainIsland").get(), static_cast<RegisteredScreen*>(main));
    } else {
      EXPECT_EQ(run.running(), island);
    }
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 0u) << "silent, and the button it began on did not click";
  }
}

// The food choice opens on the island's dialog stack: nothing beneath it hears a touch.
// A pet panel opened before it stays above it (it has no backdrop) and still closes.
TEST(OwnIslandDialogs, TheFoodChoiceTakesEveryTouchButThePetPanelsAboveIt) {
  GameRun run(freshOptions(returning()));
  auto* island = islandWithFoodShowing(run, {5, 0, 0, 0, 6});
  ASSERT_NE(island, nullptr);
  run.script("tap btn_pos5");
  ASSERT_EQ(island->petInfoLayers().size(), 1u);
  island->Feeding();  // the panel covers the middle of the box
  FeedingLayer* feeding = island->feedingLayer();
  ASSERT_NE(feeding, nullptr);
  auto panel = island->petInfoLayers()[0];
  ASSERT_EQ(panel->parent(), feeding->parent()) << "the panel and the food choice share the island's stack";
  EXPECT_GT(panel->localZOrder(), feeding->localZOrder()) << "the pet panel lies above the food choice";

  run.script("tap 110 900\nswipe 300 300 400 300");  // place 1, and a swipe to the main island
  EXPECT_EQ(island->petInfoLayers().size(), 1u) << "the place beneath the food choice did not answer";
  EXPECT_EQ(run.running(), island) << "nor did the swipe";
  run.script("tap btn_return");
  EXPECT_TRUE(island->petInfoLayers().empty());
  EXPECT_EQ(island->feedingLayer(), feeding) << "the food choice stays";
  run.script("back");
  EXPECT_EQ(island->feedingLayer(), nullptr);
  EXPECT_TRUE(run.node<Button>("btn_catbox").isEnabled());
  run.script("tap 110 900");
  EXPECT_EQ(island->petInfoLayers().size(), 1u) << "the island answers again";
}

// A pet panel lets the touches around it through: a place beside it opens a second
// panel. A food choice opened then goes beneath both. The back key closes the newest
// panel, the older one, the food choice and then the screen, in that order.
TEST(OwnIslandDialogs, PetPanelsLetTouchesThroughAndBackClosesFromTheTop) {
  GameRun run(freshOptions(returning()));
  auto* island = islandWithFoodShowing(run, {6, 7, 0, 0, 0});
  ASSERT_NE(island, nullptr);
  run.script("tap 110 900\ntap 650 900");  // places 1 and 2, each beside the middle panel
  ASSERT_EQ(island->petInfoLayers().size(), 2u) << "the second place heard the tap beside the first panel";
  const auto older = island->petInfoLayers()[0], newer = island->petInfoLayers()[1];
  island->Feeding();  // the panels cover the cat box
  ASSERT_NE(island->feedingLayer(), nullptr);
  EXPECT_GT(older->localZOrder(), island->feedingLayer()->localZOrder()) << "the food choice opened beneath them";
  EXPECT_GT(newer->localZOrder(), older->localZOrder());

  run.script("back");
  EXPECT_EQ(island->petInfoLayers(), (std::vector<std::shared_ptr<PetInfoLayer>>{older}));
  run.script("back");
  EXPECT_TRUE(island->petInfoLayers().empty());
  EXPECT_NE(island->feedingLayer(), nullptr);
  run.script("back");
  EXPECT_EQ(island->feedingLayer(), nullptr);
  EXPECT_TRUE(run.node<Button>("btn_catbox").isEnabled());
  EXPECT_EQ(run.running(), island);
  run.script("back\nwait 2");
  EXPECT_NE(run.screen<MainIsland>(), nullptr);
}

TEST(OwnIslandSwipe, AndroidBackKeyClosesTheTopDialogFirstThenLeadsToTheMainIsland) {
  auto o = freshOptions(returning());
  o.android = true;
  GameRun run(o);
  auto* island = islandWithFoodShowing(run, {5, 0, 0, 0, 6});
  ASSERT_NE(island, nullptr);
  run.script("tap btn_pos5\ntap 110 900");  // place 1, beside the first panel
  ASSERT_EQ(island->petInfoLayers().size(), 2u);
  auto older = island->petInfoLayers()[0];
  run.script("back");
  ASSERT_EQ(island->petInfoLayers().size(), 1u);
  EXPECT_EQ(island->petInfoLayers()[0], older) << "the newest panel goes first";
  run.script("back");
  EXPECT_TRUE(island->petInfoLayers().empty());
  EXPECT_EQ(run.running(), island);

  run.script("tap btn_catbox");
  ASSERT_NE(island->feedingLayer(), nullptr);
  run.script("back");
  EXPECT_EQ(island->feedingLayer(), nullptr) << "cancelled";
  EXPECT_TRUE(run.node<Button>("btn_catbox").isEnabled());
  EXPECT_EQ(run.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 2}}));
  EXPECT_EQ(run.running(), island);

  run.script("back");
  EXPECT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 0u) << "the back key is silent";
}

// On a desktop, Escape is the back key too: it leads to the main island.
TEST(OwnIslandSwipe, EscapeOnADesktopIsTheBackKey) {
  GameRun run(freshOptions(returning()));
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  run.script("back\nwait 2");
  EXPECT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_NE(run.running(), island);
}

// ---------------------------------------------------------------- buttons

TEST(OwnIslandButtons, CatBoxWithoutFoodOpensTheShopSilentlyWithAWayBack) {
  GameRun run(freshOptions(returning()));
  auto* island = toOwnIsland(run);
  ASSERT_NE(island, nullptr);
  standInShop(run);
  run.audio().clearRecord();
  run.script("tap btn_catbox");
  EXPECT_EQ(run.console.lines.back(), "你没有宠物粮食。。。。。");
  auto* shop = dynamic_cast<ProbeScreen*>(run.running());
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(run.registry().myGM.get("ShopScene").get(), static_cast<RegisteredScreen*>(shop));
  EXPECT_EQ(run.sounds(Call::PlayEffect), 0u) << "the cat box is silent";
  EXPECT_EQ(run.audio().musicState(), Audio::MusicState::Playing) << "the island leaves the music alone";
  EXPECT_EQ(island->feedingLayer(), nullptr);

  // The shop's close button runs the return action: a new own island, registered.
  const auto params = ScreenParams::fromArgs(shop->args, "ShopScene");
  ASSERT_TRUE(params.callBack);
  run.script("wait 1.1");
  params.callBack();
  run.script("wait 1.1");
  auto* back = run.screen<OwnIsland>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), static_cast<RegisteredScreen*>(back));
}

TEST(OwnIslandButtons, MapOpensTheMapWhoseBackKeyReturnsToANewOwnIsland) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    auto s = returning();
    s.sound = sound;
    auto o = freshOptions(s);
    o.android = true;
    GameRun run(o);
    ASSERT_NE(toOwnIsland(run), nullptr);
    std::weak_ptr<Scene> island = run.director().runningScenePtr();
    run.audio().clearRecord();
    run.script("tap btn_map");
    auto* map = run.screen<MapScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->hasCallBack());
    EXPECT_EQ(run.registry().myGM.get("MapScene").get(), static_cast<RegisteredScreen*>(map));
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), sound ? 1u : 0u);
    run.script("wait 1.1\nback\nwait 1.1");
    auto* back = run.screen<OwnIsland>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(island.expired()) << "a new island, not the old one again";
    EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), static_cast<RegisteredScreen*>(back));
  }
}

}  // namespace
}  // namespace mirelux::test
