/*
 * Drives the game by script and checks where each way off the map leads, what it sounds like and
 * which arguments the scene accepts. Two helpers bring a run to the map: one taps through from the
 * main island, the other switches there directly with a return action that only counts. The tests
 * then tap or go back, and look at the running screen and at the entry registered under its name.
 * Where sounds are counted, the record is cleared just before the step under test.
 */
#include <gtest/gtest.h>

#include "app/kit/ScreenContext.h"
#include "app/kit/ScreenParams.h"
#include "app/scenes/MainIsland.h"
#include "app/scenes/MapScene.h"
#include "engine/PlatformError.h"
#include "screens/ScreenTestSupport.h"

namespace mirelux::test {
namespace {

using Call = Audio::Call;

// Opens the map from the main island's airship.
void toMap(GameRun& run) {
  toMainIsland(run);
  run.script("tap btn_map\nwait 1.1");
  // A fatal assertion ends only this helper, not the test that called it, and gtest allows it here
  // because the helper returns void.
  ASSERT_NE(run.screen<MapScene>(), nullptr);
}

// Opens the map the way the own island does: with a return action that counts its runs.
MapScene* toMapWithReturn(GameRun& run, int& returns) {
  toMainIsland(run);
  // The action keeps a reference to the caller's counter, so it must not run after that counter
  // has gone out of scope.
  run.screens().switchTo("MapScene", ScreenParams{[&returns] { ++returns; }}.toArgs());
  run.script("wait 1.1");
  return run.screen<MapScene>();
}

// The islands themselves answer as their labels do.
TEST(MapScene, TappingAnIslandTravelsThere) {
  {
    GameRun run(freshOptions(returning()));
    toMap(run);
    run.script("tap 260 870\nwait 1.1");
    EXPECT_NE(run.screen<MainIsland>(), nullptr);
  }
  {
    GameRun run(freshOptions(returning()));
    toMap(run);
    run.script("tap 520 420");  // not logged in: the login panel, as from the label
    ASSERT_FALSE(run.panels().openScreens().empty());
    // The first tap closes the login panel, the second travels: logging in does not resume the
    // refused trip.
    run.script("tap host_btn_login\ntap 520 420\nwait 1.1");
    EXPECT_EQ(run.screen<MapScene>(), nullptr) << "the own island came";
    EXPECT_NE(run.registry().myGM.get("OwnIsland").get(), nullptr);
  }
}

TEST(MapScene, StartsTheSeaMusicAtCreationOnlyWhileTheMusicIsOn) {
  for (bool music : {true, false}) {
    SCOPED_TRACE(music ? "music on" : "music off");
    auto s = returning();
    s.music = music;
    GameRun run(freshOptions(s));
    toMainIsland(run);
    // Cleared after the main island has come up, so that its own start of music is not counted as
    // the map's.
    run.audio().clearRecord();
    run.script("tap btn_map\nwait 1.1");
    ASSERT_NE(run.screen<MapScene>(), nullptr);
    // Started again although the main island's music is playing already.
    EXPECT_EQ(run.sounds(Call::PlayMusic, "ocean.wav"), music ? 1u : 0u);
  }
}

TEST(MapScene, MainButtonGoesToANewMainIslandEvenWithAReturnAction) {
  for (bool withReturn : {false, true}) {
    SCOPED_TRACE(withReturn ? "with a return action" : "without");
    GameRun run(freshOptions(returning()));
    int returns = 0;
    if (withReturn)
      ASSERT_NE(toMapWithReturn(run, returns), nullptr);
    else
      toMap(run);
    run.audio().clearRecord();
    run.script("tap btn_main");
    auto* island = run.screen<MainIsland>();
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(run.registry().myGM.get("MainIsland").get(), static_cast<RegisteredScreen*>(island));
    EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u);
    // The button ignores the return action; only the back key runs it.
    EXPECT_EQ(returns, 0);
  }
}

TEST(MapScene, OwnButtonNeedsALoggedInPlayer) {
  GameRun run(freshOptions(returning()));
  toMap(run);
  auto* map = run.screen<MapScene>();
  run.audio().clearRecord();
  run.script("tap btn_own");
  EXPECT_EQ(run.running(), map) << "the map stays";
  EXPECT_EQ(run.panels().openScreens(), std::vector<std::string>{"host_login"});
  EXPECT_EQ(run.sounds(Call::PlayEffect, "btn.wav"), 1u) << "the sound plays before the gate";

  // Logging in from the panel does not move the map on; the next tap does.
  run.script("tap host_btn_login");
  EXPECT_TRUE(run.panels().openScreens().empty());
  EXPECT_EQ(run.running(), map);
  run.script("tap btn_own");
  EXPECT_NE(run.running(), map);
  EXPECT_EQ(run.registry().myGM.get("OwnIsland").get(), dynamic_cast<RegisteredScreen*>(run.running()));
}

TEST(MapScene, AndroidBackKeyRunsTheReturnActionOrGoesToTheMainIsland) {
  for (bool withReturn : {false, true}) {
    SCOPED_TRACE(withReturn ? "entered from the own island" : "entered from the main island");
    auto o = freshOptions(returning());
    o.android = true;
    GameRun run(o);
    int returns = 0;
    if (withReturn)
      ASSERT_NE(toMapWithReturn(run, returns), nullptr);
    else
      toMap(run);
    auto* map = run.screen<MapScene>();
    run.audio().clearRecord();
    run.script("back");
    if (withReturn) {
      EXPECT_EQ(returns, 1);
      // The action given here just counts and switches nothing, so a map that stays proves the
      // back key adds no move of its own.
      EXPECT_EQ(run.running(), map) << "the return action alone decides where to go";
    } else {
      EXPECT_NE(run.screen<MainIsland>(), nullptr);
      EXPECT_EQ(run.registry().myGM.get("MainIsland").get(), dynamic_cast<RegisteredScreen*>(run.running()));
    }
    // Without a file name the count covers every effect, not just the button's.
    EXPECT_EQ(run.sounds(Call::PlayEffect), 0u) << "the back key is silent";
  }
}

// On a desktop, Escape is the back key too.
TEST(MapScene, EscapeOnADesktopIsTheBackKey) {
  GameRun run(freshOptions(returning()));
  int returns = 0;
  toMapWithReturn(run, returns);
  run.script("back");
  EXPECT_EQ(returns, 1);
}

TEST(MapScene, RefusesArgumentsThatAreNoParameterRecord) {
  GameRun run(freshOptions(returning()));
  toMainIsland(run);
  EXPECT_THROW(MapScene(run.screens(), {std::any(42)}), PlatformError);
  // Each record would do alone; it is the second argument that is refused.
  EXPECT_THROW(MapScene(run.screens(), {std::any(ScreenParams{}), std::any(ScreenParams{})}), PlatformError);
  // The type is spelled out because std::any matches exact types: a bare lambda would be stored as
  // its own closure type, not as a std::function.
  std::function<void()> bare = [] {};
  EXPECT_TRUE(MapScene(run.screens(), {std::any(bare)}).hasCallBack()) << "a bare return action is taken as the record";
  EXPECT_FALSE(MapScene(run.screens(), {std::any(ScreenParams{})}).hasCallBack());
}

}  // namespace
}  // namespace mirelux::test
