// A still stage is not drawn again: what marks it changed, what leaves it alone, and when
// the frame loop may sleep.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/ImageView.h"
#include "engine/InstantActions.h"
#include "engine/LoadingBar.h"
#include "engine/MotionActions.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "backends/headless/HeadlessBackend.h"

namespace mirelux::test {
namespace {

class StillStageTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    backend = std::make_unique<HeadlessBackend>(*director);
    scene = Scene::create();
    sprite = Sprite::create("red.png");
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    text = Text::create("100", 30);
    scene->addChild(text);
    button = Button::create("blue.png");
    button->setPosition(500, 500);
    scene->addChild(button);
    director->runWithScene(scene);
    director->frame(0);
    backend->drawFrame();
    director->frame(1.0 / 60);
  }
  void TearDown() override {
    scene.reset();
    backend.reset();
    PlatformTest::TearDown();
  }
  std::unique_ptr<HeadlessBackend> backend;
  ScenePtr scene;
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Text> text;
  std::shared_ptr<Button> button;
};

TEST_F(StillStageTest, AStillStageNeedsNoDrawAndIsIdle) {
  EXPECT_FALSE(director->needsDraw());
  EXPECT_TRUE(director->isIdle());
  for (int i = 0; i < 10; ++i) director->frame(1.0 / 60);
  EXPECT_FALSE(director->needsDraw());
}

TEST_F(StillStageTest, EveryChangeOfWhatShowsAsksForOneDraw) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"position", [&] { sprite->setPosition(201, 200); }},
      {"scale", [&] { sprite->setScale(2); }},
      {"rotation", [&] { sprite->setRotation(10); }},
      {"opacity", [&] { sprite->setOpacity(100); }},
      {"visibility", [&] { sprite->setVisible(false); }},
      {"colour", [&] { sprite->setColor({1, 2, 3, 255}); }},
      {"z-order", [&] { sprite->setLocalZOrder(5); }},
      {"picture", [&] { sprite->setTexture("green.png"); }},
      {"text", [&] { text->setString("1000"); }},
      {"text colour", [&] { text->setTextColor({9, 9, 9, 255}); }},
      {"enabled state", [&] { button->setEnabled(false); }},
      {"child added", [&] { scene->addChild(ImageView::create()); }},
      {"child removed deep down", [&] {
         auto holder = Node::create();
         scene->addChild(holder);
         backend->drawFrame();
         holder->removeFromParent();
       }},
      {"grandchild moved", [&] {
         auto holder = Node::create();
         auto leaf = Node::create();
         holder->addChild(leaf);
         scene->addChild(holder);
         backend->drawFrame();
         leaf->setPositionY(40);
       }},
      {"input", [&] { director->postBackKey(); director->frame(0); }},
      {"screen switch", [&] { director->replaceScene(Scene::create()); director->frame(0); }},
      {"the frame-rate readout", [&] { director->setFrameRateShown(true); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend->drawFrame();
    ASSERT_FALSE(director->needsDraw());
    c.change();
    EXPECT_TRUE(director->needsDraw());
    backend->drawFrame();
    EXPECT_FALSE(director->needsDraw());
  }
}

TEST_F(StillStageTest, SettingTheSameValueAgainChangesNothing) {
  sprite->setPosition(200, 200);
  sprite->setScale(1);
  sprite->setVisible(true);
  text->setString("100");
  button->setEnabled(true);
  EXPECT_FALSE(director->needsDraw());
}

TEST_F(StillStageTest, AMovingActionKeepsDrawingAndAWaitOnlyKeepsTheLoopAwake) {
  sprite->runAction(MoveBy::create(1, {100, 0}));
  for (int i = 0; i < 30; ++i) {
    director->frame(1.0 / 60);
    EXPECT_TRUE(director->needsDraw());
    EXPECT_FALSE(director->isIdle());
    backend->drawFrame();
  }
  run(1);
  backend->drawFrame();
  director->frame(1.0 / 60);
  EXPECT_TRUE(director->isIdle());

  // A delay moves nothing: the loop keeps stepping it but draws nothing.
  bool fired = false;
  sprite->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { fired = true; })}));
  director->frame(1.0 / 60);
  EXPECT_FALSE(director->isIdle());
  EXPECT_FALSE(director->needsDraw());
  run(0.6);
  EXPECT_TRUE(fired);
}

TEST_F(StillStageTest, TheIdleLoopMaySleepUntilTheNextTimer) {
  EXPECT_GE(director->secondsToNextTimer(), 3600);
  director->scheduler().scheduleRepeating(2, [] {});
  director->frame(0.5);
  EXPECT_NEAR(director->secondsToNextTimer(), 1.5, 1e-9);
}

TEST_F(StillStageTest, TheFrameRateReadoutShowsFramesPerSecondAndMilliseconds) {
  director->setFrameRateShown(true);
  backend->drawFrame();
  EXPECT_NE(director->frameRateText().find(" fps "), std::string::npos) << director->frameRateText();
  EXPECT_NE(director->frameRateText().find(" ms"), std::string::npos) << director->frameRateText();
  director->setFrameRateShown(false);
  backend->drawFrame();
  EXPECT_TRUE(director->frameRateText().empty());
}

}  // namespace
}  // namespace mirelux::test
