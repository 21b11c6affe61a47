// The two developer scenes, made from their registered class names.
#include <gtest/gtest.h>

#include "app/ScreenClasses.h"
#include "app/kit/ScreenContext.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/SceneClasses.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

// The game's screen classes over a test world.
struct Screens {
  // Members are built in the order they are declared, so director and classes exist before context
  // receives them. Keep context last. The classes are registered in the body, once all three are
  // ready.
  explicit Screens(test::TestWorld& world) : context(world.registry(), director, classes) {
    registerScreenClasses(classes, context);
  }
  Director director;
  SceneClasses classes;
  ScreenContext context;
};

TEST(TestScenes, AnalyseSceneRunsASeriesForFood4) {
  test::TestWorld world;
  Screens screens(world);
  ASSERT_TRUE(screens.classes.create("AnalyseScene"));
  const auto& l = world.console.lines;
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.front(), "AnalyseScene>>>>>ctor()");
  EXPECT_TRUE(world.console.contains("Analyse>>>>>>>>>create100Fate(\t4\t)"));
  // Guards the index of the last line but one below; an ASSERT leaves the test here instead of
  // reading before the start of the list.
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[l.size() - 2].rfind("结算 >> 平均收益(", 0), 0u);
  EXPECT_EQ(l.back().rfind("the average above counts ", 0), 0u);
  EXPECT_TRUE(world.console.contains(" >> 第100次:"));
  EXPECT_TRUE(world.registry().GM.fate->catbox.empty()) << "the live timeline is left alone";
}

// Creating the scene is enough to act on the live game state: one draw lands in the catbox,
// beginning at the test clock's present moment, and one timer is left in the scheduler. The
// analysis scene, in contrast, leaves the catbox empty.
TEST(TestScenes, MainSceneDrawsFood1AndStartsTheSettlement) {
  test::TestWorld world;
  Registry& r = world.registry();
  Screens screens(world);
  ASSERT_TRUE(screens.classes.create("MainScene"));
  EXPECT_EQ(world.console.lines.front(), "MainScene>>>>>ctor()");
  ASSERT_EQ(r.GM.fate->catbox.size(), 1u);
  EXPECT_EQ(r.GM.fate->catbox[0].foodId, 1);
  EXPECT_EQ(r.GM.fate->catbox[0].begin, world.clock.now());
  ASSERT_TRUE(r.CurrentState);
  EXPECT_TRUE(r.CurrentState->catbox.state);
  EXPECT_EQ(world.scheduler.timers.size(), 1u);
  EXPECT_TRUE(world.storage.files.empty()) << "no state file was opened, so nothing is written";
}

}  // namespace
}  // namespace mirelux
