// Screens made over services of a test's own: a world in memory that no global reaches,
// a director of its own, the game's screen classes in a list of their own.
#include <gtest/gtest.h>

#include "app/ScreenClasses.h"
#include "app/kit/ScreenContext.h"
#include "app/layer/DialogLayer.h"
#include "app/scenes/ShopCell.h"
#include "app/scenes/ShopScene.h"
#include "core/DataManager.h"
#include "core/Registry.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/RecordingCanvas.h"
#include "engine/SceneClasses.h"
#include "engine/Text.h"
#include "screens/GameRun.h"
#include "support/TestWorld.h"

namespace mirelux::test {
namespace {

// A world of its own at that clock.
TestWorld::Options worldAt(std::int64_t clock, bool fill = true) {
  TestWorld::Options o;
  o.clock = clock;
  o.fill = fill;
  return o;
}

// One game's screens over a world of their own.
struct OwnScreens {
  explicit OwnScreens(std::int64_t clock) : world(worldAt(clock)), context(world.registry(), director, classes) {
    useGameResources(director.resources());
    registerScreenClasses(classes, context);
    world.registry().dataManager->initGameState();
  }
  // A tap at the centre of a node, through the director's touch dispatch.
  void tap(const Node& n) {
    director.postTouch(Director::TouchPhase::Began, n.worldCentre());
    director.frame(0);
    director.postTouch(Director::TouchPhase::Ended, n.worldCentre());
    director.frame(0);
  }
  TestWorld world;
  Director director;
  SceneClasses classes;
  ScreenContext context;
};

using ScreenServices = ::testing::Test;

TEST_F(ScreenServices, TwoShopsOverTwoWorldsEachShowAndChangeOnlyTheirOwn) {
  OwnScreens a(1'700'000'000), b(1'800'000'000);
  a.world.registry().GM.GoldCount = 100;
  b.world.registry().GM.GoldCount = 900;
  auto shopA = std::make_shared<ShopScene>(a.context);
  auto shopB = std::make_shared<ShopScene>(b.context);
  a.director.runWithScene(shopA);
  b.director.runWithScene(shopB);
  a.director.frame(0);
  b.director.frame(0);
  EXPECT_EQ(shopA->require<Text>("goldnum_text").getString(), "100");
  EXPECT_EQ(shopB->require<Text>("goldnum_text").getString(), "900");
  RecordingCanvas drawnA;
  a.director.draw(drawnA);
  EXPECT_TRUE(drawnA.showsText("100")) << drawnA;
  EXPECT_FALSE(drawnA.showsText("900"));

  // Buying one unit of thing 1 in the first world: its gold, its file, its log, its clock,
  // its director's sound.
  const std::int64_t price = a.world.registry().tables.ThingsTable.at(1).thingsPrice;
  a.tap(shopA->cells().at(1)->buyButton());
  ASSERT_NE(shopA->openDialog(), nullptr);
  a.tap(shopA->openDialog()->require<Button>("btn_buy"));
  EXPECT_EQ(a.world.registry().GM.GoldCount, 100 - price);
  EXPECT_EQ(a.world.registry().GM.FoodData, (std::vector<FoodEntry>{{1, 1}}));
  EXPECT_TRUE(a.world.storage.exists("UserFile.txt"));
  ASSERT_FALSE(a.world.registry().dataManager->SyncData().empty());
  const auto& bought = a.world.registry().dataManager->SyncData().back().fields;
  EXPECT_EQ(bought["name"], "buy_food");
  EXPECT_EQ(bought["synctime"], 1'700'000'000);
  EXPECT_EQ(a.director.audio().count(Audio::Call::PlayEffect, ScreenContext::BUTTON_SOUND), 2u);

  EXPECT_EQ(b.world.registry().GM.GoldCount, 900);
  EXPECT_TRUE(b.world.registry().GM.FoodData.empty());
  EXPECT_FALSE(b.world.storage.exists("UserFile.txt"));
  EXPECT_TRUE(b.world.registry().dataManager->SyncData().empty());
  EXPECT_EQ(b.director.audio().count(Audio::Call::PlayEffect), 0u);
}

TEST_F(ScreenServices, TheNextScreenComesFromTheContextsClassesOntoItsDirector) {
  OwnScreens own(1'700'000'000);
  auto next = own.context.switchTo("MapScene");
  own.director.frame(0);
  EXPECT_EQ(own.director.runningScene(), next.get());
  EXPECT_EQ(own.world.registry().myGM.get("MapScene").get(), dynamic_cast<RegisteredScreen*>(next.get()));
  EXPECT_THROW(own.context.switchTo("NoSuchScreen"), PlatformError);
}

TEST_F(ScreenServices, AContextNeedsAFilledRegistry) {
  TestWorld world(worldAt(1'700'000'000, false));
  Director director;
  SceneClasses classes;
  try {
    ScreenContext context(world.registry(), director, classes);
    FAIL() << "a context over an empty registry";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("store"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace mirelux::test
