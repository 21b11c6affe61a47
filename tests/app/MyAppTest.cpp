/*
 * Runs the app object on a test world with in-memory storage and a clock set by hand, and compares
 * the stored files before and after. The background and foreground events are posted to the
 * director and followed by one frame before the results are checked. A restart is played by
 * building a second world on the first one's storage.
 */
#include <gtest/gtest.h>

#include "app/MyApp.h"
#include "core/DataManager.h"
#include "core/KeyValueFile.h"
#include "engine/Director.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

class MyAppTest : public ::testing::Test {
 protected:
  test::TestWorld world;
  Director director;
};

TEST_F(MyAppTest, GoingToTheBackgroundWritesTheEventLogAndLeavesTheStateFileAlone) {
  MyApp app(director, world.registry(), 42);
  DataManager& store = *world.registry().dataManager;
  store.initGameState();
  store.onSignin(5);  // changes GM (saved) and logs one event
  const auto stateBefore = world.storage.files.at("UserFile.txt");
  // With the log erased, its presence below can only come from going to the background.
  world.storage.files.erase("syncdata.txt");

  director.postEnterBackground();
  director.frame(0);

  EXPECT_EQ(world.storage.files.at("UserFile.txt"), stateBefore);
  ASSERT_TRUE(world.storage.exists("syncdata.txt"));
  std::string error;
  auto log = readKeyValueFile(world.storage, "syncdata.txt", &error);
  ASSERT_TRUE(log) << error;
  ASSERT_TRUE(log->contains("sync1"));
  EXPECT_EQ(log->at("sync1").at("name"), "signin");
  EXPECT_TRUE(world.console.contains("onEnterBackground"));
}

// A developer scene chosen as the first screen starts from the player's state and
// queued events, like the loading screen, and leaves every stored file as it was, also
// when it goes to the background.
TEST_F(MyAppTest, ADeveloperSceneStartsFromTheStoredDataAndNeverChangesIt) {
  {
    DataManager& store = *world.registry().dataManager;
    store.initGameState();
    store.onSignin(5);
  }
  // A copy of all files, names and contents, to compare with once the scene has run.
  const auto files = world.storage.files;
  ASSERT_TRUE(files.count("UserFile.txt"));
  test::TestWorld::Options o;
  // The second world shares the first one's storage but has a registry of its own, so the gold and
  // the event found there must have been read from the files.
  o.storage = &world.storage;
  test::TestWorld again(o);
  Director second;
  MyApp app(second, again.registry(), 42);
  app.run("MainScene");
  EXPECT_EQ(again.registry().GM.GoldCount, 5) << "the player's state";
  ASSERT_FALSE(again.registry().dataManager->SyncData().empty());
  EXPECT_EQ(again.registry().dataManager->SyncData().front().fields["name"], "signin") << "the queued event";
  second.postEnterBackground();
  second.frame(0);
  EXPECT_EQ(world.storage.files, files);
}

TEST_F(MyAppTest, ComingBackChangesNothing) {
  MyApp app(director, world.registry());
  world.registry().dataManager->initGameState();
  // Copied after initGameState, so that anything it writes is already part of the comparison.
  const auto files = world.storage.files;
  director.postEnterForeground();
  director.frame(0);
  EXPECT_EQ(world.storage.files, files);
  EXPECT_TRUE(world.console.contains("onEnterForeground"));
}

TEST_F(MyAppTest, SeedsTheRandomSourceFromTheClockOrTheSeedAsked) {
  // Each call builds a new app on the same registry and returns the first number drawn afterwards.
  // Equal results for equal seeds show that building the app seeds the source anew.
  auto draw = [&](std::optional<std::uint64_t> seed) {
    MyApp app(director, world.registry(), seed);
    return world.registry().random().unit();
  };
  EXPECT_EQ(draw(7), draw(7));
  const double fromClock = draw(std::nullopt);
  world.clock.advance(1);
  EXPECT_NE(draw(std::nullopt), fromClock) << "another second, another seed";
  // Back at the earlier second the same number returns, so the seed depends on the clock and not
  // on how many apps were built before.
  world.clock.advance(-1);
  EXPECT_EQ(draw(std::nullopt), fromClock);
}

}  // namespace
}  // namespace mirelux
