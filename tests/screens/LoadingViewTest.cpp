#include <gtest/gtest.h>

#include "app/scenes/LoadingView.h"
#include "app/scenes/MainIsland.h"
#include "core/GameState.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "screens/ScreenTestSupport.h"

namespace mirelux::test {
namespace {

TEST(LoadingView, BarFillsFourPercentPerStepAndHandsOverOnTheTwentyFifth) {
  GameRun run(freshOptions());
  auto* loading = run.screen<LoadingView>();
  ASSERT_NE(loading, nullptr);
  const ScenePtr keep = run.director().runningScenePtr();  // looked at after it has left
  auto& bar = run.node<LoadingBar>("LoadingBar");
  auto& text = run.node<Text>("text_loading");
  EXPECT_EQ(bar.getPercent(), 0);

  for (int step = 1; step <= 24; ++step) {
    run.director().frame(LoadingProgress::STEP_SECONDS);
    ASSERT_EQ(bar.getPercent(), 4 * step);
    ASSERT_EQ(text.getString(), std::to_string(4 * step) + "%");
    ASSERT_EQ(run.screen<LoadingView>(), loading) << "handed over early, at step " << step;
  }
  run.director().frame(LoadingProgress::STEP_SECONDS);
  EXPECT_EQ(bar.getPercent(), 100);
  EXPECT_EQ(text.getString(), "100%");
  EXPECT_FALSE(loading->filling());
  // The main island comes in at once, under a hand-over of 1.5 s, and is not registered.
  ASSERT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_EQ(run.director().outgoingScene(), loading);
  EXPECT_EQ(run.registry().myGM.get("MainIsland"), nullptr);
  for (int i = 0; i < 89; ++i) run.director().frame(1.0 / 60);
  EXPECT_TRUE(run.director().inTransition()) << "the hand-over ended before 1.5 s";
  run.director().frame(2.0 / 60);
  EXPECT_FALSE(run.director().inTransition()) << "the hand-over lasts longer than 1.5 s";
  // The bar stops with its timer: no further steps, no second main island.
  EXPECT_EQ(bar.getPercent(), 100);
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
}

// The main island is made as the bar starts (the game state open) and its pictures are in
// use while the bar fills, so they can be decoded meanwhile; that very island is handed
// over. What it does as it appears (the music, the guide marked as shown) waits for the
// handover, and once the loading screen has gone the island's pictures are counted by the
// stage alone: they end when it leaves.
TEST(LoadingView, MakesTheMainIslandAsTheBarStartsHoldsItsPicturesAndHandsThatOneOver) {
  for (bool guide : {true, false}) {
    SCOPED_TRACE(guide ? "first start, with the guide" : "a returning player");
    GameRun run(guide ? freshOptions() : freshOptions(returning()));
    auto* loading = run.screen<LoadingView>();
    ASSERT_NE(loading, nullptr);
    const PictureUse& use = run.director().resources().pictureUse();
    const auto guideShown = [&run] {
      const auto flags = run.sideFile("firstlogindata.txt");  // none yet on a first start
      return flags.is_object() ? flags.value("firstLogin", 0) : 0;
    };
    run.director().frame(LoadingProgress::STEP_SECONDS);
    const ScenePtr made = loading->nextScreen();
    ASSERT_NE(dynamic_cast<MainIsland*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<MainIsland*>(made.get())->isLead(), guide);
    const std::vector<std::string> pictures = {made->require<ImageView>("bg").pictureBox().picture()->path.string(),
                                               made->require<Sprite>("sp_water").pictureBox().picture()->path.string(),
                                               made->require<Sprite>("Sp_note").pictureBox().picture()->path.string()};
    for (int step = 1; step <= 24; ++step) {
      ASSERT_EQ(loading->nextScreen(), made) << "step " << step;
      EXPECT_FALSE(made->isRunning());
      for (const auto& p : pictures) ASSERT_TRUE(use.inUse(p)) << p << " at step " << step;
      ASSERT_EQ(run.sounds(Audio::Call::PlayMusic), 0u) << "music before the handover, at step " << step;
      ASSERT_EQ(guideShown(), guide ? 0 : 1) << "the guide marked as shown before it appears";
      run.director().frame(LoadingProgress::STEP_SECONDS);
    }
    ASSERT_EQ(run.screen<MainIsland>(), made.get()) << "another island was handed over";
    EXPECT_TRUE(made->isRunning());
    EXPECT_EQ(run.registry().myGM.get("MainIsland"), nullptr);
    EXPECT_EQ(run.sounds(Audio::Call::PlayMusic, "ocean.wav"), guide ? 0u : 1u);
    EXPECT_EQ(guideShown(), 1);
    run.script("wait 2");
    ASSERT_FALSE(run.director().inTransition());
    for (const auto& p : pictures) EXPECT_EQ(use.uses(p), 1) << p;
    if (!guide) {
      run.script("tap btn_map\nwait 2");
      ASSERT_EQ(run.screen<MainIsland>(), nullptr);
      for (const auto& p : pictures) EXPECT_FALSE(use.inUse(p)) << p << " still held after the island left";
    }
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  }
}

// The meow follows the music switch only; the sound switch has no say here.
TEST(LoadingView, MeowsOnceWhenFullOnlyWhileTheMusicIsOn) {
  struct Case {
    bool music, sound;
  };
  for (Case c : {Case{true, true}, {true, false}, {false, true}, {false, false}}) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
    GameRun run(freshOptions({.music = c.music, .sound = c.sound, .firstLogin = {}, .flag = {}}));
    run.script("wait 1.2");
    EXPECT_EQ(run.sounds(Audio::Call::PlayEffect, "miao.wav"), 0u) << "before the bar is full";
    run.script("wait 2");
    EXPECT_EQ(run.sounds(Audio::Call::PlayEffect, "miao.wav"), c.music ? 1u : 0u);
  }
}

// The quiet login asks with 2 after the state is open; an answer that comes after the
// main island shows still replaces the game state, and it is saved.
TEST(LoadingView, LateHostAnswerToTheQuietLoginStillReplacesTheGameState) {
  auto o = freshOptions();
  std::vector<int> modes;
  bool gmOpenAtLogin = false;
  Registry* registry = nullptr;
  HostFunctions::TextCallback answer;
  HostFunctions host;
  host.openMine = [&](int mode, const std::string&, long long, HostFunctions::TextCallback cb) {
    modes.push_back(mode);
    gmOpenAtLogin = registry && registry->gmOpened;
    answer = std::move(cb);
  };
  host.userLoginStatus = [] { return 1; };
  o.host = host;
  o.withRegistry = [&](Registry& r) { registry = &r; };  // the host function looks at the game's registry
  GameRun run(o);
  ASSERT_EQ(modes, std::vector<int>{2});
  EXPECT_TRUE(gmOpenAtLogin) << "login ran before the game state was opened";
  run.script("wait 3");
  ASSERT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_EQ(run.registry().GM.GoldCount, 0);
  ASSERT_TRUE(answer);
  answer(R"({"gold": 75, "foods": [{"foodId": 2, "foodNum": 3}]})");
  EXPECT_EQ(run.registry().GM.GoldCount, 75);
  ASSERT_EQ(run.registry().GM.FoodData.size(), 1u);
  EXPECT_TRUE(run.storage().exists("UserFile.txt"));
}

// The island is made as the bar starts; a state the host hands back while the bar fills
// shows on it from its first frame.
TEST(LoadingView, AHostAnswerWhileTheBarFillsShowsOnTheIslandAsItAppears) {
  auto o = freshOptions();
  HostFunctions::TextCallback answer;
  HostFunctions host;
  host.openMine = [&](int, const std::string&, long long, HostFunctions::TextCallback cb) { answer = std::move(cb); };
  host.userLoginStatus = [] { return 1; };
  o.host = host;
  GameRun run(o);
  run.script("wait 0.5");
  auto* loading = run.screen<LoadingView>();
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(loading->nextScreen(), nullptr) << "the island is made as the bar starts";
  ASSERT_TRUE(answer);
  answer(R"({"gold": 75})");
  while (run.screen<LoadingView>() == loading) run.director().frame(LoadingProgress::STEP_SECONDS);
  ASSERT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_EQ(run.node<Text>("goldnum_text").getString(), "75") << "in the handover's first frame";
}

TEST(LoadingView, WithoutAHostTheBarStillFillsAndHandsOver) {
  auto o = freshOptions();
  o.host = HostFunctions{};
  GameRun run(o);
  run.script("wait 3");
  EXPECT_NE(run.screen<MainIsland>(), nullptr);
  EXPECT_FALSE(run.director().inTransition());
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
}

// The state is opened before the screen is built: on a first start the sound settings
// file exists by the time the bar first moves, and the cat walks its six frames.
TEST(LoadingView, OpensTheStateFirstAndWalksTheCat) {
  GameRun run(freshOptions());
  EXPECT_TRUE(run.registry().gmOpened);
  EXPECT_TRUE(run.storage().exists("musicdata.txt"));
  auto& cat = run.node<Sprite>("Sp_cat");
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    seen.push_back(cat.pictureName());
    run.director().frame(LoadingView::CAT_FRAME_SECONDS);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"cat_walking01.png", "cat_walking02.png", "cat_walking03.png",
                                            "cat_walking04.png", "cat_walking05.png", "cat_walking06.png"}));
  EXPECT_EQ(cat.pictureName(), "cat_walking01.png") << "the walk loops";
}

}  // namespace
}  // namespace mirelux::test
