// A still stage is not drawn again: what marks it changed, what leaves it alone, and when
// the frame loop may sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/ImageView.h"
#include "engine/InstantActions.h"
#include "engine/LoadingBar.h"
#include "engine/MotionActions.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux::test {
namespace {

class StillStageTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    backend = std::make_unique<HeadlessBackend>(*director);
    scene = Scene::create();
    sprite = Sprite::create(res(), "red.png");
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    text = Text::create(res(), "100", 30);
    scene->addChild(text);
    button = Button::create(res(), "blue.png");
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
      {"colour",
       [&] {
         sprite->setColor({1, 2, 3, 255});
       }},
      {"z-order", [&] { sprite->setLocalZOrder(5); }},
      {"picture", [&] { sprite->setTexture("green.png"); }},
      {"text", [&] { text->setString("1000"); }},
      {"text colour",
       [&] {
         text->setTextColor({9, 9, 9, 255});
       }},
      {"enabled state", [&] { button->setEnabled(false); }},
      {"child added", [&] { scene->addChild(ImageView::create(res())); }},
      {"child removed deep down",
       [&] {
         auto holder = Node::create();
         scene->addChild(holder);
         backend->drawFrame();
         holder->removeFromParent();
       }},
      {"grandchild moved",
       [&] {
         auto holder = Node::create();
         auto leaf = Node::create();
         holder->addChild(leaf);
         scene->addChild(holder);
         backend->drawFrame();
         leaf->setPositionY(40);
       }},
      {"input",
       [&] {
         director->postBackKey();
         director->frame(0);
       }},
      {"screen switch",
       [&] {
         director->replaceScene(Scene::create());
         director->frame(0);
       }},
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

// A window 450 pixels wide, where one design point covers 0.6 pixels: a move is drawn once
// the node is a whole pixel from where it was last drawn, and a slow move is drawn when it stops.
class SlowMotionTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    makeDirector(Size{450, 800});
    backend = std::make_unique<HeadlessBackend>(*director);
    scene = Scene::create();
    holder = Node::create();
    scene->addChild(holder);
    sprite = Sprite::create(res(), "red.png");
    sprite->setPosition(200, 200);
    holder->addChild(sprite);
    director->runWithScene(scene);
    director->frame(0);
    backend->drawFrame();
  }
  void TearDown() override {
    scene.reset();
    holder.reset();
    sprite.reset();
    backend.reset();
    PlatformTest::TearDown();
  }
  std::unique_ptr<HeadlessBackend> backend;
  ScenePtr scene;
  std::shared_ptr<Node> holder;
  std::shared_ptr<Sprite> sprite;
};

TEST_F(SlowMotionTest, AMoveIsDrawnOnceItReachesAWholePixel) {
  struct Case {
    const char* what;
    double holderScale;
    std::vector<Vec2> moves;  // each by this much from where the sprite is
    bool drawn;
  };
  const Case cases[] = {
      {"a point is 0.6 pixels", 1, {{1, 0}}, false},
      {"two points are 1.2 pixels", 1, {{2, 0}}, true},
      {"a diagonal of 1.2 × 1.2 points is 1.02 pixels", 1, {{1.2, 1.2}}, true},
      {"a diagonal of 1.1 × 1.1 points is 0.93 pixels", 1, {{1.1, 1.1}}, false},
      {"small moves add up from where it was drawn", 1, {{0.6, 0}, {0.6, 0}, {0.6, 0}}, true},
      {"small moves that come back add up to nothing", 1, {{1.5, 0}, {-1.5, 0}, {1.5, 0}}, false},
      {"a point under a parent scaled 2 is 1.2 pixels", 2, {{1, 0}}, true},
      {"two points under a parent scaled 0.5 are 0.6 pixels", 0.5, {{2, 0}}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    holder->setScale(c.holderScale);
    sprite->setPosition(200, 200);
    backend->drawFrame();
    director->frame(1.0 / 60);
    ASSERT_FALSE(director->needsDraw());
    for (Vec2 m : c.moves) sprite->setPosition(sprite->position() + m);
    EXPECT_EQ(scene->hasChanged(), c.drawn);
    EXPECT_TRUE(c.drawn || scene->isSettling());
    // With nothing else in motion the small move is the last: it is drawn at once.
    EXPECT_TRUE(director->needsDraw());
  }
}

TEST_F(SlowMotionTest, ASlowActionIsDrawnAtEveryPixelAndWhereItStops) {
  // 60 points in 4 s: 0.15 points (0.09 pixels) a frame, 36 pixels in all.
  sprite->runAction(MoveBy::create(4, {0, -60}));
  int frames = 0, draws = 0;
  double furthest = 0;
  while (sprite->numberOfRunningActions() > 0) {
    director->frame(1.0 / 60);
    ++frames;
    furthest = std::max(furthest, sprite->pixelsFromDrawn());
    if (director->needsDraw()) {
      backend->drawFrame();
      ++draws;
    }
  }
  EXPECT_NEAR(frames, 240, 1);
  EXPECT_LT(furthest, 1.1);  // never more than a frame's step past a whole pixel
  EXPECT_GE(draws, 32);
  EXPECT_LE(draws, 37);
  // The last frames moved less than a pixel: once the motion stops it is drawn where it ended.
  director->frame(1.0 / 60);
  if (director->needsDraw()) backend->drawFrame();
  EXPECT_DOUBLE_EQ(sprite->pixelsFromDrawn(), 0);
  EXPECT_NEAR(sprite->position().y, 140, 1e-9);
  director->frame(1.0 / 60);
  EXPECT_FALSE(director->needsDraw());
  EXPECT_TRUE(director->isIdle());
}

TEST_F(SlowMotionTest, ATurnIsDrawnOnceACornerOfTheBoxHasGoneAPixel) {
  // red.png is 40 × 20 turning about its centre: the corners are 22.4 points (13.4
  // pixels) out, so a degree moves them 0.23 pixels and 4.3 degrees a whole pixel.
  const double reachPixels = std::hypot(20, 10) * 0.6;
  int steps = 0;
  while (!scene->hasChanged() && steps < 100) {
    sprite->setRotation(sprite->rotation() + 0.5);
    ++steps;
  }
  double turned = steps * 0.5 * 3.14159265358979323846 / 180;
  double chord = 2 * reachPixels * std::sin(turned / 2);
  EXPECT_GE(chord, 1);
  EXPECT_LT(chord, 1 + reachPixels * 0.5 * 3.14159265358979323846 / 180);
  EXPECT_EQ(steps, 9);

  // A node that holds others is drawn for any turn: what it holds may reach anywhere.
  backend->drawFrame();
  holder->setRotation(0.01);
  EXPECT_TRUE(scene->hasChanged());
}

TEST_F(SlowMotionTest, AChangeOfScaleOrOpacityIsDrawnOnceItShows) {
  // red.png is 40 × 20 about its centre: a corner is 20 × 10 points out, so a change of
  // scale by s moves it 22.4·s points (13.4·s pixels).
  struct Case {
    const char* what;
    std::function<void()> change;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"scale 1.07 moves the corners 0.94 pixels", [&] { sprite->setScale(1.07); }, false},
      {"scale 1.08 moves them 1.07 pixels", [&] { sprite->setScale(1.08); }, true},
      {"only wider by 0.09 moves them 1.08 pixels", [&] { sprite->setScaleX(1.09); }, true},
      {"small changes add up from the drawn scale",
       [&] {
         for (int i = 0; i < 4; ++i) sprite->setScaleY(sprite->scaleY() + 0.05);
       },
       true},
      {"a holder's change of scale may reach anywhere", [&] { holder->setScale(1.001); }, true},
      {"opacity 254.2 is less than a step", [&] { sprite->setOpacity(254.2); }, false},
      {"opacity 254 is a step", [&] { sprite->setOpacity(254); }, true},
      {"a holder fades its children by no more than itself", [&] { holder->setOpacity(254.5); }, false},
      {"half steps add up",
       [&] {
         sprite->setOpacity(254.5);
         sprite->setOpacity(254);
       },
       true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (Node* n : {static_cast<Node*>(holder.get()), static_cast<Node*>(sprite.get())}) {
      n->setScale(1);
      n->setOpacity(255);
    }
    backend->drawFrame();
    ASSERT_FALSE(director->needsDraw());
    c.change();
    EXPECT_EQ(scene->hasChanged(), c.drawn);
    EXPECT_TRUE(c.drawn || scene->isSettling());
  }
}

TEST_F(SlowMotionTest, ASlowFadeIsDrawnAtEveryStepAndWhereItEnds) {
  // 255 to 200 in 4 s: 0.23 steps a frame, 55 steps in all.
  sprite->runAction(FadeTo::create(4, 200));
  int draws = 0;
  double furthest = 0;
  while (sprite->numberOfRunningActions() > 0) {
    director->frame(1.0 / 60);
    furthest = std::max(furthest, sprite->opacityFromDrawn());
    if (director->needsDraw()) {
      backend->drawFrame();
      ++draws;
    }
  }
  EXPECT_LT(furthest, 1.25);
  // A draw comes at the first frame a whole step away: 1 to 1.23 steps apart.
  EXPECT_GE(draws, 44);
  EXPECT_LE(draws, 56);
  director->frame(1.0 / 60);
  if (director->needsDraw()) backend->drawFrame();
  EXPECT_DOUBLE_EQ(sprite->opacityFromDrawn(), 0);
  EXPECT_DOUBLE_EQ(sprite->opacity(), 200);
  director->frame(1.0 / 60);
  EXPECT_FALSE(director->needsDraw());
}

TEST_F(SlowMotionTest, ANodeNotYetDrawnCountsAsFarFromItsPicture) {
  auto box = Node::create();
  box->setVisible(false);
  auto leaf = Sprite::create(res(), "red.png");
  box->addChild(leaf);
  scene->addChild(box);
  backend->drawFrame();
  EXPECT_TRUE(std::isinf(leaf->pixelsFromDrawn()));
  leaf->setPosition(0.1, 0);
  EXPECT_TRUE(scene->hasChanged());
  box->setVisible(true);
  backend->drawFrame();
  EXPECT_DOUBLE_EQ(leaf->pixelsFromDrawn(), 0);
  leaf->setPosition(0.2, 0);
  EXPECT_FALSE(scene->hasChanged());  // drawn now, so a tenth of a point only settles
  EXPECT_TRUE(scene->isSettling());
}

}  // namespace
}  // namespace mirelux::test
