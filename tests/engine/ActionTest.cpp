/*
 * Plays actions on a node of a running scene and checks position, rotation, opacity or picture
 * after stretches of virtual time. The fixture puts the scene on the stage first; a test then
 * starts its actions and advances them with run or with single frames of a chosen length. Several
 * tests use callbacks that stop, start or throw while the actions are being stepped, since that is
 * where the order of work matters.
 */
#include <gtest/gtest.h>

#include "engine/Animate.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/MotionActions.h"
#include "engine/PlatformFixture.h"
#include "engine/Sprite.h"

namespace mirelux::test {
namespace {

class ActionTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    scene = Scene::create();
    director->runWithScene(scene);
    // The scene takes the stage at the end of a frame; a length of 0 does that without using up
    // time.
    director->frame(0);
    node = Node::create();
    scene->addChild(node);
  }
  ScenePtr scene;
  std::shared_ptr<Node> node;
};

TEST_F(ActionTest, MovesAndTurnsReachTheirEndsOnVirtualFrames) {
  node->setPosition(100, 100);
  node->runAction(MoveBy::create(0.2, {50, -20}));
  node->runAction(RotateBy::create(0.3, 90));
  // Half of the 0.2 s move gives 100 + 25, and a third of the 0.3 s turn gives 30 degrees.
  run(0.1);
  EXPECT_NEAR(node->position().x, 125, 1e-6);
  EXPECT_NEAR(node->rotation(), 30, 1e-6);
  // Now 0.3 s in all: the move ended 0.1 s ago and must hold its end value.
  run(0.2);
  EXPECT_NEAR(node->position().x, 150, 1e-9);
  EXPECT_NEAR(node->position().y, 80, 1e-9);
  EXPECT_NEAR(node->rotation(), 90, 1e-9);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequencePassesUnusedTimeOnSoRepeatsKeepExactTime) {
  // Down 80 over 4 s, up 80 over 4 s, forever: after any whole number of rounds the
  // node is back where it started, however the frames cut the time.
  node->setPosition(0, 500);
  node->runAction(RepeatForever::create(Sequence::create({MoveBy::create(4, {0, -80}), MoveBy::create(4, {0, 80})})));
  for (int i = 0; i < 3 * 8 * 7; ++i) director->frame(1.0 / 7);  // 3 rounds in frames of 1/7 s
  EXPECT_NEAR(node->position().y, 500, 1e-6);
  // Half of the 4 s way down: 500 - 40.
  run(2);
  EXPECT_NEAR(node->position().y, 460, 1e-6);
}

TEST_F(ActionTest, SpawnRunsTogetherAndCallComesAfterInSequence) {
  int called = 0;
  // Starts at a value no opacity takes, so a call that did not run cannot pass for opacity 0.
  double opacityAtCall = -1;
  node->setOpacity(255);
  node->runAction(
      Sequence::create({Spawn::create({FadeOut::create(0.2), MoveBy::create(0.2, {50, 0})}), CallFunc::create([&] {
                          ++called;
                          opacityAtCall = node->opacity();
                        })}));
  run(0.1);
  EXPECT_EQ(called, 0);
  EXPECT_NEAR(node->opacity(), 127.5, 1e-6);
  run(0.2);
  EXPECT_EQ(called, 1);
  // The fade has reached its exact end before the next step of the sequence is called.
  EXPECT_EQ(opacityAtCall, 0);
  EXPECT_NEAR(node->position().x, 50, 1e-9);
}

TEST_F(ActionTest, StoppingFromInsideACallEndsEverythingAtOnce) {
  int after = 0;
  node->runAction(
      Sequence::create({CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
  // A separate action, to show that the stop reaches beyond the sequence it was called from.
  node->runAction(MoveBy::create(1, {100, 0}));
  run(1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->position().x, 0);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionStartedByACallBeginsWithTheNextFrame) {
  node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(0.5, {30, 0})); }));
  // The move is created during this frame and gets none of its 0.25 s; the next frame brings it
  // halfway, to 15.
  director->frame(0.25);
  EXPECT_EQ(node->position().x, 0);
  director->frame(0.25);
  EXPECT_NEAR(node->position().x, 15, 1e-9);
}

TEST_F(ActionTest, AThrowingCallIsReportedAndTheGameGoesOn) {
  int ticks = 0;
  // The throw must not end the loop: the delay runs out at 0.5 s and at 1.0 s, which gives two
  // ticks and two reports.
  node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] {
                                                            ++ticks;
                                                            throw std::runtime_error("boom");
                                                          })})));
  auto other = node->runAction(MoveBy::create(1, {10, 0}));
  run(1.0);
  EXPECT_EQ(ticks, 2);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_NEAR(node->position().x, 10, 1e-9);
}

TEST_F(ActionTest, AZeroLengthLoopDoesNotSpin) {
  int calls = 0;
  // A round takes no time, so time alone would not end the loop within a frame; 0.5 s is 30
  // frames.
  node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
  run(0.5);
  EXPECT_EQ(calls, 30);  // once per frame
}

TEST_F(ActionTest, FrameAnimationShowsEachFrameForItsDelayInALoop) {
  res().addSpriteSheet("frames.plist");
  auto sprite = Sprite::create(res());
  scene->addChild(sprite);
  sprite->runAction(RepeatForever::create(Animate::create(Animation::fromPattern(res(), "dot%d.png", 1, 3, 0.15))));
  EXPECT_EQ(sprite->pictureName(), "dot1.png");  // at once, before any frame
  EXPECT_EQ(sprite->contentSize(), (Size{30, 30}));
  struct Case {
    double at;
    const char* frame;
  };
  double now = 0;
  // One round lasts 3 × 0.15 = 0.45 s, so 0.46 is back at the first picture, and 4.5 is ten full
  // rounds.
  for (Case c : {Case{0.10, "dot1.png"},
                 {0.16, "dot2.png"},
                 {0.31, "dot3.png"},
                 {0.46, "dot1.png"},
                 {0.61, "dot2.png"},
                 {4.5 + 0.01, "dot1.png"}}) {
    // The small tolerance stops a rounding error from adding one more tiny frame.
    while (now + 1e-9 < c.at) {
      // The last step is cut short to land on the time asked for.
      double dt = std::min(1.0 / 60, c.at - now);
      director->frame(dt);
      now += dt;
    }
    EXPECT_EQ(sprite->pictureName(), c.frame) << "at " << c.at;
  }
}

TEST_F(ActionTest, FramePatternsAndTheirFaults) {
  EXPECT_EQ(formatFrameName("cat_walking0%d.png", 3), "cat_walking03.png");
  EXPECT_EQ(formatFrameName("mew1_%d.png", 5), "mew1_5.png");
  EXPECT_EQ(formatFrameName("f%03d.png", 7), "f007.png");
  // These three have no number field, a field of another kind, and two number fields.
  EXPECT_THROW(formatFrameName("water.png", 1), PlatformError);
  EXPECT_THROW(formatFrameName("%s%d.png", 1), PlatformError);
  EXPECT_THROW(formatFrameName("%d_%d.png", 1), PlatformError);
  res().addSpriteSheet("frames.plist");
  try {
    Animation::fromPattern(res(), "dot%d.png", 1, 4, 0.1);
    FAIL() << "frame 4 does not exist";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("dot4.png"), std::string::npos) << e.what();
  }
  auto plain = Node::create();
  plain->setName("not_a_sprite");
  scene->addChild(plain);
  // The pictures do exist here, so what is refused is running the animation on a node that is not
  // a sprite.
  EXPECT_THROW(plain->runAction(Animate::create(Animation::fromPattern(res(), "dot%d.png", 1, 3, 0.1))), PlatformError);
}

}  // namespace
}  // namespace mirelux::test
